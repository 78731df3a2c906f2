// Edits while the song plays: a device thread runs blocks of 64 frames at
// 44.1 kHz in real time (one every 1.45 ms) through the engine callback,
// while this thread, as the GUI would, commits, undoes and redoes steps
// (which hold the engine guard between blocks). Prints, per phase, the
// blocks, the skipped (silent) ones, the mean and worst block time and the
// longest wait for the guard. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/engine_handoff_bench.exe [bank.sf2]
//
// Phases: playback alone; 10,000 small edits (add and remove a part, move a
// note, mute a track, insert an effect, undo, redo, delete the effect); a
// SoundFont replacing
// a synthesizer's programs, its undo and its redo; a routing change that
// gives 64 sources a latency compensation.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench_project.h"
#include "paced_device.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/engine_callback.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "instruments/synth.h"
#include "instruments/synth_commands.h"
#include "processors/multieffect/multi_effect.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

using Clock = std::chrono::steady_clock;
using benchdevice::PacedDevice;
using benchdevice::Stats;

// A quiet source with a latency of its own: 64 of them, one late, make a
// routing change delay the other 63 paths.
class CLatentSource : public CComp {
public:
    CLatentSource(CProject* p, int samples) : CComp(p), samples(samples) {
        addMidiInput();
        addOutputChannel();
    }
    int latency() override { return samples; }
    void processBlock(int frames) override {
        if (!beginBlock()) return;
        CChannel* c = firstOutputChannel();
        for (int i = 0; i < frames; ++i) c->bufferL[i] = c->bufferR[i] = 0.0f;
        endBlock();
    }
    int samples;
};

constexpr int kFrames = 64;
constexpr double kRate = 44100.0;

void print(const char* phase, const Stats& s, const CProject* p, const char* what = "") {
    std::printf("%-24s blocks %7llu  skipped %4u  mean %7.1f us  worst %8.1f us  longest guard wait %6d us %s\n", phase,
                static_cast<unsigned long long>(s.blocks), s.skipped, s.blocks ? s.total / s.blocks : 0.0, s.worst,
                p->engine.longestWait(), what);
}

// One of eight small edits, each its own undo step (or an undo or redo);
// the effect inserted goes again within the cycle.
void smallEdit(CProject* root, CSequencer* seq, CSynth* synth, int i, std::vector<CMidiPart*>& added) {
    CTrack* track = seq->trackAt(i % 8);
    CLane* lane = seq->currentProgram()->laneOf(track);
    CChannel* strip = synth->firstOutputChannel();
    switch (i % 8) {
    case 0: {  // add a part
        CMidiPart* part = new CMidiPart;
        part->start = 3840 * (200 + i % 100);
        part->length = 3840;
        CUndoAction* s = root->beginUndoStep("Insert", seq, 0x2);
        s->recordInsert(part, &lane->parts, -1);
        root->commitUndoStep(s, false);
        added.push_back(part);
        break;
    }
    case 1: {  // remove the part added last
        if (added.empty()) break;
        CMidiPart* part = added.back();
        added.pop_back();
        for (CLane* l : listItems<CLane>(seq->currentProgram()->lanes))
            if (l->parts.indexOf(part) >= 0) {
                CUndoAction* s = root->beginUndoStep("Delete", seq, 0x2);
                s->recordRemove(part, &l->parts);
                root->commitUndoStep(s, false);
                break;
            }
        break;
    }
    case 2: {  // move a note: its key
        CPart* part = static_cast<CPart*>(lane->parts.getAt(0));
        CEventNode* e = part ? part->firstEvent() : nullptr;
        if (!e || track->trackType != kTrackInstrument) break;
        CMidiEvent* m = static_cast<CMidiEvent*>(e);
        CUndoAction* s = root->beginUndoStep("Transpose", seq, 0x2);
        s->setIntValue(reinterpret_cast<int32_t*>(&m->message), static_cast<int32_t>(m->message ^ 0x100));
        root->commitUndoStep(s, false);
        break;
    }
    case 3:  // mute or unmute a track's lane (a flag word, no step)
        if (lane->readFlags() & kLaneMuted)
            lane->clearFlags(kLaneMuted);
        else
            lane->setFlags(kLaneMuted);
        break;
    case 4: {  // an effect into the synthesizer's channel
        CMultiEffect* fx = new CMultiEffect(root);
        fx->createPorts();
        fx->allocPinBuffers(root->blockSize);
        fx->place = placeInsert;
        fx->hostChannel = strip;
        CUndoAction* s = root->beginUndoStep("Add effect", root, 0x10);
        s->recordInsert(fx, &strip->inserts, -1);
        root->commitUndoStep(s, false);
        break;
    }
    case 5:
        root->undo();
        break;
    case 6:
        root->redo();
        break;
    default: {  // the effect goes again
        CComp* fx = static_cast<CComp*>(strip->inserts.last());
        if (!fx) break;
        CUndoAction* s = root->beginUndoStep("Delete effect", root, 0x10);
        s->recordRemove(fx, &strip->inserts);
        root->commitUndoStep(s, false);
        break;
    }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* bank = argc > 1 ? argv[1] : "Z:\\usr\\share\\sounds\\sf2\\TimGM6mb.sf2";
    CProject* root = buildBenchProject();
    root->setBlockSize(kFrames);
    root->setSampleRate(kRate);
    CSequencer* seq = static_cast<CSequencer*>(root->firstSequencer ? root->firstSequencer : root->children.getAt(0));
    for (CComp* c : listItems<CComp>(root->children))
        if (c->type == compSequencer) seq = static_cast<CSequencer*>(c);
    // A synthesizer played by the first instrument track, into the Audio Out.
    CSynth* synth = new CSynth(root);
    synth->createPorts();
    synth->allocPinBuffers(root->blockSize);
    synth->setBlockSize(root->blockSize);
    root->children.add(synth);
    synth->midiCables.add(synth->newMidiCable(synth, seq->trackAt(0)->firstMidiOutput(), synth->firstMidiInput()));
    CComp* out = root->findAudioOutComp();
    out->audioCables.add(out->newAudioCable(synth->firstOutputChannel(), out->firstAudioInput()));

    currentProject.store(root);
    PacedDevice device(root, kFrames, kRate);
    device.start();
    root->play();
    std::printf("engine_handoff_bench: %d tracks, %d events, block %d at %.0f Hz (period %.0f us)\n", kBenchTracks,
                kBenchEvents, kFrames, kRate, kFrames / kRate * 1e6);

    device.mark();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    print("playback alone", device.take(), root);

    device.mark();
    std::vector<CMidiPart*> added;
    const Clock::time_point a = Clock::now();
    for (int i = 0; i < 10000; ++i) smallEdit(root, seq, synth, i, added);
    const double editSeconds = std::chrono::duration<double>(Clock::now() - a).count();
    char what[96];
    std::snprintf(what, sizeof what, "(10,000 edits in %.2f s)", editSeconds);
    print("small edits", device.take(), root, what);

    const char* steps[3] = {"SoundFont replace", "  its undo", "  its redo"};
    for (int k = 0; k < 3; ++k) {
        device.mark();
        const Clock::time_point t = Clock::now();
        if (k == 0) {
            CDropResult r = openProgramFile(synth, CStr(bank));
            if (r.programs == 0) std::printf("(could not read %s)\n", bank);
        } else if (k == 1) {
            root->undo();
        } else {
            root->redo();
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::snprintf(what, sizeof what, "(%.1f ms on this thread)", ms);
        print(steps[k], device.take(), root, what);
    }
    // 64 sources into the Audio Out; the late one's cable is added as a step.
    std::vector<CLatentSource*> sources;
    {
        CProjectLock lock(root);
        for (int i = 0; i < 64; ++i) {
            CLatentSource* src = new CLatentSource(root, i == 0 ? 2048 : 0);
            src->allocPinBuffers(root->blockSize);
            root->children.add(src);
            if (i > 0) out->audioCables.add(out->newAudioCable(src->firstOutputChannel(), out->firstAudioInput()));
            sources.push_back(src);
        }
    }
    root->applyRoutingChange();
    device.mark();
    const Clock::time_point r = Clock::now();
    CUndoAction* step = root->beginUndoStep("Connect", root, changeRouting);
    step->recordInsert(out->newAudioCable(sources[0]->firstOutputChannel(), out->firstAudioInput()), &out->audioCables, -1);
    root->commitUndoStep(step, false);
    const double routeMs = std::chrono::duration<double, std::milli>(Clock::now() - r).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::snprintf(what, sizeof what, "(%.2f ms on this thread, compensation included)", routeMs);
    print("routing change", device.take(), root, what);

    root->stop();
    device.stop();
    currentProject.store(nullptr);
    delete root;
    return 0;
}
