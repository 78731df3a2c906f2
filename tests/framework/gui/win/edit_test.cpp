#include <gtest/gtest.h>

#include "framework/gui/canvas.h"
#include "framework/gui/edit.h"
#include "framework/gui/key_codes.h"
#include "gui_test_support.h"

namespace {

class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = new CWindow(&app, nullptr, windowNoFrame, "edits", 50, 50, 320, 120);
        edit = new CEdit(w);
        edit->name = "edit";
        edit->setBounds(10, 10, 200, 20);
        edit->onChange = new CDelegate(&log, &CEventLog::change);
        w->addChild(edit);
        w->show(true);
        holdKeys({});
    }
    void TearDown() override {
        delete w;
        holdKeys({});
        restoreClock();
    }
    void focusWith(const char* text) {
        edit->text = text;
        w->setFocusedChild(edit);
        edit->caret = edit->text.length() - 1;
        edit->selection = 0;
    }
    void key(int vk, std::initializer_list<int> held = {}) {
        holdKeys(held);
        sendKeyDown(w, vk);
        holdKeys({});
    }
    // Window x of the caret position after the first n characters.
    int xAfter(int n) { return 10 + 4 + w->canvas->textWidth(edit->text.mid(0, n)); }

    CApp app;
    CWindow* w = nullptr;
    CEdit* edit = nullptr;
    CEventLog log;
};

}  // namespace

TEST_F(EditTest, CtrlArrowsStepByWords) {
    focusWith("ab cd");
    key(VK_LEFT, {VK_CONTROL});
    EXPECT_EQ(edit->caret, 2);  // before c
    key(VK_LEFT, {VK_CONTROL});
    EXPECT_EQ(edit->caret, -1);  // before a
    key(VK_RIGHT, {VK_CONTROL});
    EXPECT_EQ(edit->caret, 2);
    key(VK_RIGHT, {VK_CONTROL});
    EXPECT_EQ(edit->caret, 4);  // the end
    EXPECT_EQ(edit->selection, 0);
    // With Shift the steps select: back over "cd", then the selection is copied.
    key(VK_LEFT, {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(edit->caret, 2);
    EXPECT_EQ(edit->selection, 2);
    key('C', {VK_CONTROL});
    EXPECT_EQ(std::string(getClipboardText().text()), "cd");
}

TEST_F(EditTest, TypingEditingAndPlainArrows) {
    focusWith("");
    typeText(w, "hello world");
    EXPECT_EQ(std::string(edit->text.text()), "hello world");
    EXPECT_EQ(edit->caret, 10);
    key(VK_BACK);
    key(VK_LEFT);
    key(VK_LEFT);
    key(VK_DELETE);
    EXPECT_EQ(std::string(edit->text.text()), "hello wol");
    key(VK_HOME);
    EXPECT_EQ(edit->caret, -1);
    key(VK_DELETE);
    key(VK_RIGHT);
    EXPECT_EQ(edit->caret, 0);
    EXPECT_EQ(std::string(edit->text.text()), "ello wol");
    // Shift+End selects the rest; typing replaces it.
    key(VK_END, {VK_SHIFT});
    EXPECT_EQ(edit->caret, 7);
    EXPECT_EQ(edit->selection, -7);
    typeText(w, "!");
    EXPECT_EQ(std::string(edit->text.text()), "e!");
    EXPECT_EQ(log.joined(), "");  // nothing notifies while the field has the focus
}

TEST_F(EditTest, EscapeRestoresWithoutNotifyingReturnNotifiesOnlyChanges) {
    focusWith("start");
    typeText(w, "xyz");
    key(VK_ESCAPE);
    EXPECT_EQ(std::string(edit->text.text()), "start");
    EXPECT_EQ(w->focused, nullptr);
    EXPECT_EQ(log.joined(), "");

    focusWith("start");
    key(VK_RETURN);
    EXPECT_EQ(w->focused, nullptr);
    EXPECT_EQ(log.joined(), "");  // unchanged

    focusWith("start");
    typeText(w, "s");
    key(VK_RETURN);
    EXPECT_EQ(log.joined(), "change edit");

    // Without the only-if-changed rule every focus loss notifies.
    log.clear();
    edit->notifyOnlyIfChanged = false;
    focusWith("same");
    w->setFocusedChild(nullptr);
    EXPECT_EQ(log.joined(), "change edit");

    // Ctrl+Z brings back the text of the focus time, selected.
    focusWith("orig");
    typeText(w, "abc");
    key('Z', {VK_CONTROL});
    EXPECT_EQ(std::string(edit->text.text()), "orig");
    EXPECT_EQ(edit->selection, -4);
}

TEST_F(EditTest, EachChangeNotifiesWhenAsked) {
    edit->notifyEachChange = true;
    focusWith("a");
    typeText(w, "bc");
    key(VK_LEFT);  // no change, no call
    EXPECT_EQ(log.joined(), "change edit; change edit");
}

namespace {
struct DropDigits {
    bool filter(CControl*, int* key, int) {
        if (*key >= '0' && *key <= '9') *key = 0;
        return false;
    }
};
}  // namespace

TEST_F(EditTest, FilterAndUpperCaseApplyToTypingNotToPaste) {
    DropDigits digits;
    edit->onKeyFilter = new CKeyDelegate(&digits, &DropDigits::filter);
    edit->upperCase = true;
    focusWith("");
    typeText(w, "a1b2");
    EXPECT_EQ(std::string(edit->text.text()), "AB");
    setClipboardText("x9y");
    key('V', {VK_CONTROL});
    EXPECT_EQ(std::string(edit->text.text()), "ABx9y");
    EXPECT_EQ(edit->caret, 4);
    // Cut moves the selection to the clipboard.
    key(VK_HOME);
    key(VK_RIGHT, {VK_SHIFT});
    key(VK_RIGHT, {VK_SHIFT});
    key('X', {VK_CONTROL});
    EXPECT_EQ(std::string(edit->text.text()), "x9y");
    EXPECT_EQ(std::string(getClipboardText().text()), "AB");
    // Ctrl+A selects everything.
    key('A', {VK_CONTROL});
    EXPECT_EQ(edit->caret, 2);
    EXPECT_EQ(edit->selection, -3);
}

TEST_F(EditTest, CtrlBackspaceRemovesOnePathComponent) {
    focusWith("c:\\music\\take one");
    key(VK_BACK, {VK_CONTROL});
    EXPECT_EQ(std::string(edit->text.text()), "c:\\music\\take ");
    key(VK_BACK, {VK_CONTROL});
    EXPECT_EQ(std::string(edit->text.text()), "c:\\music\\");
    key(VK_BACK, {VK_CONTROL});
    EXPECT_EQ(std::string(edit->text.text()), "c:\\");
    EXPECT_EQ(edit->caret, 2);
}

TEST_F(EditTest, ClicksPlaceTheCaretDoubleClickSelectsAWordDragSelects) {
    edit->text = "ab cd";
    setTestClock(1000);
    clickAt(w, xAfter(4) - 1, 20);  // left of the centre of d: after c
    EXPECT_EQ(w->focused, edit);
    EXPECT_EQ(edit->caret, 3);
    setTestClock(1100);
    clickAt(w, xAfter(4) - 1, 20);
    EXPECT_EQ(edit->caret, 2);
    EXPECT_EQ(edit->selection, 2);  // exactly "cd"
    // A drag from before a to after b selects "ab".
    setTestClock(5000);
    sendMouse(w, WM_LBUTTONDOWN, 11, 20, MK_LBUTTON);
    EXPECT_EQ(edit->caret, -1);
    sendMouse(w, WM_MOUSEMOVE, xAfter(2) + 1, 20, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, xAfter(2) + 1, 20, 0);
    EXPECT_EQ(edit->caret, 1);
    EXPECT_EQ(edit->selection, -2);
    saveScreenshot(w, "edit_selection");
    CBitmap* shot = captureWindow(w);
    // Selection grey behind "ab", the light grey of the focused field after it.
    EXPECT_EQ(pixelAt(*shot, 10 + 4, 11), rgbColor(128, 128, 128));
    EXPECT_EQ(pixelAt(*shot, 10 + 190, 20), rgbColor(192, 192, 192));
    delete shot;
}
