#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "framework/base/str_list.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/scroll_bar.h"
#include "gui_test_support.h"

namespace {

// Runs once inside the list's popup loop (on the first timer tick): looks
// at the open list, acts on it, and closes it with Escape unless the
// action closed it already.
class CListProbe : public CControl {
public:
    CListProbe(CWindow* w, CComboBox* c, std::function<void(CComboBox*)> a) : CControl(w), combo(c), action(a) {
        w->app->startTimer(this, 10, true);
    }
    void timer() override {
        if (++ticks > 300 && combo->popup) combo->popup->close();  // never hang a failing test
        if (!combo->popup || done) return;
        done = true;
        size = combo->popup->getSize();
        position = combo->popup->getPosition(false);
        barVisible = combo->listBar->visible;
        highlighted = combo->highlighted;
        if (action) action(combo);
        if (combo->popup && combo->popup->visible) PostMessageA(combo->popup->hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
    }
    CComboBox* combo;
    std::function<void(CComboBox*)> action;
    bool done = false;
    int ticks = 0;
    CPoint size = {0, 0};
    CPoint position = {0, 0};
    bool barVisible = false;
    int highlighted = -2;
};

void postKey(HWND h, int vk) { PostMessageA(h, WM_KEYDOWN, vk, 1 | (MapVirtualKeyA(vk, 0) << 16)); }

class ComboBoxTest : public ::testing::Test {
public:
    void SetUp() override { make(100); }
    void TearDown() override {
        delete w;
        holdKeys({});
        restoreClock();
    }
    void make(int top) {
        delete w;
        w = new CWindow(&app, nullptr, windowNoFrame, "combo", 100, top, 300, 60);
        holder = addPanel(w, "holder", 0, 0, 300, 60);
        holder->onWheel = new CWheelDelegate(&log, &CEventLog::wheel);
        combo = new CComboBox(w);
        combo->name = "combo";
        combo->setBounds(20, 10, 120, 18);
        combo->onChange = new CDelegate(&log, &CEventLog::change);
        holder->addChild(combo);
        w->show(true);
    }
    void fill(int n) {
        for (int i = 0; i < n; ++i) combo->addItem(CStr("entry ") + intToStr(i));
    }
    // A press and release at x on the box, a second after the last one.
    void press(int x, std::function<void(CComboBox*)> action = nullptr) {
        CListProbe probe(w, combo, action);
        setTestClock(now += 1000);
        sendMouse(w, WM_LBUTTONDOWN, 20 + x, 19, MK_LBUTTON);
        sendMouse(w, WM_LBUTTONUP, 20 + x, 19);
        opened = probe.done;
        size = probe.size;
        position = probe.position;
        barVisible = probe.barVisible;
        highlighted = probe.highlighted;
    }

    CApp app;
    CWindow* w = nullptr;
    CPanel* holder = nullptr;
    CComboBox* combo = nullptr;
    CEventLog log;
    uint32_t now = 10000;
    bool opened = false;
    CPoint size = {0, 0};
    CPoint position = {0, 0};
    bool barVisible = false;
    int highlighted = -2;
};

}  // namespace

TEST_F(ComboBoxTest, ListHeightFollowsTheEntryCount) {
    struct Case {
        int entries, height;
        bool bar;
    } cases[] = {{0, 16, false}, {3, 48, false}, {8, 128, false}, {9, 128, true}};
    for (const Case& c : cases) {
        combo->entries->clear();
        fill(c.entries);
        press(50);
        ASSERT_TRUE(opened);
        EXPECT_EQ(size.y, c.height) << c.entries;
        EXPECT_EQ(size.x, 120);
        EXPECT_EQ(barVisible, c.bar) << c.entries;
        EXPECT_EQ(position.y, 100 + 10 + 18);  // just below the box
        EXPECT_EQ(position.x, 100 + 20);
        EXPECT_EQ(combo->popup, nullptr);  // deleted after the loop
    }
    combo->listWidth = 200;
    press(50);
    EXPECT_EQ(size.x, 200);
    EXPECT_EQ(log.joined(), "");  // Escape chose nothing
}

TEST_F(ComboBoxTest, ListOpensAboveTheBoxNearTheBottomOfTheWorkArea) {
    int bottom = getWorkArea().bottom;
    make(bottom - 60);
    fill(9);
    press(50);
    EXPECT_EQ(position.y, bottom - 60 + 10 - 128);
}

TEST_F(ComboBoxTest, KeysAndMouseChooseFromTheList) {
    fill(12);
    combo->selected = 1;
    postKey(w->hwnd, VK_DOWN);
    postKey(w->hwnd, VK_DOWN);
    postKey(w->hwnd, VK_RETURN);
    press(50);
    EXPECT_EQ(combo->selected, 3);
    EXPECT_EQ(log.joined(), "change combo");
    log.clear();
    // End scrolls the last entry into view; Return on the selected entry changes nothing.
    postKey(w->hwnd, VK_END);
    postKey(w->hwnd, VK_HOME);
    postKey(w->hwnd, VK_NEXT);
    postKey(w->hwnd, VK_RETURN);
    press(50);
    EXPECT_EQ(combo->selected, 8);
    EXPECT_EQ(log.joined(), "change combo");
    log.clear();
    // The highlight follows the mouse; a release inside the list chooses.
    combo->onMouseUp = new CMouseDelegate(&log, &CEventLog::mouseUp);
    press(50, [&](CComboBox* c) {
        EXPECT_EQ(c->listBar->position, 8 * 16 - 128 + 16);
        saveScreenshot(c->popup, "combo_list");
        sendMouse(c->popup, WM_MOUSEMOVE, 30, 5);  // the top row shows entry 1
        EXPECT_EQ(c->highlighted, 1);
        sendMouse(c->popup, WM_LBUTTONDOWN, 30, 21, MK_LBUTTON);
        sendMouse(c->popup, WM_LBUTTONUP, 30, 21);
    });
    EXPECT_EQ(combo->selected, 2);
    EXPECT_EQ(log.joined(), "up combo 30,21 b1; change combo");
}

TEST_F(ComboBoxTest, SpinArrowsStepAndClampWithoutFiring) {
    fill(3);
    combo->mode = comboSpin;
    press(120 - 9);  // right arrow: no list, one step on release
    EXPECT_FALSE(opened);
    EXPECT_EQ(combo->selected, 1);
    press(120 - 9);
    press(120 - 9);  // at the last entry: nothing
    EXPECT_EQ(combo->selected, 2);
    press(120 - 27);  // left arrow
    press(120 - 27);
    press(120 - 27);
    EXPECT_EQ(combo->selected, 0);
    EXPECT_EQ(log.joined(), "change combo; change combo; change combo; change combo");
    press(40);  // the text opens the list
    EXPECT_TRUE(opened);
    // Editable: a step also takes the entry's text.
    combo->editable = true;
    press(120 - 9);
    EXPECT_EQ(combo->text, "entry 1");
}

TEST_F(ComboBoxTest, CtrlWheelStepsAndPlainWheelGoesOn) {
    fill(3);
    combo->selected = 1;
    w->repaint();
    sendWheel(w, 60, 19, 120);  // no Ctrl: the holder gets it
    EXPECT_EQ(log.joined(), "wheel holder 40,9 m0 d32");
    log.clear();
    holdKeys({VK_CONTROL});
    sendWheel(w, 60, 19, 120, MK_CONTROL);
    EXPECT_EQ(combo->selected, 0);
    sendWheel(w, 60, 19, 120, MK_CONTROL);  // no entry before the first
    EXPECT_EQ(combo->selected, 0);
    sendWheel(w, 60, 19, -120, MK_CONTROL);
    sendWheel(w, 60, 19, -120, MK_CONTROL);
    sendWheel(w, 60, 19, -120, MK_CONTROL);
    EXPECT_EQ(combo->selected, 2);
    EXPECT_EQ(log.joined(), "change combo; change combo; change combo");
}

TEST_F(ComboBoxTest, EditableBoxHighlightsTheEntryMatchingItsText) {
    fill(5);
    combo->editable = true;
    combo->text = "entry 3";
    press(120 - 9);  // the arrow; a press on the text would edit
    EXPECT_TRUE(opened);
    EXPECT_EQ(highlighted, 3);
    EXPECT_EQ(combo->selected, 3);
    combo->text = "Entry 2";  // byte for byte: no match
    press(120 - 9);
    EXPECT_EQ(highlighted, 3);
    press(30);  // the text area takes the caret instead of opening
    EXPECT_FALSE(opened);
    EXPECT_EQ(w->focused, combo);
}

TEST_F(ComboBoxTest, SuppliedEntriesComeFromTheDelegates) {
    struct Owner {
        void count(CControl* c) {
            CComboBox* box = static_cast<CComboBox*>(c);
            box->virtualCount = 4;
            box->selected = 2;
        }
        void text(CControl*, CStr* t, int i) { *t = CStr("program ") + intToStr(i); }
    } owner;
    combo->useEntries = false;
    combo->onCount = new CDelegate(&owner, &Owner::count);
    combo->onItemText = new CItemTextDelegate(&owner, &Owner::text);
    EXPECT_EQ(combo->selectedText(), "program 0");
    press(50);
    EXPECT_EQ(size.y, 64);
    EXPECT_EQ(highlighted, 2);
    EXPECT_EQ(combo->selectedText(), "program 2");
    combo->selected = 7;
    EXPECT_EQ(combo->selectedText(), "program 7");  // out of range: "" handed to the delegate
}

// The text is drawn into (left + h with a menu button + 4 when left-aligned,
// top, R - mode x h - 4 when right-aligned, bottom): a left-aligned drop-down
// stops its text where the arrow's square begins.
TEST_F(ComboBoxTest, TheTextEndsWhereTheArrowsBegin) {
    const Color ink = rgbColor(255, 0, 255);
    struct Case {
        int mode;
        int alignment;
        int textRight;  // in the 120 x 18 box
    } cases[] = {{comboDropDown, textLeft, 120 - 18},  {comboDropDown, textRight, 120 - 18 - 4},
                 {comboSpin, textLeft, 120 - 36},      {comboSpin, textRight, 120 - 36 - 4},
                 {comboNoArrow, textLeft, 120}};
    combo->addItem("MMMMMMMMMMMMMMMMMMMMMMMM");
    combo->selected = 0;
    combo->textColour = ink;
    for (const Case& c : cases) {
        combo->mode = c.mode;
        combo->alignment = c.alignment;
        const CRect area = combo->textArea(makeRect(0, 0, 120, 18));
        EXPECT_EQ(area.left, c.alignment == textLeft ? 4 : 0) << c.mode << "/" << c.alignment;
        EXPECT_EQ(area.right, c.textRight) << c.mode << "/" << c.alignment;
        w->repaint();
        pumpPending();
        std::unique_ptr<CBitmap> shot(captureWindow(w));
        int last = -1;
        for (int x = 0; x < 120; ++x)
            for (int y = 0; y < 18; ++y)
                if (pixelAt(*shot, 20 + x, 10 + y) == ink) last = x;
        EXPECT_GE(last, c.textRight - 12) << c.mode << "/" << c.alignment;
        EXPECT_LT(last, c.textRight) << c.mode << "/" << c.alignment;
    }
}
