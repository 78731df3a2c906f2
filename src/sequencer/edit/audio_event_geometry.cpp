/*
 * Converts between an audio event's ticks and the frames of its file. The two length functions
 * turn the region's frames into ticks in Normal mode; normalFrames answers -1 when that does not
 * apply, and they fall back to the stored length. The two frame functions go the other way, by
 * tempo in Normal mode and by proportion in the stretching modes. Of these two, only
 * audioEventPlaySampleAt takes pitch and direction into account.
 */
#include "audio_event_geometry.h"

#include "edit_math.h"
#include "engine/audio_file.h"
#include "engine/project.h"
#include "sequencer/model/sequencer.h"

namespace {

// The region's frame count in Normal mode with a usable file, else -1.
int64_t normalFrames(const CAudioEvent* e) {
    if (!e || !e->sample || e->stretchMode != kStretchNormal) return -1;
    if (!(e->sample->sampleRate > 0.0f)) return -1;
    // regionEnd is inclusive: a region from 0 to 999 has 1000 frames. An inverted region counts as
    // 0 frames, which is a length of 0 and not the -1 that selects the stored length.
    const int64_t frames = static_cast<int64_t>(e->regionEnd) - e->regionStart + 1;
    return frames > 0 ? frames : 0;
}

}  // namespace

int32_t audioEventLengthTicks(CProject* project, const CAudioEvent* e) {
    if (!e) return 0;
    const int64_t frames = normalFrames(e);
    if (frames < 0 || !project || !(project->tempo > 0.0f) || !(project->sampleRate > 0.0f)) return e->length;
    // Frames at the file's rate as project samples, then ticks.
    const double samples = static_cast<double>(frames) * project->sampleRate / e->sample->sampleRate;
    return clampToInt(project->samplesToTicks(samples) / audioPitchFactor(e));
}

int32_t audioEventLengthAt(CSequencer* seq, const CAudioEvent* e, int32_t tick) {
    if (!e) return 0;
    const int64_t frames = normalFrames(e);
    if (frames < 0 || !seq) return e->length;
    const double t = seq->samplesToTicks(tick, static_cast<double>(frames), static_cast<int32_t>(e->sample->sampleRate));
    return clampToInt(t / audioPitchFactor(e));
}

int32_t audioEventSampleAt(const CAudioEvent* e, int32_t ticks, int32_t lengthTicks, double tempo) {
    if (!e) return -1;
    switch (e->stretchMode) {
    case kStretchNormal: {
        const double rate = e->sample ? e->sample->sampleRate : 0.0;
        if (!(tempo > 0.0) || !(rate > 0.0)) return e->regionStart;
        // tempo * 16 is ticks per second: at tempo 120 and rate 44100, tick 960 lies 960 * 44100 /
        // 1920 = 22050 frames in.
        return roundClamped(e->regionStart + static_cast<double>(ticks) * rate / (tempo * 16.0));
    }
    case kStretchRepitch:
    case kStretchTime: {
        if (lengthTicks == 0) return e->regionStart;
        const double frames = static_cast<double>(e->regionEnd) - e->regionStart + 1.0;
        return roundClamped(e->regionStart + frames / lengthTicks * ticks);
    }
    default:
        return -1;
    }
}

int32_t audioEventPlaySampleAt(const CAudioEvent* e, int32_t ticks, int32_t lengthTicks, double tempo) {
    if (!e) return -1;
    // Frames played, floored: in Normal mode at the tempo and transposed as
    // the clip sounds; stretched in proportion to the region.
    double d = 0.0;
    switch (e->stretchMode) {
    case kStretchNormal: {
        const double rate = e->sample ? e->sample->sampleRate : 0.0;
        if (tempo > 0.0 && rate > 0.0) d = audioPitchFactor(e) * rate * ticks / (tempo * 16.0);
        break;
    }
    case kStretchRepitch:
    case kStretchTime:
        if (lengthTicks != 0)
            d = static_cast<double>(ticks) * (static_cast<double>(e->regionEnd) - e->regionStart + 1.0) / lengthTicks;
        break;
    default:
        return -1;
    }
    // The distance is floored before the direction applies: 2.7 frames give regionStart + 2
    // forwards and regionEnd - 2 reversed.
    const int64_t frames = floorClamped(d);
    // Not limited to the region: ticks past the clip's end give frames outside it, which beatslice
    // clamps itself.
    return clampInt64(e->direction ? e->regionEnd - frames : e->regionStart + frames, INT32_MIN, INT32_MAX);
}
