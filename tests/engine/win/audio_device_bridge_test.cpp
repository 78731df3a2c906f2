// CAudioDevice through the real kelvad.dll (loaded from the test
// program's folder) and the test ASIO driver.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "bridge/test_driver/sample_reference.h"
#include "bridge/test_driver/test_asio_client.h"
#include "bridge/win/bridge_test_host.h"
#include "engine/audio_device.h"
#include "engine/engine_messages.h"
#include "engine/win/fake_winmm.h"
#include "test_support.h"

namespace {

// The message sink is a plain function with no context argument, so what it catches lands in this
// function-local static. The list outlives each test, which is why SetUp clears it before
// installing the sink.
std::vector<std::string>& caughtMessages() {
    static std::vector<std::string> m;
    return m;
}
void catchMessage(const CStr& text) { caughtMessages().push_back(text.text()); }

struct FormatSeen {
    int calls = 0;
    int blockSize = 0;
    float rate = 0;
};
// Copies the device's settings at the moment of the call, so a test can tell that block size and
// rate were already final when the listener was told, not merely by the time start returned.
void onFormat(FormatSeen* seen, CAudioDevice* device) {
    ++seen->calls;
    seen->blockSize = device->blockFrames;
    seen->rate = device->sampleRateHz;
}

// Each test gets a new device, but the driver, bridge host, message list and winmm fake are shared
// by the program, so SetUp resets them before the device is constructed. Tests then configure the
// driver, enable channels, call start(index) and drive blocks by hand with runSwitches.
class DeviceThroughBridge : public ::testing::Test {
protected:
    void SetUp() override {
        driver = &testAsioDriver();
        ASSERT_NE(driver->control, nullptr);
        driver->reset();
        resetBridgeTestHost();
        caughtMessages().clear();
        setEngineMessageSink(catchMessage);
        fake = &FakeWinmm::install();
        setAudioBridgePath("");
        device = new CAudioDevice(bridgeTestHostCallback, nullptr);
        // The listener keeps a pointer to the fixture's format member, which stays valid because
        // TearDown deletes the device before the fixture itself goes.
        device->setFormatListener(new CAudioDevice::FormatListener(&format, onFormat));
        for (int i = 0; i < device->deviceCount(); ++i)
            if (device->deviceName(i) == TEST_ASIO_NAME) index = i;
        ASSERT_GE(index, 0);
    }
    void TearDown() override {
        // The device goes first, while the winmm fake and the message sink it may still use are in
        // place. If SetUp stopped before creating it, this deletes a null pointer, which does
        // nothing.
        delete device;
        FakeWinmm::uninstall();
        setEngineMessageSink(nullptr);
    }

    TestAsioDriver* driver = nullptr;
    FakeWinmm* fake = nullptr;
    CAudioDevice* device = nullptr;
    FormatSeen format;
    // Stays -1 when the test driver is not in the device list, which makes SetUp's last assertion
    // fail instead of letting a test open some other driver.
    int index = -1;
};

TEST_F(DeviceThroughBridge, ListsTheInstalledDrivers) {
    EXPECT_TRUE(device->bridgeAvailable);
    EXPECT_EQ(device->driverType, kDriverTypeBridge);
    EXPECT_STREQ(CAudioDevice::driverTypeName(0).text(), "ASIO");
    EXPECT_STREQ(CAudioDevice::driverTypeName(1).text(), "DS");
    EXPECT_STREQ(CAudioDevice::driverTypeName(2).text(), "");
    // deviceCount() is one past the last valid index, so this and -1 check both ends of the range:
    // a bad index gives an empty name.
    EXPECT_STREQ(device->deviceName(device->deviceCount()).text(), "");
    EXPECT_STREQ(device->deviceName(-1).text(), "");
    EXPECT_STREQ(device->inputDeviceName(0).text(), "");
}

TEST_F(DeviceThroughBridge, TheEnginesSineComesOutInEveryFormatAndTheInputsComeIn) {
    // One sample type per channel, so a single run covers all four; the inputs use the first two.
    const int types[4] = {16, 17, 18, 19};
    TestAsioConfig& c = driver->config();
    c.inputs = c.outputs = 4;
    std::vector<std::vector<double>> sources(2);
    for (int ch = 0; ch < 4; ++ch) c.inputTypes[ch] = c.outputTypes[ch] = types[ch];
    for (int ch = 0; ch < 2; ++ch) {
        // Channel 0 holds 2 whole cycles in 960 samples and channel 1 holds 3, so each buffer
        // repeats without a jump and swapped channels would show. At 48000 Hz that is 100 Hz and
        // 150 Hz.
        for (int i = 0; i < 960; ++i) sources[ch].push_back(0.9 * std::sin(2 * 3.14159265358979 * (ch + 2) * i / 960.0));
        std::string bytes = referenceEncode(sources[ch], types[ch]);
        driver->setInput(ch, bytes.data(), static_cast<long>(bytes.size()));
    }
    for (int ch = 0; ch < 4; ++ch) device->enableOutput(ch, true);
    for (int ch = 0; ch < 2; ++ch) device->enableInput(ch, true);
    device->enableInput(40, true);  // out of range: nothing
    EXPECT_TRUE(device->isInputEnabled(1));
    EXPECT_FALSE(device->isInputEnabled(2));
    EXPECT_FALSE(device->isOutputEnabled(32));
    device->blockFrames = 256;
    device->sampleRateHz = 48000.0f;
    device->start(index);
    ASSERT_TRUE(device->running);
    EXPECT_EQ(device->blockFrames, 256);
    EXPECT_EQ(device->sampleRateHz, 48000.0f);
    EXPECT_EQ(format.calls, 1);
    EXPECT_EQ(format.blockSize, 256);
    EXPECT_EQ(format.rate, 48000.0f);
    EXPECT_EQ(device->inputCount, 4);
    EXPECT_EQ(device->outputCount, 4);
    EXPECT_STREQ(device->inputName(1).text(), "Test In 2");
    EXPECT_STREQ(device->outputName(3).text(), "Test Out 4");

    const int switches = 30;
    ASSERT_EQ(driver->runSwitches(switches, 10000), switches);
    BridgeTestHost& h = bridgeTestHost();
    EXPECT_EQ(h.calls.load(), switches);
    // The host sees only the enabled channels, 2 of the driver's 4 inputs, while inputCount above
    // counts all that the driver has.
    EXPECT_EQ(h.lastInputs, 2);
    EXPECT_EQ(h.lastOutputs, 4);
    for (int ch = 0; ch < 4; ++ch) {
        std::vector<double> out = referenceDecode(driver->captured(ch), types[ch]);
        // 30 switches of 256 frames make 7680 samples per channel. Comparing each with the host's
        // continuous sine also catches a block that is lost, repeated or out of order, which a
        // frequency check alone could miss.
        ASSERT_EQ(out.size(), static_cast<size_t>(switches * 256));
        double worst = 0;
        for (size_t i = 0; i < out.size(); ++i)
            worst = std::max(worst, std::fabs(out[i] - h.sineAt(ch, static_cast<long long>(i))));
        EXPECT_LT(worst, referenceStep(types[ch])) << "type " << types[ch];
        EXPECT_NEAR(measureFrequency(out, 48000.0), 1000.0, 0.5);
    }
    for (int ch = 0; ch < 2; ++ch) {
        // The expected input goes through the same encoding and back, so the rounding of the
        // sample type is already in it and the tolerance can be as tight as 1e-7. The index wraps
        // because 7680 samples are 8 passes over the 960 supplied.
        std::vector<double> expected = referenceDecode(referenceEncode(sources[ch], types[ch]), types[ch]);
        ASSERT_EQ(h.inputs[ch].size(), static_cast<size_t>(switches * 256));
        for (size_t i = 0; i < h.inputs[ch].size(); ++i)
            ASSERT_NEAR(h.inputs[ch][i], expected[i % expected.size()], 1e-7) << ch << " " << i;
    }
    device->stop();
    EXPECT_FALSE(device->running);
    EXPECT_EQ(device->inputCount, 0);
    EXPECT_EQ(driver->counters().destroyed.load(), 1);
    EXPECT_EQ(driver->runSwitches(1, 1000), -1);  // the driver is gone
}

// The engine gets the enabled outputs only, in order: the routing menus
// offer those, numbered by their position and named by the driver.
TEST_F(DeviceThroughBridge, TheRoutingMenusOfferTheEnabledOutputsByPosition) {
    driver->config().outputs = 4;
    for (int ch : {0, 1, 3}) device->enableOutput(ch, true);
    device->start(index);
    ASSERT_TRUE(device->running);
    EXPECT_EQ(device->deviceOutputCount(), 3);
    EXPECT_STREQ(device->deviceOutputName(0).text(), "Test Out 1");
    // Position 2 is the third enabled output, the driver's channel 3, hence "Test Out 4": position
    // and driver channel part after the gap at channel 2.
    EXPECT_STREQ(device->deviceOutputName(2).text(), "Test Out 4");
    EXPECT_STREQ(device->deviceOutputName(3).text(), "");
    device->stop();
}

TEST_F(DeviceThroughBridge, PollRestartsOnADriverResetWithThePreferredSize) {
    device->enableOutput(0, true);
    device->blockFrames = 256;
    device->start(index);
    ASSERT_TRUE(device->running);
    EXPECT_FALSE(device->resetRequested());
    device->poll();
    // A poll with nothing pending must not reopen the driver, so the count stays at 1.
    EXPECT_EQ(driver->counters().created.load(), 1);
    // The driver's request stays pending until poll acts on it. The restart creates the driver
    // anew and takes its preferred 512 frames in place of the 256 asked for at the start.
    EXPECT_EQ(driver->askHost(3, 0), 1);
    EXPECT_TRUE(device->resetRequested());
    device->poll();
    EXPECT_TRUE(device->running);
    EXPECT_EQ(device->blockFrames, 512);
    EXPECT_EQ(driver->counters().created.load(), 2);
    EXPECT_FALSE(device->resetRequested());
    // The second way to a restart: the device's own flag, with no request from the driver. Poll
    // clears it, or every later poll would restart again.
    device->restartPending = true;
    device->poll();
    EXPECT_FALSE(device->restartPending);
    EXPECT_TRUE(device->running);
    EXPECT_EQ(driver->counters().created.load(), 3);
    // One call for the first start and one for each of the two restarts.
    EXPECT_EQ(format.calls, 3);
    EXPECT_EQ(driver->runSwitches(2, 5000), 2);
    EXPECT_EQ(bridgeTestHost().lastFrames, 512);
}

TEST_F(DeviceThroughBridge, ADriverThatFailsToOpenOrStartLeavesTheDeviceStopped) {
    driver->config().initFails = true;
    device->start(index);
    EXPECT_FALSE(device->running);
    EXPECT_EQ(format.calls, 0);
    driver->reset();
    // Here the driver opens and fails only at its start, so the device has to undo the opening;
    // equal created and destroyed counts show that it did.
    driver->config().startError = asioHardwareMalfunction;
    device->start(index);
    EXPECT_FALSE(device->running);
    // The driver that would not start is not left open in the bridge.
    EXPECT_EQ(driver->counters().destroyed.load(), driver->counters().created.load());
    driver->config().startError = asioOk;
    device->start(index);
    EXPECT_TRUE(device->running);
    device->start(index);  // already running: nothing
    // The failed start and the successful one; the call on a running device adds none.
    EXPECT_EQ(driver->counters().startCalls.load(), 2);
}

TEST_F(DeviceThroughBridge, MidiInputReachesTheEngineAndItsOutputGoesToTheStream) {
    device->enableOutput(0, true);
    device->blockFrames = 256;
    device->sampleRateHz = 48000.0f;
    device->setMidiInOpen(1, true);
    device->setMidiOutOpen(2, true);
    device->start(index);
    ASSERT_TRUE(device->running);
    // The status is in the low byte: 0x91 is a note-on for channel 2, 0x7F the note and 0x64 the
    // velocity.
    fake->deliver(1, MIM_DATA, 0x647F91);
    BridgeTestHost& h = bridgeTestHost();
    h.toReturn[0] = KelvadMidiEvent{0x403C90, 0, {0, 0, 0}, 0};
    h.toReturn[1] = KelvadMidiEvent{0x003C80, 5, {0, 0, 0}, 100};
    h.returnCount = 2;
    ASSERT_EQ(driver->runSwitches(1, 5000), 1);
    ASSERT_EQ(h.received.size(), 1u);
    EXPECT_EQ(h.received[0].message, 0x647F91u);
    EXPECT_EQ(h.received[0].port, 1);
    ASSERT_EQ(fake->sent.size(), 1u);
    EXPECT_EQ(fake->sentTo[0], 2);
    ASSERT_EQ(fake->sent[0].size(), 2u);
    // The block's 256 frames are added to each event's offset and the fraction is dropped: 10.24
    // becomes 10 and 14.24 becomes 14.
    EXPECT_EQ(fake->sent[0][0].delta, 10u);  // (0 + 256) x 1920 / 48000
    EXPECT_EQ(fake->sent[0][1].delta, 14u);  // (100 + 256) x 1920 / 48000
    EXPECT_EQ(fake->sent[0][1].event, 0x003C80u);
    fake->finishQueued();
}

TEST_F(DeviceThroughBridge, LostMidiIsToldOnceFromTheIdle) {
    device->enableOutput(0, true);
    device->setMidiInOpen(1, true);
    device->start(index);
    // No block runs yet, so nothing empties the queue: 128 of the 200 messages fit and 72 are
    // lost, the number in the text.
    for (int i = 0; i < 200; ++i) fake->deliver(1, MIM_DATA, 0x403C90);
    device->poll();
    ASSERT_EQ(caughtMessages().size(), 1u);
    EXPECT_EQ(caughtMessages()[0], "Some MIDI input was lost: 72 messages came faster than the audio blocks could take them.");
    // The queue is still full, so this batch is lost too, but the user is not told a second time.
    // The block that follows delivers just the 128 that fitted.
    for (int i = 0; i < 200; ++i) fake->deliver(1, MIM_DATA, 0x403C90);
    device->poll();
    EXPECT_EQ(caughtMessages().size(), 1u);
    ASSERT_EQ(driver->runSwitches(1, 5000), 1);
    EXPECT_EQ(bridgeTestHost().received.size(), 128u);
}

TEST(DeviceWithoutBridge, OffersDirectSoundOnlyAndAnswersBridgeQueriesEmpty) {
    std::string folder = testTempDir();
    // A missing library and a file that is no library at all.
    std::ofstream(folder + "kelvad.dll") << "MZ this is not a library";
    for (std::string path : {folder + "missing\\kelvad.dll", folder + "kelvad.dll"}) {
        // The path has to be set before the device is constructed, since bridgeAvailable is
        // already decided right after.
        setAudioBridgePath(path.c_str());
        CAudioDevice device(bridgeTestHostCallback, nullptr);
        EXPECT_FALSE(device.bridgeAvailable) << path;
        EXPECT_EQ(device.deviceCount(), 0);
        EXPECT_STREQ(device.inputName(0).text(), "");
        EXPECT_STREQ(device.outputName(0).text(), "");
        EXPECT_FALSE(device.isInputEnabled(0));
        EXPECT_FALSE(device.isOutputEnabled(0));
        EXPECT_FALSE(device.resetRequested());
        // Without a bridge these calls must return without effect, and start must leave the device
        // stopped; switching to DirectSound afterwards still works on the same object.
        device.enableOutput(0, true);
        device.openControlPanel();
        device.start(0);
        EXPECT_FALSE(device.running);
        device.setDriverType(kDriverTypeDirectSound);
        EXPECT_GE(device.deviceCount(), 1);
    }
    // The path is a program-wide setting, so it is put back for whatever test runs next.
    setAudioBridgePath("");
}

}  // namespace
