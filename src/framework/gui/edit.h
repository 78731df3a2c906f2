#pragma once
// The single-line text field: caret, selection, horizontal scrolling,
// clipboard keys, an undo copy taken when the field gains the focus, an
// optional upper-casing and a key filter.

#include "framework/gui/control.h"

class CEdit : public CControl {
public:
    explicit CEdit(CWindow* window);

    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    bool keyDown(int key, int modifiers) override;
    void focus(bool gained) override;

    void selectAll();
    void deleteSelection();
    // The last character whose centre lies left of x (text coordinates), or -1.
    int charIndexAt(int x);
    bool isFocused() const;
    // What the field shows: the text, or its mask.
    CStr shownText() const;

    // caret is the index of the character left of it: -1 before the first.
    int32_t caret = -1;
    int32_t anchor = -1;
    // Signed length from the caret: caret + 1 .. caret + selection when
    // positive, caret + selection + 1 .. caret when negative.
    int32_t selection = 0;
    int32_t scroll = 0;  // pixels
    CStr undoText;
    CStr text;
    bool selectAllOnFocus = false;
    bool notifyOnlyIfChanged = true;
    bool noNotifyOnLeave = false;
    bool notifyEachChange = false;
    bool upperCase = false;
    bool suppressNotify = false;
    bool drawBackground = true;
    bool clickFocuses = true;
    // A secret (an access code): shown as one '*' a character, never put on
    // the clipboard, its buffers cleared when the field goes.
    bool masked = false;
    // (field, pointer to the key, modifiers): may change the typed
    // character, or set it to 0 or below to drop it.
    CKeyDelegate* onKeyFilter = nullptr;

    ~CEdit() override;

protected:
    // Text edits; the caret and selection follow.
    void insertText(const CStr& s);
    void eraseRange(int from, int count);
    void giveUpFocus();
    void moveCaret(int to, bool extend);
};

// The clipboard as plain text; "" when it is empty or cannot be opened.
void setClipboardText(const CStr& text);
CStr getClipboardText();
