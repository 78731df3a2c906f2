// A frozen instrument track of a song made as a new user makes it (a MIDI
// file imported, the Synthesizer dropped on its track, the song saved,
// the track frozen) plays its freeze file through the engine callback, on
// a graph pass with workers as in the program, and again after the song is
// saved and opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "arrangement/song_drop_steps.h"
#include "engine/audio_pin.h"
#include "engine/engine_callback.h"
#include "engine/kelvad_types.h"
#include "engine/worker_pool.h"
#include "framework/base/file_system.h"
#include "project_fixture.h"
#include "test_support.h"

namespace {

constexpr int kFrozenPlayBlock = 256;

// A format 0 file at 96 ticks a quarter: a melody of eighth notes.
std::vector<uint8_t> frozenPlayMidiBytes() {
    std::vector<uint8_t> track;
    for (int i = 0; i < 16; ++i) {
        const uint8_t note = static_cast<uint8_t>(60 + (i * 5) % 12);
        track.insert(track.end(), {0x00, 0x90, note, 0x64, 0x30, 0x80, note, 0x00});
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
    const uint32_t n = static_cast<uint32_t>(track.size());
    b.insert(b.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                       static_cast<uint8_t>(n)});
    b.insert(b.end(), track.begin(), track.end());
    return b;
}

// A project as the program runs one: its device components, and the graph
// pass on a pool of workers. The disk-streaming thread is left out: the
// test makes its call between blocks.
CProject* frozenPlayProject() {
    CProject* p = apptest::newProject();
    p->multicore = 1;
    p->pool->start(2);
    return p;
}

CSequencer* frozenPlaySequencer(CProject* p) {
    for (CComp* c : listItems<CComp>(p->children))
        if (c->type == compSequencer) return static_cast<CSequencer*>(c);
    return nullptr;
}

// The device's left output over `blocks` blocks from the song's start,
// and the loudest level the first Audio Out's meter showed meanwhile.
std::vector<float> frozenPlayHeard(CProject* p, int blocks, float* meter) {
    CSequencer* seq = frozenPlaySequencer(p);
    CComp* out = nullptr;
    for (CComp* c : listItems<CComp>(p->children))
        if (c->type == compAudioOut && !out) out = c;
    CChannel* outChannel = out ? out->firstOutputChannel() : nullptr;
    if (outChannel) outChannel->peakL.set(0.0f);
    *meter = 0.0f;
    std::vector<float> l(kFrozenPlayBlock), r(kFrozenPlayBlock), heard;
    float* outs[2] = {l.data(), r.data()};
    currentProject.store(p);
    p->setPosition(0);
    p->play();
    for (int b = 0; b < blocks; ++b) {
        audioProcessCallback(nullptr, outs, 0, 2, kFrozenPlayBlock, nullptr, 0);
        heard.insert(heard.end(), l.begin(), l.end());
        if (outChannel) *meter = std::max(*meter, static_cast<float>(outChannel->peakL));
        if (seq) seq->refillStreams();
    }
    p->stop();
    currentProject.store(nullptr);
    return heard;
}

// The largest difference between what was heard and the freeze file's
// left channel.
float frozenPlayWorst(const std::vector<float>& heard, const std::string& file, float* loudest) {
    CAudioFile f;
    *loudest = 0.0f;
    if (!f.open(CStr(file.c_str())) || f.frameCount < static_cast<int32_t>(heard.size())) return 1e9f;
    std::vector<float> raw(static_cast<size_t>(f.frameCount + 5) * f.channels);
    f.readRaw(raw.data(), 0, f.frameCount, 1.0);
    float worst = 0.0f;
    for (size_t i = 0; i < heard.size(); ++i) {
        const float want = raw[(i + 1) * f.channels];
        *loudest = std::max(*loudest, std::fabs(want));
        worst = std::max(worst, std::fabs(heard[i] - want));
    }
    return worst;
}

}  // namespace

TEST(FrozenTrackPlayback, AFrozenSynthesizerTrackIsHeardFromItsFileBeforeAndAfterReopening) {
    const std::string dir = testTempDir();
    const std::string midi = dir + "melody.mid";
    const std::vector<uint8_t> bytes = frozenPlayMidiBytes();
    std::ofstream(midi, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    CProject* p = frozenPlayProject();
    p->createPorts();
    p->stopBackgroundThreads();
    p->tempAudioFolderSetting = CStr(dir.c_str());
    CSequencer* seq = new CSequencer(p);
    seq->createPorts();
    p->children.add(seq);
    CUndoAction* step = p->beginUndoStep(CStr("Import"), seq, 0x10);
    ASSERT_TRUE(seq->importMidiFile(nullptr, CStr(midi.c_str()), step, 0));
    p->commitUndoStep(step, false);
    seq->refreshCurrentLanes();
    ASSERT_EQ(seq->currentLanes().count, 1);
    CTrack* track = static_cast<CLane*>(seq->currentLanes().getAt(0))->track;
    ASSERT_EQ(track->trackType, kTrackInstrument);
    CSongDropContext drop;
    drop.sequencer = seq;
    CDragEntry synth;
    synth.kind = kDragInternal;
    synth.text = CStr("Synthesizer");
    dropInstrument(drop, track, {synth}, 0);

    CProjectFileHost host;
    const CStr path = CStr((dir + "song.qv").c_str());
    ASSERT_TRUE(saveProjectFile(p, &host, path));
    // The device runs while the song stands: the synthesizer renders as a
    // job of the pool before the freeze.
    float meter = 0.0f;
    frozenPlayHeard(p, 4, &meter);
    p->stop();
    track->flags |= kTrackSelected;
    seq->freezeTracks();
    CLane* lane = static_cast<CLane*>(seq->currentLanes().getAt(0));
    ASSERT_EQ(lane->freezeEntries.count, 1);
    const std::string file = static_cast<CFreezeEntry*>(lane->freezeEntries.getAt(0))->clip->sample->path.text();

    const int blocks = 300;  // about 1.7 s, the melody's notes among them
    float loudest = 0.0f;
    std::vector<float> heard = frozenPlayHeard(p, blocks, &meter);
    EXPECT_LT(frozenPlayWorst(heard, file, &loudest), 1e-3f);
    EXPECT_GT(loudest, 0.1f);
    EXPECT_GT(meter, 0.1f);

    ASSERT_TRUE(saveProjectFile(p, &host, path));
    delete p;
    CProject* again = frozenPlayProject();
    CProjectFileHost host2;
    ASSERT_TRUE(openProjectFile(again, &host2, path));
    again->stopBackgroundThreads();
    CSequencer* seq2 = frozenPlaySequencer(again);
    ASSERT_NE(seq2, nullptr);
    ASSERT_EQ(static_cast<CLane*>(seq2->currentProgram()->lanes.getAt(0))->freezeEntries.count, 1);
    frozenPlayHeard(again, 4, &meter);
    heard = frozenPlayHeard(again, blocks, &meter);
    EXPECT_LT(frozenPlayWorst(heard, file, &loudest), 1e-3f);
    EXPECT_GT(meter, 0.1f);
    delete again;
}
