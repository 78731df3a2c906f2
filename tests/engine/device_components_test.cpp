/*
 * Checks a few graph components on their own: how audio ports choose device channels, what the
 * ports write to a stream and read back, how MIDI channels are remapped, and how a group mixes.
 * The tests build a small project, run a block either by hand with prepare and processBlock or
 * through the device callback, and then look at the output buffers.
 */
#include <gtest/gtest.h>

#include "engine/midi_message.h"
#include "framework/base/mem_stream.h"
#include "graph_fixture.h"

using namespace enginetest;

TEST(AudioInOut, ChannelMappingFromTheEnabledFlags) {
    CProject p(nullptr, true);
    struct Case {
        std::vector<int> enabled;
        int mode, first, second;
    } cases[] = {{{3, 7}, 2, 3, 7}, {{5}, 1, 5, -1}, {{1, 2, 9}, 2, 1, 2}, {{}, 0, -1, -1}};
    // The mode is the number of enabled channels, held at 2, and the lowest indices win: with 1, 2
    // and 9 enabled, 9 is left out. An unused place reads -1.
    for (const Case& c : cases) {
        CAudioIn in(&p);
        for (int e : c.enabled) in.channelEnabled[e] = 1;
        const CDeviceChannels d = in.deviceChannels();
        EXPECT_EQ(d.mode, c.mode);
        EXPECT_EQ(d.first, c.first);
        EXPECT_EQ(d.second, c.second);
    }
}

TEST(AudioInOut, SaveAndLoadKeepTheChannelsAndThePort) {
    CProject p(nullptr, true);
    CAudioOut out(&p);
    out.channelEnabled[0] = out.channelEnabled[1] = 1;
    CMemStream s;
    out.save(&s);
    const int end = s.tell();
    s.seek(0, 0);
    CAudioOut back(&p);
    // load is given the end position of the data, so the stream has to be rewound to the start
    // first.
    back.load(&s, end);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(back.channelEnabled[i], i < 2 ? 1 : 0) << i;
    EXPECT_EQ(back.deviceChannels().mode, 2);

    CMidiOut m(&p);
    CMemStream t;
    m.save(&t);
    EXPECT_EQ(t.size, 15);  // "device": name (length and 6 bytes), size 1, one byte
    const int tEnd = t.tell();
    // Goes to the last byte, counted from the end. The unset port of -1 is stored there as 255.
    t.seek(-1, 2);
    EXPECT_EQ(t.readByte() & 0xFF, 255);
    t.seek(0, 0);
    CMidiOut mb(&p);
    // A different port beforehand proves that load writes the field, and that the byte 255 comes
    // back as -1.
    mb.port = 4;
    mb.load(&t, tEnd);
    EXPECT_EQ(mb.port, -1);
}

TEST(MidiChannels, RechannelsOrDrops) {
    CProject* p = newProject(true, 64);
    CMidiGenerator* gen = addChild(p, new CMidiGenerator(p));
    CMidiChannels* chs = addChild(p, new CMidiChannels(p));
    connectMidi(gen, chs);
    chs->channelMap[0] = 9;
    p->prepare(64);
    chs->processBlock(64);
    CMidiBuffer* out = chs->firstMidiOutput();
    ASSERT_EQ(out->count, 1);
    // Only the low four bits of the status byte change, from channel 0 to 9; note 60 and velocity
    // 100 pass through.
    EXPECT_EQ(out->at(0)->message, 0x99u | (60 << 8) | (100 << 16));
    chs->channelMap[0] = -1;
    p->prepare(64);
    chs->processBlock(64);
    EXPECT_EQ(chs->firstMidiOutput()->count, 0);
    CComp* copy = chs->copy();
    EXPECT_EQ(copy->type, compMidiChannels);
    delete copy;
    // Made for a reader: no pins, the pin blocks give them.
    CComp* read = createComponent(p, compMidiChannels);
    EXPECT_EQ(read->type, compMidiChannels);
    EXPECT_EQ(read->midiInputs.count, 0);
    EXPECT_EQ(read->midiOutputs.count, 0);
    delete read;
    delete p;
}

TEST(Group, ReachedTwiceSumsItsInputsOnce) {
    CProject* p = newProject(true, 64);
    CGroup* g = addChild(p, new CGroup(p));
    g->createPorts();
    connect(addChild(p, new CConstSource(p, 0.1f, 0.1f)), g);
    connect(addChild(p, new CConstSource(p, 0.2f, 0.2f)), g);
    connect(g, audioOut(p));
    connect(g, audioOut(p));
    DeviceRun run;
    CurrentProject cur(p);
    run.block(64);
    // The group is wired to the output twice, so its 0.1 + 0.2 arrives two times. Its own buffer
    // must still hold 0.3: mixing again on the second visit would double it.
    EXPECT_NEAR(run.left[3], 2 * 0.3f, 1e-6f);
    EXPECT_NEAR(g->firstOutputChannel()->bufferL[3], 0.3f, 1e-6f);
    delete p;
}
