// The sequencer's block for 64 instrument tracks with dense parts (16 notes
// per beat per track, 240 bars long) and a parameter automation lane on
// every track with a point every 16th, at block 256, 44.1 kHz, 120 BPM:
// microseconds per block near the song's start and 200 bars in, and against
// the block's real-time period (5805 us). Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/sequencer_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

constexpr int kFrames = 256;
constexpr int kRate = 44100;
constexpr int kTracks = 64;
constexpr int32_t kBars = 240;
constexpr int32_t kSongTicks = kBars * 3840;
constexpr int kBlocks = 4000;  // about 23 seconds of song

struct Song {
    CProject* root;
    CSequencer* seq;
    long notes = 0;

    Song() {
        root = new CProject(nullptr, true);
        root->setBlockSize(kFrames);
        root->sampleRate = kRate;
        root->tempo = root->setTempoValue = 120.0f;
        seq = new CSequencer(root);
        seq->createPorts();
        root->children.add(seq);
        root->loopOn = 0;
        for (int t = 0; t < kTracks; t++) {
            CLane* lane = seq->linkTrack(kTrackInstrument, nullptr, -1);
            CTrack* track = lane->track;
            CControllerLane* cc = new CControllerLane;
            cc->laneKind = kKindParam;
            cc->automationList = t % kAutomationLists;
            cc->outputKind = kLaneOutputController;
            cc->number = 74;
            track->controllerLanes.add(cc);
            CMidiPart* p = new CMidiPart;
            p->length = kSongTicks;
            // Appended in time order with their deltas, then indexed once,
            // as a loader links them.
            CEventNode* last = nullptr;
            int32_t prev = 0;
            for (int32_t tick = t % 60; tick < kSongTicks; tick += 60) {  // 16 a beat
                CMidiEvent* e = newMidiEvent(nullptr);
                e->message = packMidi(0x90, 36 + (tick / 60 + t) % 60, 100);
                e->length = 45;
                e->delta = tick - prev;
                prev = tick;
                if (last) last->next = e;
                else p->setFirstEvent(e);
                last = e;
                notes++;
            }
            CEventNode* lastPoint = nullptr;
            prev = 0;
            for (int32_t tick = 0; tick < kSongTicks; tick += 240) {
                CLaneEvent* e = newLaneEvent(nullptr, static_cast<float>((tick / 240 + t) % 17) / 16.0f);
                e->delta = tick - prev;
                prev = tick;
                if (lastPoint) lastPoint->next = e;
                else p->setFirstLaneEvent(e, cc->automationList);
                lastPoint = e;
            }
            p->reindexEvents();
            lane->parts.add(p);
        }
    }
    ~Song() {
        root->children.remove(seq);
        delete seq;
        delete root;
    }

    // Best of five runs of kBlocks blocks from the tick: ns per block, and
    // the MIDI entries the tracks received per block.
    double run(double tick, double* eventsPerBlock) {
        double best = 1e30;
        for (int rep = 0; rep < 5; rep++) {
            root->stop();
            seq->prepare(kFrames);
            seq->processBlock(kFrames);
            root->setPosition(tick);
            root->play();
            long events = 0;
            auto t0 = std::chrono::steady_clock::now();
            for (int b = 0; b < kBlocks; b++) {
                seq->prepare(kFrames);
                seq->processBlock(kFrames);
                for (CTrack* t : listItems<CTrack>(seq->tracks)) events += t->firstMidiOutput()->count;
            }
            auto t1 = std::chrono::steady_clock::now();
            best = std::min(best, std::chrono::duration<double>(t1 - t0).count() * 1e9 / kBlocks);
            *eventsPerBlock = static_cast<double>(events) / kBlocks;
        }
        return best;
    }

    // One seek per block (a setPosition while playing): the lanes find their
    // place through the event lists' index.
    double seeks(double tick) {
        root->setPosition(tick);
        root->play();
        seq->prepare(kFrames);
        seq->processBlock(kFrames);
        auto t0 = std::chrono::steady_clock::now();
        const int n = 200;
        for (int b = 0; b < n; b++) {
            seq->setPosition(tick + b * 97.0);
            seq->prepare(kFrames);
            seq->processBlock(kFrames);
        }
        auto t1 = std::chrono::steady_clock::now();
        return std::chrono::duration<double>(t1 - t0).count() * 1e9 / n;
    }
};

}  // namespace

int main() {
    Song song;
    const double period = 1e9 * kFrames / kRate;
    std::printf("sequencer block: %d tracks, %ld notes (16 a beat), automation every 16th, block %d at %d Hz\n",
                kTracks, song.notes, kFrames, kRate);
    struct At {
        const char* name;
        double tick;
    } places[] = {{"bar 1", 0.0}, {"bar 200", 199.0 * 3840}};
    for (const At& at : places) {
        double events = 0;
        const double ns = song.run(at.tick, &events);
        std::printf("  from %-8s %8.1f us per block  %5.2f %% of the block's period  (%.1f MIDI entries a block)\n",
                    at.name, ns / 1000.0, 100.0 * ns / period, events);
    }
    for (const At& at : places) {
        const double ns = song.seeks(at.tick);
        std::printf("  seek + block at %-8s %8.1f us\n", at.name, ns / 1000.0);
    }
    return 0;
}
