/*
 * These tests drive a channel strip through its parameter indexes, its output stage, its insert
 * chain and its sends. Most use a Strip, which calls the stages by hand on buffers it fills
 * itself; one test runs the whole graph instead. Gain changes ramp over 132 samples, so many tests
 * run a block or two before they look at a settled value. The stages work in place, which is why
 * the buffers are filled again before each block.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/eq_band.h"
#include "graph_fixture.h"

using namespace enginetest;

namespace {

// A component with one output channel whose buffers the test fills.
struct Strip {
    Strip(int frames = 1024) {
        samplesPerMs = 44;  // 44.1 kHz
        project = newProject(true, frames);
        comp = addChild(project, new CComp(project));
        comp->name = "strip";
        comp->addMidiInput();
        channel = comp->addOutputChannel();
    }
    ~Strip() { delete project; }
    // prepare, fill with (l, r), output stage; returns the left buffer.
    std::vector<float> run(int n, float l = 1.0f, float r = 1.0f, bool keepEvents = false) {
        // A test that queues its own events calls prepare first, adds the events and then passes
        // keepEvents, so that prepare does not run a second time between adding them and the
        // output stage.
        if (!keepEvents) project->prepare(n);
        comp->outputStep.reset();
        for (int i = 0; i < n; ++i) {
            channel->bufferL[i] = l;
            channel->bufferR[i] = r;
        }
        comp->outputStage(n);
        return std::vector<float>(channel->bufferL, channel->bufferL + n);
    }
    // The destructor deletes the project alone. comp and channel belong to its tree, so they must
    // not be used after the Strip has gone.
    CProject* project;
    CComp* comp;
    CChannel* channel;
};

}  // namespace

TEST(ChannelParams, MappingsAndTheirInverse) {
    Strip s;
    CChannel* c = s.channel;
    // Solo answers to index 19 but lies outside the count of 19, so a loop up to paramCount() does
    // not reach it.
    EXPECT_EQ(c->paramCount(), 19);
    const char* names[20] = {"Volume",   "Pan",      "Mute",     "EQ4 power", "EQ4 gain", "EQ4 freq", "EQ4 Q",
                             "EQ3 power", "EQ3 gain", "EQ3 freq", "EQ3 Q",     "EQ2 power", "EQ2 gain", "EQ2 freq",
                             "EQ2 Q",     "EQ1 power", "EQ1 gain", "EQ1 freq", "EQ1 Q",     "Solo"};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(c->paramName(i), names[i]) << i;
    EXPECT_EQ(c->paramName(20), "");
    EXPECT_EQ(c->paramName(-1), "");
    EXPECT_EQ(c->getParam(20), 0.0f);
    // Writes outside 0 to 19 must be ignored without harm, just as reads there give 0 or an empty
    // text.
    c->setParam(20, 1.0f);
    c->setParam(-3, 1.0f);

    // A switch turns on strictly above one half: 0.5 is still off.
    c->setParam(2, 0.5f);
    EXPECT_FALSE(c->mute);
    c->setParam(2, 0.51f);
    EXPECT_TRUE(c->mute);
    // Pan maps 0..1 to -1..1 as 2 * v - 1, so 0.25 gives -0.5.
    c->setParam(1, 0.25f);
    EXPECT_FLOAT_EQ(c->pan, -0.5f);
    EXPECT_FLOAT_EQ(c->getParam(1), 0.25f);
    c->setParam(19, 0.9f);
    EXPECT_TRUE(c->solo);

    // Band 3 ("EQ1") through indexes 15..18.
    c->setParam(15, 1.0f);
    // The EQ names count down while the bands count up. A band's first index is 3 + 4 * band, so
    // band 3 starts at 15, followed by gain, frequency and Q.
    EXPECT_EQ(c->eq[3]->power, 1);
    c->setParam(16, 0.75f);
    EXPECT_FLOAT_EQ(c->eq[3]->gain, 12.0f);
    EXPECT_FLOAT_EQ(c->getParam(16), 0.75f);
    c->setParam(17, 0.0f);
    EXPECT_FLOAT_EQ(c->eq[3]->frequency, 20.0f);
    EXPECT_FLOAT_EQ(c->getParam(17), 0.0f);
    c->setParam(17, 1.0f);
    EXPECT_FLOAT_EQ(c->eq[3]->frequency, 20000.0f);
    EXPECT_FLOAT_EQ(c->getParam(17), 1.0f);
    c->setParam(18, 1.0f);
    EXPECT_FLOAT_EQ(c->eq[3]->q, 12.0f);
    // The bands as built: high shelf 10 kHz ... low shelf 100 Hz, all off.
    Strip t;
    const int types[4] = {CEqBand::HighShelf, CEqBand::Peaking, CEqBand::Peaking, CEqBand::LowShelf};
    const float freqs[4] = {10000, 2000, 800, 100};
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(t.channel->eq[b]->type, types[b]);
        EXPECT_FLOAT_EQ(t.channel->eq[b]->frequency, freqs[b]);
        EXPECT_EQ(t.channel->eq[b]->power, 0);
    }
}

TEST(ChannelParams, DisplayTexts) {
    Strip s;
    CChannel* c = s.channel;
    // The volume text shows the squared gain: 0.5 gives 0.25, which is -12.04 dB. Pan is shown in
    // 64ths of a side, so 0.25, a pan of -0.5, reads L32.
    struct Case {
        int index;
        float value;
        const char* text;
    } cases[] = {
        {0, 0.0f, "-inf"},   {0, 1.0f, "0.00 dB"}, {0, 0.5f, "-12.04 dB"}, {1, 0.5f, "<C>"},
        {1, 0.25f, "L32"},   {1, 1.0f, "R64"},     {2, 1.0f, "on"},        {2, 0.0f, "off"},
        {3, 1.0f, "on"}, {4, 0.75f, "12.0 dB"}, {5, 1.0f, "20000 Hz"}, {5, 0.0f, "20 Hz"}, {19, 1.0f, "on"},
    };
    for (const Case& k : cases) {
        c->setParam(k.index, k.value);
        EXPECT_EQ(std::string(c->paramDisplay(k.index).text()), k.text) << k.index << " " << k.value;
    }
    EXPECT_EQ(c->paramDisplay(25), "");
    // A send shows its plain level, not the squared gain it applies: 0.5 reads 50% although the
    // signal is scaled by 0.25.
    c->sends[0]->setParam(0, 0.5f);
    EXPECT_EQ(c->sends[0]->paramDisplay(0), "50%");
    EXPECT_EQ(c->sends[0]->paramDisplay(1), "");
}

TEST(ChannelOutput, VolumeRampsIn132SamplesAndTheGainIsSquared) {
    Strip s;
    s.run(256);  // settles at unity
    s.channel->volume = 0.0f;
    std::vector<float> out = s.run(256);
    for (int i = 0; i < 132; ++i) {
        // The ramp is linear in the volume and the square is taken afterwards. At sample 66 the
        // volume is 0.5 and the output 0.25; a ramp over the squared gain would give 0.5 there.
        const float g = 1.0f - i / 132.0f;
        ASSERT_NEAR(out[i], g * g, 1e-5f) << i;
    }
    for (int i = 133; i < 256; ++i) ASSERT_NEAR(out[i], 0.0f, 1e-6f) << i;
    EXPECT_EQ(s.channel->gainRamp, 0);
}

TEST(ChannelOutput, ParameterEventSplitsTheBlockWhereItFalls) {
    Strip s;
    s.run(1024);
    s.project->prepare(1024);
    // The event falls at about sample 100, so the first 100 samples keep a gain of 1. The ramp to
    // 0.5 is over by sample 233, and from there the output is 0.5 squared, 0.25.
    s.comp->firstMidiInput()->add(99.6, 0, midiEntryParam, 0.5f, 0, s.channel, nullptr);
    std::vector<float> out = s.run(1024, 1.0f, 1.0f, true);
    for (int i = 0; i < 100; ++i) ASSERT_FLOAT_EQ(out[i], 1.0f) << i;
    EXPECT_FLOAT_EQ(s.channel->volume, 0.5f);
    EXPECT_LT(out[101], 1.0f);
    for (int i = 100 + 133; i < 1024; ++i) ASSERT_NEAR(out[i], 0.25f, 1e-5f) << i;
    // An entry for another component's channel is not this strip's.
    Strip other;
    s.project->prepare(1024);
    s.comp->firstMidiInput()->add(10, 0, midiEntryParam, 0.0f, 0, other.channel, nullptr);
    out = s.run(1024, 1.0f, 1.0f, true);
    // The volume is still 0.5 from the first event. Had the foreign event been taken, the output
    // would be 0 by sample 500.
    EXPECT_NEAR(out[500], 0.25f, 1e-5f);
}

TEST(ChannelOutput, PanLaw) {
    // The side panned away from loses the whole pan amount and the other gains half of it. For
    // -0.5 the right gain is 1 - 0.5 = 0.5 and the left 1 + 0.25 = 1.25.
    struct Case {
        float pan, left, right;
    } cases[] = {{0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.5f}, {-1.0f, 1.5f, 0.0f}, {-0.5f, 1.25f, 0.5f}, {0.5f, 0.5f, 1.25f}};
    for (const Case& k : cases) {
        Strip s;
        s.channel->pan = k.pan;
        s.run(256);  // the first block ramps from the centre
        s.run(256);
        EXPECT_FLOAT_EQ(s.channel->bufferL[100], k.left) << k.pan;
        EXPECT_FLOAT_EQ(s.channel->bufferR[100], k.right) << k.pan;
    }
}

TEST(ChannelOutput, SoloSilencesOtherChildChannelsButNotOutsGroupsOrBuses) {
    Strip s(256);
    CComp* soloed = addChild(s.project, new CComp(s.project));
    soloed->addOutputChannel()->solo = true;
    CGroup* group = addChild(s.project, new CGroup(s.project));
    group->createPorts();
    CGroup* bus = addBus(s.project);
    for (int b = 0; b < 2; ++b) {
        s.project->prepare(256);
        for (CComp* c : {static_cast<CComp*>(s.comp), soloed, static_cast<CComp*>(group), static_cast<CComp*>(bus),
                         static_cast<CComp*>(audioOut(s.project))}) {
            CChannel* ch = c->firstOutputChannel();
            // The output stage scales these buffers in place, so they are set to 1 again for the
            // second block. Sample 200, read below, lies beyond a ramp of 132 samples.
            for (int i = 0; i < 256; ++i) ch->bufferL[i] = ch->bufferR[i] = 1.0f;
            c->outputStage(256);
        }
    }
    EXPECT_EQ(s.channel->anySolo, 1);
    EXPECT_EQ(bus->firstOutputChannel()->anySolo, 0);
    EXPECT_FLOAT_EQ(s.channel->bufferL[200], 0.0f);
    EXPECT_FLOAT_EQ(soloed->firstOutputChannel()->bufferL[200], 1.0f);
    EXPECT_FLOAT_EQ(group->firstOutputChannel()->bufferL[200], 1.0f);
    EXPECT_FLOAT_EQ(bus->firstOutputChannel()->bufferL[200], 1.0f);
    EXPECT_FLOAT_EQ(audioOut(s.project)->firstOutputChannel()->bufferL[200], 1.0f);
}

TEST(ChannelDsp, TrimInsertWetAndInsertMeters) {
    Strip s(64);
    CChannel* c = s.channel;
    // The trim is 4 to the power of inputGain, so 0 is neutral. That is why it goes back to 0
    // before the insert is tested.
    c->inputGain = 0.5f;
    s.project->prepare(64);
    for (int i = 0; i < 64; ++i) c->bufferL[i] = c->bufferR[i] = 0.1f;
    c->processDsp(nullptr, 64);
    EXPECT_FLOAT_EQ(c->bufferL[3], 0.2f);  // 4 ^ 0.5

    c->inputGain = 0.0f;
    CTestInsert* ins = new CTestInsert(s.project);
    // The insert goes straight into the channel's list, so its pin buffers are allocated by hand
    // for the 64 frames used here.
    ins->allocPinBuffers(64);
    ins->wet = 0.25f;
    c->inserts.add(ins);
    CMidiBuffer events(nullptr);
    // A note-on for key 60 with velocity 1, packed with the status in the lowest byte. It shows
    // that the events given to processDsp reach the insert.
    events.addMessage(2, 0x90 | (60 << 8) | (1 << 16));
    // One louder sample at 40 makes the block's peak differ from the value at sample 3, so the
    // meter has to look through the whole block.
    for (int i = 0; i < 64; ++i) c->bufferL[i] = c->bufferR[i] = (i == 40) ? 0.3f : 0.1f;
    c->processDsp(events.first(), 64);
    const float out = std::tanh(0.2f);
    EXPECT_FLOAT_EQ(c->bufferL[3], 0.75f * 0.1f + 0.25f * out);
    EXPECT_EQ(ins->midiSeen, 1);
    EXPECT_EQ(ins->place, placeInsert);
    EXPECT_EQ(ins->hostChannel, c);
    // The insert's meter has seen the loudest sample of the block.
    EXPECT_FLOAT_EQ(ins->firstOutputChannel()->peakL, 0.75f * 0.3f + 0.25f * std::tanh(0.6f));
    // A new wet level applies without a ramp: sample 3 of the next block already holds nothing but
    // the insert's output.
    ins->wet = 1.0f;
    for (int i = 0; i < 64; ++i) c->bufferL[i] = c->bufferR[i] = 0.1f;
    c->processDsp(nullptr, 64);
    EXPECT_FLOAT_EQ(c->bufferL[3], out);
}

TEST(ChannelSends, LevelSquaredOffMuteAndDelay) {
    Strip s(128);
    CGroup* bus0 = addBus(s.project);
    CGroup* bus1 = addBus(s.project);
    // Send k feeds the k-th bus added. The level is squared, so 0.5 passes 0.25 of the signal,
    // while the off flag silences send 1 at full level.
    s.channel->sends[0]->level = 0.5f;
    s.channel->sends[1]->level = 1.0f;
    s.channel->sends[1]->off = 1;
    s.run(128, 0.8f, 0.4f);
    EXPECT_FLOAT_EQ(bus0->firstAudioInput()->bufferL[7], 0.25f * 0.8f);
    EXPECT_FLOAT_EQ(bus0->firstAudioInput()->bufferR[7], 0.25f * 0.4f);
    EXPECT_FLOAT_EQ(bus1->firstAudioInput()->bufferL[7], 0.0f);

    // A send delay of 100: the first 100 samples after it are the ring's zeros.
    s.channel->sendDelay->setDelay(0, 100);
    s.run(128, 0.8f, 0.4f);
    EXPECT_FLOAT_EQ(bus0->firstAudioInput()->bufferL[99], 0.0f);
    EXPECT_FLOAT_EQ(bus0->firstAudioInput()->bufferL[100], 0.2f);
    s.run(128, 0.8f, 0.4f);
    // Sample 0 of this block is sample 28 of the block before, since 128 - 100 = 28; the ring
    // carries it over the border.
    EXPECT_FLOAT_EQ(bus0->firstAudioInput()->bufferL[0], 0.2f);

    // A muted channel sends nothing once its gain has ramped down.
    s.channel->mute = true;
    // The ramp of 132 samples is longer than one block of 128, so it ends in the second block,
    // well before sample 120.
    s.run(128);
    s.run(128);
    EXPECT_FLOAT_EQ(bus0->firstAudioInput()->bufferL[120], 0.0f);
}

TEST(ChannelSends, ReachTheBusThroughTheGraphPassAlsoWhenAnEventMovesTheLevel) {
    samplesPerMs = 44;
    CProject* p = newProject(true, 64);
    CConstSource* s = addChild(p, new CConstSource(p, 0.8f, 0.4f));
    CGroup* g = addChild(p, new CGroup(p));
    g->createPorts();
    connect(s, g);  // the source reaches the Audio Out through a silent group
    connect(g, audioOut(p));
    g->firstOutputChannel()->volume = 0.0f;
    // The group's gain has to be 0 from the first sample. A ramp down from 1 would let the direct
    // path into run.left[10], which should hold the send's 0.2 alone.
    g->firstOutputChannel()->setGainTarget(0.0f, false);
    CGroup* bus = addBus(p);
    connect(bus, audioOut(p));
    s->firstOutputChannel()->sends[0]->level = 0.5f;
    DeviceRun run;
    CurrentProject cur(p);
    run.block(64);
    EXPECT_FLOAT_EQ(run.left[10], 0.2f);
    EXPECT_FLOAT_EQ(run.right[10], 0.1f);

    // A level event at sample 32 of the next block: the new level from there.
    struct CLevelEvent : CComp {
        CLevelEvent(CProject* p, CSend* send) : CComp(p), send(send) { addMidiOutput(); }
        void processBlock(int) override {
            if (!beginBlock()) return;
            firstMidiOutput()->add(32, 0, midiEntryParam, 1.0f, 0, send, nullptr);
            endBlock();
        }
        CSend* send;
    };
    connectMidi(addChild(p, new CLevelEvent(p, s->firstOutputChannel()->sends[0])), s);
    run.block(64);
    // run.left keeps growing over the blocks, so the second block starts at 64. The level steps
    // without a ramp, from 0.5 squared times 0.8 = 0.2 to 1 times 0.8 at the event's sample.
    EXPECT_FLOAT_EQ(run.left[64 + 31], 0.2f);
    EXPECT_FLOAT_EQ(run.left[64 + 32], 0.8f);
    EXPECT_FLOAT_EQ(s->firstOutputChannel()->sends[0]->level, 1.0f);
    delete p;
}

TEST(ChannelOutput, PeakHoldsStartOverAtTheNextBlockAfterARequest) {
    // Only the output stage writes the holds: a request from the GUI (a
    // fader move, the meter's click) is taken by the next block.
    Strip s(256);
    CChannel* c = s.channel;
    s.run(256, 0.8f, 0.8f);
    s.run(256, 0.8f, 0.8f);
    EXPECT_NEAR(c->holdL, 0.8f, 1e-4);
    c->requestHoldClear();
    EXPECT_NEAR(c->holdL, 0.8f, 1e-4) << "nothing changes before a block";
    s.run(256, 0.2f, 0.2f);
    EXPECT_NEAR(c->holdL, 0.2f, 1e-4);
    EXPECT_FALSE(c->holdClearRequest.load());
    // A quieter block leaves the hold alone, as the request was used up by the block before.
    s.run(256, 0.1f, 0.1f);
    EXPECT_NEAR(c->holdL, 0.2f, 1e-4);
    // Setting the volume raises the same request, so the hold starts again under the new gain.
    c->setVolume(0.5f);
    EXPECT_TRUE(c->holdClearRequest.load());
}
