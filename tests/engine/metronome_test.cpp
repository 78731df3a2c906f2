#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio_file.h"
#include "engine/metronome.h"
#include "graph_fixture.h"

using namespace enginetest;

namespace {

// A project at 120 BPM, 44100 Hz, with the metronome switched on.
struct MetronomeRig {
    explicit MetronomeRig(int block = 1024) : p(newProject(true, block)) {
        p->metronome->enabled = 1;
        channel = audioOut(p)->firstOutputChannel();
    }
    ~MetronomeRig() { delete p; }
    // One block rendered into a cleared channel; its samples.
    std::vector<float> block(int frames) {
        for (int i = 0; i < frames; ++i) channel->bufferL[i] = channel->bufferR[i] = 0.0f;
        p->metronome->render(channel, frames);
        return std::vector<float>(channel->bufferL, channel->bufferL + frames);
    }
    CProject* p;
    CChannel* channel;
};

float peakIn(const std::vector<float>& v, int from, int to) {
    float m = 0;
    for (int i = from; i < to && i < static_cast<int>(v.size()); ++i) m = std::max(m, std::fabs(v[i]));
    return m;
}

std::vector<float> clickSamples(CMetronome* m) {
    std::vector<float> out(CMetronome::kClickFrames);
    std::vector<float> right(out.size());
    std::vector<float> scratch(CAudioFile::scratchFloats(CMetronome::kClickFrames, 1.0));
    CAudioReadRequest r;
    r.count = CMetronome::kClickFrames;
    r.left = out.data();
    r.right = right.data();
    r.scratch = scratch.data();
    m->click->read(r);
    return out;
}

}  // namespace

TEST(Metronome, TheClickIsADecayingSquareWaveOfAbout551Hz) {
    MetronomeRig rig;
    CMetronome* m = rig.p->metronome;
    ASSERT_TRUE(m->clickReady);
    EXPECT_EQ(m->click->frameCount, 4096);
    EXPECT_EQ(m->click->bits, 16);
    EXPECT_EQ(m->click->channels, 1);
    EXPECT_EQ(m->click->sampleRate, 44100.0f);
    std::vector<float> c = clickSamples(m);
    // Frame 0 is negative, then 39 positive; from frame 40 on 40 negative
    // and 40 positive frames alternate.
    EXPECT_LE(c[0], 0.0f);
    for (int i = 1; i < 40; ++i) EXPECT_GE(c[i], 0.0f) << i;
    for (int i = 40; i < 80; ++i) EXPECT_LE(c[i], 0.0f) << i;
    for (int i = 80; i < 120; ++i) EXPECT_GE(c[i], 0.0f) << i;
    int crossings = 0;
    for (int i = 1; i < 2000; ++i)
        if ((c[i] > 0) != (c[i - 1] > 0) && c[i] != 0 && c[i - 1] != 0) ++crossings;
    // 80-frame periods (44100 / 80 = 551 Hz): two crossings per period.
    EXPECT_NEAR(crossings, 2 * 2000 / 80, 2);
    EXPECT_LE(peakIn(c, 0, 4096), 0.3f + 1e-4f);
    EXPECT_GT(peakIn(c, 0, 256), 0.1f);
    EXPECT_LT(peakIn(c, 3584, 4096), 0.0005f);
}

// 120 BPM at 44100 Hz: a beat is 22050 samples, so with 1024-sample blocks
// the clicks start at offset 0 of the first block and 546 of the 22nd.
TEST(Metronome, ClicksFallOnTheBeatsWhilePlaying) {
    MetronomeRig rig;
    CProject* p = rig.p;
    p->metronome->mode = 1;
    p->playing = 1;
    p->setPosition(0);
    std::vector<std::vector<float>> blocks;
    for (int b = 0; b < 44; ++b) blocks.push_back(rig.block(1024));
    EXPECT_GT(peakIn(blocks[0], 0, 4), 0.0f);
    for (int b = 5; b < 21; ++b) EXPECT_EQ(peakIn(blocks[b], 0, 1024), 0.0f) << b;
    EXPECT_EQ(peakIn(blocks[21], 0, 546), 0.0f);
    EXPECT_GT(peakIn(blocks[21], 546, 556), 0.0f);
    // The third beat: 44100 = 43 x 1024 + 68.
    EXPECT_EQ(peakIn(blocks[43], 0, 68), 0.0f);
    EXPECT_GT(peakIn(blocks[43], 68, 78), 0.0f);
}

TEST(Metronome, CountInEndsOnABlockBoundaryWithTheFirstClickAt956) {
    MetronomeRig rig;
    CProject* p = rig.p;
    CMetronome* m = p->metronome;
    m->beats = 2;
    m->mode = 6;
    p->toggleRecord();  // from stopped: the count-in first
    EXPECT_EQ(m->countIn, 45056);  // 44100 grown to 44 blocks
    EXPECT_EQ(p->recording, 1);
    EXPECT_EQ(p->playing, 0);
    DeviceRun run;
    CurrentProject current(p);
    for (int b = 0; b < 44; ++b) run.block(1024);
    EXPECT_EQ(m->countIn, 0);
    EXPECT_EQ(p->playing, 0);
    run.block(1024);  // the block after the count-in starts the song
    EXPECT_EQ(p->playing, 1);
    // Only the click's silent tail before the first beat, then the click.
    EXPECT_LT(peakOf(run.left, 0, 956), 1e-4f);
    EXPECT_GT(peakOf(run.left, 956, 966), 0.0f);
    // The second count-in beat: 956 + 22050.
    EXPECT_LT(peakOf(run.left, 956 + 4096, 956 + 22050), 1e-4f);
    EXPECT_GT(peakOf(run.left, 956 + 22050, 956 + 22060), 0.0f);
}

TEST(Metronome, TheClickAddsLevelSquaredTimesThree) {
    MetronomeRig rig;
    CProject* p = rig.p;
    CMetronome* m = p->metronome;
    // A full-scale click: every stored sample 32767.
    for (int i = 0; i < CMetronome::kClickFrames; ++i) {
        m->click->data[2 * i] = 0xFF;
        m->click->data[2 * i + 1] = 0x7F;
    }
    m->mode = 1;
    p->playing = 1;
    p->setPosition(0);
    for (int i = 0; i < 64; ++i) rig.channel->bufferL[i] = 0.5f;
    m->render(rig.channel, 64);
    EXPECT_NEAR(rig.channel->bufferL[10], 0.5f + 1.92f * 32767.0f / 32768.0f, 1e-5f);
    EXPECT_NEAR(rig.channel->bufferR[10], 1.92f * 32767.0f / 32768.0f, 1e-5f);
}

// Which switch lets the click sound in which transport state.
TEST(Metronome, ModeBitsChooseWhenItClicks) {
    struct Case {
        int mode, playing, recording, enabled;
        bool clicks;
    };
    const Case cases[] = {
        {6, 1, 0, 1, false},  // playing without bit 0
        {1, 1, 0, 1, true},
        {2, 1, 1, 1, true},   // recording with bit 1
        {4, 1, 1, 1, false},  // count-in bit alone, no count-in running
        {7, 1, 1, 0, false},  // switched off
        {7, 0, 0, 1, false},  // stopped
    };
    for (const Case& c : cases) {
        MetronomeRig rig(256);
        CProject* p = rig.p;
        p->metronome->mode = c.mode;
        p->metronome->enabled = c.enabled;
        p->playing = c.playing;
        p->recording = c.recording;
        p->setPosition(0);
        EXPECT_EQ(peakIn(rig.block(256), 0, 256) > 0.0f, c.clicks) << "mode " << c.mode;
    }
}

TEST(Metronome, APositionInsideABeatContinuesTheClick) {
    MetronomeRig rig;
    CMetronome* m = rig.p->metronome;
    m->setPosition(960.0 * 5 + 24);  // 24 ticks into a beat
    EXPECT_DOUBLE_EQ(m->position, 24.0);
    EXPECT_NEAR(m->readPosition, rig.p->ticksToSamples(24), 1e-9);
    // Without an Audio Out channel positions still advance.
    rig.p->playing = 1;
    m->render(nullptr, 1024);
    EXPECT_NEAR(m->position, 24.0 + rig.p->samplesToTicks(1024), 1e-9);
}

// Positions that no beat subtraction reduces (infinite, beyond 2^53 ticks)
// and those a cast to an integer cannot hold end at once inside a beat.
TEST(Metronome, AnyPositionEndsInsideItsBeat) {
    MetronomeRig rig;
    CMetronome* m = rig.p->metronome;
    const double cases[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), 1e300, 9007199254740993.0 * 960.0, 1e19,
                            -5.0, 960.0 * 3 + 0.5};
    for (double t : cases) {
        m->setPosition(t);
        EXPECT_GE(m->position, 0.0) << t;
        EXPECT_LT(m->position, 960.0) << t;
        EXPECT_TRUE(std::isfinite(m->readPosition)) << t;
    }
    EXPECT_DOUBLE_EQ(m->position, 0.5);
}
