/*
 * Works out which components a track drives by following MIDI cables back to the track's output
 * pins, or answers with the track itself for audio and drum tracks. A stored link is tested by
 * collecting the targets afresh.
 */
#include "sequencer/model/track_targets.h"

#include <algorithm>

#include "engine/cable.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

void collectTrackTargets(CProject* root, CTrack* t, std::vector<CComp*>* out) {
    out->clear();
    if (!t) return;
    if (t->trackType == kTrackAudio || t->trackType == kTrackDrum) {
        out->push_back(t);
        return;
    }
    if (t->trackType != kTrackInstrument || !root) return;
    auto fedBy = [&](CComp* c) {
        for (CMidiCable* k : listItems<CMidiCable>(c->midiCables))
            if (t->midiOutputs.indexOf(k->sourcePin) >= 0) return true;
        return false;
    };
    // The output list doubles as the record of what was already found, so a component met twice is
    // listed once.
    auto consider = [&](CComp* c) {
        if (c && fedBy(c) && std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
    };
    for (CComp* c : listItems<CComp>(root->children)) {
        consider(c);
        if (c->type == compSequencer)
            for (CTrack* other : listItems<CTrack>(static_cast<CSequencer*>(c)->tracks)) consider(other);
    }
    for (CComp* c : listItems<CComp>(root->buses)) consider(c);
}

bool trackStillPlays(CSequencer* seq, CTrack* track, CComp* target) {
    // Membership is tested first because collectTrackTargets reads the track.
    if (!seq || !track || !target || seq->tracks.indexOf(track) < 0) return false;
    std::vector<CComp*> now;
    collectTrackTargets(seq->project, track, &now);
    return std::find(now.begin(), now.end(), target) != now.end();
}
