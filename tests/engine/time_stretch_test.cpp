/*
 * Checks stretched reading of audio files, from the read request down to the kit that does the
 * stretching. CAudioFile::read in mode 2 takes a CTimeStretch wrapper, which must be acquired
 * first and which passes source frames through its kit. Source position lives in a counter owned
 * by the caller and carried from block to block. The tests measure pitch, level and input use on
 * generated tones, swap in a failing kit to check for silence, and cover how the pool lends and
 * takes back wrappers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "audio_test_util.h"
#include "engine/audio_file.h"
#include "engine/time_stretch.h"

using namespace audiotest;

namespace {

// Plays a file through mode 2 block by block, as a stretched voice does.
struct StretchRun {
    std::vector<float> left, right;
    std::vector<int> counterAfter;  // the source counter after each block
    int consumed = 0;
};

// Calls read once per block and collects the output. Whole blocks are produced, so the result can
// run past outFrames: 176400 frames in blocks of 512 take 345 reads and give 176640.
StretchRun playStretched(CAudioFile& f, CTimeStretch& ts, float ratio, float pitch, int outFrames, int block,
                         bool reverse = false) {
    StretchRun run;
    // Scratch size follows the wrapper's inputFrames, which grows with the block size, so a
    // wrapper made for smaller blocks must not be paired with a larger block here.
    std::vector<float> l(block), r(block), scratch((ts.inputFrames + 8) * 2);
    // Lives outside the loop because each request is built anew; this is what lets one block
    // continue where the last one ended.
    int32_t counter = 0;
    for (int done = 0; done < outFrames; done += block) {
        CAudioReadRequest q;
        q.mode = 2, q.count = block, q.left = l.data(), q.right = r.data(), q.ratio = ratio, q.step = pitch;
        q.scratch = scratch.data(), q.counter = &counter, q.stretch = &ts;
        q.reverse = reverse ? 1 : 0, q.regionStart = 0, q.regionLength = f.frameCount;
        f.read(q);
        run.left.insert(run.left.end(), l.begin(), l.end());
        run.right.insert(run.right.end(), r.begin(), r.end());
        run.counterAfter.push_back(counter);
    }
    run.consumed = counter;
    return run;
}

std::unique_ptr<CAudioFile> toneFile(double freq, int frames, int channels = 1) {
    std::vector<int> t = tone16(freq, 44100, frames), s;
    for (int v : t)
        for (int c = 0; c < channels; ++c) s.push_back(v);
    // The WAV bytes must outlast this function for the returned file, so they sit in four static
    // slots used in turn. A fifth call overwrites the first slot, so no more than four such files
    // should be in use at once.
    static Bytes keep[4];
    static int next = 0;
    Bytes& b = keep[next++ % 4];
    b = wav16(channels, 44100, s);
    std::unique_ptr<CAudioFile> f(new CAudioFile());
    f->openFromMemory(b.data(), static_cast<int64_t>(b.size()));
    return f;
}

// A stretched 440 Hz tone keeps its pitch, and the input it eats matches
// the asked ratio; with a pitch factor the frequency moves, the length not.
TEST(TimeStretchRead, KeepsPitchAndTakesTheAskedLength) {
    // Ten seconds leave enough input for the hungriest case: at ratio 0.5, four seconds of output
    // eat about eight.
    std::unique_ptr<CAudioFile> f = toneFile(440, 44100 * 10, 2);
    // The ratio is output length over input length, so 1.5 makes the sound longer. Pitch
    // multiplies the frequency: 1.5 turns 440 Hz into 660, and 0.75 into 330.
    struct Case { float ratio, pitch; } cases[] = {{1.5f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.5f}, {2.0f, 0.75f}};
    for (const Case& c : cases) {
        CTimeStretch ts(44100, 512);
        ASSERT_TRUE(ts.acquire());
        const int out = 44100 * 4, block = 512;
        StretchRun run = playStretched(*f, ts, c.ratio, c.pitch, out, block);
        // Past the start-up, input is taken at output / ratio: 3 s of output
        // eat 3 s / ratio of the file, give or take one of SoundTouch's sequences.
        int firstBlock = 44100 / block, lastBlock = static_cast<int>(run.counterAfter.size()) - 1;
        // Counts from block 86 to block 344, which is 258 blocks or 132096 frames. At ratio 1.5
        // about 88064 source frames should be eaten, within some 1321.
        double outputs = static_cast<double>(lastBlock - firstBlock) * block;
        double eaten = run.counterAfter[lastBlock] - run.counterAfter[firstBlock];
        EXPECT_NEAR(eaten / outputs, 1.0 / c.ratio, 0.015 / c.ratio) << c.ratio << " " << c.pitch;
        // Past the start-up: the tone's frequency and level.
        const int from = 11025, n = out - from;
        EXPECT_NEAR(measureFrequency(run.left.data() + from, n, 44100), 440 * c.pitch, 440 * c.pitch * 0.005)
            << c.ratio << " " << c.pitch;
        EXPECT_NEAR(measureFrequency(run.right.data() + from, n, 44100), 440 * c.pitch, 440 * c.pitch * 0.005);
        // A sine of amplitude 0.5 has an RMS of about 0.354.
        EXPECT_NEAR(rms(run.left.data() + from, n), 0.5 / std::sqrt(2.0), 0.05) << c.ratio << " " << c.pitch;
        // No block is left short: every window past the start-up sounds.
        double quietest = 1;
        // Each window is one block long, about five cycles of 440 Hz, so a gap inside a single
        // block pulls its level down where the overall RMS would hide it.
        for (int at = from; at + block <= out; at += block) quietest = std::min(quietest, rms(run.left.data() + at, block));
        EXPECT_GT(quietest, 0.3) << c.ratio << " " << c.pitch;
    }
}

TEST(TimeStretchRead, ReverseFeedsTheKitBackwards) {
    // A rising glide read backwards must fall: compare frequencies early and late.
    const int frames = 44100 * 2;
    std::vector<int> s(frames);
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        double freq = 300 + 300.0 * i / frames;
        // Phase is summed step by step because the frequency changes; multiplying the current
        // frequency by the time would make the glide rise too fast.
        phase += 2 * 3.14159265358979 * freq / 44100;
        s[i] = static_cast<int>(16000 * std::sin(phase));
    }
    Bytes b = wav16(1, 44100, s);
    CAudioFile f;
    ASSERT_TRUE(f.openFromMemory(b.data(), static_cast<int64_t>(b.size())));
    CTimeStretch ts(44100, 512);
    ASSERT_TRUE(ts.acquire());
    StretchRun run = playStretched(f, ts, 1.0f, 1.0f, 44100, 512, true);
    // With two seconds gliding from 300 to 600 Hz and played from the end, the middle of this
    // window lies near 566 Hz and that of the later one near 457 Hz, before any delay of the kit.
    double early = measureFrequency(run.left.data() + 8000, 4000, 44100);
    double late = measureFrequency(run.left.data() + 40000, 4000, 44100);
    EXPECT_GT(early, 560);
    EXPECT_LT(late, early - 100);
}

// Stands in for a kit that breaks while processing: it dirties the first output sample and reports
// an error, so silence in the test means the reader discarded what the kit wrote. It also records
// the calls and the ratio it receives.
class FailingKit : public CStretchKit {
public:
    void configure(float) override {}
    void prepare() override { ++prepared; }
    void setStretchRatio(float ratio, float& pitch) override { lastRatio = ratio; }
    int inputFramesNeeded(int outputFrames) override { return outputFrames; }
    int process(float* const*, int, float* const outputs[2]) override {
        outputs[0][0] = outputs[1][0] = 9;
        return -1;
    }
    int prepared = 0;
    float lastRatio = 0;
};

TEST(TimeStretchRead, WithoutAWorkingKitItIsSilent) {
    std::unique_ptr<CAudioFile> f = toneFile(440, 44100);
    float l[64], r[64], scratch[4096];
    int32_t counter = 0;
    CAudioReadRequest q;
    q.mode = 2, q.count = 64, q.left = l, q.right = r, q.ratio = 50, q.step = 1, q.scratch = scratch, q.counter = &counter;
    // Filled with ones so that a read which leaves the buffer alone cannot pass for silence.
    std::fill(l, l + 64, 1.0f);
    f->read(q);  // no wrapper at all
    for (int i = 0; i < 64; ++i) ASSERT_EQ(l[i] + r[i], 0.0f);

    CTimeStretch ts(44100, 64);
    // The wrapper's own kit is destroyed before its pointer is replaced, otherwise it would leak.
    destroyStretchKit(ts.kit);
    FailingKit* kit = new FailingKit();
    ts.kit = kit;
    ASSERT_TRUE(ts.acquire());
    // Lending a wrapper prepares its kit, so a voice does not start with what the last one left.
    EXPECT_EQ(kit->prepared, 1);
    q.stretch = &ts;
    f->read(q);
    EXPECT_EQ(kit->lastRatio, 10.0f) << "the ratio is clamped to 0.1 .. 10";
    // The source position moves on by the 64 frames the kit asked for even though process failed.
    EXPECT_EQ(counter, 64);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(l[i] + r[i], 0.0f);
    q.ratio = 0.01f;
    f->read(q);
    EXPECT_FLOAT_EQ(kit->lastRatio, 0.1f);
}

TEST(TimeStretchPool, EightWrappersLentOneAtATime) {
    CTimeStretchPool pool;
    EXPECT_EQ(pool.acquire(), nullptr) << "no pool before the first rebuild";
    pool.rebuild(44100, 512);
    std::vector<CTimeStretch*> taken;
    for (int i = 0; i < CTimeStretchPool::kSize; ++i) {
        CTimeStretch* t = pool.acquire();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t, pool.at(i)) << "the first free one";
        // For 512-frame blocks this is 17400. The first part, 5120, is what one block eats at the
        // lowest ratio of 0.1.
        EXPECT_EQ(t->inputFrames, 10 * 512 + 12280);
        taken.push_back(t);
    }
    EXPECT_EQ(pool.acquire(), nullptr) << "a ninth stretched voice plays nothing";
    taken[3]->release();
    // Slot 3 is the one free wrapper, so it must come back.
    EXPECT_EQ(pool.acquire(), taken[3]);
    // All eight are still lent at this point, and rebuild does not wait for them; pointers from
    // the earlier build must not be used afterwards.
    pool.rebuild(48000, 256);  // a new block size: all free again
    EXPECT_NE(pool.acquire(), nullptr);
}

TEST(TimeStretchKit, RefusesMoreThanTwoChannels) {
    // Starts as a non-null junk value to show that a failed create sets the pointer to null
    // itself.
    CStretchKit* kit = reinterpret_cast<CStretchKit*>(1);
    EXPECT_NE(createStretchKit(&kit, 512, 3, 44100, 0), 0);
    EXPECT_EQ(kit, nullptr);
    EXPECT_EQ(createStretchKit(&kit, 512, 2, 44100, 0), 0);
    ASSERT_NE(kit, nullptr);
    destroyStretchKit(kit);
    // A wrapper whose kit failed is never lent.
    CTimeStretch broken(44100, 0);
    // A block size of 0 makes the kit's creation fail, which leaves the wrapper without one.
    EXPECT_EQ(broken.kit, nullptr);
    EXPECT_FALSE(broken.acquire());
}

}  // namespace
