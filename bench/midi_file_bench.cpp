// Standard MIDI File import and export of a 16-track song of 200,000
// notes, and "Autoslice" of a 5-minute stereo clip, in milliseconds (best
// of five). Run by hand:
//   scripts/wine-session win64 build/win64 scripts/wine-run build/win64/bench/midi_file_bench.exe
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/audio_file.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/edit/audio_functions.h"
#include "sequencer/files/midi_file.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "../tests/sequencer/playback/song_fixture.h"

namespace {

constexpr int kTracks = 16;
// Divides evenly into 12,500 notes a track; with a count that did not, fill() would round down and
// the printed total would be too high.
constexpr int kNotes = 200000;

// Takes the time that run returns instead of timing the call, so a run can do its setup and
// cleanup off the clock. The minimum is kept because other load on the machine only adds time.
double bestOf(int reps, const std::function<double()>& run) {
    double best = 1e30;
    for (int i = 0; i < reps; i++) best = std::min(best, run());
    return best;
}

double msSince(std::chrono::steady_clock::time_point a) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}

using seqtest::Song;

// Overlapping notes (two voices a track), as a dense arrangement has them.
void fill(Song& s) {
    s.seq->currentProgram()->loopOn = 0;
    for (int t = 0; t < kTracks; t++) {
        CLane* lane = s.seq->linkTrack(kTrackInstrument, nullptr, -1);
        CMidiPart* p = new CMidiPart;
        const int notes = kNotes / kTracks;
        // Leaves room after the last note: it starts at 12499 * 120 = 1,499,880 and lasts 240,
        // while the part is 1,503,840 long.
        p->length = notes * 120 + 3840;
        for (int i = 0; i < notes; i++) {
            CMidiEvent* e = newMidiEvent(nullptr);
            // Keys run from 36 to 95. As 7 and 60 share no factor, a track goes through all 60
            // keys before one returns, 7,200 ticks later, so notes of the same key never overlap.
            e->message = packMidi(0x90, 36 + (i * 7 + t) % 60, 100);
            // Lengths of 200, 240 and 280 at a spacing of 120 let each note sound past the start
            // of the next.
            e->length = 200 + (i % 3) * 40;
            p->insertEvent(i * 120, e);
        }
        lane->parts.add(p);
    }
}

// A hit every half second, decaying, over quiet noise (stereo, 16 bits).
std::vector<uint8_t> stereoWave(int frames, int rate) {
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames) * 2);
    uint32_t noise = 1;
    for (int i = 0; i < frames; i++) {
        const int in = i % (rate / 2);
        // Unsigned arithmetic wraps by definition, and the fixed seed gives the same clip on every
        // run.
        noise = noise * 1664525u + 1013904223u;
        // A hit lasts 4,000 frames, about 91 ms at 44.1 kHz, by when its envelope is down to e^-5,
        // under 1 percent. The peak of 0.8 plus noise of about 0.001 stays below 1, so the
        // conversion to 16 bits cannot overflow.
        double v = in < 4000 ? 0.8 * std::exp(-in / 800.0) * std::sin(in * 0.05) : 0.0;
        v += ((noise >> 16) % 64 - 32) / 32768.0;
        const int16_t s = static_cast<int16_t>(v * 32767.0);
        samples.push_back(s);
        samples.push_back(s);
    }
    return seqtest::waveBytes(samples, rate, 2);
}

}  // namespace

int main() {
    Song source;
    fill(source);
    std::vector<uint8_t> bytes;
    // Has to come before the import, which reads the bytes that the last of these runs leaves
    // behind.
    const double exportMs = bestOf(5, [&] {
        const auto t0 = std::chrono::steady_clock::now();
        bytes = midiFileBytes(source.seq);
        return msSince(t0);
    });
    std::printf("export %d tracks, %d notes: %.1f ms (%zu bytes)\n", kTracks, kNotes, exportMs, bytes.size());
    const double importMs = bestOf(5, [&] {
        // Every run imports into a new song, built before the clock starts, so no run finds the
        // tracks of another. The undo step is deleted after the time is taken and while the song
        // still exists.
        Song target;
        CUndoAction* step = target.root->beginUndoStep(CStr("Import"), target.seq, 0x10);
        CStr message;
        const auto t0 = std::chrono::steady_clock::now();
        importMidiBytes(target.seq, nullptr, bytes.data(), bytes.size(), step, 0, &message);
        const double ms = msSince(t0);
        delete step;
        return ms;
    });
    std::printf("import %d tracks, %d notes: %.1f ms\n", kTracks, kNotes, importMs);

    const int rate = 44100;
    // 300 seconds make 13,230,000 frames, with 600 hits among them.
    const std::vector<uint8_t> wave = stereoWave(rate * 300, rate);
    CAudioFile clip;
    clip.openFromMemory(wave.data(), static_cast<int64_t>(wave.size()));
    size_t cuts = 0;
    const double sliceMs = bestOf(5, [&] {
        const auto t0 = std::chrono::steady_clock::now();
        cuts = autosliceCuts(&clip, 0, clip.frameCount).size();
        return msSince(t0);
    });
    std::printf("autoslice of 5 minutes stereo at 44.1 kHz: %.1f ms (%zu cuts)\n", sliceMs, cuts);
    return 0;
}
