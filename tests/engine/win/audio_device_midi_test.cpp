// The program's MIDI ports, through the fake winmm calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio_device.h"
#include "engine/win/device_block.h"
#include "engine/win/device_midi.h"
#include "engine/win/fake_winmm.h"

namespace {

// Each test gets a fake winmm, installed before the device is made, so the device's port counts
// and names come from the fake. The tests then compare the fake's log of calls with the exact
// order they expect.
class DeviceMidi : public ::testing::Test {
protected:
    void SetUp() override {
        fake = &FakeWinmm::install();
        // A path with no such DLL, so nothing on the machine running the test can be picked up
        // through it.
        setAudioBridgePath("C:\\no bridge here\\kelvad.dll");
        device = new CAudioDevice(nullptr, nullptr);
        KelvadMidiEvent drain[kKelvadMaxMidiEvents];
        // The input queue is reached through a free function and not through the device, so events
        // left by an earlier test could still be in it. Taking them here lets a test count only
        // its own.
        deviceMidiInputQueue().take(drain);
        // Making the device may itself have logged calls; from here the log holds only what a test
        // causes.
        fake->clearCalls();
    }
    void TearDown() override {
        // The device goes before the fake does: its destructor still stops and closes open ports
        // through winmm.
        delete device;
        setAudioBridgePath("");
        FakeWinmm::uninstall();
    }
    // Empties the queue and returns what was in it, so a second call shows only what came in
    // between.
    static std::vector<KelvadMidiEvent> takeQueue() {
        KelvadMidiEvent events[kKelvadMaxMidiEvents];
        int n = deviceMidiInputQueue().take(events);
        return std::vector<KelvadMidiEvent>(events, events + n);
    }
    FakeWinmm* fake = nullptr;
    CAudioDevice* device = nullptr;
};

TEST_F(DeviceMidi, PortListsComeFromTheSystem) {
    EXPECT_EQ(device->midiInCount, 3);
    EXPECT_EQ(device->midiOutCount, 6);
    EXPECT_STREQ(device->midiInName(0).text(), "Fake In 1");
    EXPECT_STREQ(device->midiOutName(5).text(), "Fake Out 6");
    // Three inputs are numbered 0 to 2, so 3 is the first number past the end. Names outside the
    // range are empty and the open state is 0.
    EXPECT_STREQ(device->midiInName(3).text(), "");
    EXPECT_STREQ(device->midiOutName(-1).text(), "");
    EXPECT_EQ(device->isMidiInOpen(7), 0);
    EXPECT_EQ(device->isMidiOutOpen(-2), 0);
}

TEST_F(DeviceMidi, InputPortsQueueTheirMessagesWithThePortNumber) {
    device->setMidiInOpen(1, true);
    EXPECT_EQ(device->isMidiInOpen(1), 1);
    std::vector<std::string> expected = {"midiInOpen 1", "midiInStart 1"};
    EXPECT_EQ(fake->calls(), expected);
    // Opening a port that is already open makes no winmm call, so the log stays at two entries.
    device->setMidiInOpen(1, true);
    EXPECT_EQ(fake->calls().size(), 2u);
    // The low byte is the status: 0x403C91 is a note-on on the second channel, note 0x3C, velocity
    // 0x40. Of the four deliveries this one and the 0xF2 message are queued, the latter with its
    // top byte kept; active sensing and the MIM_ERROR are dropped.
    fake->deliver(1, MIM_DATA, 0x403C91);
    fake->deliver(1, MIM_DATA, 0xFE);  // active sensing
    fake->deliver(1, MIM_DATA, 0x102030F2);
    fake->deliver(1, MIM_ERROR, 0x403C91);
    std::vector<KelvadMidiEvent> got = takeQueue();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, 0x403C91u);
    EXPECT_EQ(got[0].port, 1);
    EXPECT_EQ(got[0].offset, 0);
    EXPECT_EQ(got[1].message, 0x102030F2u);
    fake->clearCalls();
    device->setMidiInOpen(1, false);
    expected = {"midiInStop 1", "midiInClose 1"};
    EXPECT_EQ(fake->calls(), expected);
    EXPECT_EQ(device->isMidiInOpen(1), 0);
    fake->deliver(1, MIM_DATA, 0x403C91);
    EXPECT_TRUE(takeQueue().empty());
}

TEST_F(DeviceMidi, AnInputThatWillNotStartIsClosedAgain) {
    // The fake refuses midiInStart for port 2 after the open has succeeded, so the handle must be
    // closed again or it would leak.
    fake->failInStart = 2;
    device->setMidiInOpen(2, true);
    EXPECT_EQ(device->isMidiInOpen(2), 0);
    std::vector<std::string> expected = {"midiInOpen 2", "midiInStart 2", "midiInClose 2"};
    EXPECT_EQ(fake->calls(), expected);
    fake->clearCalls();
    device->setMidiInOpen(9, true);
    device->setMidiInOpen(-1, true);
    EXPECT_TRUE(fake->calls().empty());
}

TEST_F(DeviceMidi, OneOutputStreamAtATime) {
    device->setMidiOutOpen(0, true);
    // 960 ticks a quarter note at 500000 microseconds a quarter note make 1920 ticks a second, the
    // rate behind the deltas in the block output test.
    std::vector<std::string> expected = {"midiStreamOpen 0", "timediv 0 960", "tempo 0 500000", "midiStreamRestart 0"};
    EXPECT_EQ(fake->calls(), expected);
    fake->clearCalls();
    device->setMidiOutOpen(2, true);
    expected = {"midiOutReset 0", "midiStreamClose 0", "midiStreamOpen 2", "timediv 2 960", "tempo 2 500000",
                "midiStreamRestart 2"};
    EXPECT_EQ(fake->calls(), expected);
    EXPECT_EQ(device->isMidiOutOpen(0), 0);
    EXPECT_EQ(device->isMidiOutOpen(2), 1);
    EXPECT_EQ(activeMidiOut()->openFlag, 1);
    device->setMidiOutOpen(2, false);
    EXPECT_EQ(activeMidiOut(), nullptr);
    EXPECT_EQ(device->isMidiOutOpen(2), 0);
    fake->clearCalls();
    device->setMidiOutOpen(6, true);  // no such port: the open one stays as it is
    EXPECT_TRUE(fake->calls().empty());
    // Here the stream opens but will not restart, so it must be closed and must not stay behind as
    // the active output.
    fake->failStreamRestart = 3;
    device->setMidiOutOpen(3, true);
    EXPECT_EQ(device->isMidiOutOpen(3), 0);
    EXPECT_EQ(activeMidiOut(), nullptr);
    EXPECT_EQ(fake->calls().back(), "midiStreamClose 3");
}

TEST_F(DeviceMidi, BlockOutputGoesOutOneBlockLaterAndIsLostOnlyWithoutAFreeBuffer) {
    // A block of 1024 frames at 44100 Hz lasts 23.2 ms, which is 44.58 ticks at 1920 a second.
    // Sent one block later, the event at offset 0 therefore gets a delta of 44, rounded down.
    setDeviceBlockFormat(1024, 44100.0);
    KelvadMidiEvent events[2] = {{0x643C90, 0, {0, 0, 0}, 0}, {0x003C80, 0, {0, 0, 0}, 1000}};
    // Without an active port nothing goes out and no buffer stays busy.
    for (int i = 0; i < 6; ++i) sendDeviceBlockMidi(events, 2);
    EXPECT_TRUE(fake->sent.empty());
    // The fixture does not reset this counter, so the test looks at the difference.
    uint32_t lostBefore = deviceMidiOutputLost();
    device->setMidiOutOpen(1, true);
    sendDeviceBlockMidi(events, 2);
    ASSERT_EQ(fake->sent.size(), 1u);
    EXPECT_EQ(fake->sentTo[0], 1);
    ASSERT_EQ(fake->sent[0].size(), 2u);
    EXPECT_EQ(fake->sent[0][0].delta, 44u);
    EXPECT_EQ(fake->sent[0][0].event, 0x643C90u);
    EXPECT_EQ(fake->sent[0][1].delta, 88u);
    EXPECT_EQ(fake->sent[0][1].streamId, 0u);
    // With the one before, six blocks are sent while the fake finishes none. Four go out, each
    // holding a buffer, and the last two are counted as lost.
    for (int i = 0; i < 5; ++i) sendDeviceBlockMidi(events, 2);
    EXPECT_EQ(fake->sent.size(), 4u);
    // Counted, and lost without a word.
    EXPECT_EQ(deviceMidiOutputLost(), lostBefore + 2);
    EXPECT_STREQ(device->takeLossReport().text(), "");
    // Finishing the queued buffers frees them, so the next block goes out. A block without events
    // sends nothing.
    fake->finishQueued();
    sendDeviceBlockMidi(events, 2);
    EXPECT_EQ(fake->sent.size(), 5u);
    sendDeviceBlockMidi(events, 0);
    EXPECT_EQ(fake->sent.size(), 5u);
}

TEST_F(DeviceMidi, DeletingTheDeviceClosesItsPorts) {
    device->setMidiInOpen(0, true);
    device->setMidiOutOpen(4, true);
    fake->clearCalls();
    delete device;
    // TearDown deletes the device too; null makes that second delete do nothing.
    device = nullptr;
    std::vector<std::string> expected = {"midiInStop 0", "midiInClose 0", "midiOutReset 4", "midiStreamClose 4"};
    EXPECT_EQ(fake->calls(), expected);
    EXPECT_EQ(activeMidiOut(), nullptr);
}

}  // namespace
