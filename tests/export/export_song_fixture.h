/*
 * Builds a project in memory for the export's tests, with a sequencer whose current program
 * receives the lanes and parts. Tracks are made through the sequencer, parts go into the track's
 * lane, and instruments and buses are put into the project and also listed in comps. feed joins a
 * track to an instrument by a MIDI cable. The destructor takes everything apart in the opposite
 * direction: components, sequencer, then the project.
 */
#pragma once
// A song for the export's tests: a project root with a sequencer, tracks
// added by kind, instruments that tracks feed, FX buses and parts.

#include <string>
#include <vector>

#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/project.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace exporttest {

// An instrument or bus stand-in: a MIDI input and output channels.
class CExportTestComp : public CComp {
public:
    CExportTestComp(CProject* p, const char* n, int channels) : CComp(p) {
        name = n;
        addMidiInput();
        for (int i = 0; i < channels; i++) addOutputChannel();
    }
};

struct ExportSong {
    CProject* root = new CProject(nullptr, true);
    CSequencer* seq;
    std::vector<CComp*> comps;
    ExportSong() {
        root->setBlockSize(256);
        root->sampleRate = 44100;
        root->tempo = root->setTempoValue = 120.0f;
        seq = new CSequencer(root);
        seq->createPorts();
        root->children.add(seq);
    }
    ~ExportSong() {
        // comps does not say whether an entry is an instrument in children or a bus in buses, so
        // it is removed from both lists. That comes before the delete, so the project keeps no
        // pointer to a deleted component.
        for (CComp* c : comps) {
            root->children.remove(c);
            root->buses.remove(c);
            delete c;
        }
        root->children.remove(seq);
        delete seq;
        delete root;
    }
    CProgram* program() { return seq->currentProgram(); }
    CTrack* track(int type, const char* name) {
        CLane* l = seq->linkTrack(type, nullptr, -1);
        l->track->setName(CStr(name));
        return l->track;
    }
    CLane* lane(CTrack* t) { return program()->laneOf(t); }
    CPart* part(CTrack* t, int32_t start, int32_t length, bool selected = false) {
        // The kind of part follows the track: audio parts for audio tracks, MIDI parts for all
        // others.
        CPart* p = t->trackType == kTrackAudio ? static_cast<CPart*>(new CAudioPart) : new CMidiPart;
        p->start = start;
        p->length = length;
        if (selected) p->flags |= kPartSelected;
        lane(t)->parts.add(p);
        return p;
    }
    CComp* instrument(const char* name, int channels = 1) {
        CComp* c = new CExportTestComp(root, name, channels);
        root->children.add(c);
        // Kept in the order of making, so a test can reach the first instrument as comps[0].
        comps.push_back(c);
        return c;
    }
    // The cable belongs to the receiving component's list, so several tracks can feed one
    // instrument, each with its own cable.
    void feed(CTrack* t, CComp* c) { c->midiCables.add(c->newMidiCable(c, t->firstMidiOutput(), c->firstMidiInput())); }
    CComp* bus(const char* name) {
        CComp* c = new CExportTestComp(root, name, 1);
        root->buses.add(c);
        comps.push_back(c);
        return c;
    }
};

}  // namespace exporttest
