#pragma once
// Mouse editing of note, drum, automation and controller lanes, shared by
// the part editor and the song view's in-track lanes: the hit test, the
// press that starts an edit in the edit state, the drag steps with snapping
// and limits, the limits themselves, and the release.
//
// Coordinates: x and y are content pixels of the view (scroll added); the
// edit state's partOriginX is the x of the part's start, and laneOriginY
// plus noteScroll turn a y into the y inside the lane (all 0 in the part
// editor). Ticks from x are positions in the part (its offset included),
// truncated: ticks = pixels x 960 / zoom.

#include <cstdint>

#include "sequencer/model/events.h"

class CControllerLane;
class CEditState;
class CList;
class CPart;
class CSequencer;
class CTrack;

// Hit zones.
enum CHitZone : int32_t {
    kZoneNone = 0,
    kZoneBody = 1,
    kZoneEnd = 2,
    kZoneCurve = 3,
    kZoneStart = 4,
    kZoneDrumParam = 5,
    kZoneRangeStart = 6,
    kZoneRangeEnd = 7,
};

// The event of the part under a point of a lane, or null; zone gets the
// zone (kZoneBody when nothing special). tick is a position in the part, y
// measured from the lane's top. Without a controller lane notes (key =
// 127 - y / rowHeight), drum steps (the track's drum rows) or, in a
// multi-clip audio part, clips; with one of kind -102 its automation points
// and curve handles; of kind -6..-1 the MIDI events of that kind. Among
// overlapping notes, steps or clips the later one wins; the sequencer's
// audio edit range on this single-clip part gives zones 6 and 7.
CEventNode* hitTestEvent(CSequencer* sequencer, CTrack* track, CPart* part, int32_t tick, int32_t y, int32_t* zone,
                         double zoom, int32_t laneHeight, int32_t rowHeight, CControllerLane* lane);

// A press: hit-tests and starts the matching edit in the edit state (its
// laneKind, controllerLane and laneIndex set by the caller): inserts on a
// double click or Alt, the rubber band, move, copy, resizes, drawing, the
// drum parameter, split with Alt and the right button, menu, delete.
// Inserts and splits are committed (and applied) at once.
void beginLaneEdit(int32_t x, int32_t y, int32_t flags, CEditState* editState, CPart* part, CSequencer* sequencer,
                   int32_t rowHeight, CTrack* track);

// A drag step (the caller has stored the current point): the snapped and
// limited offsets, Alt switching between moving and editing, drawing. True
// when something changed.
bool updateLaneEdit(CEditState* editState, int32_t x, int32_t y, int32_t flags, CSequencer* sequencer,
                    int32_t rowHeight, CPart* part);

// The limits and snap references before a drag of kind: for the selected
// events of a part (and the part's track becomes the edit state's), or
// without a part for the selected parts of a list of lanes (CLane). With
// nothing selected the limits allow no movement.
void computeEditLimits(CPart* part, CEditState* editState, int32_t kind, CSequencer* sequencer, CList* lanes);

// What a release hands to the views' sequencer operations (the song view's
// editing); every operation does nothing here.
class CLaneEditActions {
public:
    virtual ~CLaneEditActions() {}
    // Kind 1: select the events in the rectangle (content pixels).
    virtual void selectInRect(CEditState* s, CPart* part, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {}
    // Kind 2: move by time and key, change length and velocity.
    virtual void moveOrEdit(CEditState* s, CPart* part, int32_t move, int32_t key, int32_t length,
                            int32_t velocity) {}
    // Kind 3: copy by the offsets.
    virtual void copy(CEditState* s, CPart* part, int32_t time, int32_t key, int32_t flags) {}
    // Kind 5: the lane menu at the release point.
    virtual void laneMenu(int32_t x, int32_t y) {}
    // Kind 6: delete the selection.
    virtual void deleteSelection(CPart* part) {}
    // Kind 9: a line from the press to the release point.
    virtual void drawLine(CEditState* s, CPart* part, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {}
    // Kinds 10 and 11: shift the curve shapes by value, or set them to 0.
    virtual void editCurve(CPart* part, int32_t list, float value, bool absolute) {}
    // Kind 12: move the starts of the selected events.
    virtual void resizeStarts(CPart* part, int32_t amount) {}
};

// A release: clears the kind, completes the edit that ran (the rubber band
// of a single-clip audio part sets the sequencer's edit range; resize ends
// through the sequencer; drawing commits its step; the rest through the
// actions), then stops the previews and forgets the track. Returns the
// kind that ran. A release in the part editor's controller lane only
// selects with a rubber band and, but for a move, leaves the remembered
// note length and velocity alone.
int32_t endLaneEdit(CEditState* editState, int32_t x, int32_t y, int32_t flags, CSequencer* sequencer, CPart* part,
                    CLaneEditActions* actions, bool controllerLane = false);

// The note key or drum row under a lane y (127 - y / rowHeight, or the
// drum row), and the content tick of a pixel x of the edit state.
int32_t laneRowAt(CEditState* editState, CTrack* track, CPart* part, int32_t laneY, int32_t rowHeight);
int32_t laneTickAt(const CEditState* editState, int32_t x);
// A drag's time offset: dx pixels in ticks (rounded on the song grid's
// part drags, truncated in lanes) plus the snap reference, snapped to the
// nearest step, less the reference; with a step above 1 an offset against
// the mouse's direction is pulled back a step.
int32_t snappedOffset(int32_t dx, double zoom, int32_t reference, int32_t step, bool round = false);
