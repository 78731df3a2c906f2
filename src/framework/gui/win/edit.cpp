/*
 * Implements a one-line text field. The caret is the index of the character to its left, -1 before
 * the first, and selection is a signed count: positive covers characters after the caret, negative
 * those up to and including it. Gaining focus saves the text in undoText, which Escape and Ctrl+Z
 * bring back, and losing focus may fire onChange. Painting the focused field updates scroll, which
 * the mouse methods use to turn a position into a character index.
 */
#include "framework/gui/edit.h"

#include <windows.h>

#include <string>

#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/edit_words.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/window.h"
#include "framework/gui/window_skin.h"

namespace {

const int kTextInset = 4;
const Color kFocusedFill = rgbColor(192, 192, 192);
const Color kSelectionFill = rgbColor(128, 128, 128);
const Color kCaretColour = rgbColor(255, 0, 0);

// A typed character (1..255 in the code page) upper-cased as the system does
// for that code page, so accented letters rise too and none turns negative.
int upperChar(int c) {
    if (c <= 0 || c > 255) return c;
    char one = static_cast<char>(c);
    CharUpperBuffA(&one, 1);
    return static_cast<unsigned char>(one);
}

int prefixWidth(CCanvas* canvas, const CStr& text, int count) {
    if (count <= 0) return 0;
    return canvas->textWidth(text.mid(0, count));
}

}  // namespace

CEdit::CEdit(CWindow* w) : CControl(w) { clip = true; }

CEdit::~CEdit() {
    delete onKeyFilter;
    if (masked) {
        // A secret leaves no copy in freed memory.
        for (CStr* t : {&text, &undoText}) {
            char* p = const_cast<char*>(t->text());
            for (int i = t->length(); i > 0; --i) *p++ = 0;
        }
    }
}

// One star stands for one character, so caret and selection indexes fit both the real and the
// shown text.
CStr CEdit::shownText() const { return masked ? CStr(std::string(size_t(text.length()), '*').c_str()) : text; }

bool CEdit::isFocused() const { return window && window->focused == this; }

// For "abc" this gives caret 2 and selection -3; for an empty text, caret -1 and selection 0.
void CEdit::selectAll() {
    int n = text.length();
    caret = n - 1;
    selection = -n;
    repaint();
}

// A start outside the text changes nothing, and a count past the end stops at the end.
void CEdit::eraseRange(int from, int count) {
    std::string s = text.text();
    if (from < 0 || count <= 0 || from >= static_cast<int>(s.size())) return;
    s.erase(static_cast<size_t>(from), static_cast<size_t>(count));
    text = s.c_str();
}

void CEdit::deleteSelection() {
    // In "hello", caret 3 with selection -2 gives start 1, so characters 2 and 3 go and the caret
    // ends at 1. Caret 1 with selection 2 gives the same.
    int start = selection < 0 ? caret + selection : caret;  // index left of the first selected
    int n = selection < 0 ? -selection : selection;
    if (n > 0 && start >= -1 && start + n < text.length()) eraseRange(start + 1, n);
    caret = start;
    selection = 0;
}

void CEdit::insertText(const CStr& ins) {
    std::string s = text.text();
    int at = clampInt(caret + 1, 0, static_cast<int>(s.size()));
    s.insert(static_cast<size_t>(at), ins.text());
    text = s.c_str();
    // The caret ends on the last inserted character: "b" put into "ac" at caret 0 goes in at index
    // 1 and leaves the caret at 1.
    caret = at - 1 + ins.length();
}

// Takes pixels from the start of the text and compares them with the middle of each character.
// With characters 10 wide, 14 gives 0 and 16 gives 1, as the second one's middle is 15. Left of
// the first middle the result is -1.
int CEdit::charIndexAt(int px) {
    CCanvas* canvas = window ? window->canvas : nullptr;
    int n = text.length();
    if (!canvas || n == 0) return -1;
    int found = -1;
    int left = 0;
    for (int i = 0; i < n; ++i) {
        int right = prefixWidth(canvas, shownText(), i + 1);
        if ((left + right) / 2 < px) found = i;
        else break;
        left = right;
    }
    return found;
}

void CEdit::focus(bool gained) {
    if (gained) {
        // Resets what Escape or Return set during the last visit, and the text saved next is what
        // the leaving text is compared with.
        suppressNotify = noNotifyOnLeave;
        undoText = text;
        if (selectAllOnFocus) selectAll();
        return;
    }
    if (onChange && !suppressNotify && (text != undoText || !notifyOnlyIfChanged)) onChange->fire(this);
}

void CEdit::giveUpFocus() {
    if (window && window->focused == this) window->setFocusedChild(nullptr);
}

void CEdit::mouseDown(int mx, int my, int buttons) {
    if (!(buttons & mouseLeft)) return;
    // The anchor stays where the press was, and mouseMove measures the selection from it.
    caret = anchor = charIndexAt(mx - kTextInset + scroll);
    if (buttons & mouseDouble) {
        // Goes back to the space before the word, then counts up to the next one. In "one two" a
        // press at index 5 puts the caret at 3 and selects 3 characters.
        const char* t = text.text();
        while (caret >= 0 && t[caret] != ' ') --caret;
        int n = text.length(), count = 0;
        while (caret + 1 + count < n && t[caret + 1 + count] != ' ') ++count;
        selection = count;
        repaint();
        return;
    }
    selection = 0;
    if (isFocused()) repaint();
    else if (clickFocuses && window) window->setFocusedChild(this);
}

void CEdit::mouseMove(int mx, int my, int buttons) {
    if (!(buttons & mouseLeft)) return;
    int i = charIndexAt(mx - kTextInset + scroll);
    if (i == caret && selection == anchor - i) return;
    caret = i;
    // From anchor 4 to index 1 this gives 3, the characters 2 to 4 after the caret; to index 6 it
    // gives -2, the characters 5 and 6 before it.
    selection = anchor - i;
    repaint();
}

void CEdit::moveCaret(int to, bool extend) {
    // Keeps caret + selection constant, so the far end stays put: from caret 2 to 3 an empty
    // selection becomes -1. It has to run before the caret changes.
    if (extend) selection += caret - to;
    else selection = 0;
    caret = to;
}

bool CEdit::keyDown(int key, int modifiers) {
    // A handler that uses the key keeps it from the editing below.
    if (CControl::keyDown(key, modifiers)) return true;
    CStr before = text;
    int n = text.length();
    bool shift = (modifiers & modShift) != 0;
    bool ctrl = (modifiers & modCtrl) != 0;
    int upper = key > 0 ? upperChar(key) : 0;
    bool handled = true;
    if (ctrl && upper == 'Z') {
        // Returns to the text saved when the focus came, not to the last single change.
        text = undoText;
        selectAll();
    } else if (ctrl && (upper == 'C' || upper == 'X')) {
        // A masked field's text never reaches the clipboard.
        if (selection != 0 && !masked) {
            int start = selection < 0 ? caret + selection + 1 : caret + 1;
            setClipboardText(text.mid(start, selection < 0 ? -selection : selection));
            if (upper == 'X') deleteSelection();
        }
    } else if (ctrl && upper == 'V') {
        CStr pasted = getClipboardText();
        // An empty clipboard leaves the selection alone.
        if (!pasted.isEmpty()) {
            deleteSelection();
            insertText(pasted);
        }
    } else if (ctrl && upper == 'A') {
        selectAll();
    } else if (key > 0) {
        deleteSelection();
        int c = upperCase ? upperChar(key) : key;
        // The filter sees the character after upper-casing and may replace it through c, or set it
        // to 0 or less so that nothing is inserted.
        if (onKeyFilter) onKeyFilter->fire(this, &c, modifiers);
        if (c > 0) insertText(CStr(static_cast<char>(c)));
    } else {
        switch (key) {
            case keyEscape:
                text = undoText;
                // Must be set before the focus goes, because focus(false) reads it to decide
                // whether onChange fires.
                suppressNotify = true;
                giveUpFocus();
                break;
            case keyReturn:
                // Return confirms the entry, so onChange may fire even in a field that stays
                // silent on other ways of leaving.
                if (noNotifyOnLeave) suppressNotify = false;
                giveUpFocus();
                break;
            case keyDelete:
                if (selection != 0) deleteSelection();
                else eraseRange(caret + 1, 1);
                break;
            case keyBackspace:
                if (selection != 0) {
                    deleteSelection();
                } else if (ctrl) {
                    int to = previousWordStart(text.text(), n, caret);
                    if (caret > to) eraseRange(to + 1, caret - to);
                    caret = to;
                } else if (caret >= 0) {
                    eraseRange(caret, 1);
                    --caret;
                }
                break;
            case keyLeft:
                if (caret >= 0) moveCaret(ctrl ? previousWordStart(text.text(), n, caret) : caret - 1, shift);
                break;
            case keyRight:
                if (caret < n - 1) moveCaret(ctrl ? nextWordStart(text.text(), n, caret) : caret + 1, shift);
                else selection = 0;
                break;
            case keyHome:
                // The selection grows over everything before the caret,
                // keeping what it held after it.
                if (shift) selection = caret + 1 + maxInt(selection, 0);
                else selection = 0;
                caret = -1;
                break;
            case keyEnd:
                // Exactly what lies after the caret, whatever was selected.
                selection = shift ? caret - (n - 1) : 0;
                caret = n - 1;
                break;
            default: handled = false; break;
        }
    }
    if (handled) repaint();
    // Compares with the text on entry, so Escape and Ctrl+Z count as changes too, and an edit that
    // ends in the same text does not.
    if (notifyEachChange && text != before && onChange) onChange->fire(this);
    return handled;
}

void CEdit::paint(CCanvas* canvas, CRect r) {
    if (onPaint) {
        onPaint->fire(this, canvas, r);
        return;
    }
    // Hides the member of the same name, so what is measured and drawn below is the masked form.
    const CStr text = shownText();
    int left = r.left + kTextInset;
    if (!enabled) {
        drawRoundFrame(canvas, mixColor(lookValue.textColor, lookWinBkgnd.fillColor, 0.5f), r);
        canvas->drawText(windowTextColor(), text, makeRect(left, r.top, r.right, r.bottom), textLeft);
        return;
    }
    if (isFocused()) {
        fillRoundRect(canvas, kFocusedFill, r);
        int n = text.length();
        int w = prefixWidth(canvas, text, caret + 1);
        // Keeps the caret in view. With width 100 and the caret 120 pixels into the text, scroll
        // becomes at least 28, which puts the caret line at 95. The next lines scroll back when
        // the caret lies left of the view or the whole text fits.
        if (w > width - 4) scroll = maxInt(scroll, w - width + 8);
        if (w < scroll) scroll = w;
        if (canvas->textWidth(text) < width - 4) scroll = 0;
        int base = r.left - scroll;
        if (selection != 0) {
            int first = selection < 0 ? caret + selection + 1 : caret + 1;
            int last = selection < 0 ? caret + 1 : caret + selection + 1;  // exclusive
            // Keeps the range inside the text even when caret or selection no longer fits it.
            first = clampInt(first, 0, n);
            last = clampInt(last, 0, n);
            canvas->fillRect(kSelectionFill, makeRect(base + 3 + prefixWidth(canvas, text, first), r.top + 1,
                                                      base + 3 + prefixWidth(canvas, text, last), r.bottom - 1));
        }
        canvas->drawText(colorBlack, text, makeRect(base + kTextInset, r.top, r.right, r.bottom), textLeft);
        int cx = base + 3 + w;
        canvas->setPenColor(kCaretColour);
        canvas->line(cx, r.top + 1, cx, r.bottom - 1);
        return;
    }
    if (drawBackground) drawSkinItem(canvas, r, &lookValue, 0);
    canvas->drawText(lookValue.textColor, text, makeRect(left, r.top, r.right, r.bottom), textLeft);
}
