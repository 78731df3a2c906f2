// The synthesizer editor's own widgets: live value boxes, the feedback
// views, the note strip, the bank grid and tabs, the controller map list.
#include <cmath>

#include "framework/base/str_list.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/menu.h"
#include "instruments/sound.h"
#include "instruments/sound_edit.h"
#include "instruments/synth.h"
#include "instruments/synth_editor_rules.h"
#include "instruments/synth_layer.h"
#include "synth_panel.h"

namespace {

// A control counts as held while it is pressed or has the focus. Polling skips such controls, so a
// value being dragged or typed is not overwritten by the model's.
bool isHeld(CControl* c) { return c->window && (c->window->pressed == c || c->window->focused == c); }

// Targets without an entry here, such as -1, give fieldNone, which turns polling off for the box.
int fieldOfTarget(int target) {
    switch (target) {
        case 2: return fieldVolume;
        case 3: return fieldPan;
        case 4: return fieldCutoff;
        case 5: return fieldQ;
        case 8: return fieldPhaseMod;
        case 9: return fieldDetune;
        default: return fieldNone;
    }
}

}  // namespace

bool CSoundValueBox::pollChanged() {
    const int f = fieldOfTarget(target);
    if (f == fieldNone || !sound || isHeld(this)) return false;
    const int v = roundShown(soundFieldValue(sound, f, 0, 0) * static_cast<float>(maxValue));
    if (v == value) return false;
    value = v;
    return true;
}

// Feedback view ----------------------------------------------------------

void CFeedbackView::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookValue, 0);
    // A view without its pointers draws as if feedback and ring were zero.
    const float fb = feedback ? *feedback : 0.0f;
    const float rg = ring ? *ring : 0.0f;
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int centre = r.top + h / 2;
    const std::vector<float> curve = feedbackCurve(w, fb, rg);
    canvas->setPenColor(lookSamplerWave.symbolColor);
    for (size_t k = 0; k < curve.size(); ++k) {
        // Each curve point covers 2 px of width.
        const int x = r.left + static_cast<int>(2 * k);
        // For a height of 40 the scale is 16, so a curve value of 0.5 ends 8 px below the centre;
        // values within -1..1 stay 4 px clear of the edges.
        const int y = centre + static_cast<int>((h / 2 - 4) * curve[k]);
        canvas->line(x, centre, x, y);
    }
    canvas->drawText(lookValue.textColor, intToStr(roundShown(100.0f * fb)),
                     makeRect(r.left, r.top + 4, r.right - 4, r.top + 18), textRight | textTop);
    // Records what is on screen, so that pollChanged does not report a value a drag has already
    // painted.
    lastPainted = fb;
}

// Only remembers the starting point; the feedback changes once the mouse moves.
void CFeedbackView::mouseDown(int, int y, int buttons) {
    if (!(buttons & mouseLeft) || !feedback) return;
    pressY = y;
    pressFeedback = *feedback;
}

void CFeedbackView::mouseMove(int, int y, int buttons) {
    // A drag that began on another control is ignored, and so is one whose press the window has
    // since dropped, as settle does when it rebuilds the page.
    if (!(buttons & mouseLeft) || !feedback || window->pressed != this) return;
    // Computed from the press and not from the last move, so rounding does not add up. Dragging up
    // raises the value: pressed at y 50 with 0.2, the pointer at y 20 gives 30 * 0.0033 + 0.2 =
    // 0.299. The full range takes about 303 px.
    float v = (pressY - y) * 0.0033f + pressFeedback;
    if (v < 0.0f) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    *feedback = v;  // one aligned word, read by the voices at their next step
    repaint();
}

// An exact float comparison is enough, because lastPainted is a plain copy of the same word. It
// starts at -1, outside the range a drag can set, so a view not yet painted reports a change.
bool CFeedbackView::pollChanged() {
    if (!feedback || isHeld(this)) return false;
    if (*feedback == lastPainted) return false;
    lastPainted = *feedback;
    return true;
}

// Note strip -------------------------------------------------------------

void paintKeyStrip(CCanvas* canvas, CRect r, int keyWidth, int scroll, int blackPercent) {
    const int h = r.bottom - r.top;
    // Rounded to the nearest pixel: 65 percent of a 32 px strip is 20.8, so the black keys are 21
    // px high.
    const int blackHeight = static_cast<int>(std::floor(blackPercent * h / 100.0 + 0.5));
    canvas->setPenColor(colorBlack);
    for (int note = 0; note < 127; ++note) {
        // Every note, black or white, gets the same width, so a position follows from the note
        // number alone: note 40 at 14 px with scroll 504 starts at 56.
        const int x = note * keyWidth - scroll;
        if (x + keyWidth < 0 || x > r.right - r.left) continue;
        const int k = note % 12;
        if (isBlackKey(note)) {
            canvas->fillRect(colorBlack, makeRect(r.left + x, r.top, r.left + x + keyWidth, r.top + blackHeight));
        } else if ((k == 0 || k == 5) && x != 0) {
            // C and F are the white keys with no black key just below them, so they need a line to
            // part them from their neighbour. At x 0 the strip's own edge does that.
            canvas->line(r.left + x, r.top, r.left + x, r.bottom);
        }
        if (k == 0) {
            // Octave numbers start at -2, so note 60 is labelled 3. The rectangle is 10 px wider
            // on each side because a label can be wider than its key.
            canvas->drawText(colorBlack, intToStr(note / 12 - 2),
                             makeRect(r.left + x - 10, r.top, r.left + x + keyWidth + 10, r.bottom - 1),
                             textBottom | textNoClip);
        }
    }
}

CSynthKeyboard::CSynthKeyboard(CWindow* window, CSynth* s) : CPanel(window), synth(s) {
    name = "keyboard";
    keys = new CControl(window);
    keys->name = "keys";
    keys->setBounds(8, 0, 100, 32);
    keys->setAnchors(anchorStretch, 8, 0);
    // Partly scrolled keys and the widened octave labels reach past the edges, so the control has
    // to clip them.
    keys->clip = true;
    keys->onPaint = new CPaintDelegate(this, &CSynthKeyboard::paintKeys);
    keys->onMouseDown = new CMouseDelegate(this, &CSynthKeyboard::keysDown);
    keys->onMouseUp = new CMouseDelegate(this, &CSynthKeyboard::keysUp);
    addChild(keys);
}

void CSynthKeyboard::paintKeys(CControl*, CCanvas* canvas, CRect r) {
    // The limit depends on the current width, which wheel does not take into account and a resize
    // can change, so scroll is corrected on each paint.
    scroll = keyStripLimit(scroll, keyWidth, keys->width);
    fillRoundRect(canvas, colorWhite, r);
    paintKeyStrip(canvas, r, keyWidth, scroll, 65);
}

void CSynthKeyboard::keysDown(CControl*, int x, int, int) {
    const int note = keyStripNote(x, scroll, keyWidth);
    lastPressX = x;
    // Presses are counted per note and not flagged, so a second press of the same key is told
    // apart from the first. The note indexes a 128-entry array and must lie in 0..127.
    presses[note] += 1;
    synth->queueKeyboardNotes(releases, presses);
}

void CSynthKeyboard::keysUp(CControl*, int, int, int) {
    // The note comes from where the press began, not from where the button was let go, so sliding
    // onto a neighbouring key does not release the wrong note.
    const int note = keyStripNote(lastPressX, scroll, keyWidth);
    releases[note] += 1;
    synth->queueKeyboardNotes(releases, presses);
}

bool CSynthKeyboard::wheel(int, int, int, int delta, int) {
    scroll = keyStripWheel(scroll, delta, keyWidth);
    repaint();
    return true;
}

// Bank tabs and grid -----------------------------------------------------

CBankTabs::CBankTabs(CWindow* window) : CControl(window), entries(new CStrList) {}

// The control owns its entry list and the right-button delegate; the delegate may still be null,
// which delete accepts.
CBankTabs::~CBankTabs() {
    delete entries;
    delete onRightButton;
}

void CBankTabs::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookTabs, 0);
    for (int i = 0; i < entries->count(); ++i) {
        // With the default width of 64, tab 2 covers 128 to 192.
        CRect cell = makeRect(r.left + i * tabWidth, r.top, r.left + (i + 1) * tabWidth, r.bottom);
        if (i == selected) {
            drawSkinItem(canvas, cell, &lookTabsSel, 0);
            canvas->fillRect(lookFXsHighlight.textColor, makeRect(cell.left + 2, cell.bottom - 2, cell.right - 2, cell.bottom));
        }
        canvas->drawText(i == selected ? readableText(&lookTabsSel, lookFXsHighlight.textColor)
                                       : readableText(&lookTabs, rgbColor(176, 176, 176)),
                         entries->getAt(i), cell, 0);
    }
}

void CBankTabs::mouseDown(int x, int y, int buttons) {
    // Negative positions have to be refused before the division, which rounds towards zero: x =
    // -10 would otherwise hit tab 0.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const int i = x / tabWidth;
    if (i < entries->count() && i != selected) {
        selected = i;
        repaint();
        if (onChange) onChange->fire(this);
    }
    // Runs after the selection, so a right click on another tab first switches to it and the
    // handler sees the new tab as selected.
    if ((buttons & mouseRight) && onRightButton) onRightButton->fire(this);
}

void CSynthEditor::paintBank(CControl* sender, CCanvas* canvas, CRect r) {
    // When a display look has mode 1 the list box look takes its place, for the grid and for the
    // selected cell separately.
    CLookElement* grid = lookDisplay.mode == 1 ? &lookListBox : &lookDisplay;
    CLookElement* sel = lookDisplaySelected.mode == 1 ? &lookListBoxSel : &lookDisplaySelected;
    drawSkinItem(canvas, r, grid, 0);
    const int colWidth = sender->width / kBankColumns;
    for (int c = 0; c < kBankColumns; ++c) {
        for (int row = 0; row < kBankRows; ++row) {
            // Programs run down a column before moving to the next one. With 32 programs a bank,
            // row 3 of the first column on bank page 1 is program 35.
            const int index = bankPage * kBankPrograms + c * kBankRows + row;
            CRect cell = makeRect(r.left + c * colWidth + 1, r.top + kBankRowHeight * row + 1,
                                  r.left + c * colWidth + colWidth - 1, r.top + kBankRowHeight * row + 18);
            const bool current = index == synth->currentProgramIndex;
            if (current) drawSkinItem(canvas, cell, sel, 0);
            // Cells past the last program stay empty but keep their place in the grid.
            if (index < synth->programs.count) {
                CRect text = cell;
                text.left += 4;
                canvas->drawText(current ? sel->textColor : grid->textColor, synth->programName(index), text, textLeft);
            }
        }
    }
}

// Only double clicks matter here; single clicks select on release, in bankUp. Adding goes through
// the panel, so the grid also turns to the new program's bank.
void CSynthEditor::bankDown(CControl* sender, int x, int y, int buttons) {
    if (!(buttons & mouseDouble)) return;
    if (bankDoubleClickAdds(x, y, sender->width, sender->width / kBankColumns, synth->programs.count))
        panel->newProgram();
}

void CSynthEditor::bankUp(CControl* sender, int x, int y, int buttons) {
    const int colWidth = sender->width / kBankColumns;
    const int index = bankReleaseProgram(bankPage, x, y, sender->width, colWidth, synth->programs.count,
                                         synth->currentProgramIndex);
    // The selection comes before the menu, because saving and renaming act on the current program,
    // which should be the one just clicked. A negative index leaves the selection alone.
    if (index >= 0) synth->setProgram(index);
    if (!(buttons & mouseRight)) return;
    CMenu* menu = new CMenu(window->app, window);
    menu->deleteOnClose = true;
    menuChoice = 0;
    auto add = [&](const char* text, int tag) {
        menu->addItem(menuItemNormal, text, new CDelegate(this, &CSynthEditor::menuPicked))->tag = tag;
    };
    // Offered only while the synth has fewer programs than one bank holds; the toolbar's menu
    // lists it regardless.
    if (synth->programs.count < kBankPrograms) add("Add", programAdd);
    add("Delete", programDelete);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    add("Open...", programOpen);
    add("Save as...", programSave);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    add("Rename...", programRename);
    CPoint at = cursorPosition();
    menu->move(at.x, at.y);
    menu->showPopup();
    // sender belongs to a page that can be rebuilt, so nothing after the popup uses it; the choice
    // and the panel are read from the body itself.
    panel->runProgramCommand(menuChoice);
}

// Controller map list ----------------------------------------------------

CControllerMapList::CControllerMapList(CWindow* window, CSynthEditor* e, CSound* s)
    : CPanel(window), editor(e), sound(s) {
    rows = new CControl(window);
    rows->name = "rows";
    rows->setBounds(0, 0, 100, 100);
    rows->setAnchors(anchorStretch, 17, 0);
    rows->clip = true;
    rows->onPaint = new CPaintDelegate(this, &CControllerMapList::paintRows);
    rows->onMouseUp = new CMouseDelegate(this, &CControllerMapList::rowUp);
    rows->onWheel = new CWheelDelegate(this, &CControllerMapList::wheelRows);
    addChild(rows);
    bar = new CScrollBar(window);
    bar->name = "bar";
    bar->vertical = true;
    // In the 100 px starting size the bar covers 83 to 99, inside the 17 px the rows leave free on
    // the right; the anchors keep this at other sizes.
    bar->setBounds(100 - 17, 1, 16, 98);
    bar->setAnchors(anchorRight | anchorStretchY, 1, 1);
    bar->onChange = new CDelegate(this, &CControllerMapList::barChanged);
    addChild(bar);
}

void CControllerMapList::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookListBox, 0);
    // This override replaces the panel's own painting, so the rows and the bar have to be drawn
    // from here, after the background.
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

void CControllerMapList::layout() {
    CPanel::layout();
    // The range is the full list height, 2560 px, and the bar's height is the visible part, so it
    // is set only after the base layout has sized the bar.
    bar->setRange(128 * 20, bar->height);
}

void CControllerMapList::paintRows(CControl*, CCanvas* canvas, CRect r) {
    const int pos = bar->getPosition();
    canvas->setPenColor(rgbColor(70, 70, 70));
    for (int c = 0; c < 128; ++c) {
        // The scroll position is in pixels: at 50, row 2 starts at -10 and is cut by the top edge,
        // and row 3 starts at 10. Rows wholly outside are skipped.
        const int y = r.top + 20 * c - pos;
        if (y + 20 <= r.top || y >= r.bottom) continue;
        const int target = sound ? sound->controllerTarget(c) : 0;
        canvas->drawText(lookListBox.textColor, intToStr(c), makeRect(r.left + 4, y, r.left + 36, y + 20), textLeft);
        canvas->drawText(lookListBox.textColor, modTargetEntry(target), makeRect(r.left + 40, y, r.right - 20, y + 20),
                         textLeft);
        drawArrow(canvas, lookListBox.textColor, makeRect(r.right - 18, y, r.right - 4, y + 20), arrowDown, 3);
        canvas->line(r.left, y + 19, r.right, y + 19);
    }
}

void CControllerMapList::rowUp(CControl*, int, int y, int) {
    // The reverse of the placement in paintRows: with the list scrolled by 50, a release at y 15
    // gives 65 / 20, row 3. The check below also drops releases under the last row.
    const int c = (bar->getPosition() + y) / 20;
    if (c < 0 || c >= 128 || !sound) return;
    CMenu* menu = new CMenu(window->app, window);
    menu->deleteOnClose = true;
    chosenController = c;
    chosenTarget = -1;
    const int n = modTargetCountFor(sound);
    for (int t = 0; t < n; ++t) {
        CMenuItem* item = menu->addItem(menuItemNormal, CStr(modTargetEntry(t)),
                                        new CDelegate(this, &CControllerMapList::setTarget));
        // Each item carries its target as tag and its controller as data, so setTarget can work
        // from the item alone.
        item->tag = t;
        item->data = c;
    }
    CPoint at = cursorPosition();
    menu->move(at.x, at.y);
    menu->showPopup();
}

// With editAll off only the listed sound is written; with it on the edit goes through
// editLayerField for the whole layer. The target number travels as a float, which holds integers
// this small exactly.
void CControllerMapList::setTarget(CControl* item) {
    if (!sound || !sound->layer) return;
    const int c = item->data;
    const int t = item->tag;
    chosenTarget = t;
    CSynthLayer* l = sound->layer;
    // The rule applies to the layer of the listed sound.
    if (!l->editAll)
        writeSoundField(sound, fieldControllerTarget, c, 0, static_cast<float>(t));
    else
        editLayerField(l, fieldControllerTarget, c, 0, static_cast<float>(t));
    // paintRows reads the targets from the sound, so a repaint is enough to show the new one.
    rows->repaint();
}

bool CControllerMapList::wheelRows(CControl*, int, int, int, int delta, int) {
    // A positive delta moves towards controller 0; 120 is worth six rows of 20 px.
    bar->setPosition(bar->getPosition() - delta);
    bar->repaint();
    rows->repaint();
    return true;
}

void CControllerMapList::barChanged(CControl*) { rows->repaint(); }
