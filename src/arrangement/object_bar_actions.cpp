/*
 * Carries out the edits of the part and track bars on the selected parts and tracks. The name and
 * track setters write straight into the model and then call touched(), which marks the project
 * modified and raises the change bits it is given. The cable toggles instead open one undo step at
 * the first fitting track, record a toggle for each fitting track, commit the step and raise a
 * redraw. The part length goes through the sequencer's own resize.
 */
#include "arrangement/object_bar_actions.h"
#include "arrangement/track_routing.h"

#include <cmath>

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// With bits of 0 the project is marked modified but no change is raised, as for shuffle and
// sensitivity.
void touched(CSequencer* seq, int32_t bits) {
    if (!seq) return;
    if (seq->project) seq->project->modified = true;
    if (bits) seq->raiseChange(bits);
}

int32_t clampInt32(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void setPartsName(CSequencer* seq, const std::vector<CPart*>& parts, const CStr& name) {
    // Aliases share the name of their root part, so naming one names the others too.
    for (CPart* p : parts) p->rootPart()->setName(name);
    touched(seq, changeSeqParts);
}

bool setPartsLength(CSequencer* seq, int32_t ticks) {
    if (!seq || ticks <= 0) return false;
    CPart* part = seq->singleSelectedPart();
    // The part is null when no single one is selected, and the result is still true: it reports
    // that a resize was asked for, not that a length changed.
    seq->resizeSelection(part, ticks > kMaxBarLength ? kMaxBarLength : ticks, false);
    return true;
}

// Adding 0.5 before the floor rounds to the nearest tick: 44100 frames at tempo 120 and rate 44100
// give 120 x 16 = 1920. A rate of 0 or less gives 0, and a result too large for 32 bits stops at
// 2147483647, since casting it would be undefined.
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
    // Clamped before the shift by one, so entry 20 is stored as 15 and entry -3 as -1.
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
    // Every entry other than 0 selects 240, so no range check is needed.
    for (CTrack* t : tracks) t->groove.stepLength = entry != 0 ? 240 : 480;
    touched(seq, 0);
}

void setTracksSensitivity(CSequencer* seq, const std::vector<CTrack*>& tracks, int32_t percent) {
    percent = clampInt32(percent, 0, 100);
    for (CTrack* t : tracks) t->sensitivity = percent;
    touched(seq, 0);
}

void setTracksRecordFormat(CSequencer* seq, const std::vector<CTrack*>& tracks, int32_t entry) {
    // Other entries are dropped rather than clamped, and the project is then not marked modified.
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

namespace {

bool isMidiSource(CBase* s) { return s && s->kind == kindMidiBuffer; }
bool isChannelSource(CBase* s) { return s && s->kind == kindAudioPin && s->type == pinTypeChannel; }

// This is about inputs: a drum track takes MIDI here, while trackOutputFor() gives its audio
// output.
bool takesSource(CTrack* t, CBase* source) {
    if (isMidiSource(source)) return t->trackType == kTrackInstrument || t->trackType == kTrackDrum;
    if (isChannelSource(source)) return t->trackType == kTrackAudio;
    return false;
}

// The cable from an output (MIDI output pin or output channel) into an
// input of the same kind is removed where it exists, made where not; it
// lives with the input's component.
void recordCableToggle(CUndoAction* step, CBase* from, CBase* into) {
    if (!from || !into) return;
    // The kind of from alone decides both casts, so callers must pass two pins of matching kind.
    if (from->kind == kindMidiBuffer)
        recordMidiCableToggle(step, static_cast<CMidiBuffer*>(from), static_cast<CMidiBuffer*>(into));
    else
        recordAudioCableToggle(step, static_cast<CChannel*>(from), static_cast<CAudioInPin*>(into));
}

}  // namespace

bool sourceConnected(CTrack* t, CBase* source) {
    if (!t) return false;
    if (isMidiSource(source)) {
        // The input's owner holds the cable, so it is asked rather than the source's component.
        CMidiBuffer* in = t->firstMidiInput();
        return in && in->owner && in->owner->findMidiCable(static_cast<CMidiBuffer*>(source), in);
    }
    if (isChannelSource(source)) {
        CAudioInPin* in = t->firstAudioInput();
        return in && in->owner && in->owner->findAudioCable(static_cast<CChannel*>(source), in);
    }
    return false;
}

bool toggleSourceCables(CSequencer* seq, const std::vector<CTrack*>& tracks, CBase* source) {
    if (!seq || !seq->project || !(isMidiSource(source) || isChannelSource(source))) return false;
    const bool midi = isMidiSource(source);
    CUndoAction* step = nullptr;
    for (CTrack* t : tracks) {
        if (!takesSource(t, source)) continue;
        // Opened only once a track fits, so a selection without one leaves no undo step. Each
        // track toggles by its own state: if one is connected and another is not, the two swap.
        if (!step) step = seq->project->beginUndoStep(midi ? "MIDI Cable" : "Audio Cable", seq, 528);
        if (midi)
            recordCableToggle(step, source, t->firstMidiInput());
        else
            recordCableToggle(step, source, t->firstAudioInput());
    }
    if (!step) return false;
    seq->project->commitUndoStep(step, false);
    seq->raiseChange(changeSeqRedraw);
    return true;
}

CBase* trackOutputFor(CTrack* t, CBase* pin) {
    if (!t || !pin) return nullptr;
    if (pin->kind == kindMidiBuffer)
        return t->trackType == kTrackInstrument ? static_cast<CBase*>(t->firstMidiOutput()) : nullptr;
    if (pin->kind == kindAudioPin && pin->type == pinTypeAudioIn)
        return t->trackType == kTrackAudio || t->trackType == kTrackDrum ? static_cast<CBase*>(t->firstOutputChannel())
                                                                          : nullptr;
    return nullptr;
}

bool toggleDestinationCables(CSequencer* seq, const std::vector<CTrack*>& tracks, CBase* pin) {
    if (!seq || !seq->project || !pin) return false;
    const bool midi = pin->kind == kindMidiBuffer;
    CUndoAction* step = nullptr;
    for (CTrack* t : tracks) {
        CBase* out = trackOutputFor(t, pin);
        // Null leaves out tracks of the wrong type as well as those without such an output.
        if (!out) continue;
        if (!step) step = seq->project->beginUndoStep(midi ? "MIDI connection" : "Audio Cable", seq, 528);
        recordCableToggle(step, out, pin);
    }
    if (!step) return false;
    seq->project->commitUndoStep(step, false);
    seq->raiseChange(changeSeqRedraw);
    return true;
}
