/*
 * Turns levels and parameter values into the numbers that track headers draw. Lamp, bar, mark and
 * box conversions are plain arithmetic on their arguments. Questions about a controller lane's
 * target go through walk, which searches the project under its read lock and gives the owning
 * component to a callback. laneTargetKind needs just the resulting kind, while laneParamValue
 * reads the value inside that callback.
 */
#include "header_meters.h"

#include <cmath>

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

constexpr float kActivityFall = 0.15f;  // per idle, not below 0
constexpr int32_t kPanParam = 1;

// Compares addresses without following target, so a lane whose target has been deleted yields
// kLaneTargetNone instead of reading freed memory.
CLaneTargetKind findIn(CComp* c, const void* target) {
    if (!c) return kLaneTargetNone;
    if (static_cast<const void*>(c) == target) return kLaneTargetComp;
    for (CChannel* ch : listItems<CChannel>(c->outputChannels)) {
        if (static_cast<const void*>(ch) == target) return kLaneTargetChannel;
        for (CSend* s : ch->sends)
            if (s && static_cast<const void*>(s) == target) return kLaneTargetSend;
    }
    return kLaneTargetNone;
}

// The components a lane's target can be or belong to: the root's, the
// tracks of its sequencers, the buses.
template <typename F>
CLaneTargetKind walk(CProject* root, const void* target, F found) {
    // Stops at the first match. The callback runs with the lock still held, so the component it
    // gets cannot leave the lists before the value is read.
    if (!root || !target) return kLaneTargetNone;
    // The component lists change only under the guard.
    CProjectReadLock lock(root);
    auto look = [&](CComp* c) {
        const CLaneTargetKind k = findIn(c, target);
        if (k != kLaneTargetNone) found(c, k);
        return k;
    };
    for (CComp* c : listItems<CComp>(root->children)) {
        CLaneTargetKind k = look(c);
        if (k != kLaneTargetNone) return k;
        if (c->type == compSequencer)
            for (CTrack* t : listItems<CTrack>(static_cast<CSequencer*>(c)->tracks)) {
                k = look(t);
                if (k != kLaneTargetNone) return k;
            }
    }
    for (CComp* c : listItems<CComp>(root->buses)) {
        const CLaneTargetKind k = look(c);
        if (k != kLaneTargetNone) return k;
    }
    return kLaneTargetNone;
}

}  // namespace

bool updateActivity(CActivityLamp* lamp, uint32_t count) {
    const bool before = activityLit(lamp->level);
    const float old = lamp->level;
    // Tests for a difference, not an increase, so the counter may wrap around. After the last
    // change the level falls from 1 by 0.15 and reaches 0 on the seventh idle.
    if (count != lamp->seen) {
        lamp->seen = count;
        lamp->level = 1.0f;
    } else {
        lamp->level = lamp->level > kActivityFall ? lamp->level - kActivityFall : 0.0f;
    }
    // A lit lamp also needs repainting when its brightness alone changed; one that stays dark does
    // not.
    return before != activityLit(lamp->level) || (activityLit(lamp->level) && old != lamp->level);
}

bool activityLit(float level) { return level * 128.0f >= 1.0f; }

int32_t meterBarHeight(float peak, int32_t height) {
    // The negated comparison also sends NaN to 0. A peak of 0.5 in a height of 21 gives floor(9.5
    // + 0.5) = 10 pixels.
    if (!(peak > 0.0f) || height <= 2) return 0;
    const float p = peak > 1.0f ? 1.0f : peak;
    return static_cast<int32_t>(std::floor(p * static_cast<float>(height - 2) + 0.5f));
}

int32_t laneLevelY(int32_t top, int32_t height, float value, bool bypassed) {
    // A value of -1 or less, or NaN, means no mark; values between -1 and 0 count as 0. With top
    // 100, height 40 and value 0.25 the mark is at 100 + 30 - 1 = 129.
    if (bypassed || !(value > -1.0f) || height <= 0) return kNoLaneLevel;
    const float v = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return top + static_cast<int32_t>(std::floor(static_cast<float>(height) * (1.0f - v))) - 1;
}

CLaneTargetKind laneTargetKind(CProject* root, const CControllerLane* lane) {
    return lane ? walk(root, lane->target, [](CComp*, CLaneTargetKind) {}) : kLaneTargetNone;
}

float laneParamValue(CProject* root, const CControllerLane* lane) {
    if (!lane) return 0.0f;
    const int32_t i = lane->number;
    float v = 0.0f;
    walk(root, lane->target, [&](CComp* c, CLaneTargetKind k) {
        if (k == kLaneTargetComp) {
            v = c->getParam(i);
            return;
        }
        // The walk reports just the owner and the kind, so the channel or send is found again by
        // address before its parameter is read.
        for (CChannel* ch : listItems<CChannel>(c->outputChannels)) {
            if (k == kLaneTargetChannel && static_cast<const void*>(ch) == lane->target) v = ch->getParam(i);
            for (CSend* s : ch->sends)
                if (k == kLaneTargetSend && s && static_cast<const void*>(s) == lane->target) v = s->getParam(i);
        }
    });
    return std::isfinite(v) ? v : 0.0f;
}

void headerBoxRange(CProject* root, const CControllerLane* lane, int32_t* minValue, int32_t* maxValue) {
    const bool pan = lane && lane->number == kPanParam && laneTargetKind(root, lane) == kLaneTargetChannel;
    *minValue = pan ? -64 : 0;
    *maxValue = pan ? 64 : 127;
}

int32_t headerBoxValue(float value, int32_t maxValue, bool channelPan) {
    if (!std::isfinite(value)) return 0;
    // Pan is spread from 0..1 to -1..1 first: 0.75 with a maximum of 64 gives 0.5 * 64 = 32.
    // headerBoxParam turns 32 back into 0.75.
    const double p = channelPan ? 2.0 * value - 1.0 : value;
    const double v = std::floor(p * maxValue + 0.5);
    // Limited before the cast, because converting a double outside the int32_t range is undefined.
    return v > 1e6 ? 1000000 : (v < -1e6 ? -1000000 : static_cast<int32_t>(v));
}

float headerBoxParam(int32_t boxValue, int32_t maxValue, bool channelPan) {
    const float v = maxValue != 0 ? static_cast<float>(boxValue) / static_cast<float>(maxValue) : 0.0f;
    return channelPan ? (v + 1.0f) / 2.0f : v;
}

// Looks from the receiving side: cables are stored with the component they feed, so each child's
// cables are searched for a source among the track's channels. The root's own come last.
std::vector<CStr> trackDestinations(CProject* root, CTrack* t) {
    std::vector<CStr> lines;
    if (!root || !t || t->trackType != kTrackAudio) return lines;
    CProjectReadLock lock(root);
    auto fedBy = [&](CComp* c) {
        for (CAudioCable* k : listItems<CAudioCable>(c->audioCables))
            if (k->sourceChannel && t->outputChannels.indexOf(k->sourceChannel) >= 0)
                lines.push_back(c->getName() + CStr(" ") + c->pinName(k->targetPin));
    };
    for (CComp* c : listItems<CComp>(root->children)) fedBy(c);
    fedBy(root);
    return lines;
}
