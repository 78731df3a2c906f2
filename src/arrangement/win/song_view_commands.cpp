// The song window's menus and key commands: the command table's dispatch,
// the "Edit", "Song", "Part" and "Options" menus (the track menu is in
// track_menu.cpp), the titles offered to the main window's menu bar, and
// the commands owned here: split, bars, locators, beats, octaves, zoom to
// the selection, quantize, part mute and the markers.
#include <algorithm>
#include <cmath>

#include "arrangement/song_commands.h"
#include "framework/gui/combo_box.h"
#include "arrangement/song_layout.h"
#include "arrangement/tick_scale.h"
#include "arrangement/track_header_lanes.h"
#include "arrangement/win/song_view.h"
#include "editing/event_insert.h"
#include "editing/library_settings.h"
#include "editing/menu_title.h"
#include "editing/win/time_ruler.h"
#include "engine/cable.h"
#include "engine/command_queue.h"
#include "engine/comp_panel.h"
#include "engine/engine_links.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/project_options.h"
#include "engine/undo.h"
#include "framework/gui/menu.h"
#include "framework/gui/menu_bar.h"
#include "framework/gui/message_box.h"
#include "framework/gui/scroll_bar.h"
#include "sequencer/edit/part_mute.h"
#include "sequencer/edit/song_commands.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/marker_edits.h"
#include "sequencer/model/part.h"
#include "sequencer/model/part_steps.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"

// One table for the whole class, indexed by action and empty at start. A filled entry replaces the
// matching case in runAction; an empty one leaves the action to the switch. As the table is shared
// by all song views, a hook learns which view it works for from its argument.
CSongView::CommandHook CSongView::commandHooks[kSongActionCount] = {};

namespace {

// These tags tie a title in kTitles to its case in fillMenu. A title whose tag has no case there
// would open as an empty menu.
enum { kTagEdit = 2, kTagTrack = 5, kTagPart = 6, kTagOptions = 8, kTagSong = 11 };

struct CSongMenuTitle {
    const char* text;
    int32_t tag;
};
// Both addMainMenuTitles and addMenuBar walk this table, so its order is the order of the titles
// in either place.
const CSongMenuTitle kTitles[] = {{"Edit", kTagEdit}, {"Song", kTagSong}, {"Track", kTagTrack}, {"Part", kTagPart},
                                  {"Options", kTagOptions}};

// An option entry: the byte it flips (or the mode byte its tag goes to).
enum { kOptionPreview = 100, kOptionSmallStrip = 101, kOptionAutoQuantize = 102 };

void separator(CMenu* menu) { menu->addItem(menuItemSeparator, CStr(), nullptr); }

}  // namespace

// The action travels in the item's tag and comes back through onCommandItem. The item is returned
// so that fillMenu can still replace its text or set its check mark, with the key already in
// place.
CMenuItem* CSongView::addCommandItem(CMenu* menu, const char* text, int32_t action) {
    CMenuItem* item = menu->addItem(menuItemNormal, CStr(text), new CDelegate(this, &CSongView::onCommandItem));
    item->tag = action;
    // The entry shows the key of the command it runs.
    const char* command = action < kSongCommandCount ? songCommandName(action)
                          : action == kMenuUndo     ? "undo"
                          : action == kMenuRedo     ? "redo"
                                                    : nullptr;
    // The key bindings live in the project, so without one the item gets no key text. The same
    // goes for menu actions that have no command name, such as the rename entry.
    CProject* root = sequencer ? sequencer->project : nullptr;
    if (command && root)
        setMenuItemKey(item, keyCommandName(commandWithKey(&root->keyCommands, CStr(command), context), "+"));
    return item;
}

// The tag is either an index into the sequencer's option bytes or one of the codes from 100 up.
// toggleOptionByte takes indexes 0 to 31 only, so the two kinds can't be confused in onOptionItem.
CMenuItem* CSongView::addOptionItem(CMenu* menu, const char* text, int32_t option, bool ticked) {
    CMenuItem* item = menu->addItem(menuItemNormal, CStr(text), new CDelegate(this, &CSongView::onOptionItem));
    item->tag = option;
    item->checkMark = ticked;
    return item;
}

void CSongView::onCommandItem(CControl* item) {
    if (item) runAction(item->tag);
}

// The result tells whether the name is in the song command table, not whether anything changed:
// zooming to the selection in a song without parts still returns true.
bool CSongView::runCommand(CKeyCommand* command) {
    if (!command) return false;
    rebuildReleased();  // the rows' lanes first
    const int32_t index = songCommandIndex(command->command.text());
    if (index < 0) return false;
    runAction(index);
    return true;
}

// Menu items and key commands both end here. The range test has to come first, because the action
// is used as an index into commandHooks before the switch sees it.
void CSongView::runAction(int32_t action) {
    if (action < 0 || action >= kSongActionCount) return;
    // What other pieces of the window own (selection, clipboard, dialogs)
    // arrives through their hooks.
    if (commandHooks[action]) {
        // The return keeps the built-in case from running as well; otherwise a toggle that has
        // both a hook and a case would be flipped twice.
        commandHooks[action](this);
        return;
    }
    CSequencer* seq = sequencer;
    // May be null. The cases below that read its fields test it first.
    CProgram* program = seq->currentProgram();
    switch (action) {
    case cmdMute: toggleMute(nullptr); break;
    case cmdSolo:
        toggleSoloMarks(program, nullptr);
        repaintRows();
        break;
    case cmdMutePart: mutePartsCommand(); break;
    case cmdEdit: editSelectedPart(); break;
    case cmdOpenComp: openComponents(); break;
    // The factors 1.25 and 0.8 are reciprocals, so one step in and one step out cancel: a zoom of
    // 2.0 goes to 2.5 and back to 2.0. Changing one factor means changing the other.
    case cmdZoomIn: zoomTo(editState->zoom * 1.25f); break;
    case cmdZoomOut: zoomTo(editState->zoom * 0.8f); break;
    case cmdSplitAtCursor: splitAtCursor(); break;
    case cmdInsertBars:
    case cmdRemoveBars:
        // The subtraction is done in 64 bits so that far apart locators can't overflow it. Equal
        // or reversed locators give less than 1 and bring up the message instead of an edit.
        if (!program) break;
        // Told in a box of the window's own.
        if (static_cast<int64_t>(program->loopEnd) - program->loopStart < 1)
            messageBox(this, getName(), CStr(kSetLocatorsText), 1);
        else
            barsAtLocators(seq, action == cmdRemoveBars);
        break;
    case cmdLeftLocator: gotoLocator(false); break;
    case cmdRightLocator: gotoLocator(true); break;
    case cmdPlaySelection: selectionLocators(true); break;
    case cmdLoopSelection: selectionLocators(false); break;
    case cmdChStrip: toggleMixerStrip(); break;
    case cmdZoomSelection: zoomSelection(); break;
    case cmdQuantize: quantizeSelection(); break;
    case cmdPreview: togglePreview(); break;
    case cmdShowParams: toggleShowAllLanes(seq, nullptr); break;
    case cmdPriorProg:
    case cmdNextProg: {
        // There is no wrap around: at the last program the next index equals the count and is
        // refused, and at the first one the prior index is -1.
        const int32_t i = seq->currentProgramIndex + (action == cmdNextProg ? 1 : -1);
        if (i >= 0 && i < seq->programs.count) seq->setProgram(i);
        break;
    }
    case cmdSnap:
        seq->grid->snapOn = seq->grid->snapOn ? 0 : 1;
        repaint();
        break;
    case cmdSnapPrior: cycleGrid(-1); break;
    case cmdSnapNext: cycleGrid(1); break;
    case cmdAutoscroll: toggleOptionByte(kOptAutoscroll); break;
    case cmdNextBeat:
    case cmdPriorBeat:
        if (program && seq->project)
            seq->project->setPosition(beatStepTick(program->position, action == cmdNextBeat ? 1 : -1));
        break;
    case cmdOctDown: octave(-1); break;
    case cmdOctUp: octave(1); break;
    case cmdObjectBar: toggleObjectBar(); break;
    case cmdControlMap: break;  // accepted: the controller map window answers it
    case cmdTimeSig: toggleOptionByte(kOptTimeSigTrack); break;
    case cmdTempoTrack: toggleOptionByte(kOptTempoTrack); break;
    case cmdMarkers: toggleOptionByte(kOptMarkerTrack); break;
    case cmdAddMarker: addMarkerAtSelection(seq); break;
    case cmdDeleteMarker: deleteCurrentMarker(seq); break;
    case cmdNextMarker:
    case cmdPriorMarker: stepMarker(action == cmdNextMarker); break;
    case cmdStepRec: seq->toggleStepRecording(); break;
    case cmdBounce: seq->requestRender(CSequencer::kRenderBounce); break;
    case cmdFreeze: seq->requestRender(CSequencer::kRenderFreeze); break;
    case cmdTrackZoomIn:
    case cmdTrackZoomOut:
        // Only the first selected track counts. If it is not an instrument track with open rows
        // nothing happens, even when a later selected track would qualify.
        if (CTrack* t = seq->firstSelectedTrack())
            if (t->trackType == kTrackInstrument && (t->flags & kTrackRowsOpen)) {
                t->setNoteRowHeight(t->noteRowHeight + (action == cmdTrackZoomIn ? 1 : -1));
                repaint();
            }
        break;
    case kMenuMinimize:
        minimizeTracks(seq);
        seq->raiseChange(changeSeqRedraw);
        break;
    case kMenuBounceSampler: seq->requestRender(CSequencer::kRenderSampler); break;
    case kMenuUndo:
        if (seq->project) seq->project->undo();
        break;
    case kMenuRedo:
        if (seq->project) seq->project->redo();
        break;
    default: break;  // waits for its hook
    }
}

void CSongView::repaintRows() {
    trackList->repaint();
    grid->repaint();
    muteSoloBar->repaint();
}

void CSongView::toggleMute(CLane* lane) {
    toggleMuteMarks(sequencer->currentProgram(), lane);
    repaintRows();
}

// The leading :: calls the free function; without it the name would find this method. The index it
// returns keeps the quantization box, if there is one, on the same entry as the grid.
void CSongView::cycleGrid(int32_t direction) {
    const int32_t index = ::cycleGrid(sequencer->grid, direction);
    if (quantizationBox) quantizationBox->selected = index;
    repaint();
}

// A byte that holds 1 becomes 0 and any other value becomes 1, so this suits on/off options only;
// the monitor and thru modes hold 0 to 3 and go through chooseOption. The layout is redone before
// the repaint because some of these bytes show or hide whole tracks of the window.
void CSongView::toggleOptionByte(int32_t at) {
    if (at < 0 || at >= 32) return;
    sequencer->options[at] = sequencer->options[at] == 1 ? 0 : 1;
    resize();
    repaint();
}

// The switch is also written to the settings at each change, which the auto quantize switch in
// onOptionItem is not.
void CSongView::togglePreview() {
    sequencer->previewSwitch = sequencer->previewSwitch == 1 ? 0 : 1;
    writeSettingInt(CStr("sequencer"), CStr("preview"), sequencer->previewSwitch);
}

// Of the two ends that selectionRange fills in, b is the start and a the end. The range is turned
// into a zoom and a scroll position that fit the grid's width, and the view stays as it is when
// either calculation fails.
void CSongView::zoomSelection() {
    int32_t b = 0, a = 0;
    float zoom = 0.0f;
    int32_t scroll = 0;
    // The selected parts of the current lanes, else all their parts.
    CList shown;
    shownLanes(sequencer, &shown);
    const bool found = sequencer->currentProgram() && selectionRange(sequencer, &shown, true, &b, &a);
    shown.clear();
    if (!found) return;
    if (!zoomForRange(b, a, gridWidth(), &zoom, &scroll)) return;
    // The scroll position was worked out for the new zoom, so the zoom has to be set before the
    // bar is moved.
    setZoom(zoom, true);
    hScroll->setPosition(scroll);
    // Read back from the bar instead of using the computed value, so the view and the bar agree
    // even if the bar did not take the value as given.
    editState->scroll.x = hScroll->position;
    repaintSideRows();
    repaint();
}

// In pattern mode the locator commands step through the patterns and leave the song position
// alone. With four patterns the last index is 3, so a step right from 3 does nothing, nor does a
// step left from 0.
void CSongView::gotoLocator(bool right) {
    CProgram* p = sequencer->currentProgram();
    if (!p) return;
    if (sequencer->isPatternMode()) {
        const int32_t last = p->patterns.count - 1;
        if (right ? p->currentPattern < last : p->currentPattern > 0) {
            p->currentPattern += right ? 1 : -1;
            sequencer->raiseChange(changeSeqTransport);
        }
        return;
    }
    if (sequencer->project) sequencer->project->setPosition(right ? p->loopEnd : p->loopStart);
}

// Sets the locators around the selection, and with play also loops that range and starts it. It
// passes false where zoomSelection passes true, so it doesn't fall back on all the parts when none
// is selected.
void CSongView::selectionLocators(bool play) {
    CProgram* p = sequencer->currentProgram();
    int32_t b = 0, a = 0;
    CList shown;
    shownLanes(sequencer, &shown);
    if (p && selectionRange(sequencer, &shown, false, &b, &a)) {
        sequencer->setLocators(b, a);
        if (play && sequencer->project) {
            CProject* root = sequencer->project;
            // Loop and position are set before the start, so playback begins at the range's first
            // tick. A transport that is already running only jumps there.
            root->setLoop(1);
            root->setPosition(b);
            if (!sequencer->playingFlag.load()) root->play();
        }
    }
    timeRuler->repaint();
    muteSoloBar->repaint();
}

// Moves the view of each selected instrument track whose rows are open. Higher notes lie at
// smaller scroll values, so going up subtracts: with rows 10 pixels high an octave up takes 120
// off the scroll.
void CSongView::octave(int32_t direction) {
    for (CTrack* t : listItems<CTrack>(sequencer->tracks)) {
        if (t->trackType != kTrackInstrument || !(t->flags & kTrackSelected) || !(t->flags & kTrackRowsOpen)) continue;
        t->setNoteScroll(t->noteScroll() - direction * 12 * t->noteRowHeight);
    }
    // While a MIDI part is step recorded, its step note (the key that a
    // step enters) goes with the view by an octave.
    CPart* stepPart = sequencer->stepCursor.part();
    if (stepPart && stepPart->rootPart()->type == kPartMidi) {
        // Held to the MIDI range 0 to 127. At the ends a step up and a step down don't cancel: 120
        // goes up to 127, and from there down to 115.
        sequencer->stepCursor.setNote(std::min(127, std::max(0, sequencer->stepCursor.note() + direction * 12)));
        sequencer->raiseChange(changeSeqParts);
    }
    repaint();
}

// Steps from the marker chosen last, not from the song position. If none was chosen, or it is no
// longer in the list, either direction goes to the first marker. At the ends there is no wrap, so
// the target stays null and nothing moves.
void CSongView::stepMarker(bool next) {
    CProgram* p = sequencer->currentProgram();
    if (!p || p->markers.count == 0) return;
    CMarkerPart* current = p->wantedMarker;  // the marker chosen last
    const int32_t i = current ? p->markers.indexOf(current) : -1;
    CMarkerPart* to = nullptr;
    if (i < 0) to = static_cast<CMarkerPart*>(p->markers.getAt(0));
    else if (next && i + 1 < p->markers.count) to = static_cast<CMarkerPart*>(p->markers.getAt(i + 1));
    else if (!next && i > 0) to = static_cast<CMarkerPart*>(p->markers.getAt(i - 1));
    if (to) {
        p->jumpToPart(to, true);
        repaint();
    }
}

// Leaves the view alone if the whole part is visible, else centres the part's start. With a grid
// 800 wide scrolled to 1000, a part at 1700 that is 200 long ends at 1900, past the edge at 1800,
// so the view scrolls to 1300. A part wider than the grid is never wholly visible and is centred
// each time.
void CSongView::scrollToPart(CPart* part) {
    if (!part) return;
    const int32_t w = gridWidth();
    const int32_t x = clampCoord(tickToPixel(part->start, editState->zoom));
    const int32_t width = clampCoord(tickToPixel(sequencer->partLength(part), editState->zoom));
    const int32_t s = hScroll->position;
    if (x >= s && x <= s + w && x + width <= s + w) return;
    centreGridOn(x);
}

// Unlike scrollToPart this looks at a single point in time, so an event that starts inside the
// view counts as visible however long it lasts.
void CSongView::scrollToEvent(CPart* part, CEventNode* event) {
    if (!part || !event) return;
    // The event's song time: the part's start and offset and the deltas up
    // to it (an alias's events are its source's).
    int64_t t = static_cast<int64_t>(part->start) + part->offset;
    CEventNode* e = part->rootPart()->firstEvent();
    for (; e; e = e->next) {
        // Events store only the distance to the one before, so the time has to be summed from the
        // first event on. For a part at 3840 with offset 0 and deltas of 480 and 240, the second
        // event lies at 4560.
        t += e->delta;
        if (e == event) break;
    }
    // The walk ran out without meeting the event, so it isn't in this part and the sum is only the
    // end of the list.
    if (!e) return;
    const int32_t w = gridWidth();
    const int32_t x = clampCoord(tickToPixel(static_cast<double>(t), editState->zoom));
    const int32_t s = hScroll->position;
    if (x >= s && x <= s + w) return;
    centreGridOn(x);
}

void CSongView::centreGridOn(int32_t x) {
    const int32_t w = gridWidth();
    // What is scrolled to may have made the song longer than the bar's range.
    updateScrollRanges();
    // Puts x in the middle of the grid: for x 1700 and a width of 800 the position is 1700 - 800 +
    // 400 = 1300. Near the song's start this can be negative, and the view below takes the bar's
    // own position for that reason.
    hScroll->setPosition(x - w + w / 2);
    hScroll->repaint();
    editState->scroll.x = hScroll->position;
    grid->repaint();
    timeRuler->repaint();
    repaintSideRows();
}

// Each current lane that has a selected part steps on its own, and lanes without one are left
// untouched. When several lanes step, the view follows the part found in the last of them.
void CSongView::stepPartSelection(bool next) {
    CPart* last = nullptr;
    bool stepped = false;
    for (CLane* l : rows.currentLanes) {
        bool any = false;
        for (CPart* p : listItems<CPart>(l->parts)) any = any || (p->flags & kPartSelected);
        if (!any) continue;
        stepped = true;
        // At the lane's end the step lets the selection go.
        if (CPart* p = next ? selectNextPart(l, false) : selectPreviousPart(l, false)) last = p;
    }
    // Tells "no lane had a selection", where nothing needs redrawing, from "every step ran off its
    // lane's end", where last is null but the selection still changed.
    if (!stepped) return;
    if (last) scrollToPart(last);
    grid->repaint();
    sequencer->raiseChange(changeSeqSelection);
}

void CSongView::editSelectedPart() {
    // The one selected part the view shows, its track's rows open or not,
    // as a double click on it would; without one nothing opens.
    openEditor(sequencer->findSelectedPart(1, nullptr));
}

// The sequencer has one editor component that is reused for each part, so opening another part
// changes what that editor shows. Without a lane from the caller the part's own lane is looked up.
// Parts of other types are ignored.
void CSongView::openEditor(CPart* part, CLane* lane) {
    if (!part || (part->type != kPartMidi && part->type != kPartAudio && part->type != kPartDrum)) return;
    CEditorComp* editor = sequencer->editorComp;
    if (!editor) return;
    // The part is handed over before the window is opened or raised, so this happens in both
    // branches and an editor that is already shown switches to the new part.
    editor->setPart(lane ? lane : sequencer->findLaneOfPart(part), part);
    // A shown editor comes to the front: opening it again would close it.
    if (editor->editor && panelLink(editor->editor)->isShown())
        editor->editor->bringToFront(true);
    else
        editor->openEditor(1);
}

namespace {

// Depth first from the project's components: every one fed by the buffer
// opens its editor, then its own children are searched.
void openFedEditors(CList* comps, CMidiBuffer* out, int depth) {
    // A null buffer has to stop here, since it would match a cable whose source is null. The depth
    // limit ends the recursion if components are nested very deeply.
    if (!out || depth > 16) return;
    for (CComp* c : listItems<CComp>(*comps)) {
        for (CMidiCable* cable : listItems<CMidiCable>(c->midiCables))
            if (cable->sourcePin == out) {
                c->openEditor(1);
                // One matching cable is enough; a component fed twice by the buffer is opened
                // once.
                break;
            }
        openFedEditors(&c->children, out, depth + 1);
    }
}

}  // namespace

// For an instrument track the windows opened are those of the components its first MIDI output
// feeds, found anywhere in the project's tree. A drum track opens its own editor, and other track
// types do nothing.
void CSongView::openComponents() {
    // The selected tracks of the current lanes (a copy: an opened window
    // may run the idle, which refills them).
    for (CLane* l : shownLanes(sequencer)) {
        CTrack* t = l->track;
        if (!t || !(t->flags & kTrackSelected)) continue;
        if (t->trackType == kTrackInstrument && sequencer->project)
            openFedEditors(&sequencer->project->children, t->firstMidiOutput(), 0);
        else if (t->trackType == kTrackDrum)
            t->openEditor(1);
    }
}

void CSongView::splitAtCursor() { splitAtSongPosition(sequencer); }

// All the parts are changed within one undo step, so a single undo takes back the whole command.
// The step length comes from the grid's current setting.
void CSongView::quantizeSelection() {
    if (!sequencer->project) return;
    CUndoAction* step = sequencer->project->beginUndoStep(CStr("Quantize"), sequencer, changeSeqParts);
    CPart* single = sequencer->singleSelectedPart();
    const int32_t stepTicks = sequencer->grid->stepTicks();
    // Parts that share their events (ghosts of one source) are quantized once.
    CList done;
    for (CLane* l : shownLanes(sequencer))
        for (CPart* part : listItems<CPart>(l->parts)) {
            if (!(part->flags & kPartSelected)) continue;
            CPart* source = part->rootPart();
            // The list holds sources, not parts: if two selected ghosts share a source, the first
            // one quantizes the events and the second is skipped.
            if (done.indexOf(source) >= 0) continue;
            done.add(source);
            quantizeEvents(step, source, stepTicks, single != nullptr);
        }
    done.clear();
    sequencer->project->commitUndoStep(step, false);
}

namespace {

// Runs between blocks: mutes or unmutes the selected parts.
struct CPartMuteToggle : CCommand {
    explicit CPartMuteToggle(CSequencer* s) : sequencer(s) {}
    // The selection is read when the command runs, not when it was queued, so a selection changed
    // in between decides which parts are toggled.
    void invoke(void*) override { toggleSelectedPartsMute(sequencer); }
    CSequencer* sequencer;
};

}  // namespace

// The parts aren't changed yet when this returns; the change comes when the project's queue runs
// the command. Without a project there is no queue and nothing happens.
void CSongView::mutePartsCommand() {
    if (sequencer->project) sequencer->project->queueCommand(new CPartMuteToggle(sequencer), nullptr);
}

// Menus.

void CSongView::addMainMenuTitles(CList* titles) {
    if (!titles) return;
    for (const CSongMenuTitle& t : kTitles) titles->add(new CMenuTitle(CStr(t.text), this, t.tag));
}

// Only the titles are made here. Their items are added by onMenuOpen when a menu opens, so ticks,
// key names and undo names reflect the state at that moment.
CMenuBar* CSongView::addMenuBar(int32_t y) {
    CMenuBar* bar = new CMenuBar(this);
    bar->setBounds(0, y, 256, 20);
    bar->setAnchors(anchorStretchX, 3, 0);
    for (const CSongMenuTitle& t : kTitles) bar->addMenu(CStr(t.text), new CDelegate(this, &CSongView::onMenuOpen), t.tag);
    setMenuBar(bar);
    return bar;
}

void CSongView::onMenuOpen(CControl* menu) {
    if (CMenu* m = dynamic_cast<CMenu*>(menu)) fillMenu(m);
}

// Only appends items, so the menu has to arrive empty; filling it twice would double its entries.
// The tag decides which set it gets.
void CSongView::fillMenu(CMenu* menu) {
    if (!menu) return;
    CSequencer* seq = sequencer;
    CProject* root = seq->project;
    switch (menu->tag) {
    case kTagEdit:
        // Made with an empty text, which is then replaced by the fixed word and the name of the
        // step to undo. Without a project only the word and a space remain.
        addCommandItem(menu, "", kMenuUndo)->text = CStr("Undo") + CStr(" ") + (root ? root->undoName() : CStr());
        addCommandItem(menu, "", kMenuRedo)->text = CStr("Redo") + CStr(" ") + (root ? root->redoName() : CStr());
        separator(menu);
        addCommandItem(menu, "Select All", cmdSelectAll);
        addCommandItem(menu, "Invert selection", cmdSelectInvert);
        separator(menu);
        addCommandItem(menu, "Delete", cmdDelete);
        break;
    case kTagSong: {
        addCommandItem(menu, "Insert bars", cmdInsertBars);
        addCommandItem(menu, "Remove bars", cmdRemoveBars);
        separator(menu);
        addCommandItem(menu, "Zoom selection", cmdZoomSelection);
        separator(menu);
        addCommandItem(menu, "Bounce to new track...", cmdBounce);
        // As with the track zoom, only the first selected track decides whether the sampler entry
        // appears.
        CTrack* first = seq->firstSelectedTrack();
        if (first && first->trackType == kTrackDrum) addCommandItem(menu, "Bounce to Drum sampler...", kMenuBounceSampler);
        break;
    }
    case kTagTrack: fillTrackMenu(menu); break;
    case kTagPart: {
        // These counts decide which entries appear. "Process" needs every selected part to be
        // audio, so two audio parts out of three selected are not enough; "Step record" needs
        // exactly one selected part, and that one a MIDI or drum part.
        int32_t selected = 0, audio = 0, notes = 0;
        for (CLane* l : shownLanes(seq))
            for (CPart* p : listItems<CPart>(l->parts)) {
                if (!(p->flags & kPartSelected)) continue;
                ++selected;
                if (p->type == kPartAudio) ++audio;
                if (p->type == kPartMidi || p->type == kPartDrum) ++notes;
            }
        addCommandItem(menu, "Quantize", cmdQuantize);
        if (selected > 0 && audio == selected) {
            separator(menu);
            CMenu* process = menu->addSubMenu(CStr("Process"));
            process->tag = kTagPart;
            if (commandHooks[kMenuProcess]) {
                // A hook is given only the view, so the submenu to fill is passed through this
                // field. It is reset right after the call so that no pointer to a menu lingers
                // once that menu is gone. Without a hook the submenu stays empty.
                processMenu = process;
                commandHooks[kMenuProcess](this);
                processMenu = nullptr;
            }
        }
        separator(menu);
        addCommandItem(menu, "Duplicate", cmdDuplicate);
        addCommandItem(menu, "Append", cmdAppend);
        addCommandItem(menu, "Un-ghost", cmdUnghost);
        addCommandItem(menu, "Glue", cmdGlue);
        addCommandItem(menu, "Split", cmdSplitAtCursor);
        if (selected == 1 && notes == 1) {
            separator(menu);
            CPart* single = seq->findSelectedPart(1, nullptr);
            // Ticked while the step cursor is on this very part, not merely because step recording
            // runs somewhere else.
            addCommandItem(menu, "Step record", cmdStepRec)->checkMark = single && seq->stepCursor.part() == single;
        }
        separator(menu);
        addCommandItem(menu, "Rename...", kMenuRenameParts);
        separator(menu);
        addCommandItem(menu, "Mute", cmdMutePart);
        separator(menu);
        addCommandItem(menu, "Delete", cmdDelete);
        separator(menu);
        addCommandItem(menu, "Save as...", kMenuSaveClip);
        break;
    }
    case kTagOptions: {
        addOptionItem(menu, "Auto quantize", kOptionAutoQuantize, seq->autoQuantize == 1);
        separator(menu);
        // The order matters: an entry's index is the value chooseOption stores in the option byte,
        // so "Record" stands for 2. Reordering the texts would change the meaning of stored
        // options.
        const char* modes[] = {"Off", "Auto", "Record", "Manual"};
        for (int32_t which : {kOptMonitorMode, kOptThruMode}) {
            CMenu* sub = menu->addSubMenu(CStr(which == kOptMonitorMode ? "Monitor" : "MIDI thru"));
            for (int32_t m = 0; m < 4; ++m) {
                CMenuItem* item = sub->addItem(menuItemNormal, CStr(modes[m]), new CDelegate(this, &CSongView::chooseOption));
                item->tag = m;
                // Both submenus share one handler: data says which option byte is meant and tag
                // which value it gets.
                item->data = which;
                item->checkMark = seq->options[which] == m;
                if (m == 0) separator(sub);
            }
        }
        separator(menu);
        addOptionItem(menu, "Show mixer strip", kOptMixerStrip, seq->options[kOptMixerStrip] == 1);
        // This one works the other way round: the tick stands for 0, which is also the default
        // passed to the lookup, so a project without the value shows the entry ticked.
        addOptionItem(menu, "Small mixer strip view", kOptionSmallStrip,
                      lookupViewValue(seq->project, "mixer-panel", 0) == 0);
        addOptionItem(menu, "Show object-bar", kOptObjectBar, seq->options[kOptObjectBar] == 1);
        separator(menu);
        addOptionItem(menu, "Show Marker/Pattern Track", kOptMarkerTrack, seq->options[kOptMarkerTrack] == 1);
        addOptionItem(menu, "Show Time Signature Track", kOptTimeSigTrack, seq->options[kOptTimeSigTrack] == 1);
        addOptionItem(menu, "Show Tempo Track", kOptTempoTrack, seq->options[kOptTempoTrack] == 1);
        separator(menu);
        addOptionItem(menu, "Preview note", kOptionPreview, seq->previewSwitch == 1);
        separator(menu);
        addOptionItem(menu, "Show part content", kOptPartContent, seq->options[kOptPartContent] == 1);
        addOptionItem(menu, "Show note names", kOptNoteNames, seq->options[kOptNoteNames] == 1);
        addOptionItem(menu, "Remember note settings", kOptNoteSettings, seq->options[kOptNoteSettings] == 1);
        separator(menu);
        addOptionItem(menu, "Autoscroll", kOptAutoscroll, seq->options[kOptAutoscroll] == 1);
        break;
    }
    default: break;
    }
}

// Entries with a handling of their own are picked out first; the remaining tags are taken as
// option byte indexes, and toggleOptionByte drops those out of range.
void CSongView::onOptionItem(CControl* item) {
    if (!item) return;
    switch (item->tag) {
    case kOptionPreview: togglePreview(); break;
    case kOptionAutoQuantize: sequencer->autoQuantize = sequencer->autoQuantize == 1 ? 0 : 1; break;
    case kOptMixerStrip: toggleMixerStrip(); break;
    case kOptObjectBar: toggleObjectBar(); break;
    case kOptionSmallStrip:
        if (CProject* root = sequencer->project) {
            COption* v = namedValueFor(&root->options, CStr("mixer-panel"));
            v->value = v->value == 1 ? 0 : 1;
        }
        // The mixer strip setting belongs to the project, not to the option bytes, so this path
        // doesn't go through toggleOptionByte and has to announce the change itself.
        sequencer->raiseChange(0x1);
        break;
    default: toggleOptionByte(item->tag); break;
    }
}

// The check on data keeps the write to the two mode bytes, since data is used directly as the
// index. The tag is stored as it is, and fillMenu hands out 0 to 3.
void CSongView::chooseOption(CControl* item) {
    if (!item || (item->data != kOptMonitorMode && item->data != kOptThruMode)) return;
    sequencer->options[item->data] = static_cast<uint8_t>(item->tag);
    sequencer->raiseChange(changeSeqRedraw);
}
