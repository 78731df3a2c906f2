/*
 * Keeps the state of one mouse edit and the undo step that belongs to it. beginDrag zeroes the
 * offsets; while the drag runs, the four offset methods combine the running deltas with the
 * carries, and Alt decides which pair the deltas go to. The step lives apart from the drag:
 * beginDrag leaves it alone, commitPendingStep hands it to the project, and guardUndoForEdits does
 * so for both views before an undo.
 */
#include "edit_state.h"

#include "controller_kind.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer.h"

CEditState::CEditState(CGrid* sharedGrid)
    : partOriginX(0), laneOriginY(0), laneKind(kKindNotes), deltaTime(0), deltaValue(0), velocityCarry(0),
      laneHeight(0), laneIndex(0), pressRow(0), currentRow(0), paramPad(nullptr), controllerLane(nullptr),
      pendingUndo(nullptr), pendingCommitted(0), noteScroll(0), minDeltaTime(0), minLengthDelta(0), maxDeltaTime(0), minDeltaValue(0),
      maxDeltaValue(0), noteOffsetY(0), timeCarry(0), valueCarry(0), lengthCarry(0), snapStartRef(0),
      snapEndRef(0), noteLength(240), velocity(100), selectedCount(0), rangeStart(0), rangeEnd(0),
      rangePart(nullptr), resizeTrack(nullptr), resizePress{0, 0}, padDropMode(0), laneMenuTrack(nullptr),
      editTrack(nullptr), editPart(nullptr), hoverPadRow(nullptr), dragTrack(nullptr), hoverTrack(nullptr),
      inTrack(0) {
    // The grid already in place is deleted before the pointer is replaced, and ownsGrid is cleared
    // so that the shared one is not taken as owned.
    if (sharedGrid) {
        delete grid;
        grid = sharedGrid;
        ownsGrid = false;
    }
    beginDrag(0, 0, 0, 0);
}

CEditState::~CEditState() {
    // Once committed, the step is no longer this object's to delete.
    if (pendingUndo && !pendingCommitted) delete pendingUndo;
}

void CEditState::beginDrag(int32_t kind, int32_t x, int32_t y, int32_t flags) {
    dragTrack = nullptr;
    hoverTrack = nullptr;
    deltaTime = 0;
    deltaValue = 0;
    timeCarry = 0;
    valueCarry = 0;
    lengthCarry = 0;
    velocityCarry = 0;
    noteOffsetY = 0;
    // A move, a scroll or a right press keeps a marked audio range.
    if (kind != kEditMove && kind != kEditScroll && kind != kEditMenu) {
        // Kind 0 comes here too, so ending an edit with beginDrag(0, 0, 0, 0) drops the range,
        // while clearKind leaves it.
        rangeStart = 0;
        rangeEnd = 0;
        rangePart = nullptr;
        padDropMode = 0;
    }
    // Comes last, so that an observer told by the base sees the cleared offsets.
    CTimeScale::beginDrag(kind, x, y, flags);
}

// With timeCarry 240 and deltaTime 120, a plain drag gives 360. With Alt it gives 240, and
// lengthOffset adds the 120 instead.
int32_t CEditState::timeOffset() {
    if (laneKind == kKindParam) return deltaTime;
    return (dragFlags & kMouseAlt) ? timeCarry : timeCarry + deltaTime;
}

int32_t CEditState::lengthOffset() { return (dragFlags & kMouseAlt) ? lengthCarry + deltaTime : lengthCarry; }

int32_t CEditState::valueOffset() { return (dragFlags & kMouseAlt) ? valueCarry : valueCarry + deltaValue; }

// Shares deltaValue with valueOffset: with Alt the vertical drag changes velocity, without it the
// key.
int32_t CEditState::velocityOffset() { return (dragFlags & kMouseAlt) ? velocityCarry + deltaValue : velocityCarry; }

void CEditState::forgetSong() {
    paramPad = nullptr;
    controllerLane = nullptr;
    rangePart = nullptr;
    resizeTrack = nullptr;
    laneMenuTrack = nullptr;
    editTrack = nullptr;
    editPart = nullptr;
    hoverPadRow = nullptr;
    dragTrack = nullptr;
    hoverTrack = nullptr;
}

void commitPendingStep(CEditState* s, CSequencer* seq) {
    if (!s->pendingUndo || s->pendingCommitted || !seq || !seq->project) return;
    seq->project->commitUndoStep(s->pendingUndo, false);
    // An empty step is deleted by the commit.
    if (seq->project->undoList.indexOf(s->pendingUndo) < 0) s->pendingUndo = nullptr;
    s->pendingCommitted = 1;
}

namespace {

// Whether a drag of the edit state still records into its step: drawing
// writes into it until the release, also after an Alt insert committed it.
bool recordsIntoStep(const CEditState* s) {
    if (!s || !s->pendingUndo || s->dragKind == kEditNone) return false;
    // A committed step counts only for the two drawing kinds; other drags no longer hold the undo
    // back.
    return !s->pendingCommitted || s->dragKind == kEditDraw || s->dragKind == kEditDrumParam;
}

}  // namespace

bool guardUndoForEdits(void* context) {
    CSequencer* seq = static_cast<CSequencer*>(context);
    if (!seq) return true;
    // The song view's and the part editor window's.
    CEditState* states[2] = {seq->editState, seq->editorComp ? seq->editorComp->windowEditState : nullptr};
    // Both states are tested before either is committed, so a refusal changes nothing. What the
    // second loop commits are therefore steps left open with no drag running.
    for (CEditState* s : states)
        if (recordsIntoStep(s)) return false;
    for (CEditState* s : states)
        if (s && s->pendingUndo && !s->pendingCommitted) commitPendingStep(s, seq);
    return true;
}
