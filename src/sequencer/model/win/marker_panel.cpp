// The markers/patterns panel: toolbar, pattern list and marker strip.
#include "sequencer/model/marker_panel.h"

#include <algorithm>
#include <climits>
#include <initializer_list>

#include "engine/list_items.h"
#include "engine/project.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/window.h"
#include "sequencer/model/marker_edits.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_panel_rules.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/time_scale.h"

namespace {

// Pixel sizes of the panel's own layout, in force until a host calls place.
constexpr int32_t kRow = 32, kButton = 18, kFieldWidth = 80, kListX = 156, kListWidth = 256, kListHeight = 24;
// The buttons and the chooser in a host's rows (the song view's column).
constexpr int32_t kRowButton = 16;
// All popups here share these tags. They begin at 1 because the handlers read a missing item as 0.
enum { itemDuplicate = 1, itemDelete, itemDeleteAll, itemRename, itemKeepRemix, itemNoteTrigger };

CProgram* programOf(CSequencer* seq) { return seq ? seq->currentProgram() : nullptr; }

// The menu deletes itself when it closes, so callers must not delete it or keep the pointer.
void popupAt(CWindow* window, CControl* at, int mx, int my, CMenu* menu) {
    const CRect r = at->getRectInWindow();
    const CPoint origin = window->getPosition(false);
    menu->move(origin.x + r.left + mx, origin.y + r.top + my);
    menu->deleteOnClose = true;
    menu->showPopup();
}

template <typename T>
void addMenuItem(CMenu* menu, const char* text, int tagValue, T* target, void (T::*handler)(CControl*)) {
    if (CMenuItem* it = menu->addItem(menuItemNormal, CStr(text), new CDelegate(target, handler))) it->tag = tagValue;
}

struct MenuEntry {
    const char* text;  // null: a separator
    int tag;
};

// A popup of the entries at (mx, my) of the control; each runs the handler.
template <typename T>
void popupEntries(T* at, int mx, int my, std::initializer_list<MenuEntry> entries, void (T::*handler)(CControl*)) {
    // The window and its app are used unchecked: callers test both before they come here.
    CMenu* menu = new CMenu(at->window->app, at->window);
    for (const MenuEntry& e : entries) {
        if (e.text)
            addMenuItem(menu, e.text, e.tag, at, handler);
        else
            menu->addItem(menuItemSeparator, CStr(), nullptr);
    }
    popupAt(at->window, at, mx, my, menu);
}

CButton* addButton(CPanel* panel, int bx, const char* hintText) {
    CButton* b = new CButton(panel->window);
    // Centred in the first row: (32 - 18) / 2 puts the button 7 pixels down.
    b->setBounds(bx, (kRow - kButton) / 2, kButton, kButton);
    b->hint = hintText;
    panel->addChild(b);
    return b;
}

}  // namespace

// Pattern list.

CPatternList::CPatternList(CWindow* w, CSequencer* s) : CControl(w), seq(s) {}

// Uses the cell widths stored by the last paint, so that a hit matches what is on the screen. A
// negative result means no pattern; callers test for it.
int32_t CPatternList::slotAt(int32_t px) {
    CProgram* p = programOf(seq);
    if (!p) return -1;
    std::vector<int32_t> widths;
    for (CPattern* pattern : listItems<CPattern>(p->patterns)) widths.push_back(pattern->cellWidth);
    return patternSlotAt(widths, px);
}

void CPatternList::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookListBox, 0);
    CProgram* p = programOf(seq);
    if (!p || p->patterns.count == 0) {
        canvas->drawText(lookListBox.textColor, CStr("<no patterns>"), r, 0);
        return;
    }
    int32_t left = r.left, i = 0;
    for (CPattern* pattern : listItems<CPattern>(p->patterns)) {
        const CStr name = pattern->getName();
        // Measured here, where a canvas is at hand, and kept for slotAt. A name 40 pixels wide
        // gets a cell of 56, of which 55 are drawn, leaving a pixel between neighbours.
        pattern->cellWidth = canvas->textWidth(name) + 16;
        CRect cell = makeRect(left, r.top + 1, left + pattern->cellWidth - 1, r.bottom - 1);
        const bool current = i == p->currentPattern;
        CLookElement* e = current ? &lookListBoxSel : &lookTrackControls;
        drawSkinItem(canvas, cell, e, 0);
        if (current) canvas->frameRect(lookTrackControls.textColor, cell);
        if (i == p->queuedPattern) canvas->frameRect(lookListBoxSel.fillColor, cell);
        // While a pattern is dragged, a bar at the left edge marks the cell under the mouse. The
        // cell it was pressed on gets none, as a release there moves nothing.
        if (pressedIndex >= 0 && i == hoverIndex && hoverIndex != pressedIndex)
            canvas->fillRect(lookListBoxSel.symbolColor, makeRect(cell.left, cell.top, cell.left + 2, cell.bottom));
        canvas->drawText(e->textColor, name, cell, 0);
        left += pattern->cellWidth;
        ++i;
    }
}

void CPatternList::mouseDown(int mx, int my, int buttons) {
    CProgram* p = programOf(seq);
    if (!p) return;
    const int32_t slot = slotAt(mx);
    if (slot < 0) return;
    if (buttons & mouseRight) {
        if (!window || !window->app) return;
        // The pattern is kept by pointer and not by slot, together with a mark of the project,
        // because the list may change while the menu is open. heldMenuIndex checks both when a
        // command is chosen.
        menuPattern = static_cast<CPattern*>(p->patterns.getAt(slot));
        menuMark.take(seq->project);
        popupEntries(this, mx, my, {{"Duplicate", itemDuplicate}, {"Delete", itemDelete}, {nullptr, 0},
                                    {"Delete all", itemDeleteAll}},
                     &CPatternList::onMenuItem);
        return;
    }
    if (!(buttons & mouseLeft)) return;
    CProject* root = seq->project;
    // With playback stopped, the first click of a double click has already made the slot current,
    // so the second one lands here. During playback the first click just queues the pattern, and
    // the second queues it again unless the switch has come meanwhile.
    if ((buttons & mouseDouble) && slot == p->currentPattern) {
        p->playWantedPatternNow();
    } else if (slot != p->currentPattern) {
        if (root && root->playing)
            p->queuedPattern = slot;  // the switch comes at the end of the current one
        else
            p->currentPattern = slot;
    }
    // Both start on the same slot, so a plain click shows no drop mark.
    pressedIndex = hoverIndex = slot;
    repaint();
}

void CPatternList::mouseMove(int mx, int, int buttons) {
    if (pressedIndex < 0 || !(buttons & mouseLeft)) return;
    // The slot becomes negative when the mouse is on no cell, which takes the drop mark away.
    const int32_t slot = slotAt(mx);
    if (slot != hoverIndex) {
        hoverIndex = slot;
        repaint();
    }
}

void CPatternList::mouseUp(int mx, int, int) {
    if (pressedIndex < 0) return;
    // Both slots are read before the press is cleared. A release outside the cells or on the
    // pressed cell leaves the order alone.
    const int32_t from = pressedIndex, to = slotAt(mx);
    pressedIndex = hoverIndex = -1;
    if (to >= 0 && to != from) movePattern(seq, programOf(seq), from, to);
    repaint();
}

// Looks the pattern up again at the moment of the choice, giving its present slot. The result is
// -1 when the mark is no longer current or the pattern has left the list, and the commands on one
// pattern then do nothing.
int32_t CPatternList::heldMenuIndex() const {
    CProgram* p = programOf(seq);
    return menuMark.current() && p && menuPattern ? p->patterns.indexOf(menuPattern) : -1;
}

void CPatternList::onMenuItem(CControl* item) {
    CProgram* p = programOf(seq);
    const int32_t index = heldMenuIndex();
    switch (item ? item->tag : 0) {
        case itemDuplicate:
            if (index >= 0) duplicatePattern(seq, p, index);
            break;
        case itemDelete:
            if (index >= 0) deletePattern(seq, p, index);
            break;
        // Needs no held pattern, so it runs even when heldMenuIndex finds nothing.
        case itemDeleteAll: deleteAllPatterns(seq, p); break;
        default: break;
    }
    menuPattern = nullptr;
    repaint();
}

// Marker strip.

CMarkerStrip::CMarkerStrip(CWindow* w, CSequencer* s, CTimeScale* sc) : CControl(w), seq(s), scale(sc) {}

CMarkerPart* CMarkerStrip::markerAtX(int32_t px) {
    CProgram* p = programOf(seq);
    return p ? p->markerAt(stripTickAt(scale ? scale->zoom : 0.0f, scrollX, px)) : nullptr;
}

void CMarkerStrip::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookListBox, 0);
    CProgram* p = programOf(seq);
    if (!p || p->markers.count == 0) {
        canvas->drawText(lookListBox.textColor, CStr("<no markers>"), r, 0);
        return;
    }
    const float zoom = scale ? scale->zoom : 0.0f;
    const bool patternMode = seq->isPatternMode();
    const bool loop = p->loopOn != 0;
    int32_t n = 1;
    for (CMarkerPart* m : listItems<CMarkerPart>(p->markers)) {
        const int32_t left = r.left + stripXOf(zoom, scrollX, m->start);
        // The end is added in 64 bits and capped: a start of 2000000000 with a length of 500000000
        // would overflow 32 bits.
        const int32_t right = r.left + stripXOf(zoom, scrollX, static_cast<int32_t>(std::min<int64_t>(
                                           static_cast<int64_t>(m->start) + m->length, INT32_MAX)));
        // Counted before the test for visibility, so markers scrolled out of view still use up
        // their numbers. The label below takes n - 1, which makes the first marker 1.
        ++n;
        if (left >= r.right || right <= r.left) continue;
        // A marker is given at least 2 pixels before the strip's right edge cuts it, so a very
        // short one can still be seen: 100 to 101 becomes 100 to 102.
        CRect box = makeRect(std::max(left, r.left), r.top + 2, std::min(right > left + 1 ? right : left + 2, r.right),
                             r.bottom - 2);
        // The wanted marker stands out just in pattern mode or while the loop is on; otherwise it
        // is drawn like the rest.
        const bool wanted = m == p->wantedMarker && (patternMode || loop);
        CLookElement* e = wanted ? &lookListBoxSel : &lookTrackControls;
        drawSkinItem(canvas, box, e, 0);
        if (wanted) canvas->frameRect(lookTrackControls.textColor, box);
        if (wanted && loop && !patternMode) canvas->fillRect(e->symbolColor, makeRect(box.left, box.top, box.right, box.top + 2));
        CStr label = m->getName();
        if (loop && !patternMode) label = intToStr(n - 1) + CStr(". ") + label;
        canvas->drawText(e->textColor, label, adjustRect(box, 3, 0, 0, 0), textLeft);
        // Four upright lines, each a pixel further right and a pixel shorter at both ends, form a
        // triangle pointing right on the active marker while the song plays.
        if (m == p->activeMarker && seq->playingFlag.load() && loop && !patternMode) {
            canvas->setPenColor(e->symbolColor);
            for (int k = 0; k < 4; ++k) canvas->line(box.right - 6 + k, box.top + 6 + k, box.right - 6 + k, box.bottom - 6 - k);
        }
    }
}

void CMarkerStrip::mouseDown(int mx, int my, int buttons) {
    CProgram* p = programOf(seq);
    if (!p) return;
    CMarkerPart* m = markerAtX(mx);
    if (buttons & mouseRight) {
        if (!m || !window || !window->app) return;
        // Held by pointer with a project mark, as in the pattern list; heldMenuMarker decides
        // later whether it may still be used.
        menuMarker = m;
        menuMark.take(seq->project);
        popupEntries(this, mx, my, {{"Delete", itemDelete}, {"Delete all", itemDeleteAll}, {nullptr, 0},
                                    {"Rename...", itemRename}},
                     &CMarkerStrip::onMenuItem);
        return;
    }
    if (!(buttons & mouseLeft)) return;
    // A single click jumps to the marker. A double click acts in pattern mode alone: on a marker
    // it makes that one wanted before it adds a pattern, and on empty ground it adds one if the
    // tick lies in the loop.
    if (m && !(buttons & mouseDouble)) {
        p->jumpToPart(m, true);
    } else if (m && seq->isPatternMode()) {
        p->wantedMarker = m;
        seq->addPattern();
    } else if (!m && (buttons & mouseDouble) && seq->isPatternMode()) {
        const int32_t tick = stripTickAt(scale ? scale->zoom : 0.0f, scrollX, mx);
        // The loop end is exclusive: with a loop from 0 to 3840, tick 3839 adds a pattern and 3840
        // does not.
        if (tick >= p->loopStart && tick < p->loopEnd) seq->addPattern();
    }
    repaint();
}

// Searches the list for the pointer without reading through it, so a marker deleted since the menu
// opened gives null.
CMarkerPart* CMarkerStrip::heldMenuMarker() const {
    CProgram* p = programOf(seq);
    return menuMark.current() && p && p->markers.indexOf(menuMarker) >= 0 ? menuMarker : nullptr;
}

void CMarkerStrip::onMenuItem(CControl* item) {
    CProgram* p = programOf(seq);
    switch (item ? item->tag : 0) {
        case itemDelete:
            if (CMarkerPart* m = heldMenuMarker()) deleteMarker(seq, p, m);
            break;
        case itemDeleteAll: deleteAllMarkers(seq, p); break;
        case itemRename:
            if (CMarkerPart* m = heldMenuMarker()) {
                CInputDialog* d = window ? new CInputDialog(window, CStr("Rename"), m->getName()) : nullptr;
                // The song may change while the dialog is open, so the marker is looked up a
                // second time before it is renamed.
                if (d && d->runModal() && heldMenuMarker() == m) renameMarker(seq, m, d->getText());
                delete d;
            }
            break;
        default: break;
    }
    menuMarker = nullptr;
    repaint();
}

// Panel.

CMarkerPanel::CMarkerPanel(CWindow* w, CSequencer* s, CTimeScale* scale) : CPanel(w), seq(s) {
    // That is 156 + 256 + 4 = 416 pixels wide and two rows of 32 high.
    setBounds(0, 0, kListX + kListWidth + 4, 2 * kRow);
    // The toolbar lives in a header as wide as the column left of the
    // lists, which cuts it off there when the column is narrower.
    header = new CPanel(w);
    header->setBounds(0, 0, kListX, 2 * kRow);
    addChild(header);
    patternModeButton = addButton(header, 4, "Pattern mode");
    patternModeButton->onPaint = new CPaintDelegate(this, &CMarkerPanel::paintToggle);
    patternModeButton->onChange = new CDelegate(this, &CMarkerPanel::onPatternMode);
    addPatternButton = addButton(header, 26, "Add pattern");
    addPatternButton->caption = "+";
    addPatternButton->onChange = new CDelegate(this, &CMarkerPanel::onAddPattern);
    // Shares its place with the add-pattern button; rebuild shows one of the two, depending on the
    // mode.
    menuButton = addButton(header, 26, "");
    menuButton->onPaint = new CPaintDelegate(this, &CMarkerPanel::paintMenuButton);
    menuButton->onChange = new CDelegate(this, &CMarkerPanel::onMenuButton);
    markerField = new CComboBox(w);
    markerField->setBounds(48, (kRow - 20) / 2, kFieldWidth, 20);
    markerField->visibleRows = 16;
    markerField->onChange = new CDelegate(this, &CMarkerPanel::onChooseMarker);
    header->addChild(markerField);
    addMarkerButton = addButton(header, 132, "Add marker");
    addMarkerButton->hintCommand = "addmarker";
    addMarkerButton->caption = "M";
    addMarkerButton->onChange = new CDelegate(this, &CMarkerPanel::onAddMarker);
    patternList = new CPatternList(w, s);
    patternList->setBounds(kListX, (kRow - kListHeight) / 2, kListWidth, kListHeight);
    patternList->setAnchors(anchorStretchX, 4, 0);
    addChild(patternList);
    markerStrip = new CMarkerStrip(w, s, scale);
    markerStrip->setBounds(kListX, kRow + (kRow - kListHeight) / 2, kListWidth, kListHeight);
    markerStrip->setAnchors(anchorStretchX, 4, 0);
    addChild(markerStrip);
    // Comes last because it uses the buttons, the chooser and the strip created above.
    rebuild();
}

// Brings the toolbar in line with the sequencer. The chooser holds copies of the marker names, so
// this must run again after markers are added, removed or renamed.
void CMarkerPanel::rebuild() {
    const bool patternMode = seq && seq->options[kOptPatternMode];
    addPatternButton->setVisible(patternMode);
    menuButton->setVisible(!patternMode);
    CProgram* p = programOf(seq);
    markerField->entries->clear();
    int32_t n = 1;
    if (p)
        for (CMarkerPart* m : listItems<CMarkerPart>(p->markers)) markerField->addItem(intToStr(n++) + CStr(". ") + m->getName());
    // No row is selected when the program has no wanted marker.
    markerField->selected = p && p->wantedMarker ? p->markers.indexOf(p->wantedMarker) : -1;
    repaint();
}

// Lays the panel out in a host's rows. With a pattern row, patterns take the first row and markers
// the second; without one, the pattern list is hidden and the markers move up to the top.
void CMarkerPanel::place(int32_t listX, int32_t listWidth, int32_t rowHeight, bool patternRow) {
    // Three 16-pixel buttons and the 80-pixel chooser, a pixel apart, fill
    // the default column (a 128-pixel track list and its splitter); the
    // header is the column, so a narrower one cuts the toolbar off at its
    // edge, never over the strip.
    header->setBounds(0, 0, std::max(0, listX), patternRow ? 2 * rowHeight : rowHeight);
    // The step is 17 pixels, which puts the chooser at 35 and the add-marker button at 116, so the
    // toolbar ends at 132.
    const int32_t by = (rowHeight - kRowButton) / 2, step = kRowButton + 1;
    patternModeButton->setBounds(1, by, kRowButton, kRowButton);
    addPatternButton->setBounds(1 + step, by, kRowButton, kRowButton);
    menuButton->setBounds(1 + step, by, kRowButton, kRowButton);
    const int32_t fieldX = 1 + 2 * step;
    markerField->setBounds(fieldX, by, kFieldWidth, kRowButton);
    addMarkerButton->setBounds(fieldX + kFieldWidth + 1, by, kRowButton, kRowButton);
    // Drops the stretching set in the constructor, since the host now gives the width of the lists
    // itself.
    for (CControl* c : {static_cast<CControl*>(patternList), static_cast<CControl*>(markerStrip)}) c->setAnchors(0, 0, 0);
    patternList->setBounds(listX, 0, listWidth, rowHeight);
    patternList->visible = patternRow;
    markerStrip->setBounds(listX, patternRow ? rowHeight : 0, listWidth, rowHeight);
}

// Scrolls the marker strip alone: the pattern list is laid out by name widths, not by time. An
// unchanged position costs no repaint.
void CMarkerPanel::setScrollX(int32_t x) {
    if (markerStrip->scrollX == x) return;
    markerStrip->scrollX = x;
    markerStrip->repaint();
}

void CMarkerPanel::onPatternMode(CControl*) {
    if (!seq) return;
    seq->options[kOptPatternMode] = seq->options[kOptPatternMode] ? 0 : 1;
    // The option is switched before the change is raised, so listeners find the new mode; rebuild
    // then swaps the two buttons that share a place.
    seq->raiseChange(changeSeqPatterns);
    rebuild();
}

void CMarkerPanel::onAddPattern(CControl*) {
    if (seq) seq->addPattern();
    patternList->repaint();
}

void CMarkerPanel::onAddMarker(CControl*) {
    // A new marker changes the chooser's rows and their numbers, so they are filled again.
    if (seq && addMarkerAtSelection(seq)) rebuild();
    markerStrip->repaint();
}

void CMarkerPanel::onChooseMarker(CControl*) {
    CProgram* p = programOf(seq);
    // The chosen row serves as the marker's index, which holds because rebuild adds one row per
    // marker in list order.
    CMarkerPart* m = p ? static_cast<CMarkerPart*>(p->markers.getAt(markerField->selected)) : nullptr;
    if (m) p->jumpToPart(m, true);
    markerStrip->repaint();
}

void CMarkerPanel::onMenuButton(CControl* sender) {
    if (!window || !window->app || !seq) return;
    CMenu* menu = new CMenu(window->app, window);
    addMenuItem(menu, "Keep remix", itemKeepRemix, this, &CMarkerPanel::onMenuItem);
    if (CMenuItem* it = menu->addItem(menuItemNormal, CStr("Note trigger"), new CDelegate(this, &CMarkerPanel::onMenuItem))) {
        it->tag = itemNoteTrigger;
        // The check mark shows the option as it is when the menu opens; the menu is built anew for
        // each press.
        it->checkMark = seq->options[kOptNoteTrigger] != 0;
    }
    // An x of 0 and a y of the button's height open the menu directly below the button.
    popupAt(window, sender, 0, sender->height, menu);
}

void CMarkerPanel::onMenuItem(CControl* item) {
    if (!seq || !item) return;
    if (item->tag == itemKeepRemix)
        seq->remix(programOf(seq));
    else if (item->tag == itemNoteTrigger)
        seq->options[kOptNoteTrigger] = seq->options[kOptNoteTrigger] ? 0 : 1;
}

void CMarkerPanel::paintToggle(CControl* sender, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookSpeedButton, 0);
    canvas->setPenColor(toolbarSymbol());
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const bool down = seq && seq->isPatternMode();
    // Four lines of 9, 7, 5 and 3 pixels form a triangle, pointing down in pattern mode and right
    // otherwise.
    for (int k = 0; k < 4; ++k) {
        if (down)
            canvas->line(cx - 4 + k, cy - 2 + k, cx + 5 - k, cy - 2 + k);
        else
            canvas->line(cx - 2 + k, cy - 4 + k, cx - 2 + k, cy + 5 - k);
    }
}

void CMarkerPanel::paintMenuButton(CControl*, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookSpeedButton, 0);
    canvas->setPenColor(toolbarSymbol());
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Offsets of -3, 0 and 3 give three bars around the middle of the button, each 9 pixels long.
    for (int k = -3; k <= 3; k += 3) canvas->line(cx - 4, cy + k, cx + 5, cy + k);
}
