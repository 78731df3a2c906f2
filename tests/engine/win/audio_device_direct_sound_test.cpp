// CAudioDevice playing through DirectSound on ALSA's null device. The
// null device runs faster than real time: the tests count blocks and look
// at what reached the playback buffer, never at the pace.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <mutex>
#include <vector>

#include <windows.h>

#include "engine/audio_device.h"
#include "engine/win/direct_sound_output.h"

namespace {

// Each block is one value per channel, picked by the block's number.
const float kLeft[8] = {1.0f, -1.0f, 0.99999f, 0.5f, 1.5f, -1.5f, 0.25f, std::numeric_limits<float>::quiet_NaN()};
const int16_t kLeftPcm[8] = {32767, -32767, 32766, 16383, 32767, -32768, 8191, 0};

struct Played {
    int block;
    int frames;
    int half;
    int16_t left;
    int16_t right;
    bool uniform;
};

std::atomic<int> blocks{0};
std::mutex playedLock;
std::vector<Played> played;

int blockCallback(float**, float** outputs, int nInputs, int nOutputs, int frames, KelvadMidiEvent*, int) {
    if (nInputs != 0 || nOutputs != 2) return 0;
    int k = blocks.load();
    for (int i = 0; i < frames; ++i) {
        outputs[0][i] = kLeft[k % 8];
        outputs[1][i] = -0.5f;
    }
    ++blocks;
    return 0;
}

void probe(const int16_t* samples, int frames, int half) {
    Played p = {blocks.load() - 1, frames, half, samples[0], samples[1], true};
    for (int i = 0; i < frames; ++i)
        if (samples[2 * i] != p.left || samples[2 * i + 1] != p.right) p.uniform = false;
    std::lock_guard<std::mutex> guard(playedLock);
    played.push_back(p);
}

void waitForBlocks(int n) {
    for (int i = 0; i < 1000 && blocks.load() < n; ++i) Sleep(10);
}

class DirectSoundDevice : public ::testing::Test {
protected:
    void SetUp() override {
        blocks = 0;
        played.clear();
        setDirectSoundProbe(probe);
        device = new CAudioDevice(blockCallback, nullptr);
        device->setDriverType(kDriverTypeDirectSound);
        ASSERT_GE(device->deviceCount(), 1);
    }
    void TearDown() override {
        delete device;
        setDirectSoundProbe(nullptr);
    }
    std::vector<Played> playedSoFar() {
        std::lock_guard<std::mutex> guard(playedLock);
        return played;
    }
    CAudioDevice* device = nullptr;
};

TEST_F(DirectSoundDevice, NamesOutputsAfterTheDevice) {
    EXPECT_EQ(device->currentDevice, 0);
    CStr name = device->deviceName(0);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_STREQ(device->outputName(0).text(), (name + " 1").text());
    EXPECT_STREQ(device->outputName(1).text(), (name + " 2").text());
    EXPECT_TRUE(device->isOutputEnabled(0));
    EXPECT_TRUE(device->isOutputEnabled(1));
    EXPECT_FALSE(device->isOutputEnabled(2));
    EXPECT_FALSE(device->isOutputEnabled(-1));
    EXPECT_FALSE(device->isInputEnabled(0));
}

TEST_F(DirectSoundDevice, BlocksReachTheLoopingBufferAs16BitStereo) {
    device->blockFrames = 512;
    device->start(0);
    ASSERT_TRUE(device->running);
    EXPECT_EQ(device->inputCount, 0);
    EXPECT_EQ(device->outputCount, 2);
    waitForBlocks(24);
    device->stop();
    EXPECT_FALSE(device->running);
    EXPECT_EQ(device->outputCount, 0);
    EXPECT_EQ(device->outputBuffers[0], nullptr);
    std::vector<Played> p = playedSoFar();
    ASSERT_GE(p.size(), 24u);
    EXPECT_EQ(static_cast<int>(p.size()), blocks.load());  // every block reached the buffer
    // The half that has just played is filled: the two take turns. A loaded
    // machine may wake the thread after both halves played (then the same
    // half comes twice, as on a real card), so repeats are allowed, as long
    // as turns are most of the changes.
    size_t turns = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].block, static_cast<int>(i));
        EXPECT_EQ(p[i].frames, 512);
        EXPECT_TRUE(p[i].half == 0 || p[i].half == 1);
        if (i > 0 && p[i].half != p[i - 1].half) ++turns;
        EXPECT_TRUE(p[i].uniform) << i;
        EXPECT_EQ(p[i].left, kLeftPcm[i % 8]) << "block " << i;
        EXPECT_EQ(p[i].right, -16383) << "block " << i;
    }
    EXPECT_GE(turns * 2, p.size() - 1) << turns << " turns in " << p.size() << " blocks";
    // No block after the stop.
    int after = blocks.load();
    Sleep(50);
    EXPECT_EQ(blocks.load(), after);
}

TEST_F(DirectSoundDevice, StartsAndStopsAgainAndTakesTheDefaultSizeWhenNoneIsSet) {
    for (int cycle = 0; cycle < 3; ++cycle) {
        device->blockFrames = cycle == 2 ? -1 : 256;
        int before = blocks.load();
        device->start(0);
        ASSERT_TRUE(device->running) << cycle;
        waitForBlocks(before + 4);
        device->stop();
        EXPECT_GE(blocks.load(), before + 4) << cycle;
    }
    EXPECT_EQ(device->blockFrames, 1024);
    std::vector<Played> p = playedSoFar();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back().frames, 1024);
    device->start(device->deviceCount());  // no such device
    EXPECT_FALSE(device->running);
}

}  // namespace
