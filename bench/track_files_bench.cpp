// Costs of the part content painter and of loading a drum preset, in
// milliseconds (best of runs): a 64-bar part of 16 notes per beat painted
// whole, an automation lane of two nodes ten minutes apart at the largest
// zoom, and a 16-pad drum preset of one-second samples read into a new
// track. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/track_files_bench.exe
#include <cstdio>
#include <vector>

#include "bench_paint.h"
#include "editing/part_content_paint.h"
#include "engine/device_components.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "framework/base/mem_stream.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "sequencer/files/track_preset.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// A zone of one second of 16-bit stereo noise-like frames.
CSampleZone* secondOf(int seed) {
    const int frames = 44100;
    // A 44-byte header, then 4 bytes per frame (two 16-bit channels): 176,444 bytes for the
    // second.
    std::vector<uint8_t> wav(44 + static_cast<size_t>(frames) * 4);
    // Writes the low n bytes of v at offset at, lowest first, as WAV fields need; it overwrites in
    // place, so the buffer must already have its full size.
    auto put = [&wav](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; i++) wav[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // The four dots only hold the place of the RIFF size, which the next put fills with 176,436,
    // the file's length less its first 8 bytes.
    const char* hdr = "RIFF....WAVEfmt ";
    for (int i = 0; i < 16; i++) wav[i] = static_cast<uint8_t>(hdr[i]);
    put(4, static_cast<uint32_t>(wav.size() - 8), 4);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 2, 2);
    put(24, 44100, 4);
    put(28, 44100 * 4, 4);
    put(32, 4, 2);
    put(34, 16, 2);
    const char* data = "data";
    for (int i = 0; i < 4; i++) wav[36 + i] = static_cast<uint8_t>(data[i]);
    put(40, static_cast<uint32_t>(frames) * 4, 4);
    // The added 1 keeps seed 0 from starting at zero, and each pad's seed gives it different
    // sample bytes.
    uint32_t x = 0x9E3779B9u * static_cast<uint32_t>(seed + 1);
    for (size_t i = 44; i < wav.size(); i++) {
        // Unsigned arithmetic wraps at 32 bits by design. The top byte is taken because the low
        // bits of such a generator repeat after short periods.
        x = x * 1664525u + 1013904223u;
        wav[i] = static_cast<uint8_t>(x >> 24);
    }
    CSampleZone* z = new CSampleZone;
    z->openMemory(wav.data(), static_cast<int64_t>(wav.size()));
    return z;
}

}  // namespace

int main() {
    CProject* root = new CProject(nullptr, true);
    // The same block size and sample rate are passed to the drum pads below; change them together.
    root->setBlockSize(256);
    root->sampleRate = 44100.0f;
    root->tempo = root->setTempoValue = 120.0f;
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.add(seq);
    CAudioOut* out = new CAudioOut(root);
    out->createPorts();
    root->children.add(out);

    CTrack* inst = seq->linkTrack(kTrackInstrument, nullptr, -1)->track;
    CMidiPart* part = new CMidiPart;
    part->length = 64 * 3840;
    seq->currentProgram()->laneOf(inst)->parts.add(part);
    // 4,096 notes, one every 60 ticks (960 ticks a beat / 16). The last starts at 245,700 and ends
    // at 245,750, just inside the part's 245,760 ticks.
    for (int i = 0; i < 64 * 4 * 16; ++i) {
        CMidiEvent* e = newMidiEvent(nullptr);
        // 7 and 60 share no factor, so the pitches step through all of 36 to 95 before repeating
        // (36, 43, 50, ...); velocities run from 40 to 119.
        e->message = packMidi(0x90, 36 + (i * 7) % 60, 40 + i % 80);
        e->length = 50;
        part->insertEvent(i * 60, e);
    }
    CEditState edit;
    CCountingSink sink;
    std::printf("part content and drum presets (best of runs; taken under load)\n");
    // Zoom is in pixels per 960 ticks: here 6.25, and 256 beats of 6.25 pixels make 1600.
    edit.zoom = 1600.0f * 960.0f / (64 * 3840);  // the whole part in 1600 pixels
    std::printf("64 bars, 16 notes a beat:      %8.4f ms\n", ms([&] {
        paintPartContent(&sink, 0, 0, 1600, 120, inst, part, 0, true, false, nullptr, &edit, 0, 8);
    }, 50));
    std::printf("the same, note rows:           %8.4f ms\n", ms([&] {
        paintPartContent(&sink, 0, 0, 1600, 600, inst, part, 0, true, true, nullptr, &edit, 300, 8);
    }, 50));

    CMidiPart* autoPart = new CMidiPart;
    seq->currentProgram()->laneOf(inst)->parts.add(autoPart);
    autoPart->insertLaneEvent(0, newLaneEvent(nullptr, 0.0f), 0);
    autoPart->insertLaneEvent(1200 * 960, newLaneEvent(nullptr, 1.0f), 0);  // ten minutes at 120 BPM
    CControllerLane lane;
    lane.laneKind = kKindParam;
    lane.automationList = 0;
    edit.zoom = 7680.0f;  // the largest zoom of the views
    std::printf("automation, 10 minutes apart:  %8.4f ms\n", ms([&] {
        // At this zoom 1600 pixels span only 200 ticks. Tick 576,000 lies midway between the
        // nodes, so neither is near the painted stretch.
        paintPartContent(&sink, 0, 0, 1600, 120, inst, autoPart, 600 * 960, true, false, &lane, &edit, 0, 8);
    }, 50));

    CTrack* drum = seq->linkTrack(kTrackDrum, nullptr, -1)->track;
    for (int i = 0; i < 16; ++i) {
        CSampleZone* z = secondOf(i);
        seq->samplePool.add(z);
        CDrumPad* pad = new CDrumPad(drum, 256, 44100.0f);
        pad->spare = 1;
        pad->addZone(z);
        drum->drumLayer->addSound(pad);
    }
    CMemStream preset;
    // Written once, outside the timing; each timed run rewinds the stream first, since the
    // previous read has moved its position.
    writeTrackPreset(&preset, seq, drum);
    std::printf("16-pad drum preset (%d KB):  %8.4f ms\n", preset.size >> 10, ms([&] {
        preset.seek(0, 0);
        readTrackPreset(seq, &preset, nullptr, kPluginsNever);
    }, 5));
    // The sink is shared, so this is the total over all repetitions of the three paint cases.
    std::printf("(painter calls: %ld)\n", sink.calls);
    // Unlinked before it is deleted, so that root's list holds no pointer to a freed sequencer
    // when root goes.
    root->children.remove(seq);
    delete seq;
    delete root;
    return 0;
}
