/*
 * Runs the audio callback on small project graphs without a real device and checks what it writes
 * to the outputs and the MIDI array. DeviceRun collects the output of successive blocks, while
 * tests that need more channels or their own buffers call audioProcessCallback directly. In both
 * cases the project has to be made current first, through CurrentProject, because the callback is
 * not handed one. Error counters and render counts show what happened inside a block.
 */
#include <gtest/gtest.h>

#include "engine/engine_os.h"
#include "engine/midi_message.h"
#include "graph_fixture.h"

using namespace enginetest;

namespace {

KelvadMidiEvent event(uint32_t message, int port) {
    // Zeroed first, so the offset is 0 and the event falls on the first sample of the block.
    KelvadMidiEvent e{};
    e.message = message;
    e.port = static_cast<uint8_t>(port);
    return e;
}

}  // namespace

TEST(EngineCallback, MasterVolumeIsSquaredAndTheOutputClipped) {
    CProject* p = newProject(true, 64);
    CConstSource* s = addChild(p, new CConstSource(p, 0.8f, -3.0f));
    connect(s, audioOut(p));
    p->masterVolume = 0.5f;
    DeviceRun run;
    CurrentProject cur(p);
    run.block(64);
    EXPECT_FLOAT_EQ(run.left[10], 0.2f);   // 0.25 x 0.8
    // -3 is far out of range but becomes -0.75 after the gain and passes unclipped, so clipping
    // has to come after the gain. At full volume the same source is cut to -1.
    EXPECT_FLOAT_EQ(run.right[10], -0.75f);  // 0.25 x -3
    p->masterVolume = 1.0f;
    run.block(64);
    // run keeps adding to its output, so the second block starts at sample 64.
    EXPECT_FLOAT_EQ(run.right[64 + 10], -1.0f);
    delete p;
}

TEST(EngineCallback, TwoAudioOutsOnOneChannelAreSummedBeforeTheGainOnce) {
    CProject* p = newProject(true, 64);
    CAudioOut* second = addChild(p, new CAudioOut(p));
    second->channelEnabled[0] = second->channelEnabled[1] = 1;
    second->createPorts();
    CAudioOut* mono = addChild(p, new CAudioOut(p));
    mono->channelEnabled[2] = 1;
    mono->createPorts();
    connect(addChild(p, new CConstSource(p, 0.4f, 0.2f)), audioOut(p));
    connect(addChild(p, new CConstSource(p, 0.2f, 0.1f)), second);
    connect(addChild(p, new CConstSource(p, 0.3f, 0.1f)), mono);
    p->masterVolume = 0.5f;
    CurrentProject cur(p);
    float l[64], r[64], m[64];
    float* outs[3] = {l, r, m};
    audioProcessCallback(nullptr, outs, 0, 3, 64, nullptr, 0);
    // The sum 0.6 gets the gain of 0.5 x 0.5 once and gives 0.15. Applying the gain after each
    // Audio Out would scale the first one's share twice.
    EXPECT_FLOAT_EQ(l[5], 0.25f * (0.4f + 0.2f));
    EXPECT_FLOAT_EQ(r[5], 0.25f * (0.2f + 0.1f));
    EXPECT_FLOAT_EQ(m[5], 0.25f * 0.2f);  // mono: (L + R) / 2
    // An Audio Out on a channel the device does not have is silent.
    mono->channelEnabled[2] = 0;
    mono->channelEnabled[5] = 1;
    audioProcessCallback(nullptr, outs, 0, 3, 64, nullptr, 0);
    // The channel no longer has a source but must still be overwritten with zeros, or the device
    // would play the previous block again.
    EXPECT_FLOAT_EQ(m[5], 0.0f);
    delete p;
}

TEST(EngineCallback, MidiInFiltersByPortAndMidiOutSendsTruncatedOffsets) {
    CProject* p = newProject(true, 64);
    CMidiIn* in = addChild(p, new CMidiIn(p));
    in->createPorts();
    in->port = 2;
    CMidiOut* out = addChild(p, new CMidiOut(p));
    out->createPorts();
    out->port = 0x105;  // the low byte is sent
    connectMidi(in, out);
    DeviceRun run;
    CurrentProject cur(p);
    // The four events differ in port and in MIDI channel, so the one that comes through shows that
    // the filter goes by port.
    int n = run.block(64, {event(0x90 | (60 << 8), 0), event(0x91, 1), event(0x92, 2), event(0x93, 3)});
    ASSERT_EQ(n, 1);
    EXPECT_EQ(run.midi[0].message, 0x92u);
    EXPECT_EQ(run.midi[0].port, 5);
    EXPECT_EQ(run.midi[0].offset, 0);
    EXPECT_FLOAT_EQ(p->midiActivity, 1.0f);
    // A port of -1 lets events from every port in.
    in->port = -1;
    EXPECT_EQ(run.block(64, {event(0x90, 0), event(0x91, 7)}), 2);

    // Entries past the device array are counted, never written past it.
    std::vector<KelvadMidiEvent> events(kKelvadMaxMidiEvents + 8);
    const uint32_t guard = 0xDEADBEEF;
    for (auto& e : events) e.message = guard;
    float l[64], r[64];
    float* outs[2] = {l, r};
    // Sends one message at a fractional position, one parameter entry and 200 further messages:
    // 201 messages in all, more than the device array takes.
    struct CFlood : CComp {
        explicit CFlood(CProject* p) : CComp(p) { addMidiOutput(); }
        void processBlock(int) override {
            // beginBlock refuses when the component has already run in this block, so a second
            // visit does not add the messages again.
            if (!beginBlock()) return;
            firstMidiOutput()->add(37.9, 0x80, midiEntryMessage, 0, 0, nullptr, nullptr);
            firstMidiOutput()->add(38, 0, midiEntryParam, 0.5f, 1, nullptr, nullptr);
            for (int i = 0; i < 200; ++i) firstMidiOutput()->addMessage(40, 0xB0);
            endBlock();
        }
    };
    CFlood* flood = addChild(p, new CFlood(p));
    connectMidi(flood, out);
    n = audioProcessCallback(nullptr, outs, 0, 2, 64, events.data(), 0);
    EXPECT_EQ(n, kKelvadMaxMidiEvents);
    EXPECT_EQ(events[0].offset, 37);
    EXPECT_EQ(events[0].message, 0x80u);
    EXPECT_EQ(events[1].message, 0xB0u);  // the parameter entry is skipped
    for (size_t i = kKelvadMaxMidiEvents; i < events.size(); ++i) EXPECT_EQ(events[i].message, guard);
    // The skipped parameter entry does not count as overflow; only messages that found no place
    // do.
    EXPECT_EQ(p->errors.midiOutOverflow.load(), 201 - kKelvadMaxMidiEvents);
    delete p;
}

TEST(EngineCallback, AudioInTakesItsDeviceChannels) {
    CProject* p = newProject(true, 32);
    CAudioIn* in = addChild(p, new CAudioIn(p));
    in->createPorts();
    connect(in, audioOut(p));
    CurrentProject cur(p);
    float i0[32], i1[32], i2[32], l[32], r[32];
    for (int k = 0; k < 32; ++k) {
        i0[k] = 0.1f;
        i1[k] = 0.2f;
        i2[k] = 0.3f;
    }
    float* ins[3] = {i0, i1, i2};
    float* outs[2] = {l, r};
    in->channelEnabled[2] = 1;  // mono
    audioProcessCallback(ins, outs, 3, 2, 32, nullptr, 0);
    // A single enabled channel feeds both sides.
    EXPECT_FLOAT_EQ(l[4], 0.3f);
    EXPECT_FLOAT_EQ(r[4], 0.3f);
    in->channelEnabled[0] = 1;  // stereo 0 + 2
    audioProcessCallback(ins, outs, 3, 2, 32, nullptr, 0);
    // Device channels are taken in index order and not in the order they were enabled, so channel
    // 0 becomes the left side.
    EXPECT_FLOAT_EQ(l[4], 0.1f);
    EXPECT_FLOAT_EQ(r[4], 0.3f);
    // With only two device inputs, the pair 0 and 2 is incomplete. The left side goes silent too,
    // although channel 0 is still there.
    audioProcessCallback(ins, outs, 2, 2, 32, nullptr, 0);  // channel 2 missing
    EXPECT_FLOAT_EQ(l[4], 0.0f);
    delete p;
}

TEST(EngineCallback, SilentWhileARequestIsPendingOrAnotherThreadRunsTheRoot) {
    CProject* p = newProject(true, 64);
    CTestSource* s = addChild(p, new CTestSource(p, 500.0));
    connect(s, audioOut(p));
    DeviceRun run;
    CurrentProject cur(p);
    p->requestPending = true;
    run.block(64);
    EXPECT_EQ(peakOf(run.left), 0.0f);
    EXPECT_EQ(s->renders.load(), 0);
    p->requestPending = false;
    // Claims the root's block step as another thread would, so the callback finds it taken and
    // must return without rendering. Without the finish below, the last block would stay silent as
    // well.
    ASSERT_TRUE(p->blockStep.tryClaim());
    run.block(64);
    EXPECT_EQ(s->renders.load(), 0);
    p->blockStep.finish();
    run.block(64);
    EXPECT_EQ(s->renders.load(), 1);
    EXPECT_GT(peakOf(run.left), 0.0f);
    delete p;
}

TEST(EngineCallback, DeviceBlocksAboveTheBlockSizeRunInParts) {
    CProject* p = newProject(true, 64);
    CTestSource* s = addChild(p, new CTestSource(p, 441.0));
    connect(s, audioOut(p));
    DeviceRun big, small;
    {
        CurrentProject cur(p);
        big.block(200);
    }
    // The device asks for 200 frames but the graph's buffers hold 64, so the source renders once
    // for each part.
    EXPECT_EQ(s->renders.load(), 4);  // 64 + 64 + 64 + 8
    CProject* q = newProject(true, 200);
    CTestSource* t = addChild(q, new CTestSource(q, 441.0));
    connect(t, audioOut(q));
    {
        CurrentProject cur(q);
        small.block(200);
    }
    // The second project renders the same tone in one block of 200. Equal samples show that the
    // parts join without a gap, a repeat or a phase jump.
    for (int i = 0; i < 200; ++i) ASSERT_FLOAT_EQ(big.left[i], small.left[i]) << i;
    // Counted once for the device block, not once for each part.
    EXPECT_EQ(p->errors.oversizeBlocks.load(), 1);
    delete q;
    delete p;
}

// Test programs run side by side: none of them pins a thread, or the audio
// threads and workers of all of them would queue on the same processors.
TEST(EngineCallback, TestProgramsPinNoThread) { EXPECT_FALSE(pinToUsableProcessor(0)); }
