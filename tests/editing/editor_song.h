#pragma once
// A small song for the editing tests: a project root at 44.1 kHz and 120
// BPM with a sequencer of one program; tracks, parts and events placed by
// content tick (the parts' offset is 0 unless a test sets it), drum tracks
// with pads of their own, audio clips over files in memory.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio_file.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "instruments/drum_pad.h"
#include "instruments/synth_layer.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"
#include "../engine/audio_test_util.h"
#include "step_applier.h"

namespace edtest {

// A 16-bit WAV of frames in memory, a saw tooth that never rests at 0.
inline CAudioFile* memoryWave(int frames, int rate, int channels = 1) {
    std::vector<int> samples(static_cast<size_t>(frames) * channels);
    for (size_t i = 0; i < samples.size(); i++) samples[i] = static_cast<int>(i % 200) * 100 - 10000;
    const audiotest::Bytes b = audiotest::wav16(channels, rate, samples);
    CAudioFile* f = new CAudioFile;
    f->openFromMemory(b.data(), static_cast<int64_t>(b.size()));
    return f;
}

inline uint32_t noteOn(int key, int velocity, int channel = 0) { return packMidi(0x90 | channel, key, velocity); }

class Song {
public:
    Song() {
        root = new CProject(nullptr, true);
        root->setBlockSize(256);
        root->sampleRate = 44100.0f;
        root->tempo = root->setTempoValue = 120.0f;
        seq = new CSequencer(root);
        seq->createPorts();
        root->children.add(seq);
    }
    ~Song() {
        root->clearUndoHistory();
        root->children.remove(seq);
        delete seq;
        delete root;
    }
    Song(const Song&) = delete;
    Song& operator=(const Song&) = delete;

    CTrack* addTrack(int32_t type) {
        CLane* l = seq->linkTrack(type, nullptr, -1);
        return l ? l->track : nullptr;
    }
    CLane* lane(CTrack* t) { return seq->currentProgram()->laneOf(t); }
    // Pads of a drum track's kit (without sounds loaded).
    void addPads(CTrack* t, int n) {
        for (int i = 0; i < n; i++) {
            CDrumPad* pad = new CDrumPad(t, root->blockSize, root->sampleRate);
            t->drumKitLayer()->addSound(pad);
            t->noteViewHeight += 20;
        }
        t->syncPadStrip();
        lane(t)->ensurePadVoices();
    }
    template <typename P>
    P* part(CTrack* t, int32_t start, int32_t length) {
        P* p = new P;
        p->start = start;
        p->length = length;
        lane(t)->parts.add(p);
        return p;
    }
    CMidiEvent* note(CPart* p, int32_t tick, int key, int velocity, int32_t length, bool selected = false) {
        CMidiEvent* e = newMidiEvent(nullptr);
        e->message = noteOn(key, velocity);
        e->length = length;
        e->flags = selected ? kEventSelected : 0;
        p->insertEvent(tick, e);
        return e;
    }
    CMidiEvent* message(CPart* p, int32_t tick, uint32_t m, bool selected = false) {
        CMidiEvent* e = newMidiEvent(nullptr);
        e->message = m;
        e->length = 0;
        e->flags = selected ? kEventSelected : 0;
        p->insertEvent(tick, e);
        return e;
    }
    CDrumEvent* step(CPart* p, int32_t tick, int32_t row, int32_t length, bool selected = false) {
        CDrumEvent* e = newDrumEvent(nullptr);
        e->row = row;
        e->length = length;
        e->flags = selected ? kEventSelected : 0;
        p->insertEvent(tick, e);
        return e;
    }
    CLaneEvent* point(CPart* p, int32_t list, int32_t tick, float value, bool selected = false) {
        CLaneEvent* e = newLaneEvent(nullptr, value);
        e->flags = selected ? kEventSelected : 0;
        return p->insertLaneEvent(tick, e, list);
    }
    // A clip of a file kept by the song.
    CAudioEvent* clip(CPart* p, int32_t tick, CAudioFile* file, int32_t first, int32_t last, bool selected = false) {
        files.push_back(std::unique_ptr<CAudioFile>(file));
        CAudioEvent* e = newAudioEvent(nullptr);
        e->sample = file;
        e->regionStart = first;
        e->regionEnd = last;
        e->flags = selected ? kEventSelected : 0;
        p->insertEvent(tick, e);
        return e;
    }
    // The content ticks of a part's main list, in order.
    static std::vector<int32_t> ticks(CPart* p) {
        std::vector<int32_t> t;
        int64_t at = 0;
        for (CEventNode* e = p->firstEvent(); e; e = e->next) t.push_back(static_cast<int32_t>(at += e->delta));
        return t;
    }
    static int count(CEventNode* e) {
        int n = 0;
        for (; e; e = e->next) ++n;
        return n;
    }

    CProject* root;
    CSequencer* seq;
    std::vector<std::unique_ptr<CAudioFile>> files;
};

}  // namespace edtest
