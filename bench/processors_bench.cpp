// Costs of the arpeggiator and the chord pads per block of 1024 samples at
// 44.1 kHz and 120 BPM, with 32 held notes. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/processors_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/chords/chord.h"

namespace {

constexpr int kFrames = 1024;
constexpr int kBlocks = 20000;  // about 7.7 minutes of song

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

struct Figures {
    double nsPerBlock;
    double eventsPerBlock;
};

Figures arpeggiate(CProject* project, int mode, float stepTicks) {
    CArpeggiator arp(project);
    arp.createPorts();
    arp.setMode(mode);
    arp.currentArpProgram()->stepLength = stepTicks;
    arp.prepare(kFrames);
    // Keys 40 to 71 go down once and no note-off follows, so the timed loop runs on held notes
    // without feeding input. The untimed block after this takes the note-ons out of the
    // measurement.
    for (int n = 40; n < 72; n++) arp.firstMidiInput()->addMessage(0, packMidi(0x90, n, 100));
    arp.processBlock(kFrames);
    long events = 0;
    double best = 1e30;
    for (int rep = 0; rep < 5; rep++) {
        // The count restarts with each run, so the returned event average belongs to the last run
        // while the time is that of the fastest.
        events = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (int b = 0; b < kBlocks; b++) {
            arp.prepare(kFrames);
            arp.processBlock(kFrames);
            events += arp.firstMidiOutput()->count;
        }
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, seconds(t0, t1) * 1e9 / kBlocks);
    }
    return Figures{best, static_cast<double>(events) / kBlocks};
}

class CCounter : public CChordSink {
public:
    // Counting is all the sink does, so next to no destination cost enters the chord figure.
    void send(double, uint32_t) override { sent++; }
    long sent = 0;
};

Figures chordPads(CProject* project) {
    CChord chord(project);
    chord.createPorts();
    chord.setPower(1);
    for (int i = 0; i < 32; i++) {
        CChordPad* pad = new CChordPad;
        // Pad 0 gets notes 40, 44, 47 and 51; pad 31 gets 71, 75, 78 and 82.
        for (int k : {0, 4, 7, 11}) pad->notes.append(40 + i + k);
        chord.currentChordProgram()->addChord(pad);
    }
    CCounter sink;
    double best = 1e30;
    long sent = 0;
    for (int rep = 0; rep < 5; rep++) {
        sink.sent = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (int b = 0; b < kBlocks; b++) {
            // 32 held notes: every pad pressed in one block, released in the next.
            uint32_t velocity = (b & 1) ? 0 : 100;
            // A note-on with velocity 0 is a release in MIDI. Positions run from 0 to 992, inside
            // the block. kBlocks is even, so each run ends on a release and the next starts with
            // all pads up.
            for (int i = 0; i < 32; i++) chord.routeEvent(i * 32.0, packMidi(0x90, 36 + i, static_cast<int>(velocity)), &sink);
        }
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, seconds(t0, t1) * 1e9 / kBlocks);
        sent = sink.sent;
    }
    return Figures{best, static_cast<double>(sent) / kBlocks};
}

void print(const char* what, const Figures& f) {
    // The last column divides by the event count, so a figure without events prints 0.0 there.
    std::printf("%-44s %8.0f ns/block %6.1f events/block %7.1f ns/event\n", what, f.nsPerBlock, f.eventsPerBlock,
                f.eventsPerBlock > 0 ? f.nsPerBlock / f.eventsPerBlock : 0.0);
}

}  // namespace

int main() {
    CProject* project = new CProject(nullptr, true);
    project->setBlockSize(kFrames);
    project->sampleRate = 44100.0f;
    project->tempo = 120.0f;
    std::printf("block of %d samples, 44.1 kHz, 120 BPM, 32 held notes (best of 5 runs)\n", kFrames);
    print("arpeggiator Up, 1/16 steps", arpeggiate(project, kArpUp, 240.0f));
    print("arpeggiator Up, 1/64 steps", arpeggiate(project, kArpUp, 60.0f));
    print("arpeggiator Chord, 1/32 steps (32 per step)", arpeggiate(project, kArpChord, 120.0f));
    print("chord pads, 32 pads of 4 notes per block", chordPads(project));
    delete project;
    return 0;
}
