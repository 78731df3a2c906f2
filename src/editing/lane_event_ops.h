#pragma once
// What a release inside a part's lane completes (the song view's in-track
// lanes and the part editor): selecting the events in a rubber band,
// moving or editing the selected events, copying them. Each edit is one
// undo step on an edited copy of the part (alias source) whose events are
// exchanged with the part's between blocks.

#include <cstdint>

#include "editing/lane_edit.h"

class CControllerLane;
class CEditState;
class CPart;
class CProject;
class CSequencer;
class CTrack;

// The rubber band from (x1, y1) to (x2, y2), content pixels: taken
// relative to the part (partOriginX) and the lane (laneOriginY; a note
// lane's second corner less noteOffsetY). Notes: note-ons overlapping the
// ticks become selected exactly when their key lies in the band's key
// range, other events keep their state. Automation: points in the ticks.
// Multi-clip audio: clips sounding in the ticks (their length through the
// sequencer's tempo map). Controller kinds: events of the kind and number
// in the ticks.
void selectEventsInRect(CSequencer* sequencer, CEditState* editState, CTrack* track, CPart* part, int32_t x1,
                        int32_t y1, int32_t x2, int32_t y2, int32_t laneKind, int32_t number, int32_t rowHeight,
                        CControllerLane* lane);
// "Move" (time and key offsets only) or "Edit" (length or velocity), or the
// label given: the selected events of the main list of the lane kind, or
// of the controller lane's automation list. The edit state's pending step
// when one is open (an insert that the drag finishes keeps its name); all
// four 0: an empty step, dropped.
void moveOrEditLaneEvents(CSequencer* sequencer, CEditState* editState, CPart* part, int32_t laneKind,
                          int32_t number, int32_t timeOffset, int32_t valueOffset, int32_t lengthChange,
                          int32_t velocityChange, CControllerLane* lane, const char* label = nullptr);
// The same for every list of the part: the selected points of each of its
// 64 automation lists moved by the time offset (their values change by
// the velocity change over the value offset, as in a lane), and the
// selected events of its main list moved and edited as notes (drum steps
// in a drum part). The keys' and buttons' moves of the selection.
void moveOrEditEvents(CSequencer* sequencer, CEditState* editState, CPart* part, int32_t timeOffset,
                      int32_t valueOffset, int32_t lengthChange, int32_t velocityChange);
// "Copy": every selected event deselected and a selected copy inserted
// time offset later (a note's key, a drum step's row moved by the value
// offset); in an automation lane (-102, the edit state's controller lane)
// its selected points, their values raised by the value offset over the
// lane's height. Both offsets 0: no step.
void copyLaneEvents(CSequencer* sequencer, CEditState* editState, CPart* part, int32_t laneKind, int32_t timeOffset,
                    int32_t valueOffset);

// The actions the song view's in-track release hands to the functions
// above.
class CInTrackActions : public CLaneEditActions {
public:
    CInTrackActions(CSequencer* sequencer, CTrack* track, int32_t rowHeight)
        : sequencer(sequencer), track(track), rowHeight(rowHeight) {}
    void selectInRect(CEditState* s, CPart* part, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void moveOrEdit(CEditState* s, CPart* part, int32_t move, int32_t key, int32_t length, int32_t velocity) override;
    void copy(CEditState* s, CPart* part, int32_t time, int32_t key, int32_t flags) override;
    void drawLine(CEditState* s, CPart* part, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void editCurve(CPart* part, int32_t list, float value, bool absolute) override;
    void resizeStarts(CPart* part, int32_t amount) override;
    CSequencer* sequencer;
    CTrack* track;
    int32_t rowHeight;
};

// Forgets the edit state's pending step when its press committed it and an
// undo took it back since (a later step may have dropped it with the redo
// tail): the release then records into a step of its own.
void forgetUndonePendingStep(CEditState* editState, CProject* project);

// Registers the move of the object bar's Move and Transpose buttons.
void registerLaneEventMoves();
