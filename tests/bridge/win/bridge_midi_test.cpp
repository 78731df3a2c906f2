// The bridge's own MIDI ports, its input queue and the MIDI the host
// returns, through the fake winmm calls.
#include "bridge_core_fixture.h"

#include <cstring>

namespace {

KelvadMidiEvent event(uint32_t message, int32_t offset) {
    KelvadMidiEvent e = {};
    e.message = message;
    e.port = 9;  // ignored on the way out
    e.offset = offset;
    return e;
}

TEST_F(BridgeCore, MidiPortNamesAndCounts) {
    EXPECT_EQ(call(opMidiInCount), 3);
    EXPECT_EQ(call(opMidiOutCount), 6);
    char name[32];
    call(opMidiInName, 2, name);
    EXPECT_STREQ(name, "Fake In 3");
    call(opMidiOutName, 5, name);
    EXPECT_STREQ(name, "Fake Out 6");
    std::strcpy(name, "x");
    call(opMidiInName, 3, name);  // the system cannot describe it
    EXPECT_STREQ(name, "");
    call(opMidiOutName, -1, name);
    EXPECT_STREQ(name, "");
}

TEST_F(BridgeCore, OneMidiOutputAtATime) {
    call(opMidiOutEnable, 5, flag(1));
    fake->clearCalls();
    call(opMidiOutEnable, 3, flag(1));
    std::vector<std::string> expected = {"midiOutReset 5", "midiStreamClose 5", "midiStreamOpen 3", "timediv 3 960",
                                         "tempo 3 500000", "midiStreamRestart 3"};
    EXPECT_EQ(fake->calls(), expected);
    EXPECT_EQ(call(opMidiOutIsOpen, 5), 0);
    EXPECT_EQ(call(opMidiOutIsOpen, 3), 1);
    // Closing a port that is not the current one leaves the current one.
    call(opMidiOutEnable, 5, flag(0));
    enableChannels(0, 1);
    openAndStart();
    bridgeTestHost().toReturn[0] = event(0x403C90, 0);
    bridgeTestHost().returnCount = 1;
    driver->runSwitches(1, 5000);
    ASSERT_EQ(fake->sentTo.size(), 1u);
    EXPECT_EQ(fake->sentTo[0], 3);
    // Ports outside 0..15 and other requests do nothing.
    fake->clearCalls();
    for (intptr_t port : {intptr_t(16), intptr_t(-1), intptr_t(1) << 20}) {
        call(opMidiOutEnable, port, flag(1));
        EXPECT_EQ(call(opMidiOutIsOpen, port), 0);
    }
    call(opMidiOutEnable, 3, flag(2));
    EXPECT_TRUE(fake->calls().empty());
    EXPECT_EQ(call(opMidiOutIsOpen, 3), 1);
}

TEST_F(BridgeCore, ReturnedMidiGoesOutOneBufferLaterInStreamTicks) {
    call(opSampleRate, 48000);
    call(opBufferSize, 1024);
    driver->config().granularity = 1;
    enableChannels(0, 2);
    openAndStart();
    BridgeTestHost& h = bridgeTestHost();
    h.toReturn[0] = event(0x643C90, 0);
    h.toReturn[1] = event(0x003C80, 100);
    h.returnCount = 2;
    // No current output: the filled buffer is not sent and stays free.
    driver->runSwitches(5, 5000);
    EXPECT_TRUE(fake->sent.empty());
    call(opMidiOutEnable, 4, flag(1));
    driver->runSwitches(1, 5000);
    ASSERT_EQ(fake->sent.size(), 1u);
    const std::vector<MidiStreamEvent>& e = fake->sent[0];
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].delta, 0u);
    EXPECT_EQ(e[0].event, 0x40000002u);
    EXPECT_EQ(e[1].delta, 79u);  // (0 + 1024 + 960) x 1920 / 48000
    EXPECT_EQ(e[1].event, 0x643C90u);
    EXPECT_EQ(e[2].delta, 83u);  // (100 + 1024 + 960) x 1920 / 48000
    EXPECT_EQ(e[2].streamId, 0u);
    // A result of 0 sends nothing.
    h.returnCount = 0;
    driver->runSwitches(3, 5000);
    EXPECT_EQ(fake->sent.size(), 1u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(BridgeCore, WithEveryStreamBufferQueuedTheBlocksMidiIsLostAndReportedLater) {
    enableChannels(0, 1);
    call(opMidiOutEnable, 0, flag(1));
    openAndStart();
    bridgeTestHost().toReturn[0] = event(0x403C90, 0);
    bridgeTestHost().returnCount = 1;
    driver->runSwitches(6, 5000);  // four queue, two find none free
    EXPECT_EQ(fake->sent.size(), 4u);
    // Nothing was shown on the driver's thread; the next call from the host
    // tells once.
    EXPECT_TRUE(messages().empty());
    call(opResetRequested);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].first, "no more streams");
    EXPECT_EQ(messages()[0].second, "");
    driver->runSwitches(2, 5000);
    call(opResetRequested);
    EXPECT_EQ(messages().size(), 1u);
    // Done buffers are free again, prepared anew for the next trip.
    fake->finishQueued();
    fake->clearCalls();
    driver->runSwitches(1, 5000);
    EXPECT_EQ(fake->sent.size(), 5u);
    std::vector<std::string> expected = {"midiOutUnprepareHeader 0", "midiOutPrepareHeader 0", "midiStreamOut 0"};
    EXPECT_EQ(fake->calls(), expected);
}

TEST_F(BridgeCore, MidiInputReachesTheHostWithItsPort) {
    call(opMidiInEnable, 2, flag(1));
    EXPECT_EQ(call(opMidiInIsOpen, 2), 1);
    fake->clearCalls();
    call(opMidiInEnable, 2, flag(1));  // already open: nothing
    EXPECT_TRUE(fake->calls().empty());
    enableChannels(0, 1);
    openAndStart();
    fake->deliver(2, MIM_DATA, 0x403C90);
    fake->deliver(2, MIM_DATA, 0xF8);       // clock: dropped
    fake->deliver(2, MIM_LONGDATA, 0x123);  // not a short message
    fake->deliver(2, MIM_DATA, 0x0000F2);   // song position 0
    driver->runSwitches(1, 5000);
    std::vector<KelvadMidiEvent>& got = bridgeTestHost().received;
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, 0x403C90u);
    EXPECT_EQ(got[0].port, 2);
    EXPECT_EQ(got[0].offset, 0);
    EXPECT_EQ(got[1].message, 0xF2u);
    driver->runSwitches(1, 5000);
    EXPECT_EQ(got.size(), 2u);  // each switch empties the queue

    // More than the queue holds between two switches: the first 128 pass,
    // the rest are counted; no opcode tells of it.
    for (int i = 0; i < 130; ++i) fake->deliver(2, MIM_DATA, 0x90 | (static_cast<uint32_t>(i % 128) << 8));
    driver->runSwitches(1, 5000);
    EXPECT_EQ(got.size(), 2u + 128u);
    EXPECT_EQ(asioState().midiQueue.dropped(), 2u);
    call(opInputCount);
    call(opMidiInIsOpen, 2);
    EXPECT_TRUE(messages().empty());

    call(opMidiInEnable, 2, flag(0));
    EXPECT_EQ(call(opMidiInIsOpen, 2), 0);
    EXPECT_FALSE(fake->inputOpen(2));
}

TEST_F(BridgeCore, MidiInputPortsThatFailOrDoNotExist) {
    fake->failInStart = 1;
    call(opMidiInEnable, 1, flag(1));
    EXPECT_EQ(call(opMidiInIsOpen, 1), 0);
    std::vector<std::string> expected = {"midiInOpen 1", "midiInStart 1", "midiInClose 1"};
    EXPECT_EQ(fake->calls(), expected);
    fake->clearCalls();
    for (intptr_t port : {intptr_t(16), intptr_t(-1), intptr_t(1000)}) {
        call(opMidiInEnable, port, flag(1));
        EXPECT_EQ(call(opMidiInIsOpen, port), 0);
    }
    call(opMidiInEnable, 5, flag(1));  // no such device
    EXPECT_EQ(call(opMidiInIsOpen, 5), 0);
    expected = {"midiInOpen 5"};
    EXPECT_EQ(fake->calls(), expected);
}

TEST_F(BridgeCore, AnOutputThatCannotRestartStaysClosedButCurrent) {
    fake->failStreamRestart = 4;
    call(opMidiOutEnable, 4, flag(1));
    EXPECT_EQ(call(opMidiOutIsOpen, 4), 0);
    enableChannels(0, 1);
    openAndStart();
    bridgeTestHost().toReturn[0] = event(0x403C90, 0);
    bridgeTestHost().returnCount = 1;
    driver->runSwitches(2, 5000);
    EXPECT_TRUE(fake->sent.empty());
}

}  // namespace
