// The preview player against sounds written for it and a block loop as the
// project root runs it: rates, volume, the beat delay, stops, restarts and
// the info lines; render allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "largest_allocation.h"
#include "preview_clip_fixture.h"
#include "preview_fixture.h"
#include "preview_gated_loop.h"
#include "setup/preview/preview_rules.h"

using namespace previewtest;

#ifdef TONAVOQ_TEST_HEAP
extern std::atomic<long> testHeapAllocations;
#endif

namespace {

// The index of the first sample whose magnitude exceeds the level, or -1.
int firstSounding(const std::vector<float>& v, float level = 1e-6f) {
    for (size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) > level) return static_cast<int>(i);
    return -1;
}

// Blocks of the given size until the player stops (at most `most` frames).
std::vector<float> playOut(PreviewRig& rig, int frames, double songTicks = -1.0, int most = 1 << 22) {
    std::vector<float> all;
    while (rig.player->isPlaying() && static_cast<int>(all.size()) < most) {
        std::vector<float> b = rig.block(frames, songTicks);
        all.insert(all.end(), b.begin(), b.end());
        if (songTicks >= 0) songTicks += rig.root->samplesToTicks(frames);
    }
    return all;
}

}  // namespace

TEST(PreviewPlayer, AFileAtHalfTheRatePlaysWithStepOneHalfAtItsPitch) {
    PreviewRig rig;
    const std::string dir = testTempDir();
    // A ramp at 22050 Hz: at 44100 Hz each output frame is half a source frame on.
    const std::string path = monoWav(dir + "ramp.wav", 22050, 400, [](int i) { return i / 1000.0f; });
    ASSERT_TRUE(rig.start(path));
    std::vector<float> out = playOut(rig, 256);
    // 400 source frames are 800 output frames, in blocks of 256.
    ASSERT_EQ(out.size(), 1024u);
    for (int i = 2; i < 780; ++i) EXPECT_NEAR(out[static_cast<size_t>(i)], 0.36f * (i * 0.5f) / 1000.0f, 1e-5f) << i;
    for (size_t i = 800; i < out.size(); ++i) EXPECT_EQ(out[i], 0.0f) << i;
    EXPECT_FALSE(rig.player->isPlaying());
}

TEST(PreviewPlayer, AtVolumeSixTenthsAFullScaleSampleAddsThirtySixHundredths) {
    PreviewRig rig;
    const std::string path = monoWav(testTempDir() + "full.wav", 44100, 5000, [](int) { return 1.0f; });
    ASSERT_TRUE(rig.start(path));
    EXPECT_FLOAT_EQ(static_cast<float>(rig.player->volume), 0.6f);
    std::vector<float> right;
    std::vector<float> left = rig.block(512, -1.0, 0.25f, &right);
    for (int i = 0; i < 512; ++i) {
        ASSERT_NEAR(left[static_cast<size_t>(i)], 0.25f + 0.36f, 1e-6f) << i;
        ASSERT_NEAR(right[static_cast<size_t>(i)], 0.25f + 0.36f, 1e-6f) << i;
    }
    rig.player->volume = 1.0f;
    left = rig.block(64, -1.0, 0.0f);
    EXPECT_NEAR(left[10], 1.0f, 1e-6f);  // no clipping here: the Audio Out clips
}

TEST(PreviewPlayer, RenderAllocatesNothing) {
    PreviewRig rig;
    const std::string path = monoWav(testTempDir() + "slow.wav", 11025, 44100, [](int i) { return (i % 100) / 100.0f; });
    ASSERT_TRUE(rig.start(path));
    std::vector<float> l(1024), r(1024);
#ifdef TONAVOQ_TEST_HEAP
    testHeapAllocations.store(0);
    testHeapCounting.store(true);
#endif
    for (int b = 0; b < 40; ++b)
        rig.player->render(l.data(), r.data(), rig.workL.data(), rig.workR.data(), 1024, b * 500.0);
#ifdef TONAVOQ_TEST_HEAP
    testHeapCounting.store(false);
    EXPECT_EQ(testHeapAllocations.load(), 0);
#endif
    EXPECT_GT(firstSounding(l), -1);
}

TEST(PreviewPlayer, AskingForTheLoadedFileRestartsItAtOnceWithoutLoading) {
    PreviewRig rig;
    const std::string path = monoWav(testTempDir() + "ramp.wav", 44100, 20000, [](int i) { return i / 20000.0f; });
    ASSERT_TRUE(rig.start(path));
    rig.block(4096);
    std::vector<float> b = rig.block(256);
    EXPECT_GT(b[0], 0.36f * 0.15f);
    const size_t infoChanges = rig.infoSeen.size();
    rig.player->setFile(CStr(path.c_str()));
    rig.player->poll();  // stops the running preview
    EXPECT_EQ(firstSounding(rig.block(256)), -1);
    rig.player->poll();  // takes the path up: the same sound, from its start
    EXPECT_EQ(rig.infoSeen.size(), infoChanges);
    EXPECT_FALSE(rig.player->getLoader()->isBusy());
    b = rig.block(256);
    EXPECT_NEAR(b[0], 0.0f, 1e-6f);
    EXPECT_NEAR(b[100], 0.36f * 100 / 20000.0f, 1e-6f);
}

TEST(PreviewPlayer, AfterAnotherFileIsAskedForTheNextBlockHasNothingOfTheFirst) {
    PreviewRig rig;
    const std::string dir = testTempDir();
    const std::string a = monoWav(dir + "a.wav", 44100, 44100, [](int) { return 0.5f; });
    const std::string b = monoWav(dir + "b.wav", 44100, 44100, [](int) { return -0.25f; });
    ASSERT_TRUE(rig.start(a));
    EXPECT_NEAR(rig.block(256)[0], 0.18f, 1e-6f);
    rig.player->setFile(CStr(b.c_str()));
    rig.player->poll();
    EXPECT_EQ(firstSounding(rig.block(256)), -1);
    std::vector<float> waited;
    ASSERT_TRUE(rig.start(b, &waited));
    EXPECT_EQ(firstSounding(waited), -1);  // nothing of a while b loads
    EXPECT_NEAR(rig.block(256)[0], -0.09f, 1e-6f);
    EXPECT_EQ(rig.info(), "b.wav|44100Hz 32bit Mono ");
}

TEST(PreviewPlayer, InfoOfA24BitMonoWavIsItsNameAndFormat) {
    PreviewRig rig;
    const std::string path = testDataPath("audio/pcm24_mono_odd.wav");
    rig.player->setFile(CStr(path.c_str()));
    rig.player->poll();
    EXPECT_EQ(rig.info(), "Loading...");
    ASSERT_TRUE(rig.start(path));
    ASSERT_EQ(rig.player->info.count(), 2);
    EXPECT_STREQ(rig.player->info.getAt(0).text(), "pcm24_mono_odd.wav");
    EXPECT_STREQ(rig.player->info.getAt(1).text(), "44100Hz 24bit Mono ");
}

TEST(PreviewPlayer, AReleaseBeforeThePollTookTheFileUpDropsIt) {
    PreviewRig rig;
    const std::string path = monoWav(testTempDir() + "a.wav", 44100, 1000, [](int) { return 0.5f; });
    rig.player->setFile(CStr(path.c_str()));
    rig.player->stop();
    rig.player->poll();
    EXPECT_FALSE(rig.player->isPlaying());
    EXPECT_TRUE(rig.infoSeen.empty());
    // A path that does not exist is ignored.
    rig.player->setFile(CStr((testTempDir() + "none.wav").c_str()));
    rig.player->poll();
    EXPECT_FALSE(rig.player->isPlaying());
}

TEST(PreviewPlayer, AFileThatVanishedIsAskedForOnceAndTheInfoSaysItFailed) {
    PreviewRig rig;
    const std::string dir = testTempDir();
    const std::string path = monoWav(dir + "gone.wav", 44100, 1000, [](int) { return 0.5f; });
    rig.player->setFile(CStr(path.c_str()));
    std::remove(path.c_str());
    ASSERT_TRUE(rig.start(path));
    EXPECT_EQ(rig.info(), "gone.wav|Could not load");
    const size_t changes = rig.infoSeen.size();
    for (int i = 0; i < 20; ++i) {
        rig.player->poll();
        EXPECT_FALSE(rig.player->getLoader()->isBusy());
        rig.block(64);
    }
    EXPECT_EQ(rig.infoSeen.size(), changes);
    // A file that is no audio file fails the same way.
    const std::string junk = dir + "junk.wav";
    writeBytes(junk, std::vector<uint8_t>(100, 7));
    ASSERT_TRUE(rig.start(junk));
    EXPECT_EQ(rig.info(), "junk.wav|Could not load");
    rig.player->stop();
    rig.block(64);
    EXPECT_FALSE(rig.player->isPlaying());
}

TEST(PreviewPlayer, ALongFileKeepsItsFirstTenMinutesAndADamagedOneAsksForNoMoreThanItHolds) {
    const std::string dir = testTempDir();
    // 11 minutes at 1000 Hz.
    const std::string path = monoWav(dir + "long.wav", 1000, 660000, [](int i) { return (i % 7) / 7.0f; });
    int32_t delay = 5;
    std::unique_ptr<CAudioFile> sound(loadPreviewSound(CStr(path.c_str()), CPreviewFormat(), nullptr, &delay));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->frameCount, 600000);
    EXPECT_EQ(sound->streamed, 0);
    EXPECT_EQ(delay, 0);

    // A header that claims two gigabytes of data in a file of a few bytes.
    std::vector<uint8_t> b;
    const std::vector<float> few = {0.5f, 0.5f, 0.5f};
    floatWav(dir + "claims.wav", 44100, 1, few);
    FILE* f = std::fopen((dir + "claims.wav").c_str(), "r+b");
    ASSERT_TRUE(f);
    std::fseek(f, 40, SEEK_SET);
    const uint8_t huge[4] = {0xF0, 0xFF, 0xFF, 0x7F};
    std::fwrite(huge, 1, 4, f);
    std::fclose(f);
    LargestAllocation watch;
    std::unique_ptr<CAudioFile> claims(loadPreviewSound(CStr((dir + "claims.wav").c_str()), CPreviewFormat(), nullptr, &delay));
    watch.stop();
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->frameCount, 3);
    // The file's 12 bytes of samples, and the 64 KB read buffers every audio file has.
    if (watch.largest() >= 0) {
        EXPECT_LE(watch.largest(), 64 * 1024);
    }
}

TEST(PreviewPlayer, AFileThatArrivesAfterAnotherWasChosenSoundsUntilTheChosenOneReplacesIt) {
    GatedRexRig gated;
    PreviewRig& rig = gated.rig;
    const std::string dir = testTempDir();
    const std::string a = gatedRexFile(dir + "a.rx2", 100000, 0.5f);
    const std::string b = gatedRexFile(dir + "b.rx2", 100000, -0.25f);
    // 16-bit frames: 0.5 and -0.25 within a step.
    const float aLevel = 0.18f, bLevel = -0.09f;

    rig.player->setFile(CStr(a.c_str()));
    rig.player->poll();
    ASSERT_TRUE(gatedRexSettle(rig, 1));  // a loads
    rig.player->setFile(CStr(b.c_str()));
    rig.player->poll();  // stops the wait for a
    EXPECT_EQ(firstSounding(rig.block(64)), -1);
    rig.player->poll();  // takes b up; the loader is still busy with a
    EXPECT_EQ(rig.player->getPath(), b.c_str());
    EXPECT_TRUE(rig.player->isPlaying());
    EXPECT_EQ(firstSounding(rig.block(64)), -1);

    gatedRexPermits.store(1);
    ASSERT_TRUE(gatedRexSettle(rig, 0));
    rig.player->poll();  // takes a, starts it and asks for b
    ASSERT_TRUE(rig.player->getSound());
    EXPECT_EQ(rig.player->getSound()->path, a.c_str());
    EXPECT_EQ(rig.info(), "Loading...");
    ASSERT_TRUE(gatedRexSettle(rig, 1));  // b loads
    for (int k = 0; k < 3; ++k) {
        const std::vector<float> out = rig.block(256);
        for (int i = 0; i < 256; ++i) ASSERT_NEAR(out[static_cast<size_t>(i)], aLevel, 1e-4f) << k << " " << i;
    }

    gatedRexPermits.store(1);
    ASSERT_TRUE(gatedRexSettle(rig, 0));
    rig.player->poll();  // b replaces a, from its start
    ASSERT_TRUE(rig.player->getSound());
    EXPECT_EQ(rig.player->getSound()->path, b.c_str());
    EXPECT_FALSE(rig.player->getLoader()->isBusy());
    const std::vector<float> out = rig.block(256);
    for (int i = 0; i < 256; ++i) ASSERT_NEAR(out[static_cast<size_t>(i)], bLevel, 1e-4f) << i;
    EXPECT_EQ(rig.info(), "b.rx2");
    rig.player->stop();
    rig.block(64);
}

// A loop that arrives after another file was chosen sounds; the chosen
// file's answer then decides: an audio file that cannot be opened replaces
// it with silence, while a vanished file or a clip without a part gives
// nothing to take and leaves the loop playing.
TEST(PreviewPlayer, TheChosenFileFailingAfterALateArrivalSilencesItOnlyWhenItCouldNotBeOpened) {
    const std::string dir = testTempDir();
    struct Case {
        const char* name;
        bool silent;
    };
    const Case cases[] = {{"unopened.wav", true}, {"vanished.wav", false}, {"partless.qvc", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatedRexRig gated;
        PreviewRig& rig = gated.rig;
        const std::string a = gatedRexFile(dir + "late.rx2", 100000, 0.5f);
        const std::string b = dir + c.name;
        if (std::string(c.name) == "partless.qvc")
            writeTestClip(b, 100, 0.5f, false);
        else
            writeBytes(b, std::vector<uint8_t>(100, 7));

        rig.player->setFile(CStr(a.c_str()));
        rig.player->poll();
        ASSERT_TRUE(gatedRexSettle(rig, 1));  // the loop loads
        rig.player->setFile(CStr(b.c_str()));
        rig.player->poll();  // stops the wait for the loop
        rig.block(64);
        rig.player->poll();  // takes b up
        ASSERT_EQ(rig.player->getPath(), b.c_str());
        if (std::string(c.name) == "vanished.wav") std::remove(b.c_str());

        gatedRexPermits.store(1);
        ASSERT_TRUE(gatedRexSettle(rig, 0));
        rig.player->poll();  // takes the loop, starts it and asks for b
        EXPECT_NEAR(rig.block(256)[100], 0.18f, 1e-4f);
        ASSERT_TRUE(gatedRexSettle(rig, 0));
        rig.player->poll();  // b's answer
        EXPECT_EQ(rig.info(), std::string(c.name) + "|Could not load");
        const size_t changes = rig.infoSeen.size();
        for (int k = 0; k < 20; ++k) {
            rig.player->poll();
            EXPECT_FALSE(rig.player->getLoader()->isBusy());  // asked once
            const std::vector<float> out = rig.block(256);
            if (c.silent)
                ASSERT_EQ(firstSounding(out), -1) << k;
            else
                ASSERT_NEAR(out[100], 0.18f, 1e-4f) << k;
        }
        EXPECT_EQ(rig.infoSeen.size(), changes);
        EXPECT_TRUE(rig.player->isPlaying());
        EXPECT_EQ(rig.player->getPath(), b.c_str());
        rig.player->stop();
        rig.block(64);
        EXPECT_FALSE(rig.player->isPlaying());
    }
}

// An audio file that cannot be opened, answered after the loop that was
// sounding had been chosen again (and restarted at once), is taken like any
// other answer: the loop falls silent and is loaded again, then sounds from
// its start.
TEST(PreviewPlayer, AnUnopenedFileAnsweredAfterTheSoundingOneWasChosenAgainReplacesIt) {
    GatedRexRig gated;
    PreviewRig& rig = gated.rig;
    const std::string dir = testTempDir();
    const std::string loop = gatedRexFile(dir + "again.rx2", 100000, 0.5f);
    const std::string junk = dir + "again.wav";
    writeBytes(junk, std::vector<uint8_t>(100, 7));

    rig.player->setFile(CStr(loop.c_str()));
    rig.player->poll();
    gatedRexPermits.store(1);
    ASSERT_TRUE(gatedRexSettle(rig, 0));
    rig.player->poll();
    EXPECT_NEAR(rig.block(256)[100], 0.18f, 1e-4f);

    rig.player->setFile(CStr(junk.c_str()));
    rig.player->poll();  // stops the loop
    rig.block(64);
    rig.player->poll();  // takes the junk up and asks for it
    rig.player->stop();
    rig.block(64);
    ASSERT_TRUE(gatedRexSettle(rig, 0));  // its answer waits
    rig.player->setFile(CStr(loop.c_str()));
    const size_t before = rig.infoSeen.size();
    rig.player->poll();  // the loop restarts at once; the junk's answer replaces it and the loop is asked for
    const std::vector<std::string> seen(rig.infoSeen.begin() + static_cast<long>(before), rig.infoSeen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"again.wav|Could not load", "Loading..."}));
    ASSERT_TRUE(gatedRexSettle(rig, 1));
    EXPECT_EQ(firstSounding(rig.block(256)), -1);
    EXPECT_TRUE(rig.player->isPlaying());

    gatedRexPermits.store(1);
    ASSERT_TRUE(gatedRexSettle(rig, 0));
    rig.player->poll();
    const std::vector<float> out = rig.block(256);
    EXPECT_NEAR(out[0], 0.18f, 1e-4f);
    EXPECT_EQ(rig.info(), "again.rx2");
    rig.player->stop();
    rig.block(64);
}
