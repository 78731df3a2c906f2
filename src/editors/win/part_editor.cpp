// The part editor window: construction, layout, idle, scrolling and zoom.
#include "editors/win/part_editor.h"

#include <cmath>

#include "arrangement/paint_record.h"
#include "arrangement/song_layout.h"
#include "arrangement/tick_scale.h"
#include "arrangement/win/song_lane_drop.h"
#include "editing/lane_edit.h"
#include "editing/lane_values.h"
#include "editing/win/canvas_sink.h"
#include "editing/win/object_bar.h"
#include "editing/win/time_ruler.h"
#include "editing/win/zoom_control.h"
#include "editors/editor_view_follow.h"
#include "editors/part_edit_actions.h"
#include "editors/win/event_list_view.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/splitter.h"
#include "framework/gui/view_look_elements.h"
#include "processors/win/processor_panel.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// Layout measures in pixels, used by resize. kHeader takes up room only while the controller area
// has a height.
constexpr int32_t kTop = 3, kBarHeight = 41, kRulerRow = 23, kSplit = 4, kScroll = 16, kHeader = 22;
constexpr int32_t kNoteControlHeight = 56;

// Made at its first rectangle; its showing moves it to the component's own.
CCompPanel* makePartEditor(CComp* comp, CApp* app, CWindow* parent) {
    // Keys the editor does not use (Undo, Redo, Space ...) go on to the
    // main window, as they do from the pages docked in it.
    return new CPartEditor(static_cast<CEditorComp*>(comp), app, parent,
                           windowCaption | windowResizable | windowKeysToOwner, comp->getName(),
                           makeRect(200, 200, 200 + 256, 200 + 400));
}

void openPartEditor(CEditorComp* comp, int how) { toggleComponentWindow(comp, how, makePartEditor); }

// Clears the bit and reports whether it was set, in one atomic step. Callers fetch before they
// act, so a change raised during the handling stays set for the next idle.
bool fetchBit(CComp* comp, int32_t bit) { return (comp->changeFlags.fetch_and(~bit) & bit) != 0; }

}  // namespace

CPartEditor::SubMenuFiller CPartEditor::subMenuFiller = nullptr;

void fillPartEditorSubMenu(CMenu* menu, int32_t id, CPartEditor* editor);  // part_editor_process_menus.cpp

// Installs the hooks through which the component opens this window and the window reaches the
// submenu filler and the song's lane drop. They are static, so one call serves all editors.
void registerPartEditor() {
    CEditorComp::editorOpener = &openPartEditor;
    CPartEditor::subMenuFiller = &fillPartEditorSubMenu;
    CPartEditor::laneDrop = [](CPartEditor* editor, CLane* lane, int32_t tick, const std::vector<CDragEntry>& items,
                               int32_t modifiers) {
        dropOnSongLane(editor->comp->sequencer, lane, tick, items, modifiers);
    };
}

// Builds the window from the component's stored settings. The edit state comes before the
// children, since the object bar and the ruler are handed it. Stored panel sizes go straight into
// the children's width and height, which the closing resize reads as its input.
CPartEditor::CPartEditor(CEditorComp* c, CApp* app, CWindow* parent, int32_t flags, CStr title, CRect r)
    : CCompPanel(c, app, parent, flags, title, r.left, r.top, r.right - r.left, r.bottom - r.top), comp(c) {
    if (app && app->look) registerViewLookElements(app->look);
    CSequencer* seq = comp->sequencer;
    // The row height is the project's view value, not the one in the stored bytes, which can hold
    // no more than 255.
    noteHeight = noteHeightOption(seq ? seq->project : nullptr);
    const CPartEditorSettings stored = readEditorSettings(comp->editorOptions);
    paintRecord = new CPaintRecord();
    editState = new CEditState();
    editState->zoom = stored.zoom;
    editState->setObserver(new CTimeScaleObserver(this, &CPartEditor::onEditBegin));
    if (seq) editState->grid->setObserver(new CGridObserver(seq, &copyTimeSignatureToGrid));
    // Undo and redo wait for its drags as for the song view's.
    comp->windowEditState = editState;

    auto plain = [this](const char* n) {
        CPanel* p = new CPanel(this);
        p->name = n;
        p->background = lookWinBkgnd.fillColor;
        addChild(p);
        return p;
    };
    // The editor's keys come with the song window's (context 4) commands.
    if (seq) context = seq->type;
    onKeyDown = new CKeyDelegate(this, &CPartEditor::editorKeyDown);
    onKeyUp = new CKeyDelegate(this, &CPartEditor::editorKeyUp);
    buildMenuBar();
    buildToolbar();
    spacer = plain("spacer");
    objectBar = new CObjectBar(this, seq, editState);
    objectBar->name = "objectbar";
    objectBar->visible = stored.objectBar != 0;
    addChild(objectBar);
    rulerCorner = new CControl(this);
    rulerCorner->onPaint = new CPaintDelegate(this, &CPartEditor::paintWindowBackground);
    addChild(rulerCorner);
    timeRuler = new CTimeRuler(this, editState, seq, seq);
    timeRuler->name = "ruler";
    addChild(timeRuler);
    timeRuler->onMouseUp = new CMouseDelegate(this, &CPartEditor::onRulerMouseUp);
    eventList = new CEventListView(this, comp);
    eventList->onDelete = new CDelegate(this, &CPartEditor::deleteFromList);
    eventList->width = stored.listWidth;
    // A stored width of 0 means a hidden list; its splitter is still laid out, so the list can be
    // dragged open.
    eventList->visible = stored.listWidth > 0;
    addChild(eventList);
    listSplitter = new CSplitter(this);
    listSplitter->target = eventList;
    listSplitter->collapseBelow = -1;
    listSplitter->minimum = kMinEventListWidth;
    listSplitter->cursor = 3;
    listSplitter->onChange = new CDelegate(this, &CPartEditor::onListSplitter);
    addChild(listSplitter);
    keyColumn = new CControl(this);
    keyColumn->name = "keys";
    keyColumn->onPaint = new CPaintDelegate(this, &CPartEditor::paintKeyColumn);
    keyColumn->onWheel = new CWheelDelegate(this, &CPartEditor::keyboardWheel);
    keyColumn->onMouseDown = new CMouseDelegate(this, &CPartEditor::keyboardMouseDown);
    keyColumn->onMouseUp = new CMouseDelegate(this, &CPartEditor::keyboardMouseUp);
    addChild(keyColumn);
    laneArea = new CControl(this);
    laneArea->name = "lanes";
    laneArea->onPaint = new CPaintDelegate(this, &CPartEditor::paintLanes);
    laneArea->onMouseDown = new CMouseDelegate(this, &CPartEditor::laneMouseDown);
    laneArea->onMouseMove = new CMouseDelegate(this, &CPartEditor::laneMouseMove);
    laneArea->onMouseUp = new CMouseDelegate(this, &CPartEditor::laneMouseUp);
    laneArea->onWheel = new CWheelDelegate(this, &CPartEditor::laneWheel);
    laneArea->hoverAware = true;
    laneArea->onDrop = new CMouseDelegate(this, &CPartEditor::dropOnLanes);
    addChild(laneArea);
    controllerArea = plain("controllers");
    controllerArea->height = stored.controllerHeight;
    controllerArea->onWheel = new CWheelDelegate(this, &CPartEditor::laneWheel);
    controllerArea->background = -1;
    controllerArea->onPaint = new CPaintDelegate(this, &CPartEditor::paintControllerLane);
    controllerArea->onMouseDown = new CMouseDelegate(this, &CPartEditor::controllerLaneMouseDown);
    controllerArea->onMouseMove = new CMouseDelegate(this, &CPartEditor::controllerLaneMouseMove);
    controllerArea->onMouseUp = new CMouseDelegate(this, &CPartEditor::controllerLaneMouseUp);
    controllerHeader = plain("controllerheader");
    controllerHeader->background = -1;
    controllerHeader->onPaint = new CPaintDelegate(this, &CPartEditor::paintHeaderBackground);
    controllerSplitter = new CSplitter(this);
    controllerSplitter->horizontal = false;
    controllerSplitter->target = controllerArea;
    controllerSplitter->collapseBelow = -1;
    controllerSplitter->minimum = kMinControllerHeight;
    controllerSplitter->cursor = 4;
    controllerSplitter->onChange = new CDelegate(this, &CPartEditor::onControllerSplitter);
    addChild(controllerSplitter);
    controllerCorner = new CControl(this);
    controllerCorner->onPaint = new CPaintDelegate(this, &CPartEditor::paintWindowBackground);
    addChild(controllerCorner);
    hScroll = new CScrollBar(this);
    hScroll->vertical = false;
    // A placeholder until updateScrollRanges, called by the resize at the end, sets the range from
    // the part.
    hScroll->setRange(400, 400);
    hScroll->onChange = new CDelegate(this, &CPartEditor::onHScroll);
    addChild(hScroll);
    vScroll = new CScrollBar(this);
    vScroll->vertical = true;
    vScroll->setRange(400, 400);
    vScroll->onChange = new CDelegate(this, &CPartEditor::onVScroll);
    addChild(vScroll);
    noteHeightControl = new CEditorZoomControl(this);
    noteHeightControl->setValue(noteHeight);
    noteHeightControl->dragEnabled = true;
    noteHeightControl->onChange = new CDelegate(this, &CPartEditor::onNoteHeight);
    addChild(noteHeightControl);
    sizeGrip = new CControl(this);
    sizeGrip->onPaint = new CPaintDelegate(this, &CPartEditor::paintWindowBackground);
    sizeGrip->cursor = 8;
    addChild(sizeGrip);
    if (comp->editedPart) setTitleText(comp->editedPart->getName());
    // Lets the first idle do the rest of the setup through the same path as a change of part:
    // title, scroll to the first note, controller header and object bar.
    comp->raiseChange(changeSeqEditedPart);
    resize();
}

// The running edit and held keys are ended first, while the edit state still exists. Ending an
// edit may create new edit actions, so those are deleted only afterwards.
CPartEditor::~CPartEditor() {
    finishRunningEdit();
    releasePlayedKeys();
    editState->setObserver(nullptr);
    // Cleared only if it still points to this window's state; another one set since then is left
    // alone.
    if (comp->windowEditState == editState) comp->windowEditState = nullptr;
    delete editState;
    delete editActions;
    delete paintRecord;
}

// Draws what the paint record holds; the caller must have filled it. The clip is moved from canvas
// to local coordinates by subtracting the origin.
void CPartEditor::replayRecord(CCanvas* canvas) {
    CCanvasSink sink(canvas);
    const CRect clip = canvas->clip;
    paintRecord->replay(&sink, 0, paintRecord->size(), clip.left - canvas->originX, clip.top - canvas->originY,
                        clip.right - canvas->originX, clip.bottom - canvas->originY);
}

void CPartEditor::setTitleText(const CStr& text) {
    name = text;
    retitle(text);
}

CPart* CPartEditor::editedPart() { return comp ? comp->editedPart : nullptr; }

// Null unless the sequencer still holds the edited part. No lock is taken here, so a caller that
// needs the part to stay has to hold one itself.
CPart* CPartEditor::heldPart() {
    CPart* part = editedPart();
    return part && comp->sequencer && comp->sequencer->holdsPart(part) ? part : nullptr;
}

CTrack* CPartEditor::editedTrack() { return comp && comp->editedLane ? comp->editedLane->track : nullptr; }

// Builds the actions anew, because they are constructed with the current track and row height. The
// previous object is deleted, so a returned pointer is good only until the next call and must not
// be kept.
CPartEditActions* CPartEditor::actions() {
    delete editActions;
    editActions = new CPartEditActions(comp->sequencer, editedTrack(), noteHeight);
    editActions->onMenu = [this](int32_t x, int32_t y) { laneMenu(x, y); };
    editActions->onDelete = [this]() { deleteSelection(nullptr); };
    return editActions;
}

// Lays out the children from the client size, the list's width and the controller area's height.
// For a client of 800 x 600 with the list at 128, controllers at 100, the object bar hidden and a
// MIDI part not on a drum track, the lanes start at x 156, y 26 and measure 628 x 432, and the
// vertical bar is 376 high.
void CPartEditor::resize() {
    CWindow::resize();
    // While there is no lane area yet, only the base window's layout is done.
    if (!laneArea) return;
    // The children live in the client area, below the caption, menu bar and toolbar.
    const int32_t width = client->width, height = client->height;
    const int32_t top0 = kTop;
    spacer->setBounds(0, top0 - kTop, width, kTop);
    objectBar->setBounds(0, top0, width, kBarHeight);
    const int32_t top = top0 + (objectBar->visible ? kBarHeight : 0);
    // The list shows while it has a width; its splitter always stands
    // beside it, so that a hidden list can be dragged open.
    eventList->visible = eventList->width > 0;
    const int32_t listW = eventList->visible ? eventList->width : 0;
    const int32_t x = listW + kSplit;
    // The key column is wider on a drum track, so a change of part can move the lanes and needs a
    // new layout.
    const int32_t keyW = keyColumnWidth(editedPart(), editedTrack());
    const int32_t bottom = height - kScroll;
    eventList->setBounds(0, top, listW, bottom + kScroll - top);
    listSplitter->setBounds(listW, top, kSplit, bottom + kScroll - top);
    rulerCorner->setBounds(x, top, keyW, kRulerRow);
    const int32_t laneX = x + keyW;
    const int32_t laneW = width - kScroll - laneX > 0 ? width - kScroll - laneX : 0;
    timeRuler->setBounds(laneX, top, laneW, kRulerRow);
    const int32_t ctrlH = controllerArea->height > 0 ? controllerArea->height : 0;
    const int32_t headerH = ctrlH > 0 ? kHeader : 0;
    // Also with no controller area: dragging it up opens the area.
    const int32_t splitH = kSplit;
    const int32_t laneTop = top + kRulerRow;
    // What the other rows leave over: 584 - 26 - 100 - 22 - 4 = 432 in the example above. A window
    // too low for them gives 0 rather than a negative height.
    int32_t laneH = bottom - laneTop - ctrlH - headerH - splitH;
    if (laneH < 0) laneH = 0;
    keyColumn->setBounds(x, laneTop, keyW, laneH);
    laneArea->setBounds(laneX, laneTop, laneW, laneH);
    controllerSplitter->setBounds(x, laneTop + laneH, width - x, splitH);
    controllerHeader->setBounds(x, laneTop + laneH + splitH, width - x, headerH);
    controllerArea->setBounds(laneX, bottom - ctrlH, laneW, ctrlH);
    controllerCorner->setBounds(x, bottom - ctrlH, keyW, ctrlH + kScroll);
    hScroll->setBounds(laneX, bottom, laneW, kScroll);
    const bool midi = showsNoteHeightControl(editedPart());
    noteHeightControl->visible = midi;
    // For a MIDI part the note height control takes the lower 56 pixels of the bar's column.
    const int32_t vH = laneH - (midi ? kNoteControlHeight : 0);
    vScroll->setBounds(width - kScroll, laneTop, kScroll, vH > 0 ? vH : 0);
    noteHeightControl->setBounds(width - kScroll, laneTop + (vH > 0 ? vH : 0), kScroll, kNoteControlHeight);
    sizeGrip->setBounds(width - kScroll, bottom, kScroll, kScroll);
    // Last, because the ranges depend on the lane area's new size.
    updateScrollRanges();
}

// Sets both bars from the part's extent and the lane area's size. The part is read under the
// project lock and only if the sequencer holds it; otherwise both totals are 0.
void CPartEditor::updateScrollRanges() {
    CPart* part = editedPart();
    CSequencer* seq = comp->sequencer;
    int32_t vTotal = 0, hTotal = 0;
    if (part && seq) {
        CProjectReadLock lock(seq->project);
        if (seq->holdsPart(part)) {
            vTotal = verticalScrollTotal(part, editedTrack(), noteHeight);
            hTotal = horizontalScrollTotal(seq->partLength(part), editState->zoom);
        }
    }
    vScroll->setRange(vTotal, laneArea->height > 0 ? laneArea->height : 1);
    hScroll->setRange(hTotal, laneArea->width > 0 ? laneArea->width : 1);
    // Read back from the bars after the new ranges are set, so the edit state agrees with them
    // even if a position was moved.
    editState->scroll.y = vScroll->position;
    editState->scroll.x = hScroll->position;
}

// Writes the settings the constructor reads back. A hidden list is stored as width 0, and the row
// height byte is held to 255 by writeEditorSettings.
void CPartEditor::storeRect() {
    CPartEditorSettings s;
    s.zoom = editState->zoom;
    s.listWidth = eventList->visible ? eventList->width : 0;
    s.controllerHeight = controllerArea->height;
    s.objectBar = objectBar->visible ? 1 : 0;
    s.noteHeight = noteHeight;
    writeEditorSettings(s, comp->editorOptions);
    CCompPanel::storeRect();
}

// Ends the edit and the held keys before the base closes the window. The destructor does the same
// again, which costs nothing for the edit: with no drag kind set, finishRunningEdit returns at
// once.
void CPartEditor::close() {
    finishRunningEdit();
    releasePlayedKeys();
    CCompPanel::close();
}

// Raises the bits on the sequencer as well as on the component; it is the component's that this
// window's idle fetches.
void CPartEditor::raiseChanges(int32_t bits) {
    if (comp->sequencer) comp->sequencer->raiseChange(bits);
    comp->raiseChange(bits);
}

// The bar shows the selection anew, unless one of its controls holds the
// mouse (its release still has to reach it); a hidden bar too, so that
// showing it shows what is selected then. A field that holds the keys
// goes with the rest, without running its handler: its value was for the
// events shown before, and leaving it later would write that value onto
// the events selected now.
void CPartEditor::refreshObjectBar() {
    if (pressed && pressed->parent == objectBar) return;
    CPart* part = editedPart();
    CSequencer* seq = comp->sequencer;
    objectBar->deleteChildren();
    // Cleared before the part is looked at, so the bar keeps no pointer to an old part when the
    // new one is missing or no longer held.
    objectBar->part = nullptr;
    if (part && seq) {
        CProjectReadLock lock(seq->project);
        if (seq->holdsPart(part)) objectBar->showSelection(part, &barSummary);
    }
    objectBar->layout();
    objectBar->repaint();
}

// A drag or drawing under way is ended as its release would end it.
void CPartEditor::finishRunningEdit() {
    if (!editState || editState->dragKind == kEditNone) return;
    CPart* part = editedPart();
    CSequencer* seq = comp ? comp->sequencer : nullptr;
    const int32_t kind = editState->dragKind;
    // A right press (menu, delete, hand scroll) has nothing to keep.
    const bool rightPress = kind == kEditMenu || kind == kEditDelete || kind == kEditScroll;
    // The edit ends at the last point it recorded, as if the left button were released there. If
    // the part is no longer held, the edit is just cleared and nothing is applied.
    if (part && seq && !rightPress && seq->holdsPart(part)) {
        // A press in the controller lane names its lane: there a rubber
        // band only selects, as its own release would have it.
        endLaneEdit(editState, editState->currentPoint.x, editState->currentPoint.y, mouseLeft, seq, part, actions(),
                    editState->controllerLane != nullptr);
    } else {
        editState->clearKind();
    }
    // The bar may be paging on its own timer for the drag, and would go on after it.
    hScroll->setAutoRepeat(0);
}

// The component's part or its track left the song (a step removed it, a
// project replaced the song): nothing may read it any more.
void CPartEditor::dropLostPart() {
    CPart* part = comp->editedPart;
    CSequencer* seq = comp->sequencer;
    // With neither a part nor a lane set there is nothing to lose.
    if (!part && !comp->editedLane) return;
    bool held = false;
    if (seq && seq->project) {
        CProjectReadLock lock(seq->project);
        CProgram* program = seq->currentProgram();
        // Both must still be there: the part held by the sequencer and the lane listed in the
        // current program. A held part whose lane is gone counts as lost too.
        held = part && seq->holdsPart(part) && comp->editedLane && program &&
               program->lanes.indexOf(comp->editedLane) >= 0;
    }
    if (held) return;
    // The edit is cleared, not finished through finishRunningEdit, since its part has left the
    // song.
    if (editState->dragKind != kEditNone) editState->clearKind();
    editState->pendingUndo = nullptr;
    // The song's own edit state may name the same part as the owner of its edit range; that
    // pointer goes as well.
    if (seq && seq->editState && seq->editState->rangePart == part) seq->editState->rangePart = nullptr;
    comp->setPart(nullptr, nullptr);
}

// Runs the window's deferred work. Each change bit is fetched once and answered with the repaints
// or rebuilding it calls for; then the play line, song following and drag scrolling are brought up
// to date.
void CPartEditor::idle() {
    if (!comp) return;
    // Comes first, because the steps below read the part and its track.
    dropLostPart();
    CSequencer* seq = comp->sequencer;
    if (fetchBit(comp, 0x20000)) timeRuler->repaint();
    if (fetchBit(comp, changeSeqParts)) {
        keyColumn->repaint();
        laneArea->repaint();
        timeRuler->repaint();
        controllerArea->repaint();
        controllerHeader->repaint();
        eventList->repaint();
        updateScrollRanges();
        // Only when the content changed: a view scrolled away from the
        // step cursor stays there until the cursor or the notes change.
        followStepCursor();
        vScroll->repaint();
    }
    // The lanes changed: the header's list is built again from them.
    if (fetchBit(comp, changeSeqRedraw) && editedPart()) buildControllerLaneHeader();
    if (fetchBit(comp, changeSeqEditedPart)) {
        finishRunningEdit();
        CPart* part = editedPart();
        setTitleText(part ? part->getName() : CStr("Editor"));
        hScroll->setPosition(0);
        editState->scroll.x = 0;
        // Forgets the old play line. The full repaint removes it, and drawing it again in XOR
        // would leave a stray line.
        lineX = -1;
        resize();
        scrollToFirstNote();
        buildControllerLaneHeader();
        repaint();
        // Fetched a few lines below, so the object bar shows the new part in this same pass unless
        // a control is pressed.
        comp->raiseChange(changeSeqSelection);
    }
    // The button is tested before the bit is fetched, so while a control is pressed the bit stays
    // set and the refresh is made up for after the release.
    if (!pressed && fetchBit(comp, changeSeqSelection)) refreshObjectBar();
    CTrack* track = editedTrack();
    // Catches lanes added or removed without a change bit; -1 stands for no track and so differs
    // from a track with 0 lanes.
    if (headerLaneCount != (track ? track->controllerLanes.count : -1)) buildControllerLaneHeader();
    CPart* part = editedPart();
    // The ruler counts the song's bars from where the part starts.
    const int32_t origin = part ? part->start : 0;
    if (timeRuler->input.originTicks != origin) {
        timeRuler->input.originTicks = origin;
        timeRuler->repaint();
    }
    if (part && seq && visible) {
        CProgram* p = seq->currentProgram();
        // Without a canvas the line is moved directly on the window, so playback does not repaint
        // the lanes.
        if (p) drawPlayCursor(nullptr, std::trunc(p->position) - part->start);
    }
    followSongPosition();
    autoScrollDuringDrag();
}

// Scrolls so that the song position stays in view, either on a request bit or while playing with
// autoscroll on.
void CPartEditor::followSongPosition() {
    CSequencer* seq = comp->sequencer;
    CPart* part = editedPart();
    if (!seq || !part) return;
    CProgram* p = seq->currentProgram();
    // A held horizontal bar follows too: its drag goes on from the new place.
    if (!p) return;
    const bool asked = fetchBit(comp, changeSeqPositionStopped);
    const bool running = seq->playingFlag.load() && p->started;
    // A request is followed even with autoscroll off or during an edit; plain playback is followed
    // only when no edit is running.
    if (!asked && !(running && editState->dragKind == kEditNone && seq->options[kOptAutoscroll])) return;
    const double at = p->position - part->start;
    // Positions before the part or at its end and beyond do not scroll. The negated test turns NaN
    // away too.
    if (!(at >= 0 && at < seq->partLength(part))) return;
    const int32_t x = autoscrollTarget(at, editState->zoom, hScroll->position, laneArea->width);
    if (x == hScroll->position) return;
    hScroll->setPosition(x);
    editState->scroll.x = hScroll->position;
    // This pass has already handled that bit, so the lanes, ruler and controllers are repainted by
    // the next idle.
    comp->raiseChange(changeSeqParts);
    hScroll->repaint();
}

// Keeps a drag going when the pointer leaves the visible area. The control holding the mouse
// decides how to scroll; after a scroll it gets a move at the same pointer place, so that the edit
// reaches the newly shown ticks.
void CPartEditor::autoScrollDuringDrag() {
    const int32_t holder = pressed == laneArea         ? kDragHolderLanes
                           : pressed == controllerArea ? kDragHolderControllers
                           : pressed == timeRuler      ? kDragHolderRuler
                                                       : kDragHolderNone;
    if (holder == kDragHolderNone) {
        // Kept current while nothing is dragged, so that scrolling done before the press is not
        // taken for scrolling by the drag.
        dragScrollSeen = hScroll->position;
        return;
    }
    // The pointer in the holder's coordinates: the last move it had, or for
    // the ruler, which keeps its own, where the pointer is now.
    CPoint mouse = lastMouse;
    if (holder == kDragHolderRuler) {
        const CPoint now = cursorPosition(), origin = getPosition(false);
        const CRect r = timeRuler->getRectInWindow();
        mouse = makePoint(now.x - origin.x - r.left, now.y - origin.y - r.top);
    }
    // The lane area, the controller lane and the ruler share their left edge.
    const CDragScroll step = dragAutoScroll(holder, editState->dragKind, editState->dragFlags, mouse.x, mouse.y,
                                            laneArea->width, laneArea->height);
    // Horizontally the bar pages on its own timer while the pointer stays out.
    hScroll->setAutoRepeat(step.direction > 0 ? scrollPageForward : step.direction < 0 ? scrollPageBack : scrollNone);
    // The bar pages by itself between two passes, so its movement is found by comparing with the
    // position seen last time.
    bool scrolled = hScroll->position != dragScrollSeen;
    dragScrollSeen = hScroll->position;
    editState->scroll.x = hScroll->position;
    if (step.dy != 0) {
        const int32_t before = vScroll->position;
        vScroll->setPosition(before + step.dy);
        // Compares real positions, not the requested step: at the end of the range the bar may not
        // move, and then no move is sent.
        scrolled = scrolled || vScroll->position != before;
        editState->scroll.y = vScroll->position;
    }
    if (!scrolled) return;
    // The running edit follows: the holder gets a move where the pointer is.
    pressed->mouseMove(mouse.x, mouse.y, holder == kDragHolderRuler ? mouseLeft : lastMouseFlags);
    repaintLanes();
    hScroll->repaint();
    vScroll->repaint();
}

void CPartEditor::repaintLanes() {
    laneArea->repaint();
    keyColumn->repaint();
    timeRuler->repaint();
    controllerArea->repaint();
}

// Copies the position into the edit state, which painting and editing read, and leaves out the key
// column because it does not scroll sideways.
void CPartEditor::onHScroll(CControl*) {
    editState->scroll.x = hScroll->position;
    laneArea->repaint();
    controllerArea->repaint();
    timeRuler->repaint();
}

// Only the lanes and the keys scroll vertically; the ruler and the controller lane keep their
// picture.
void CPartEditor::onVScroll(CControl*) {
    editState->scroll.y = vScroll->position;
    laneArea->repaint();
    keyColumn->repaint();
}

void CPartEditor::onListSplitter(CControl*) {
    // Dragging can narrow the list but not close it: a width of 12 becomes 40. Without this, a
    // width of 0 would make resize hide the list.
    if (eventList->width < kMinEventListWidth) eventList->width = kMinEventListWidth;
    resize();
    repaint();
}

void CPartEditor::onControllerSplitter(CControl*) {
    // Held to at least 10 in the same way, so a drag leaves the controller area and its header
    // open.
    if (controllerArea->height < kMinControllerHeight) controllerArea->height = kMinControllerHeight;
    resize();
    repaint();
}

void CPartEditor::onNoteHeight(CControl*) {
    const int32_t h = boundedNoteHeight(noteHeightControl->value());
    // The control is set back to the bounded value, so that it does not show a height the rows do
    // not have.
    if (h != noteHeightControl->value()) noteHeightControl->setValue(h);
    if (h != noteHeight) setNoteHeight(h);
}

// Changes the zoom alone; scroll ranges and positions stay as they were. zoomAround is the call
// that keeps them in step.
void CPartEditor::setZoom(float zoom, bool repaintNow) {
    // A factor of 1 is used just for the limits: a zoom that is too large or too small is held to
    // them, and NaN goes to clampZoom.
    editState->zoom = scaledZoom(zoom, 1.0);
    if (!repaintNow) return;
    timeRuler->repaint();
    laneArea->repaint();
    controllerArea->repaint();
}

// Zooms while the tick under lane x stays where it is. With x 0, scroll 640 and zoom 64 going to
// 80, the scroll becomes 800.
void CPartEditor::zoomAround(int32_t x, float zoom) {
    const float old = editState->zoom;
    setZoom(zoom, false);
    // Worked out from the old scroll before the ranges change, as a new range may move the bar.
    // The result is set only after the new range, since it can lie beyond the old one.
    const int32_t s = scrollAfterZoom(x, hScroll->position, old, editState->zoom);
    updateScrollRanges();
    hScroll->setPosition(s);
    editState->scroll.x = hScroll->position;
    // The line's old x belongs to the old zoom, and the full repaint removes it.
    lineX = -1;
    repaint();
}

// Zooms around the middle of the lanes, which autoscroll first centres on the song position. At
// width 600 and zoom 64, tick 9600 lies at 640, giving scroll 340; going to zoom 128 gives scroll
// 980, with the tick still at x 300.
void CPartEditor::zoomTo(float zoom) {
    CSequencer* seq = comp->sequencer;
    CPart* part = editedPart();
    if (seq && part && seq->options[kOptAutoscroll]) {
        CProgram* p = seq->currentProgram();
        const double at = p ? p->position - part->start : 0.0;
        hScroll->setPosition(tickX(at, editState->zoom) - laneArea->width / 2);
        editState->scroll.x = hScroll->position;
    }
    // At scroll 0 the left edge is the anchor, so the start of the part stays in view.
    zoomAround(hScroll->position > 0 ? laneArea->width / 2 : 0, zoom);
}

bool CPartEditor::laneWheel(CControl* sender, int x, int y, int modifiers, int delta, int extra) {
    if (modifiers & modCtrl) {
        const bool inverted = lookupViewValue(comp->sequencer ? comp->sequencer->project : nullptr,
                                              "invert-mouse-wheel-zoom", 0) == 1;
        // The pointer's x is a lane coordinate only over the lanes and the controllers, which
        // share their left edge; for another sender the left edge is the anchor.
        zoomAround(sender == laneArea || sender == controllerArea ? x : 0,
                   scaledZoom(editState->zoom, wheelZoomFactor(delta, inverted)));
        return true;
    }
    const int32_t h = hScroll->position, v = vScroll->position;
    hScroll->setPosition(h - delta);
    // Over the controller lane the second wheel amount is ignored, since that area has no vertical
    // scroll.
    if (sender == laneArea) vScroll->setPosition(v - extra);
    // Tested after the bars have held the positions to their ranges, so turning the wheel at an
    // end repaints nothing.
    if (h != hScroll->position || v != vScroll->position) {
        editState->scroll.x = hScroll->position;
        editState->scroll.y = vScroll->position;
        repaintLanes();
        hScroll->repaint();
        vScroll->repaint();
    }
    return true;
}

// In XOR a second call at the same x removes the line again, which lets it move without repainting
// what lies under it. A negative x means no line, and the drawing mode is set back for whoever
// uses the canvas next.
void CPartEditor::xorPlayCursor(CCanvas* c, int32_t x) {
    if (x < 0) return;
    c->setRop(1);
    c->setPenColor(rgbColor(136, 136, 136));
    c->line(x, 0, x, laneArea->height);
    c->setRop(0);
}

// Works in two ways. Given a canvas, it adds the line to freshly painted lanes, where no old line
// is left to remove. Without one, it opens its own paint and moves the line from lineX to the new
// x. In both, lineX must match what is on screen, or the next XOR leaves a trace.
void CPartEditor::drawPlayCursor(CCanvas* canvas, double position) {
    int32_t x = tickX(position, editState->zoom) - hScroll->position;
    // Outside the visible lanes the line is -1, so scrolling past it removes the old line and
    // draws no new one.
    if (x < 0 || x >= laneArea->width) x = -1;
    if (canvas) {
        lineX = x;
        xorPlayCursor(canvas, lineX);
        return;
    }
    if (x == lineX || !app || !laneArea->visible) return;
    CCanvas* c = nullptr;
    const CRect r = laneArea->getRectInWindow();
    // If painting cannot begin, lineX stays unchanged and the next idle tries again from the line
    // still shown.
    if (!app->beginPaint(this, &c, r, true) || !c) return;
    const int32_t ox = c->originX, oy = c->originY;
    // xorPlayCursor draws in lane coordinates, so the origin is moved to the lane area and put
    // back before the paint ends.
    c->originX = r.left;
    c->originY = r.top;
    xorPlayCursor(c, lineX);
    xorPlayCursor(c, x);
    c->originX = ox;
    c->originY = oy;
    app->endPaint(this, c, r, true);
    lineX = x;
}

// Stops the paging that autoScrollDuringDrag may have started while the ruler held the mouse.
void CPartEditor::onRulerMouseUp(CControl*, int, int, int) { hScroll->setAutoRepeat(0); }

void CPartEditor::paintWindowBackground(CControl* sender, CCanvas* canvas, CRect) {
    // Takes the size from the sender, so one handler serves both corners and the size grip.
    canvas->fillRect(lookWinBkgnd.fillColor, makeRect(0, 0, sender->width, sender->height));
}

// Runs as the edit state's observer and works out the limits for the drag kind just set. Without a
// held part the limits are left as they are.
void CPartEditor::onEditBegin(CTimeScale*) {
    CPart* part = editedPart();
    if (!part || !comp->sequencer || !comp->sequencer->holdsPart(part)) return;
    computeEditLimits(part, editState, editState->dragKind, comp->sequencer, nullptr);
}
