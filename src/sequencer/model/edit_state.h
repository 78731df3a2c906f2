#pragma once
// The running mouse edit of a time-line view (song view, part editor): what
// kind of edit, in which lane, where it started and where the mouse is, the
// offsets the drag produced, the limits the selection allows, the amounts
// banked before a switch between moving and editing, and what outlives one
// drag (note length and velocity for new notes, the audio edit range).
//
// The time-scale part (CTimeScale) holds the kind (dragKind), the press
// flags (dragFlags), the press point (pressPoint), the current point, the
// zoom, the scroll and the grid. Positions are content pixels (scroll
// added), times ticks at 960 per quarter note.

#include <cstdint>

#include "framework/base/geometry.h"
#include "time_scale.h"

class CControllerLane;
class CPart;
class CSound;
class CTrack;
class CSequencer;
class CUndoAction;

// Edit kinds (dragKind).
enum CEditKind : int32_t {
    kEditNone = 0,
    kEditRubberBand = 1,
    kEditMove = 2,  // with Alt: lengths and velocities
    kEditCopy = 3,
    kEditScroll = 4,
    kEditMenu = 5,
    kEditDelete = 6,
    kEditResizeEnd = 7,
    kEditDraw = 8,
    kEditLine = 9,
    kEditBendCurve = 10,
    kEditStraightenCurve = 11,
    kEditResizeStart = 12,
    kEditLocators = 14,
    kEditDrumParam = 17,
};

// Mouse flags of the press and the drag.
enum : int32_t {
    kMouseLeft = 1,
    kMouseRight = 2,
    kMouseMiddle = 4,
    kMouseDouble = 8,
    kMouseShift = 16,
    kMouseCtrl = 32,
    kMouseAlt = 64,
};

class CEditState : public CTimeScale {
public:
    // With a grid, the edit state snaps with that grid without owning it
    // (the sequencer's, stored with the song); else with one of its own.
    explicit CEditState(CGrid* sharedGrid = nullptr);
    // Deletes a pending step that was never committed.
    ~CEditState() override;

    // Starts an edit: clears the offsets and carries (and, unless kind is
    // a move, a scroll or a right press, the audio edit range), stores the
    // kind, flags and point, then tells the observer. (0, 0, 0, 0) ends an
    // edit without starting another.
    void beginDrag(int32_t kind, int32_t x, int32_t y, int32_t flags) override;
    void reset(int32_t kind, int32_t x, int32_t y, int32_t flags) { beginDrag(kind, x, y, flags); }
    // kind = 0, nothing else.
    void clearKind() { endDrag(); }

    // The whole drag's result from the carries and the running offsets:
    // without Alt a drag moves (time and key), with Alt it edits (length and
    // velocity). An automation lane's time offset is the plain offset.
    int32_t timeOffset() override;
    int32_t lengthOffset() override;
    int32_t valueOffset() override;
    int32_t velocityOffset() override;

    // Forgets every pointer into the song (the edited track, part, lanes,
    // pads, the audio range): called when the song they point into goes.
    void forgetSong();

    int32_t partOriginX;  // x of the edited part's start (in-track edits); 0 in the part editor
    int32_t laneOriginY;  // added to a y gives the y inside the edited lane
    int32_t laneKind;     // CControllerKind (-105 parts, -100 notes, -101 drum steps ...)
    int32_t deltaTime;    // ticks, snapped and limited
    int32_t deltaValue;   // lanes, keys, drum rows or pixels (automation)
    int32_t velocityCarry;
    int32_t laneHeight;   // pixels of the edited lane
    int32_t laneIndex;    // controller number of a control-change lane
    int32_t pressRow;     // key or drum row under the press
    int32_t currentRow;   // key or drum row when the drag mode last changed
    CSound* paramPad;     // the drum row whose step parameter kind 17 draws
    CControllerLane* controllerLane;
    // Opened by a press and committed by its release, unless the press
    // committed it already (an insert; later drawing records into it).
    CUndoAction* pendingUndo;
    uint8_t pendingCommitted;
    int32_t noteScroll;   // vertical scroll of the note area at the press
    int32_t minDeltaTime;
    int32_t minLengthDelta;  // 1 - the shortest selected length
    int32_t maxDeltaTime;
    int32_t minDeltaValue;
    int32_t maxDeltaValue;
    int32_t noteOffsetY;
    int32_t timeCarry;
    int32_t valueCarry;
    int32_t lengthCarry;
    int32_t snapStartRef;  // song ticks; 0 with relative snap
    int32_t snapEndRef;
    int32_t noteLength;    // for new notes
    int32_t velocity;
    int32_t selectedCount;  // selected events at the press (controller drawing)
    // The marked range of a single-clip audio part, ticks from its start.
    int32_t rangeStart;
    int32_t rangeEnd;
    CPart* rangePart;
    // The track list's and the song view's own drags.
    CBase* resizeTrack;
    CPoint resizePress;
    int32_t padDropMode;
    CTrack* laneMenuTrack;
    CTrack* editTrack;
    CPart* editPart;
    CSound* hoverPadRow;
    CBase* dragTrack;
    CTrack* hoverTrack;
    uint8_t inTrack;
};

// Commits the edit state's running step now, once, and waits until it is
// applied (so that a swap recorded into it afterwards can be made at once).
void commitPendingStep(CEditState* editState, CSequencer* sequencer);

// Asked before every undo and redo of the sequencer's project, for the
// song view's edit state and the part editor window's: a running step not
// yet committed is committed first, so the undo takes it back rather than
// moving events it holds; while a drag still records into its step (one
// not yet committed, or drawing values, which goes on recording into the
// step an Alt insert committed) the undo is refused (false). A committed
// step a move goes on from (an insert) may be undone: its release then
// records a step of its own.
bool guardUndoForEdits(void* sequencer);
