// The song window's editing commands: the pure operations of
// selection_edits.h, part_function_menus.h, lane_add_menu.h,
// song_colours.h and add_track_choices.h bound to its commands, keys,
// buttons and menus.
#include "arrangement/win/song_edit_commands.h"

#include <algorithm>
#include <vector>

#include "arrangement/add_track_choices.h"
#include "arrangement/external_editor.h"
#include "arrangement/glyph_commands.h"
#include "arrangement/glyph_faces.h"
#include "arrangement/lane_add_menu.h"
#include "arrangement/part_function_menus.h"
#include "arrangement/part_hit_test.h"
#include "arrangement/selection_edits.h"
#include "arrangement/selection_renames.h"
#include "arrangement/song_colours.h"
#include "arrangement/win/external_editor.h"
#include "arrangement/win/lane_add_popup.h"
#include "arrangement/win/save_name_window.h"
#include "arrangement/tick_scale.h"
#include "arrangement/track_header_lanes.h"
#include "arrangement/track_rows.h"
#include "arrangement/win/song_view.h"
#include "sequencer/edit/clipboard.h"
#include "sequencer/edit/track_duplicate.h"
#include "sequencer/files/clip_file.h"
#include "sequencer/files/track_preset.h"
#include "sequencer/model/tempo_changes.h"
#include "mixer/drum_row_edits.h"
#include "sequencer/model/drum_rows.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/gui/canvas.h"
#include "framework/gui/color_dialog.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/menu.h"
#include "framework/gui/scroll_bar.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// These adapters give each operation the signature of the hook table filled in
// registerSongEditCommands. They use v and its sequencer unchecked, so a hook must be called with
// a complete view.
void onDelete(CSongView* v) { deleteCommand(v->sequencer); }
void onDuplicate(CSongView* v) { duplicateSelection(v->sequencer); }
void onAppend(CSongView* v) { appendSelection(v->sequencer); }
void onSelectAll(CSongView* v) { selectAll(v->sequencer); }
void onInvert(CSongView* v) { invertSelection(v->sequencer); }
void onCrossfade(CSongView* v) { crossfadeSelected(v->sequencer); }
void onAddTrack(CSongView* v) { runAddTrackDialog(v); }
void onEditExternal(CSongView* v) { editInExternalEditor(v->sequencer, v); }
void onGlue(CSongView* v) { v->sequencer->glue(); }
void onUnghost(CSongView* v) { v->sequencer->unghost(); }
void onCut(CSongView* v) { cutCommand(v->sequencer); }
void onCopy(CSongView* v) { copyParts(v->sequencer); }
void onSaveClip(CSongView* v) { exportClip(v->sequencer); }
void onSaveTrackPreset(CSongView* v) { saveSelectedTrackPreset(v->sequencer); }
void onDuplicateTracks(CSongView* v) { duplicateTracks(v->sequencer); }
void onEditInPlace(CSongView* v) { toggleLaneArea(v->sequencer, nullptr); }
void onAddTimeSig(CSongView* v) { addTimeSigChange(v, v->sequencer, -1); }

// "paste" lands where the pointer is, only over the grid.
void onPaste(CSongView* v) {
    // The command brings no mouse position, so the pointer is read in screen coordinates and
    // reduced to the grid by taking off the window's origin and the grid's place in it.
    const CPoint screen = cursorPosition(), origin = v->getPosition(false);
    const CRect g = v->grid->getRectInWindow();
    const int32_t x = screen.x - origin.x - g.left, y = screen.y - origin.y - g.top;
    // The far edges are excluded: in a grid 800 wide, x may run from 0 to 799. Outside, nothing is
    // pasted.
    if (x < 0 || y < 0 || x >= v->grid->width || y >= v->grid->height) return;
    // Lane, tick and part are content positions. The part is looked up in
    // the song: the last paint's picture may still show one an undo took.
    const int32_t cx = x + v->hScroll->position, cy = y + v->vScroll->position;
    // Takes the content position: with the bar at 400, a pointer 50 below the grid's top asks for
    // the lane at 450. No lane there gives null, which also makes inTrack false.
    CLane* lane = v->laneAtY(cy);
    const bool inTrack = lane && trackLaneOpen(lane->track);
    CPart* part = nullptr;
    {
        // The lock covers only the lookup. Its block ends before pasteParts, so the song is not
        // changed while this read lock is still held.
        CProjectReadLock lock(v->sequencer->project);
        part = hitTestPart(v->sequencer, lane, cx, v->editState->zoom, false, nullptr);
    }
    pasteParts(v->sequencer, lane, pixelToTick(cx, v->editState->zoom, false), part, inTrack);
}

void onRename(CSongView* v) { renameFromPrompt(v, kRenameSelection); }
void onRenameParts(CSongView* v) { renameFromPrompt(v, kRenameParts); }
void onRenameTracks(CSongView* v) { renameFromPrompt(v, kRenameTracks); }

// Undoes the packing of addPartFunctionItems: tag is the function's kind, data its index within
// that kind.
void onProcessItem(CSongView* v, CControl* c) {
    if (c) runPartFunction(v->sequencer, v, c->tag, c->data);
}

void fillProcessMenu(CSongView* v) {
    if (!v->processMenu) return;
    // Read once, so the path offered in the entries and the test whether it is usable refer to the
    // same setting.
    const CStr editor = externalAudioEditorPath();
    addPartFunctionItems(v, v->processMenu,
                         audioFunctionEntries(summarizeParts(v->sequencer), editor, usableEditorPath(editor)));
}

void onColourItem(CSongView* v, CControl* c) {
    CMenuItem* item = dynamic_cast<CMenuItem*>(c);
    if (!item) return;
    // The tag of "More...", one below kColourRandom, opens the dialog. Other tags, the random and
    // default ones included, go to applyColor as they are.
    if (item->tag == kColourRandom - 1) {
        CColorDialog* d = new CColorDialog(v, CStr("Color"));
        int r = 0, g = 0, b = 0;
        const int32_t current = selectionColor(v->sequencer);
        // A result of -1 is not split, so the dialog then starts at 0, 0, 0.
        if (current != -1) splitColor(current, &r, &g, &b);
        d->setColor(r, g, b);
        // Only a confirmed dialog changes the selection. The dialog is deleted below in either
        // case.
        if (d->runModal()) applyColor(v->sequencer, makeColor(d->red, d->green, d->blue), nullptr);
        delete d;
        return;
    }
    applyColor(v->sequencer, item->tag, nullptr);
}

void paintColourItem(CSongView*, CMenuItemPaint* p) {
    if (!p || !p->item || !p->canvas) return;
    // The normal item first, then its colour.
    const CRect r = p->rect;
    // The item's tag is its colour. In a rectangle from 0, 0 with its bottom at 20, the patch
    // spans 3 to 11 across and 3 to 17 down.
    p->canvas->fillRect(p->item->tag, CRect{r.left + 3, r.top + 3, r.left + 11, r.bottom - 3});
}

// The drum track whose pad menu is open.
CTrack* padMenuTrack = nullptr;

// The item carries an index, not a pointer, so the pad is looked up when the entry is chosen. If
// there is none at that index by then, nothing is deleted.
void deletePadFromMenu(CSongView* v, CControl* item) {
    CSound* pad = item && padMenuTrack ? drumPadAt(padMenuTrack, item->data) : nullptr;
    if (pad) deleteDrumSound(v->sequencer, pad);
}

// The track list shows the row whole when it can.
void scrollToRow(CSongView* v, const CTrackRowInfo& row) {
    CScrollBar* bar = v->vScroll;
    if (!bar) return;
    const int32_t visible = v->trackList->height;
    // With the bar at 100 and 300 visible, a row at 60 moves the bar to 60, and a row from 380 to
    // 420 moves it to 120. A row already in full view leaves it alone.
    if (row.top < bar->position) bar->setPosition(row.top);
    else if (row.top + row.height > bar->position + visible) bar->setPosition(row.top + row.height - visible);
    v->onScroll(bar);
}

}  // namespace

// The menu opened last by showLaneAddMenu, showColorMenu or onPadWaveRelease. It does not own the
// menu: each is created with deleteOnClose.
CMenu* songEditMenu = nullptr;

// Works for any menu of the view, because each item holds its whole choice in tag and data and no
// list has to outlive the call.
void addPartFunctionItems(CSongView* v, CMenu* menu, const std::vector<CPartFunctionEntry>& entries) {
    for (const CPartFunctionEntry& e : entries) {
        if (e.kind == kFunctionSeparator) {
            menu->addItem(menuItemSeparator, CStr(), nullptr);
            continue;
        }
        CMenuItem* item = menu->addItem(menuItemNormal, e.text, new CDelegate(v, &onProcessItem));
        item->tag = e.kind;
        item->data = e.index;
    }
}

// Only the MIDI and audio kinds use index, and only the two external editor kinds use owner. An
// unknown kind does nothing.
void runPartFunction(CSequencer* seq, CWindow* owner, int kind, int index) {
    if (!seq) return;
    switch (kind) {
    case kFunctionMidi: seq->applyMidiFunction(index); break;
    case kFunctionAudio: seq->applyAudioFunction(index); break;
    case kFunctionFlatten: seq->flattenCommand(); break;
    case kFunctionBeatslice: seq->beatslice(); break;
    case kFunctionAutoslice: seq->autoslice(); break;
    case kFunctionEditStored: editInExternalEditor(seq, owner); break;
    case kFunctionEditChoose: chooseExternalEditor(seq, owner); break;
    case kFunctionCrossfade: crossfadeSelected(seq); break;
    default: break;
    }
}

void registerSongEditCommands() {
    // The table is static, so one registration serves every song view. CSongView::bindDrops puts
    // its two hooks into the same table, and a second hook under one id would replace the first.
    CSongView::CommandHook* h = CSongView::commandHooks;
    h[cmdDelete] = &onDelete;
    h[cmdDuplicate] = &onDuplicate;
    h[cmdAppend] = &onAppend;
    h[cmdSelectAll] = &onSelectAll;
    h[cmdSelectInvert] = &onInvert;
    h[cmdCrossfade] = &onCrossfade;
    h[cmdAddTrack] = &onAddTrack;
    h[cmdEditExternal] = &onEditExternal;
    // Unlike its neighbours this hook runs no edit: it fills the view's process menu from the
    // parts as they are when it is called.
    h[kMenuProcess] = &fillProcessMenu;
    h[cmdRename] = &onRename;
    h[cmdGlue] = &onGlue;
    h[cmdUnghost] = &onUnghost;
    h[cmdCut] = &onCut;
    h[cmdCopy] = &onCopy;
    h[cmdPaste] = &onPaste;
    h[cmdEditInPlace] = &onEditInPlace;
    h[cmdTimeSigAdd] = &onAddTimeSig;
    h[kMenuSaveClip] = &onSaveClip;
    h[kMenuSaveTrackPreset] = &onSaveTrackPreset;
    h[kMenuDuplicateTracks] = &onDuplicateTracks;
    h[kMenuRenameParts] = &onRenameParts;
    h[kMenuRenameTracks] = &onRenameTracks;
    // "Save as..." of a part and of a track ask for the file here.
    saveNameAsker = &askSaveNameInWindow;
}

// Tries navigateKey first; it returns change bits and may name a part and an event to show. Only
// when it returns none do Up and Down move the selection among the track rows. The result tells
// the caller whether the key was used.
bool navigateSongKey(CSongView* v, int key, CPart* part, int modifiers) {
    CPart* shown = nullptr;
    CEventNode* event = nullptr;
    const int32_t bits = navigateKey(v->sequencer, key, part, modifiers, &shown, &event);
    // Shift is the one modifier a row key may have; Ctrl+Up, for instance, is not a row key.
    const bool rowKey = (key == kKeyUp || key == kKeyDown) && !(modifiers & ~modShift);
    if (!bits && rowKey) {
        const int row = moveRowSelection(v->sequencer, v->rows, key == kKeyUp ? -1 : 1, !(modifiers & modShift), false);
        // A negative row means there is nothing to scroll to, yet the key still counts as used.
        if (row >= 0) scrollToRow(v, v->rows.rows[static_cast<size_t>(row)]);
        v->trackList->repaint();
        v->grid->repaint();
        return true;
    }
    if (!bits) return false;
    v->sequencer->raiseChange(bits);
    // An event takes precedence over its part. The part is scrolled to only when it is another one
    // than the caller passed in, so the view does not jump while the selection stays in place.
    if (event) v->scrollToEvent(shown, event);
    else if (shown && shown != part) v->scrollToPart(shown);
    v->repaint();
    return true;
}

// True means the button was handled here; false leaves any other glyph to the caller.
bool runSongGlyphCommand(CSongView* v, CGlyphButton* b) {
    CSequencer* seq = v->sequencer;
    switch (b->glyph) {
    case kGlyphMoveLeft:
    case kGlyphMoveRight:
        nudgeSelection(seq, b->glyph == kGlyphMoveLeft ? -1 : 1, 0);
        // The change is raised here, after the edit, for the parts and the selection together.
        seq->raiseChange(changeSeqParts | changeSeqSelection);
        return true;
    case kGlyphShorter:
    case kGlyphLonger: {
        // The single selected part's events, or without one every selected part.
        const int32_t step = seq->grid ? std::max(1, seq->grid->snapStep()) : 1;
        // The sign gives the direction: a snap step of 240 passes 240 for longer and -240 for
        // shorter. Without a grid, or with a snap step of 0, the step is 1, so the buttons still
        // do something.
        seq->resizeSelection(seq->singleSelectedPart(), b->glyph == kGlyphLonger ? step : -step, true);
        seq->raiseChange(changeSeqParts | changeSeqSelection);
        return true;
    }
    case kGlyphAddLane: showLaneAddMenu(v, b); return true;
    default: return false;
    }
}

void showLaneAddMenu(CSongView* v, CGlyphButton* b) {
    CTrackRow* row = b ? dynamic_cast<CTrackRow*>(b->parent) : nullptr;
    // The button's own track wins; otherwise the row that holds the button supplies it. With
    // neither, no menu opens, and the check also covers a null button, which is used further down.
    CTrack* track = b && b->track ? b->track : (row ? row->track : nullptr);
    if (!track) return;
    CMenu* menu = new CMenu(v->app, v);
    menu->deleteOnClose = true;
    fillLaneAddMenu(v, menu, track);
    const CRect r = b->getRectInWindow();
    const CPoint p = v->getPosition(false);
    // Window origin plus the button's place in the window gives screen coordinates; r.bottom puts
    // the menu just below the button.
    menu->move(p.x + r.left, p.y + r.bottom);
    songEditMenu = menu;
    menu->showPopup();
}

void fillLaneAddMenu(CSongView* v, CMenu* menu, CTrack* track) { fillLaneAddPopup(menu, v->sequencer, track); }

void showColorMenu(CSongView* v, CControl* swatch) {
    CMenu* menu = new CMenu(v->app, v);
    menu->deleteOnClose = true;
    auto add = [&](const CStr& text, int32_t value) {
        CMenuItem* item = menu->addItem(menuItemNormal, text, new CDelegate(v, &onColourItem));
        item->tag = value;
        return item;
    };
    // Tags here are colour values or the special kColour values, and onColourItem tells them apart
    // by the tag alone.
    add(CStr("Random"), kColourRandom);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    add(CStr("Use default"), kColourDefault);
    int32_t colours[kMaxSongColours] = {};
    const int32_t n = collectSongColours(v->sequencer, colours);
    // No second separator when the song yields no colours, as the one before "More..." would then
    // follow it directly.
    if (n > 0) menu->addItem(menuItemSeparator, CStr(), nullptr);
    // Each colour goes into the item's tag, which serves both paintColourItem for the patch and
    // onColourItem for the choice.
    for (int32_t i = 0; i < n; ++i)
        add(colourItemText(i), colours[i])->onItemPaint = new CMenuItemPaintDelegate(v, &paintColourItem);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    add(CStr("More..."), kColourRandom - 1);
    // Without a swatch the menu opens at the window's top left corner.
    const CRect r = swatch ? swatch->getRectInWindow() : CRect{0, 0, 0, 0};
    const CPoint p = v->getPosition(false);
    menu->move(p.x + r.left, p.y + r.bottom);
    songEditMenu = menu;
    menu->showPopup();
}

void onKeyStripPress(CSongView* v, CControl* strip, int, int y, int flags) {
    CTrackRow* row = strip ? dynamic_cast<CTrackRow*>(strip->parent) : nullptr;
    CTrack* t = row ? row->track : nullptr;
    if (!t) return;
    // The key depends on the track's scroll and row height at the moment of the press, so the same
    // y can mean another key after scrolling.
    const int32_t key = keyStripKey(y, t->noteScroll(), t->noteRowHeight);
    // Repaints only when keyStripPress reports true. It works on the track's keyboardNotes, which
    // onKeyStripRelease passes on too.
    if (keyStripPress(v->sequencer, key, (flags & kMouseCtrl) != 0, t->keyboardNotes)) v->repaint();
}

void onKeyStripRelease(CSongView*, CControl* strip, int, int, int) {
    CTrackRow* row = strip ? dynamic_cast<CTrackRow*>(strip->parent) : nullptr;
    // Takes no key from the pointer: the release works from the track's note records, so it does
    // not matter where the mouse was let go.
    if (row && row->track) keyStripRelease(row->track->keyboardNotes, row->track->soundingNotes);
}

void onPadWaveRelease(CSongView* v, CControl* wave, int, int, int flags) {
    CTrackRow* row = wave ? dynamic_cast<CTrackRow*>(wave->parent) : nullptr;
    if (!(flags & kMouseRight) || !row || !row->track) return;
    CMenu* menu = new CMenu(v->app, v);
    menu->deleteOnClose = true;
    CMenuItem* item = menu->addItem(menuItemNormal, CStr("Delete"), new CDelegate(v, &deletePadFromMenu));
    // Hands the wave control's index on to deletePadFromMenu, which needs padMenuTrack as well.
    // Both are set before the popup is shown.
    item->data = wave->data;
    padMenuTrack = row->track;
    const CPoint p = cursorPosition();
    menu->move(p.x, p.y);
    songEditMenu = menu;
    menu->showPopup();
}
