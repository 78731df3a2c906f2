#pragma once
// A part's playback cursor over one of its event lists; the lane's
// scheduling fills and advances them (every part owns a table of 64).

#include <cstdint>

struct CEventNode;
class CComp;
class CControllerLane;

enum CPartCursorKind : int32_t {
    kCursorMidi = 0,
    kCursorAudio = 1,
    kCursorDrum = 2,
    kCursorAutomation = 3,
};

struct CPartCursor {
    int32_t kind;
    int32_t time;       // song tick of the node before the current one
    int32_t parameter;  // automation: the controller lane's parameter index
    int32_t state;      // 2: before the first node of its automation list
    CComp* target;      // automation: the lane's target component
    CControllerLane* lane;
    float previousValue;
    float nextValue;
    float lastSent;  // -1: nothing sent yet
    int32_t nextShape;
    int32_t previousMode;  // automation: the mode of the point that starts the segment
    double segmentLength;    // ticks
    double segmentPosition;  // ticks
    CEventNode* head;
    CEventNode* current;  // null: nothing more to play
};

constexpr int kMaxPartCursors = 64;
