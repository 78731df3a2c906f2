#pragma once
// A project root for the processors' tests, run at 1920 Hz and 120 BPM so
// that one sample is one tick, and helpers to run a component's block.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/comp.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"

namespace proctest {

struct Note {
    double time;
    uint32_t message;
    bool operator==(const Note& o) const { return time == o.time && message == o.message; }
};

inline CProject* newTickProject(int blockSize = 1024) {
    CProject* p = new CProject(nullptr, true);
    p->setBlockSize(blockSize);
    p->sampleRate = 1920.0f;  // x 1 / (120 x 16): a sample per tick
    p->tempo = 120.0f;
    return p;
}

// One block of a component: the events go into its first MIDI input after
// preparation; returns what its first MIDI output holds.
inline std::vector<Note> runBlock(CComp* c, int frames, const std::vector<Note>& in = {}) {
    c->prepare(frames);
    CMidiBuffer* pin = c->firstMidiInput();
    for (const Note& n : in) pin->insertSorted(n.time, n.message, 0, 0.0f, 0, nullptr, nullptr);
    c->processBlock(frames);
    std::vector<Note> out;
    if (CMidiBuffer* o = c->firstMidiOutput())
        for (CMidiBufferEvent* e = o->first(); e; e = e->next) out.push_back(Note{e->time, e->message});
    return out;
}

}  // namespace proctest
