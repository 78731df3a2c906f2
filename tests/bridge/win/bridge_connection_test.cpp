// Opening the test driver through the bridge, the buffer switch and the
// driver's failures.
#include "bridge_core_fixture.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// A host whose first block waits until the test lets it go, with its
// output buffers in hand.
struct HeldBlock {
    // Set by the callback once it is inside the block, so the test knows that the switch has
    // really begun.
    static HANDLE entered;
    // Set by the test to let the block go on.
    static HANDLE release;
    // Written on the driver's thread and read on the closing thread, hence atomic.
    static std::atomic<bool> returned;
    // Announces itself, blocks, and writes the outputs after the wait, so buffers freed in the
    // meantime would be written to here. The wait ends after 10 seconds at the latest, so a test
    // that stops early does not hang the driver's thread for good.
    static int callback(float**, float** outputs, int, int nOutputs, int frames, KelvadMidiEvent*, int) {
        SetEvent(entered);
        WaitForSingleObject(release, 10000);
        for (int c = 0; c < nOutputs; ++c)
            for (int i = 0; i < frames; ++i) outputs[c][i] = 0.25f;
        returned = true;
        return 0;
    }
};
HANDLE HeldBlock::entered = nullptr;
HANDLE HeldBlock::release = nullptr;
std::atomic<bool> HeldBlock::returned{false};

// Walks one driver through open, idle switches, processing, stop and close. The rate and size are
// handed over before the open, which is where they reach the driver.
TEST_F(BridgeCore, OpensSwitchesAndClosesADriver) {
    enableChannels(2, 2);
    call(opSampleRate, 48000);
    call(opBufferSize, 256);
    ASSERT_EQ(call(opOpen, index), 0);
    TestAsioCounters& n = driver->counters();
    EXPECT_EQ(n.initCalls.load(), 1);
    // Two inputs and two outputs share one request for buffers: 2 + 2 = 4.
    EXPECT_EQ(n.lastBufferCount.load(), 4);
    EXPECT_EQ(n.lastBufferSize.load(), 256);
    EXPECT_EQ(n.lastSetRate, 48000.0);
    EXPECT_EQ(n.startCalls.load(), 1);
    // With 0 as the first argument the opcode asks instead of sets, and the second argument picks
    // the value: 0 is the size in use, 1 to 3 are figures of the driver.
    EXPECT_EQ(call(opBufferSize, 0, flag(0)), 256);
    EXPECT_EQ(call(opBufferSize, 0, flag(1)), 64);
    EXPECT_EQ(call(opBufferSize, 0, flag(2)), 2048);
    EXPECT_EQ(call(opBufferSize, 0, flag(3)), 64);
    float rate = 0;
    call(opSampleRate, 0, &rate);
    EXPECT_EQ(rate, 48000.0f);
    EXPECT_EQ(call(opInputCount), 2);
    EXPECT_EQ(call(opOutputCount), 2);
    EXPECT_EQ(call(opLatency), 64 + 96);
    char name[32] = {};
    call(opInputName, 1, name);
    EXPECT_STREQ(name, "Test In 2");
    call(opOutputName, 0, name);
    EXPECT_STREQ(name, "Test Out 1");
    std::strcpy(name, "keep");
    call(opOutputName, 2, name);  // no such channel: untouched
    EXPECT_STREQ(name, "keep");

    // Opened but not processing: switches leave the host and buffers alone.
    driver->config().outputMarker = 0xA5;
    // The driver already switches after opOpen. It takes opStart to bring the host's callback in.
    EXPECT_EQ(driver->runSwitches(3, 5000), 3);
    EXPECT_EQ(bridgeTestHost().calls.load(), 0);
    // 3 switches of 256 frames at 4 bytes a sample make 3072 bytes, all still the marker, so the
    // bridge wrote nothing to the output.
    EXPECT_EQ(driver->captured(0), std::string(3 * 256 * 4, '\xA5'));

    call(opStart);
    EXPECT_EQ(driver->runSwitches(10, 5000), 10);
    EXPECT_EQ(bridgeTestHost().calls.load(), 10);
    EXPECT_EQ(bridgeTestHost().lastInputs, 2);
    EXPECT_EQ(bridgeTestHost().lastOutputs, 2);
    EXPECT_EQ(bridgeTestHost().lastFrames, 256);
    EXPECT_EQ(n.outputReadyCalls.load(), 1 + 10);  // the open's probe, then one per switch
    // The 3 idle switches count here too: 3 + 10 = 13.
    EXPECT_EQ(n.timeInfoSwitches.load(), 13);

    call(opStop);
    EXPECT_EQ(driver->runSwitches(2, 5000), 2);
    // After opStop the driver keeps switching, but the host's count stays at 10.
    EXPECT_EQ(bridgeTestHost().calls.load(), 10);

    EXPECT_EQ(call(opClose), 0);
    // One stop for the whole run. The counters can still be read here although the driver object
    // is gone.
    EXPECT_EQ(n.stopCalls.load(), 1);
    EXPECT_EQ(n.disposeCalls.load(), 1);
    EXPECT_EQ(n.destroyed.load(), n.created.load());
    EXPECT_EQ(call(opInputCount), 0);
    EXPECT_TRUE(messages().empty());
}

// A driver whose stop returns while its thread is still inside a buffer
// switch: the close waits until the switch has left before it frees what
// the switch is using.
TEST_F(BridgeCore, CloseWaitsForASwitchStillInsideBeforeFreeingItsBuffers) {
    HeldBlock::entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HeldBlock::release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Static, so a value left by an earlier run in the same process would make the check at the
    // end pass for nothing.
    HeldBlock::returned = false;
    // Takes the place of the callback that SetUp registered; the next SetUp puts that one back.
    call(opInit, reinterpret_cast<intptr_t>(&HeldBlock::callback));
    driver->config().stopReturnsAtOnce = true;
    enableChannels(2, 2);
    openAndStart();
    driver->runSwitches(1, 0);  // started, not waited for
    // runSwitches came back without waiting, so this event is the proof that the switch is inside
    // before the close begins.
    ASSERT_EQ(WaitForSingleObject(HeldBlock::entered, 5000), WAIT_OBJECT_0);

    std::atomic<bool> closed{false};
    std::atomic<bool> returnedBeforeClosed{false};
    // The close blocks until the switch has left, and the switch waits for this test. Called on
    // the test's own thread, it would hold up the SetEvent below until the callback's wait ran
    // out.
    std::thread closer([&] {
        call(opClose);
        // Read right after the close returns, which records whether the block had finished by
        // then.
        returnedBeforeClosed = HeldBlock::returned.load();
        closed = true;
    });
    // Gives a close that does not wait the time to show itself in the two checks below.
    Sleep(300);
    // Neither the driver's buffers nor the bridge's float buffers go while
    // the switch is inside: the close waits before disposing of either.
    EXPECT_EQ(driver->counters().disposeCalls.load(), 0) << "buffers disposed under the switch";
    EXPECT_FALSE(closed.load());
    SetEvent(HeldBlock::release);
    // The thread uses locals of this test by reference, so it must end before they go and before
    // the results are read.
    closer.join();
    EXPECT_TRUE(closed.load());
    EXPECT_TRUE(returnedBeforeClosed.load());
    EXPECT_EQ(driver->counters().disposeCalls.load(), 1);
    EXPECT_EQ(call(opInputCount), 0);
    CloseHandle(HeldBlock::entered);
    CloseHandle(HeldBlock::release);
}

TEST_F(BridgeCore, BufferSizeIsTheHostsOnlyOnTheDriversGrid) {
    // 256 and 2048 lie on the 64 step and are used, the latter being the driver's largest size.
    // 300 falls between 256 and 320, so the driver's 512 is taken instead. A granularity of -1
    // gives 512 even for 256, and -1 as the size makes no request.
    struct Case {
        long requested, granularity, used;
    } cases[] = {{256, 64, 256}, {256, -1, 512}, {300, 64, 512}, {-1, 64, 512}, {2048, 64, 2048}};
    enableChannels(1, 1);
    for (const Case& c : cases) {
        // Granularity and request must both be in place before the open, where the size is
        // settled. The close ends each round because a second open would be refused.
        driver->config().granularity = c.granularity;
        call(opBufferSize, c.requested);
        ASSERT_EQ(call(opOpen, index), 0);
        EXPECT_EQ(driver->counters().lastBufferSize.load(), c.used) << c.requested;
        EXPECT_EQ(call(opBufferSize, 0, flag(0)), c.used);
        call(opClose);
    }
}

TEST_F(BridgeCore, ASizeAskedForWhileOpenWaitsForTheNextOpen) {
    enableChannels(1, 1);
    call(opBufferSize, 64);
    openAndStart();
    call(opBufferSize, 2048);
    EXPECT_EQ(driver->runSwitches(3, 5000), 3);
    EXPECT_EQ(bridgeTestHost().lastFrames, 64);
    // 3 switches x 64 frames x 4 bytes = 768 bytes, so the driver's buffers kept the old size as
    // well.
    EXPECT_EQ(driver->captured(0).size(), 3u * 64 * 4);
    call(opClose);
    ASSERT_EQ(call(opOpen, index), 0);
    EXPECT_EQ(driver->counters().lastBufferSize.load(), 2048);
}

TEST_F(BridgeCore, SixtyFourChannelsAreTakenAsThirtyTwo) {
    driver->config().inputs = 64;
    driver->config().outputs = 64;
    // 31 is the last channel the bridge takes, counted from 0.
    call(opInputEnable, 31, flag(1));
    call(opOutputEnable, 31, flag(1));
    call(opOutputEnable, 0, flag(1));
    openAndStart();
    EXPECT_EQ(call(opInputCount), 32);
    EXPECT_EQ(call(opOutputCount), 32);
    // One input and two outputs are enabled, so 3 buffers are made out of the 64 channels each
    // way.
    EXPECT_EQ(driver->counters().lastBufferCount.load(), 3);
    driver->runSwitches(1, 5000);
    // The count opcodes tell the channels there are, 32; the callback gets just the enabled ones.
    EXPECT_EQ(bridgeTestHost().lastInputs, 1);
    EXPECT_EQ(bridgeTestHost().lastOutputs, 2);
}

TEST_F(BridgeCore, WithNoChannelEnabledTheHostStillGetsItsBlocks) {
    openAndStart();
    // An open with zero buffers still succeeds, and the switches keep driving the host.
    EXPECT_EQ(driver->counters().lastBufferCount.load(), 0);
    EXPECT_EQ(driver->runSwitches(4, 5000), 4);
    EXPECT_EQ(bridgeTestHost().calls.load(), 4);
    EXPECT_EQ(bridgeTestHost().lastInputs, 0);
    EXPECT_EQ(bridgeTestHost().lastOutputs, 0);
}

TEST_F(BridgeCore, ASecondOpenIsRefusedAndLeavesTheFirstDriverRunning) {
    enableChannels(0, 1);
    openAndStart();
    EXPECT_EQ(call(opOpen, index), -1);
    // Still 1: the refusal comes before a second driver object is made.
    EXPECT_EQ(driver->counters().created.load(), 1);
    EXPECT_EQ(driver->runSwitches(2, 5000), 2);
    EXPECT_EQ(bridgeTestHost().calls.load(), 2);
    call(opClose);
    EXPECT_EQ(driver->counters().destroyed.load(), 1);
}

TEST_F(BridgeCore, AFailedOpenReportsReleasesTheDriverAndStartsNothing) {
    struct Case {
        const char* what;
        void (*set)(TestAsioConfig&);
        // Null where the failure is silent. The texts with 512 and 44100 follow from SetUp, which
        // leaves no size request and a rate of 44100.
        const char* text;
        const char* caption;
        long disposals;  // driver buffers that were made and must go again
    } cases[] = {
        {"init", [](TestAsioConfig& c) { c.initFails = true; }, nullptr, nullptr, 0},
        {"channels", [](TestAsioConfig& c) { c.getChannelsError = asioNotPresent; }, "getChannels failed", "Error", 0},
        {"sizes", [](TestAsioConfig& c) { c.getBufferSizeError = asioNotPresent; }, "getBufferSize failed", "Error", 0},
        {"no size", [](TestAsioConfig& c) { c.preferredSize = 0; c.granularity = 0; }, "getBufferSize failed", "Error",
         0},
        {"buffers", [](TestAsioConfig& c) { c.createBuffersError = asioNoMemory; },
         "buffer size: 512\nrate: 44100.000000\n", "Failed to create buffers", 0},
        {"channel info", [](TestAsioConfig& c) { c.channelInfoErrorAt = 1; },
         "buffer size: 512\nrate: 44100.000000\n", "Failed to create buffers", 1},
        {"no memory", [](TestAsioConfig& c) { c.nullBufferAt = 2; },
         "buffer size: 512\nrate: 44100.000000\n", "Failed to create buffers", 1},
    };
    enableChannels(2, 2);
    for (const Case& c : cases) {
        // Clears the last case's failure and the counters, so the counts below belong to this case
        // alone.
        driver->reset();
        messages().clear();
        c.set(driver->config());
        EXPECT_EQ(call(opOpen, index), -1) << c.what;
        if (c.text) {
            // An assert, since the lines below index the first message.
            ASSERT_EQ(messages().size(), 1u) << c.what;
            EXPECT_EQ(messages()[0].first, c.text);
            EXPECT_EQ(messages()[0].second, c.caption);
        } else {
            EXPECT_TRUE(messages().empty()) << c.what;
        }
        TestAsioCounters& n = driver->counters();
        EXPECT_EQ(n.startCalls.load(), 0) << c.what;
        EXPECT_EQ(n.created.load(), 1) << c.what;
        EXPECT_EQ(n.destroyed.load(), 1) << c.what;
        // A failure up to and including createBuffers leaves nothing to dispose of; one after it
        // has to give the buffers back once.
        EXPECT_EQ(n.disposeCalls.load(), c.disposals) << c.what;
        EXPECT_EQ(call(opInputCount), 0) << c.what;
        // Nothing is held: the same driver opens at once when it behaves.
        driver->reset();
        EXPECT_EQ(call(opOpen, index), 0) << c.what;
        call(opStart);
        EXPECT_EQ(driver->runSwitches(1, 5000), 1);
        call(opClose);
    }
}

TEST_F(BridgeCore, ADriversStartErrorIsReturnedAndTheDriverStillCloses) {
    driver->config().startError = asioHardwareMalfunction;
    // The driver's own code comes back, not the -1 of the other failed opens, and the close
    // afterwards still destroys the driver.
    EXPECT_EQ(call(opOpen, index), asioHardwareMalfunction);
    call(opClose);
    EXPECT_EQ(driver->counters().destroyed.load(), 1);
}

TEST_F(BridgeCore, SampleRateSetOnTheOpenDriverReadsBackTheDriversRate) {
    enableChannels(0, 2);
    ASSERT_EQ(call(opOpen, index), 0);
    call(opSampleRate, 96000);
    float rate = 0;
    call(opSampleRate, 0, &rate);
    EXPECT_EQ(rate, 96000.0f);
    EXPECT_EQ(driver->counters().lastSetRate, 96000.0);
    // The driver now turns rates down, so 22050 has no effect and the query keeps giving 96000.
    driver->config().rateAccepted = false;
    call(opSampleRate, 22050);
    call(opSampleRate, 0, &rate);
    EXPECT_EQ(rate, 96000.0f);
    call(opSampleRate, -5);  // no rate: ignored
    call(opSampleRate, 0, &rate);
    EXPECT_EQ(rate, 96000.0f);
}

TEST_F(BridgeCore, ADriverResetRequestIsHeldUntilTheNextOpen) {
    enableChannels(0, 1);
    openAndStart();
    EXPECT_EQ(call(opResetRequested), 0);
    // The answer 1 accepts the request. The driver is not reset here; the host learns of it by
    // polling.
    EXPECT_EQ(driver->askHost(asioResetRequest, 0), 1);
    EXPECT_EQ(call(opResetRequested), 1);
    // Asking does not clear the request, so a second poll sees it too. The next open clears it.
    EXPECT_EQ(call(opResetRequested), 1);
    call(opClose);
    ASSERT_EQ(call(opOpen, index), 0);
    EXPECT_EQ(call(opResetRequested), 0);
}

TEST_F(BridgeCore, TheDriverHearsTheHostsAnswers) {
    enableChannels(0, 1);
    openAndStart();
    EXPECT_EQ(driver->counters().hostEngineVersion.load(), 2);
    EXPECT_EQ(driver->counters().hostTimeInfo.load(), 1);
    // The second argument is the selector being asked about: resync is supported, time code is
    // not.
    EXPECT_EQ(driver->askHost(asioSelectorSupported, asioResyncRequest), 1);
    EXPECT_EQ(driver->askHost(asioSelectorSupported, asioSupportsTimeCode), 0);
    EXPECT_EQ(driver->askHost(asioBufferSizeChange, 128), 0);
    EXPECT_EQ(driver->askHost(asioLatenciesChanged, 0), 1);
    // A selector the bridge does not know is answered with 0.
    EXPECT_EQ(driver->askHost(77, 0), 0);
}

TEST_F(BridgeCore, PlainBufferSwitchesAskThePositionAndOutputReadyIsOptional) {
    driver->config().useTimeInfo = false;
    driver->config().outputReadySupported = false;
    enableChannels(1, 1);
    openAndStart();
    EXPECT_EQ(driver->runSwitches(5, 5000), 5);
    EXPECT_EQ(driver->counters().timeInfoSwitches.load(), 0);
    // Without time info in the switch, the bridge asks the driver for the position once per
    // switch.
    EXPECT_EQ(driver->counters().samplePositionCalls.load(), 5);
    EXPECT_EQ(driver->counters().outputReadyCalls.load(), 1);  // only the open's probe
    EXPECT_EQ(bridgeTestHost().calls.load(), 5);
    // A position the driver cannot give does not stop the block.
    driver->config().samplePositionError = asioNotPresent;
    EXPECT_EQ(driver->runSwitches(2, 5000), 2);
    EXPECT_EQ(bridgeTestHost().calls.load(), 7);
}

TEST_F(BridgeCore, ShutdownClosesAnOpenDriverAndThePortsFirst) {
    enableChannels(1, 1);
    call(opMidiInEnable, 1, flag(1));
    call(opMidiOutEnable, 2, flag(1));
    openAndStart();
    // Drops the calls made while opening the ports, so the list below holds the shutdown's calls
    // alone.
    fake->clearCalls();
    EXPECT_EQ(call(opShutdown), 0);
    EXPECT_EQ(driver->counters().stopCalls.load(), 1);
    EXPECT_EQ(driver->counters().destroyed.load(), 1);
    std::vector<std::string> calls = fake->calls();
    // The order is part of the check: an input is stopped before it is closed, and an output is
    // reset before its stream is closed.
    std::vector<std::string> expected = {"midiInStop 1", "midiInClose 1", "midiOutReset 2", "midiStreamClose 2"};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(fake->inputOpen(1));
    EXPECT_EQ(call(opMidiInIsOpen, 1), 0);
    EXPECT_EQ(call(opMidiOutIsOpen, 2), 0);
    // The library starts over after a new init.
    call(opInit, reinterpret_cast<intptr_t>(&bridgeTestHostCallback));
    // The driver is found at the same index again, so the list is usable after a shutdown and a
    // new init.
    EXPECT_EQ(driverIndex(TEST_ASIO_NAME), index);
}

}  // namespace
