// Loops through the test loop library: their layout at the project's tempo,
// the wait for the next beat while the song plays, and a missing library.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "preview_fixture.h"
#include "rex_test_api.h"
#include "setup/preview/preview_load.h"

using namespace previewtest;

namespace {

struct LoopRig : PreviewRig {
    CRexApi api = CRexApi();
    bool ok;
    LoopRig() : ok(openTestRex(&api)) {
        setTestRexInit(api, 1);
        player->getLoader()->rexApi = &api;
    }
    ~LoopRig() {
        // The loader goes before the library it may use.
        root.reset();
        closeTestRex(&api);
    }
};

// Frames of the output between the first and the last sounding one.
int soundingFrames(const std::vector<float>& v) {
    int n = 0;
    for (float x : v) n += std::fabs(x) > 1e-6f ? 1 : 0;
    return n;
}

int firstLoud(const std::vector<float>& v) {
    for (size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) > 1e-6f) return static_cast<int>(i);
    return -1;
}


}  // namespace

TEST(PreviewLoop, FourBeatsAt120InA90BpmProjectStartEvery29400Frames) {
    CRexApi api = CRexApi();
    ASSERT_TRUE(openTestRex(&api));
    setTestRexInit(api, 1);
    const std::string dir = testTempDir();
    // The library answers twice the length at every later ask: only the first answer counts.
    const std::string path = testLoop(dir + "beat.rx2", 2,
                                      {{0, 1000, 0.25f}, {15360, 70000, 0.5f}, {30720, 1000, -0.25f}, {46080, 1000, 0.125f}}, true);
    CPreviewFormat format;
    format.sampleRate = 44100.0f;
    format.tempo = 90.0f;
    int32_t delay = 0;
    std::unique_ptr<CAudioFile> sound(loadPreviewSound(CStr(path.c_str()), format, &api, &delay));
    closeTestRex(&api);
    ASSERT_TRUE(sound);
    EXPECT_EQ(delay, -1);
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->bits, 16);
    // The second slice reaches furthest.
    EXPECT_EQ(sound->frameCount, 29400 + 70000);
    const int16_t* s = reinterpret_cast<const int16_t*>(sound->data);
    auto at = [&](int frame) { return s[frame * 2]; };
    EXPECT_EQ(at(0), 8191);
    EXPECT_EQ(at(999), 8191);
    EXPECT_EQ(at(1000), 0);
    EXPECT_EQ(at(29399), 0);
    EXPECT_EQ(at(29400), 16383);
    // The third slice starts inside the second and adds to it.
    EXPECT_EQ(at(58800), 8191);
    EXPECT_EQ(s[58800 * 2 + 1], -8191);  // the library's right side is the left one negated
    EXPECT_EQ(at(59800), 16383);
    EXPECT_EQ(at(88200), 16383 + 4095);
    EXPECT_EQ(at(89200), 16383);
    EXPECT_EQ(at(99399), 16383);
}

TEST(PreviewLoop, AMissingLibraryGivesAnEmptySoundThatEndsAtOnce) {
    PreviewRig rig;  // the program's own library: not in the test's folder
    const std::string path = testLoop(testTempDir() + "loop.rx2", 1, {{0, 100, 0.5f}});
    ASSERT_TRUE(rig.start(path));
    ASSERT_TRUE(rig.player->getSound());
    EXPECT_EQ(rig.player->getSound()->frameCount, 0);
    EXPECT_EQ(rig.info(), "loop.rx2");
    EXPECT_TRUE(rig.player->isPlaying());
    EXPECT_EQ(firstLoud(rig.block(256)), -1);
    EXPECT_FALSE(rig.player->isPlaying());
}

TEST(PreviewLoop, WithTheSongAtTick1000ALoopStartsAfter920TicksAndOnABeatAfterAWholeOne) {
    struct Case {
        double tick;
        int delay;
    };
    // 44.1 kHz at 120 BPM: 22.96875 frames a tick.
    const Case cases[] = {{1000.0, 21131}, {960.0, 22050}, {0.0, 22050}, {3839.0, 22}};
    for (const Case& c : cases) {
        LoopRig rig;
        ASSERT_TRUE(rig.ok);
        const std::string path = testLoop(testTempDir() + "loop.rx2", 1, {{0, 3000, 0.5f}});
        ASSERT_TRUE(rig.start(path));
        std::vector<float> out;
        double tick = c.tick;
        while (rig.player->isPlaying() && out.size() < 100000) {
            std::vector<float> b = rig.block(256, tick);
            out.insert(out.end(), b.begin(), b.end());
            tick += rig.root->samplesToTicks(256);
        }
        EXPECT_EQ(firstLoud(out), c.delay) << c.tick;
        EXPECT_EQ(soundingFrames(out), 3000) << c.tick;
    }
}

TEST(PreviewLoop, WithTheSongStoppedALoopStartsAtOnceAndStartingTheSongHoldsItToTheNextBeat) {
    LoopRig rig;
    ASSERT_TRUE(rig.ok);
    const std::string path = testLoop(testTempDir() + "loop.rx2", 1, {{0, 10000, 0.5f}});
    ASSERT_TRUE(rig.start(path));
    std::vector<float> out = rig.block(1024);  // song stopped
    EXPECT_EQ(firstLoud(out), 0);
    // The song starts at tick 100: silence until tick 960, then the rest of the loop.
    double tick = 100.0;
    std::vector<float> later;
    while (rig.player->isPlaying() && later.size() < 100000) {
        std::vector<float> b = rig.block(1024, tick);
        later.insert(later.end(), b.begin(), b.end());
        tick += rig.root->samplesToTicks(1024);
    }
    const int wait = static_cast<int>(rig.root->ticksToSamples(860.0));
    EXPECT_EQ(firstLoud(later), wait);
    EXPECT_EQ(soundingFrames(out) + soundingFrames(later), 10000);
    // A stop ends a loop at the next block.
    ASSERT_TRUE(rig.start(path));
    EXPECT_GT(soundingFrames(rig.block(256)), 0);
    rig.player->stop();
    EXPECT_EQ(soundingFrames(rig.block(256)), 0);
    EXPECT_FALSE(rig.player->isPlaying());
}
