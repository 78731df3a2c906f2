#include "arrangement/object_bar_actions.h"

#include <cmath>

#include "engine/project.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

void touched(CSequencer* seq, int32_t bits) {
    if (!seq) return;
    if (seq->project) seq->project->modified = true;
    if (bits) seq->raiseChange(bits);
}

int32_t clampInt32(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void setPartsName(CSequencer* seq, const std::vector<CPart*>& parts, const CStr& name) {
    for (CPart* p : parts) p->rootPart()->setName(name);
    touched(seq, changeSeqParts);
}

bool setPartsLength(CSequencer* seq, int32_t ticks) {
    if (!seq || ticks <= 0) return false;
    CPart* part = seq->singleSelectedPart();
    seq->resizeSelection(part, ticks > kMaxBarLength ? kMaxBarLength : ticks, false);
    return true;
}

int32_t resampledTicks(int64_t frames, double tempo, double rate) {
    if (rate <= 0.0) return 0;
    const double t = std::floor(static_cast<double>(frames) * tempo * 16.0 / rate + 0.5);
    return t > 2147483647.0 ? 2147483647 : static_cast<int32_t>(t);
}

void setTracksName(CSequencer* seq, const std::vector<CTrack*>& tracks, const CStr& name) {
    for (CTrack* t : tracks) t->setName(name);
    touched(seq, changeSeqRedraw);
}

void setTracksMidiChannel(CSequencer* seq, const std::vector<CTrack*>& tracks, int32_t entry) {
    entry = clampInt32(entry, 0, 16);
    for (CTrack* t : tracks) t->midiChannel = static_cast<int16_t>(entry - 1);
    touched(seq, changeSeqRedraw);
}

void setTracksShuffle(CSequencer* seq, const std::vector<CTrack*>& tracks, int32_t percent) {
    percent = clampInt32(percent, 0, 100);
    for (CTrack* t : tracks) t->groove.amount = static_cast<float>(percent) * 0.01f;
    touched(seq, 0);
}

void setTracksShuffleQuantization(CSequencer* seq, const std::vector<CTrack*>& tracks, int32_t entry) {
    for (CTrack* t : tracks) t->groove.stepLength = entry == 1 ? 240 : 480;
    touched(seq, 0);
}

void setTracksSensitivity(CSequencer* seq, const std::vector<CTrack*>& tracks, int32_t percent) {
    percent = clampInt32(percent, 0, 100);
    for (CTrack* t : tracks) t->sensitivity = percent;
    touched(seq, 0);
}

void setTracksRecordFormat(CSequencer* seq, const std::vector<CTrack*>& tracks, int32_t entry) {
    if (entry != 0 && entry != 1) return;
    for (CTrack* t : tracks)
        if (t->trackType == kTrackAudio) t->recordChannels = static_cast<uint8_t>(entry + 1);
    touched(seq, 0);
}

int32_t shuffleEntry(const CTrack* t) {
    if (t->groove.stepLength == 480) return 0;
    if (t->groove.stepLength == 240) return 1;
    return -1;
}
