/*
 * Works out which track, component and channel the song window's strip column stands for, and
 * packs them with the counts and switches that shape the strip into a key that can be compared.
 * songStripKey picks the track with songStripTrack and takes the large view's values from the
 * track strip's plan. In the compact view it then replaces the component, channel and output
 * values with those compactStripTarget finds. The model is read under the project's read lock.
 */
#include "arrangement/song_strip_key.h"

#include "arrangement/song_layout.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "sequencer/model/controller_lane.h"
#include "mixer/track_strip_plan.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

// Pointers are compared by identity. A field added to the key must be added here too, or a change
// in it alone would not make two keys differ.
bool CSongStripKey::operator==(const CSongStripKey& o) const {
    return track == o.track && comp == o.comp && channel == o.channel && large == o.large && learn == o.learn &&
           target == o.target && targets == o.targets && output == o.output && outputs == o.outputs &&
           programs == o.programs && inserts == o.inserts && buses == o.buses && bits == o.bits &&
           trackType == o.trackType;
}

namespace {

// Cables are held by the component that receives them, so the search runs over the receiver's list
// and compares each source pin.
bool fedBy(CComp* c, CMidiBuffer* out) {
    for (CMidiCable* cable : listItems<CMidiCable>(c->midiCables))
        if (cable->sourcePin == out) return true;
    return false;
}

}  // namespace

// Starts from the sequencer without a channel and returns that for a null track, a missing
// project, or a track kind that has neither a channel of its own nor a MIDI output to follow.
CCompactStripTarget compactStripTarget(CSequencer* seq, CTrack* track) {
    CCompactStripTarget found;
    found.comp = seq;
    CProject* project = seq ? seq->project : nullptr;
    if (!track || !project) return found;
    if (track->trackType == kTrackAudio || track->trackType == kTrackDrum) {
        found.comp = track;
        found.channel = track->firstOutputChannel();
        return found;
    }
    CMidiBuffer* out = track->trackType == kTrackInstrument ? track->firstMidiOutput() : nullptr;
    if (!out) return found;
    // A receiver without a channel is passed over, so it cannot displace an earlier find that has
    // one.
    auto take = [&found](CComp* c, CChannel* ch) {
        if (!ch) return;
        found.comp = c;
        found.channel = ch;
    };
    for (CTrack* t : listItems<CTrack>(seq->tracks))
        if (t != track && fedBy(t, out)) take(t, t->firstOutputChannel());
    for (CComp* c : listItems<CComp>(project->children)) {
        if (!fedBy(c, out)) continue;
        int32_t index = track->outputChannel();
        if (index < 0 || index >= c->outputChannels.count) {
            index = 0;
            // The corrected index is stored in the track: with 4 channels and a stored index of 5,
            // the track is set to 0. songStripKey reads the index after this call and so gets the
            // corrected one.
            if (c->outputChannels.count > 0) track->setOutputChannel(0);
        }
        take(c, static_cast<CChannel*>(c->outputChannels.getAt(index)));
    }
    for (CComp* b : listItems<CComp>(project->buses))
        if (fedBy(b, out)) take(b, b->firstOutputChannel());
    return found;
}

// Takes the read lock itself because it can be called alone; songStripKey calls it with the lock
// already held, so the lock is nested on that path.
CTrack* songStripTrack(CSequencer* seq) {
    if (!seq) return nullptr;
    CProjectReadLock lock(seq->project);
    for (CTrack* t : listItems<CTrack>(seq->tracks))
        if ((t->flags & kTrackSelected) || countShownControllerLanes(&t->controllerLanes) > 0) return t;
    return nullptr;
}

CSongStripKey songStripKey(CSequencer* seq, int32_t bits) {
    CSongStripKey k;
    CProject* project = seq ? seq->project : nullptr;
    // Set before the project is checked, so that even an otherwise empty key tells different
    // section bits apart.
    k.bits = bits;
    if (!project) return k;
    CProjectReadLock lock(project);
    k.track = songStripTrack(seq);
    k.large = lookupViewValue(project, "mixer-panel", 0) != 0 ? 1 : 0;
    k.learn = project->learnStrip ? 1 : 0;
    k.buses = project->buses.count;
    if (!k.track) {
        // No track: the compact view names the sequencer.
        if (!k.large) k.comp = seq;
        return k;
    }
    k.trackType = k.track->trackType;
    const CTrackStripPlan plan = planTrackStrip(k.track);
    k.comp = plan.comp;
    k.channel = plan.channel;
    // Must come before the output and insert counts below, which are read from the component and
    // channel chosen here.
    if (!k.large) {
        const CCompactStripTarget compact = compactStripTarget(seq, k.track);
        k.comp = compact.comp;
        k.channel = compact.channel;
    }
    // The target values come from the plan in both views; only the output pair is replaced for the
    // compact one.
    k.target = plan.targetIndex;
    k.targets = static_cast<int32_t>(plan.targetNames.size());
    k.output = plan.outputIndex;
    k.outputs = static_cast<int32_t>(plan.outputNames.size());
    k.programs = plan.programs ? 1 : 0;
    if (!k.large && k.comp) {
        // The compact strip's output selector lists the component's channels.
        k.output = k.track->outputChannel();
        k.outputs = k.comp->outputChannels.count;
    }
    k.inserts = k.channel ? k.channel->inserts.count : 0;
    return k;
}
