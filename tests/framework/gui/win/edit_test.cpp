#include <gtest/gtest.h>

#include "framework/gui/canvas.h"
#include "framework/gui/edit.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/keyboard_layout.h"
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

// Shift+End selects what lay after the caret, whatever was selected before;
// Shift+Home grows the selection over everything before the caret.
TEST_F(EditTest, ShiftEndAndShiftHomeSelectFromTheOldCaret) {
    struct Case {
        int caret, selection;  // before the keys: caret after that many - 1 characters
        int vk;
        int caretAfter, selectionAfter;
        const char* copied;
    } cases[] = {
        {1, 2, VK_END, 5, -4, "cdef"},   // "cd" selected from the right: all after "ab"
        {1, 0, VK_END, 5, -4, "cdef"},
        {4, -1, VK_HOME, -1, 5, "abcde"},  // "e" selected from the left: all up to it
        {1, 2, VK_HOME, -1, 4, "abcd"},    // "cd" selected after the caret stays selected
        {3, 0, VK_HOME, -1, 4, "abcd"},
    };
    for (const Case& c : cases) {
        focusWith("abcdef");
        edit->caret = c.caret;
        edit->selection = c.selection;
        key(c.vk, {VK_SHIFT});
        EXPECT_EQ(edit->caret, c.caretAfter) << c.copied;
        EXPECT_EQ(edit->selection, c.selectionAfter) << c.copied;
        key('C', {VK_CONTROL});
        EXPECT_EQ(std::string(getClipboardText().text()), c.copied);
    }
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

namespace {

// A layout with one dead key, the circumflex (on the key right of P, as on
// French keyboards), that keeps its state between calls as the system's
// layouts do: the next key's translation combines with it and clears it,
// unless the caller asks to keep the state.
struct CDeadKeyLayout {
    static wchar_t pending;

    static int __stdcall toUnicode(unsigned vk, unsigned, const unsigned char* state, wchar_t* out, int,
                                   unsigned flags) {
        bool keep = (flags & keyboardKeepState) != 0;
        if (vk == VK_OEM_6) {
            if (pending) {
                out[0] = out[1] = L'^';
                if (!keep) pending = 0;
                return 2;
            }
            if (!keep) pending = L'^';
            out[0] = L'^';
            return -1;
        }
        wchar_t c;
        if (vk >= 'A' && vk <= 'Z') c = (state[VK_SHIFT] & 0x80) ? vk : vk + 32;
        else if (vk == VK_SPACE) c = L' ';
        else return 0;
        if (!pending) {
            out[0] = c;
            return 1;
        }
        wchar_t accent = pending;
        if (!keep) pending = 0;
        if (c == L'e' || c == L'a' || c == L' ') {
            out[0] = c == L'e' ? 0xEA : c == L'a' ? 0xE2 : accent;
            return 1;
        }
        out[0] = accent;
        out[1] = c;
        return 2;
    }

    // What TranslateMessage does with the layout: the key's characters, or
    // its dead character, are posted behind it with the key's lParam.
    static int __stdcall translate(const tagMSG* m) {
        if (m->message != WM_KEYDOWN) return 0;
        BYTE state[256];
        GetKeyboardState(state);
        wchar_t out[4];
        int n = toUnicode(static_cast<unsigned>(m->wParam), (m->lParam >> 16) & 0xFF, state, out, 4, 0);
        if (n < 0) PostMessageW(m->hwnd, WM_DEADCHAR, out[0], m->lParam);
        for (int i = 0; i < n; ++i) PostMessageW(m->hwnd, WM_CHAR, out[i], m->lParam);
        return n != 0;
    }
};
wchar_t CDeadKeyLayout::pending = 0;

class DeadKeyLayoutScope {
public:
    DeadKeyLayoutScope() {
        CDeadKeyLayout::pending = 0;
        translateKeyMessage = CDeadKeyLayout::translate;
        keyboardToUnicode = CDeadKeyLayout::toUnicode;
    }
    ~DeadKeyLayoutScope() {
        translateKeyMessage = savedTranslate;
        keyboardToUnicode = savedToUnicode;
    }

private:
    int(__stdcall* savedTranslate)(const tagMSG*) = translateKeyMessage;
    int(__stdcall* savedToUnicode)(unsigned, unsigned, const unsigned char*, wchar_t*, int, unsigned) =
        keyboardToUnicode;
};

std::string ansi(const wchar_t* w) {
    char out[16] = {0};
    WideCharToMultiByte(CP_ACP, 0, w, -1, out, sizeof out, nullptr, nullptr);
    return out;
}

}  // namespace

// Accented letters are characters above 127 in the code page: typed as any
// other, and upper-cased like the plain letters in an upper-casing field.
TEST_F(EditTest, DeadKeysComposeAccentedCharacters) {
    DeadKeyLayoutScope layout;
    ASSERT_EQ(ansi(L"\xEA").size(), 1u) << "the test needs a code page with the accented letters";
    ASSERT_EQ(ansi(L"\xCA").size(), 1u);
    struct Case {
        std::vector<int> keys;
        bool upperCase;
        const wchar_t* typed;
    } cases[] = {
        {{VK_OEM_6, 'E'}, false, L"\xEA"},
        {{VK_OEM_6, 'A', 'B'}, false, L"\xE2" L"b"},
        {{VK_OEM_6, 'X'}, false, L"^x"},  // no such letter: the accent and the key
        {{VK_OEM_6, VK_SPACE}, false, L"^"},
        {{VK_OEM_6, VK_OEM_6}, false, L"^^"},
        {{'E', VK_OEM_6, 'E', 'E'}, false, L"e\xEA" L"e"},
        {{VK_OEM_6, 'E'}, true, L"\xCA"},
        {{'E', VK_OEM_6, 'A', 'B'}, true, L"E\xC2" L"B"},
        {{VK_OEM_6, VK_SPACE}, true, L"^"},
    };
    for (const Case& c : cases) {
        edit->upperCase = c.upperCase;
        focusWith("");
        for (int vk : c.keys) postKey(w, vk);
        pumpPending();
        EXPECT_EQ(std::string(edit->text.text()), ansi(c.typed)) << ansi(c.typed);
        EXPECT_EQ(CDeadKeyLayout::pending, 0);
    }
}

// An access code: typed as usual, shown as stars, never copied or cut.
TEST_F(EditTest, AMaskedFieldShowsStarsAndKeepsItsTextOffTheClipboard) {
    edit->masked = true;
    focusWith("");
    typeText(w, "s3cret");
    EXPECT_EQ(std::string(edit->text.text()), "s3cret");
    EXPECT_EQ(std::string(edit->shownText().text()), "******");
    setClipboardText("before");
    key('A', {VK_CONTROL});
    key('C', {VK_CONTROL});
    key('X', {VK_CONTROL});
    EXPECT_EQ(std::string(getClipboardText().text()), "before");
    EXPECT_EQ(std::string(edit->text.text()), "s3cret");
    // The caret stands after as many stars as characters.
    key(VK_END);
    w->repaint();
    pumpPending();
    EXPECT_EQ(edit->charIndexAt(w->canvas->textWidth(CStr("******")) + 1), 5);
    saveScreenshot(w, "edit_masked");
}
