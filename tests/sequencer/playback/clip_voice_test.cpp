// Clip voices measured sample by sample: audio comes out identical to its
// file at gain 1, gains apply squared, fades change in steps of at most 32
// samples, the region's end fades out through the 0.999 tail, and slots
// are never more than 64.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/channel.h"
#include "engine/time_stretch.h"
#include "song_fixture.h"

using namespace seqtest;

namespace {

std::vector<int16_t> ramp(int n, int from = 100) {
    std::vector<int16_t> v(n);
    for (int i = 0; i < n; i++) v[i] = static_cast<int16_t>(from + 37 * i);
    return v;
}

struct ClipVoices : ::testing::Test {
    Song song{64, 1920.0f};
    CTrack* track = nullptr;
    CChannel* ch = nullptr;
    std::vector<float> left, right;
    void SetUp() override {
        track = song.addTrack(kTrackAudio);
        ch = track->firstOutputChannel();
        song.root->loopOn = 0;
    }
    // Runs blocks and keeps what the track's channel held after each (its
    // strip is at unity: volume 1, pan 0).
    void run(int blocks) {
        for (int b = 0; b < blocks; b++) {
            song.block();
            for (int i = 0; i < song.frames; i++) {
                left.push_back(ch->bufferL[i]);
                right.push_back(ch->bufferR[i]);
            }
        }
    }
    CLane* lane() { return song.lane(track); }
};

}  // namespace

TEST_F(ClipVoices, StepIsThePitchFactorTimesTheRateRatio) {
    struct Case {
        int32_t semitones;
        float fine;
        int fileRate;
        double want;
    } cases[] = {
        {0, 0.0f, 1920, 1.0},  {12, 0.0f, 1920, 2.0},   {-12, 0.0f, 1920, 0.5},
        {0, 0.0f, 960, 0.5},   {0, 0.0f, 3840, 2.0},    {7, 0.5f, 2880, std::pow(2.0, 7.5 / 12.0) * 1.5},
    };
    for (const Case& c : cases) {
        CAudioFile* f = memoryFile(ramp(1000), c.fileRate);
        CClipVoice* v = lane()->startVoice(nullptr, nullptr, f, 0, 999, 0, 0, c.semitones, c.fine, 960, 0.0, nullptr, 0);
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR(v->step, c.want, 1e-9) << c.semitones << " " << c.fine << " " << c.fileRate;
        lane()->advanceVoices(0, true);
        delete f;
    }
}

TEST_F(ClipVoices, AudioPlaysIdenticalToItsFileThenFadesThroughTheTail) {
    std::vector<int16_t> samples = ramp(300);
    CAudioEvent* e = song.clip(track, 100, memoryFile(samples, 1920), 300);
    e->regionStart = 20;
    e->regionEnd = 219;
    song.play();
    run(80);
    for (int i = 0; i < 100; i++) ASSERT_EQ(left[i], 0.0f) << i;
    for (int i = 0; i < 200; i++) {
        const float want = samples[20 + i] / 32768.0f;
        ASSERT_EQ(left[100 + i], want) << i;
        ASSERT_EQ(right[100 + i], want) << i;
    }
    // The tail: the last value, then 0.999 smaller at every sample, for
    // 4096 samples.
    float tail = samples[219] / 32768.0f;
    for (int k = 0; k < 4096; k++) {
        ASSERT_FLOAT_EQ(left[300 + k], tail) << k;
        tail *= 0.999f;
    }
    EXPECT_EQ(left[300 + 4096], 0.0f);
    EXPECT_EQ(lane()->playingVoices(), 0);
}

TEST_F(ClipVoices, GainAppliesSquared) {
    CAudioEvent* e = song.clip(track, 0, memoryFile(std::vector<int16_t>(200, 16384), 1920), 200);
    e->gain = 0.5f;
    song.play();
    run(2);
    EXPECT_FLOAT_EQ(left[10], 0.25f * 0.5f);
}

TEST_F(ClipVoices, FadesChangeTheGainInStepsOfAtMost32Samples) {
    // 441 samples of fade each way (ms at 44.1 kHz whatever the rate).
    CAudioEvent* e = song.clip(track, 0, memoryFile(std::vector<int16_t>(2000, 16384), 1920), 2000);
    e->fadeIn = 10.0f;
    e->fadeOut = 10.0f;
    song.play();
    run(40);
    const float full = 0.5f;
    EXPECT_EQ(left[0], 0.0f);
    int run = 1, longest = 0;
    for (int i = 1; i < 441; i++) {
        ASSERT_GE(left[i], left[i - 1]);
        run = left[i] == left[i - 1] ? run + 1 : 1;
        longest = run > longest ? run : longest;
    }
    EXPECT_LE(longest, 32);
    EXPECT_EQ(left[600], full);
    // The fade out ends at the region's end: falling in steps to nearly 0.
    run = 1, longest = 0;
    for (int i = 2000 - 441 + 1; i < 2000; i++) {
        ASSERT_LE(left[i], left[i - 1]) << i;
        run = left[i] == left[i - 1] ? run + 1 : 1;
        longest = run > longest ? run : longest;
    }
    EXPECT_LE(longest, 32);
    EXPECT_LT(left[1999], 0.1f * full);
}

TEST_F(ClipVoices, SlotsAreSixtyFourAndKeysReplaceTheirVoice) {
    CAudioFile* f = memoryFile(ramp(100), 1920);
    song.files.push_back(std::unique_ptr<CAudioFile>(f));
    auto start = [&](uint8_t key) {
        return lane()->startVoice(nullptr, nullptr, f, 0, 99, 0, 0, 0, 0.0f, 960, 0.0, nullptr, key);
    };
    CClipVoice* a = start(7);
    CClipVoice* b = start(7);
    EXPECT_EQ(a, b);  // the same key takes the playing voice's slot
    EXPECT_EQ(lane()->playingVoices(), 1);
    for (int i = 1; i < kClipVoices; i++) ASSERT_NE(start(0), nullptr) << i;
    EXPECT_EQ(lane()->playingVoices(), kClipVoices);
    EXPECT_EQ(start(0), nullptr);
    EXPECT_EQ(start(3), nullptr);  // no voice of that key and no free slot
    EXPECT_NE(start(7), nullptr);  // its own key's slot still takes it
}

TEST_F(ClipVoices, TheTracksTakeFileIsNeverPlayed) {
    CAudioFile* f = memoryFile(ramp(100), 1920);
    track->takeFile = f;
    EXPECT_EQ(lane()->startVoice(nullptr, nullptr, f, 0, 99, 0, 0, 0, 0.0f, 960, 0.0, nullptr, 0), nullptr);
}

TEST_F(ClipVoices, RegionsOutsideTheFileAreBounded) {
    CAudioFile* f = memoryFile(ramp(100), 1920);
    song.files.push_back(std::unique_ptr<CAudioFile>(f));
    CClipVoice* v = lane()->startVoice(nullptr, nullptr, f, -50, 5000, 0, 0, 0, 0.0f, 960, 0.0, nullptr, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->regionBegin, 0);
    EXPECT_EQ(v->regionEnd, 99);
    // A begin past the end is an empty region: no voice.
    EXPECT_EQ(lane()->startVoice(nullptr, nullptr, f, 60, 40, 0, 0, 0, 0.0f, 960, 0.0, nullptr, 0), nullptr);
}

// A clip whose file did not open (a project's missing file, or a Replace
// with a file that is not audio) plays silence, whatever its region: the
// region 0 to -1 its last frame of none gives, or one a project stored.
TEST_F(ClipVoices, AClipOfAFileThatDidNotOpenPlaysSilence) {
    for (int32_t end : {-1, 99, 5000}) {
        SCOPED_TRACE(end);
        CTrack* t = song.addTrack(kTrackAudio);
        CChannel* out = t->firstOutputChannel();
        CAudioFile* f = new CAudioFile;
        f->streamed = 1;
        EXPECT_FALSE(f->open(CStr("no such folder/none.wav")));
        CAudioEvent* e = song.clip(t, 0, f, 300);
        e->regionEnd = end;
        song.seq->setPosition(0);
        song.play();
        for (int b = 0; b < 8; b++) {
            song.block();
            for (int i = 0; i < song.frames; i++) ASSERT_EQ(out->bufferL[i], 0.0f) << b << " " << i;
        }
        EXPECT_EQ(song.lane(t)->playingVoices(), 0);
        song.root->stop();
    }
}

TEST_F(ClipVoices, ASeekIntoAClipStartsItPartWayWithItsFadeAdvanced) {
    CAudioEvent* e = song.clip(track, 0, memoryFile(ramp(3000), 1920), 3000);
    e->fadeIn = 100.0f;  // 4410 samples
    song.seq->setPosition(1000);
    song.play();
    run(1);
    ASSERT_EQ(lane()->playingVoices(), 1);
    const CClipVoice* v = nullptr;
    for (const CClipVoice& c : lane()->voices)
        if (c.state == kClipPlaying) v = &c;
    EXPECT_EQ(v->fadeInCounter, 1000 + 64);
    EXPECT_EQ(v->position, 1000.0 + 64);
}

TEST_F(ClipVoices, ARepitchedClipFollowsTheTempo) {
    CAudioEvent* e = song.clip(track, 0, memoryFile(ramp(1921), 1920), 1920);
    e->stretchMode = kStretchRepitch;
    e->length = 1920;  // the whole file over 1920 ticks
    song.play();
    run(1);
    const CClipVoice* v = &lane()->voices[0];
    ASSERT_EQ(v->state, kClipPlaying);
    EXPECT_NEAR(v->step, 1.0, 1e-9);
    song.root->setTempo(240.0f);
    run(1);
    EXPECT_NEAR(v->step, 2.0, 1e-9);
}

// The object bar writes a playing clip's transpose and fine tune: the clip
// sounds at the new pitch from the next block on, in Normal and Stretch
// mode; a re-pitched clip's step follows the tempo alone.
TEST(PlayingClipPitch, FollowsItsEventsTransposeAndFineTuneAtTheNextBlock) {
    struct Case {
        int32_t mode;
        int32_t semitones;
        float fine;
        double want;
    } cases[] = {
        {kStretchNormal, 12, 0.0f, 2.0},
        {kStretchNormal, 0, -0.5f, std::pow(2.0, -0.5 / 12.0)},
        {kStretchNormal, -12, 0.25f, std::pow(2.0, -11.75 / 12.0)},
        {kStretchTime, 7, 0.0f, std::pow(2.0, 7.0 / 12.0)},
        {kStretchRepitch, 12, 0.0f, 1.0},
    };
    for (const Case& c : cases) {
        Song song{64, 1920.0f};
        song.root->loopOn = 0;
        CTrack* track = song.addTrack(kTrackAudio);
        CAudioEvent* e = song.clip(track, 0, memoryFile(ramp(3841), 1920), 3840);
        e->stretchMode = c.mode;
        e->length = 3840;  // Re-pitch and Stretch: the file's own speed at 120 BPM
        song.play();
        song.block();
        const CClipVoice* v = &song.lane(track)->voices[0];
        ASSERT_EQ(v->state, kClipPlaying) << c.mode;
        EXPECT_NEAR(v->step, 1.0, 1e-6) << c.mode;
        e->semitones = c.semitones;
        e->fine = c.fine;
        const double before = v->position;
        song.block();
        EXPECT_NEAR(v->step, c.want, 1e-6) << c.mode << " " << c.semitones << " " << c.fine;
        if (c.mode == kStretchNormal) EXPECT_NEAR(v->position - before, 64 * c.want, 1e-6) << c.semitones;
    }
}

// A cut clip plays out its last samples at the pitch it has: its event may
// leave the song before the voice's last block.
TEST_F(ClipVoices, ACutClipNoLongerReadsItsEvent) {
    CAudioEvent* e = song.clip(track, 0, memoryFile(ramp(3000), 1920), 3000);
    song.play();
    run(1);
    const CClipVoice* v = &lane()->voices[0];
    ASSERT_EQ(v->state, kClipPlaying);
    lane()->advanceVoices(40, false);
    e->semitones = 12;
    run(1);
    EXPECT_NEAR(v->step, 1.0, 1e-9);
}

TEST_F(ClipVoices, CuttingEndsAVoiceThatManySamplesFromNow) {
    CAudioFile* f = memoryFile(ramp(1000), 1920);
    song.files.push_back(std::unique_ptr<CAudioFile>(f));
    CClipVoice* v = lane()->startVoice(nullptr, nullptr, f, 0, 999, 0, 0, 12, 0.0f, 960, 0.0, nullptr, 0);
    v->position = 10.25;
    lane()->advanceVoices(20, false);
    EXPECT_EQ(v->regionEnd, 50);  // floor(10.25 + 20 x 2)
    // A voice that would begin only later is dropped.
    CClipVoice* w = lane()->startVoice(nullptr, nullptr, f, 0, 999, 0, 0, 0, 0.0f, 960, -100.0, nullptr, 0);
    EXPECT_EQ(w->delay, 100);
    lane()->advanceVoices(20, false);
    EXPECT_EQ(w->state, kClipFree);
}

// A time-stretched clip sounds at every block size: the read's work area
// holds the stretch wrapper's whole input, not only 16 frames per output
// frame of the block.
TEST(StretchedClipVoices, SoundAtEveryBlockSize) {
    for (int block : {64, 256, 512, 1024, 2048}) {
        Song song{block, 44100.0f};
        song.root->loopOn = 0;
        CTrack* track = song.addTrack(kTrackAudio);
        CChannel* ch = track->firstOutputChannel();
        // One second of a 441 Hz sine at half scale, stretched over 2400
        // ticks (1.25 s at 120 BPM).
        std::vector<int16_t> sine(44100);
        for (size_t i = 0; i < sine.size(); i++)
            sine[i] = static_cast<int16_t>(16384 * std::sin(2 * 3.14159265358979 * 441 * i / 44100.0));
        CAudioEvent* e = song.clip(track, 0, memoryFile(sine, 44100), 2400);
        e->stretchMode = kStretchTime;
        song.play();
        double sum = 0;
        int counted = 0;
        for (int done = 0; done < 44100; done += block) {
            song.block();
            if (done < 11025) continue;  // the kit's latency
            for (int i = 0; i < block; i++, counted++) sum += ch->bufferL[i] * ch->bufferL[i];
        }
        const double rms = std::sqrt(sum / counted);
        // Half scale sine: 0.354 RMS.
        EXPECT_GT(rms, 0.25) << "block " << block;
        EXPECT_LT(rms, 0.45) << "block " << block;
    }
}

// A block-size change (device restart, setup's Apply, a driver reset)
// replaces the stretch wrappers: a stretched voice that is sounding gives
// its wrapper back first and goes on with one of the new pool.
TEST(StretchedClipVoices, PlayOnThroughABlockSizeChange) {
    Song song{256, 44100.0f};
    song.root->loopOn = 0;
    CTrack* track = song.addTrack(kTrackAudio);
    CChannel* ch = track->firstOutputChannel();
    std::vector<int16_t> sine(4 * 44100);
    for (size_t i = 0; i < sine.size(); i++)
        sine[i] = static_cast<int16_t>(16384 * std::sin(2 * 3.14159265358979 * 441 * i / 44100.0));
    CAudioEvent* e = song.clip(track, 0, memoryFile(sine, 44100), 4 * 1920);
    e->stretchMode = kStretchTime;
    song.play();
    for (int done = 0; done < 22050; done += song.frames) song.block();
    auto inUse = [&] {
        int n = 0;
        for (int i = 0; i < CTimeStretchPool::kSize; i++) n += song.root->stretchPool.at(i)->inUse;
        return n;
    };
    EXPECT_EQ(inUse(), 1);
    {
        CProjectLock lock(song.root);
        song.root->setBlockSize(512);
    }
    song.frames = 512;
    double sum = 0;
    int counted = 0;
    for (int done = 0; done < 44100; done += song.frames) {
        song.block();
        if (done < 11025) continue;  // the new wrapper's latency
        for (int i = 0; i < song.frames; i++, counted++) sum += ch->bufferL[i] * ch->bufferL[i];
    }
    EXPECT_EQ(inUse(), 1);
    const double rms = std::sqrt(sum / counted);
    EXPECT_GT(rms, 0.25);
    EXPECT_LT(rms, 0.45);
}
