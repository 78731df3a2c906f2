#pragma once
// What the track headers' indicators and value boxes show, as numbers: the
// activity lamp of an instrument track (lit by MIDI its lane sent since the
// last look, falling by 0.15 an idle), the level bars of audio and drum
// tracks and of drum pads, the level mark of a controller lane, and the
// value a header box shows of a component parameter that automation
// moves. Only read from values the audio thread writes.

#include <climits>
#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CBase;
class CControllerLane;
class CProject;
class CTrack;

// The lamp's own state (GUI side): the count of output blocks it last saw
// and its level 0..1.
struct CActivityLamp {
    uint32_t seen = 0;
    float level = 0.0f;
};
// One idle: full when the count moved, else 0.15 lower. True when the
// painted face changes.
bool updateActivity(CActivityLamp* lamp, uint32_t count);
// Lit when activity x 128 reaches 1.
bool activityLit(float level);

// A level bar from the bottom of an indicator height pixels high: the peak
// (0..1) of height - 2, to the nearest pixel.
int32_t meterBarHeight(float peak, int32_t height);
// The y of a controller lane's level mark (a 3-pixel bar; at full value
// its top row lies one above top), kNoLaneLevel when the lane shows none
// (no value sent, or bypassed).
constexpr int32_t kNoLaneLevel = INT32_MIN;
int32_t laneLevelY(int32_t top, int32_t height, float value, bool bypassed);

// The object a parameter lane drives and how its value is read: a
// component's parameter, an output channel's or a send's.
enum CLaneTargetKind { kLaneTargetNone, kLaneTargetComp, kLaneTargetChannel, kLaneTargetSend };
CLaneTargetKind laneTargetKind(CProject* root, const CControllerLane* lane);
// The parameter's value now (0 when the target is gone).
float laneParamValue(CProject* root, const CControllerLane* lane);
// A header box's range: -64..64 for the pan of an output channel, else 0..127.
void headerBoxRange(CProject* root, const CControllerLane* lane, int32_t* minValue, int32_t* maxValue);
// The box value of a parameter value: round(value x maximum); a channel's
// pan (0..1 as the channel reports it) shows as -64..64 with 0 centred,
// the inverse of headerBoxParam.
int32_t headerBoxValue(float value, int32_t maxValue, bool channelPan);
// The parameter value a box value gives (v = value / maximum; the pan of a
// channel takes (v + 1) / 2).
float headerBoxParam(int32_t boxValue, int32_t maxValue, bool channelPan);

// The lines an audio track's header lists under its name: for each audio
// cable from one of the track's output channels into the root's children
// or the root itself, the target's name, a blank and the target input's
// name. Empty for other tracks. Walked under the model lock.
std::vector<CStr> trackDestinations(CProject* root, CTrack* track);
