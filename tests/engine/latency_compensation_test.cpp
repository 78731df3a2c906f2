#include <gtest/gtest.h>

#include <vector>

#include "graph_fixture.h"

using namespace enginetest;

namespace {

// A source that reports a latency and really is that late: its impulse
// comes `latency` samples after the block start.
class CLateSource : public CComp {
public:
    CLateSource(CProject* p, int latency) : CComp(p), late(latency) {
        addMidiInput();
        addOutputChannel();
    }
    int latency() override { return late; }
    void processBlock(int frames) override {
        if (!beginBlock()) return;
        CChannel* c = firstOutputChannel();
        for (int i = 0; i < frames; ++i) c->bufferL[i] = c->bufferR[i] = (done + i == late) ? 0.5f : 0.0f;
        done += frames;
        endBlock();
    }
    int late;
    int done = 0;
};

class CLateGroup : public CGroup {
public:
    CLateGroup(CProject* p, int latency) : CGroup(p), late(latency) {}
    int latency() override {
        ++asked;
        return late;
    }
    int late;
    int asked = 0;
};

CLateGroup* lateGroup(CProject* p, int latency) {
    CLateGroup* g = addChild(p, new CLateGroup(p, latency));
    g->createPorts();
    g->allocPinBuffers(256);
    return g;
}

}  // namespace

// A track behind a 64-sample plug-in and a plain one into one Audio Out,
// and an FX bus whose path adds 128.
TEST(LatencyCompensation, TheWorkedExample) {
    CProject* p = newProject(true, 256);
    CComp* out = audioOut(p);
    CLateSource* plugged = addChild(p, new CLateSource(p, 64));
    CLateSource* plain = addChild(p, new CLateSource(p, 0));
    CAudioCable* a = connect(plugged, out);
    CAudioCable* b = connect(plain, out);
    p->prepare(256);  // stamps the places
    EXPECT_EQ(p->compensateLatency(), 64);
    EXPECT_EQ(a->delay->delaySamples, 0);
    EXPECT_EQ(b->delay->delaySamples, 64);

    CLateGroup* bus = new CLateGroup(p, 128);
    bus->createPorts();
    bus->allocPinBuffers(256);
    p->buses.add(bus);
    CAudioCable* busCable = connect(bus, out);
    p->prepare(256);
    EXPECT_EQ(p->compensateLatency(), 64);
    EXPECT_EQ(p->busLatencyMax, 128);
    EXPECT_EQ(busCable->delay->delaySamples, 0);
    EXPECT_EQ(a->delay->delaySamples, 128);
    EXPECT_EQ(b->delay->delaySamples, 192);
    // Each send leaves its channel delayed by 64 - its latency.
    EXPECT_EQ(plugged->firstOutputChannel()->sendDelay->delaySamples, 0);
    EXPECT_EQ(plain->firstOutputChannel()->sendDelay->delaySamples, 64);
    delete p;
}

TEST(LatencyCompensation, PathLatencyCountsPoweredInsertsAndUpstreamPaths) {
    CProject* p = newProject(true, 256);
    CLateSource* first = addChild(p, new CLateSource(p, 30));
    CLateGroup* group = addChild(p, new CLateGroup(p, 10));
    group->createPorts();
    group->allocPinBuffers(256);
    connect(first, group);
    CChannel* ch = group->firstOutputChannel();
    CLateGroup* on = new CLateGroup(p, 5);
    CLateGroup* off = new CLateGroup(p, 1000);
    off->power = 0;
    ch->inserts.add(on);
    ch->inserts.add(off);
    EXPECT_EQ(p->pathLatency(group, ch), 10 + 5 + 30);
    group->power = 0;
    EXPECT_EQ(p->pathLatency(group, ch), 0);
    delete p;
}

// Measured: both tracks' impulses leave the device on the same sample once
// the idle has run the compensation of the routing change, between blocks.
TEST(LatencyCompensation, CompensatedPathsArriveTogether) {
    CProject* p = newProject(true, 256);
    CComp* out = audioOut(p);
    connect(addChild(p, new CLateSource(p, 64)), out);
    connect(addChild(p, new CLateSource(p, 0)), out);
    p->raiseChange(changeRouting);
    p->idle();
    EXPECT_FALSE(p->changeFlags.load() & changeRouting);
    CurrentProject current(p);
    DeviceRun run;
    run.block(256);
    EXPECT_GT(run.left[64], 0.0f);
    EXPECT_FLOAT_EQ(peakOf(run.left, 0, 64), 0.0f);
    EXPECT_FLOAT_EQ(peakOf(run.left, 65, 256), 0.0f);
    delete p;
}

// Each component's upstream path is found once a pass: a chain of groups
// cabled twice each is walked in linear time, not once per path (2^n).
TEST(LatencyCompensation, PathLatencyOfADoubleCabledChainIsFoundInLinearTime) {
    CProject* p = newProject(true, 256);
    CLateSource* first = addChild(p, new CLateSource(p, 3));
    std::vector<CLateGroup*> chain;
    CComp* previous = first;
    int expected = 3;
    for (int i = 0; i < 18; ++i) {
        CLateGroup* g = lateGroup(p, i % 4);
        connect(previous, g);
        connect(previous, g);
        expected += i % 4;
        chain.push_back(g);
        previous = g;
    }
    CLateGroup* last = chain.back();
    EXPECT_EQ(p->pathLatency(last, last->firstOutputChannel()), expected);
    int asked = 0;
    for (CLateGroup* g : chain) asked += g->asked;
    EXPECT_LE(asked, 2 * static_cast<int>(chain.size()));
    connect(last, audioOut(p));
    p->prepare(256);
    EXPECT_EQ(p->compensateLatency(), expected);
    delete p;
}

// Groups cabled to each other (a damaged project can hold it): the cable
// that closes a cycle adds nothing, and the compensation ends.
TEST(LatencyCompensation, CablesInACycleEndTheWalk) {
    CProject* p = newProject(true, 256);
    CLateSource* source = addChild(p, new CLateSource(p, 7));
    CLateGroup* a = lateGroup(p, 10);
    CLateGroup* b = lateGroup(p, 100);
    connect(source, a);
    for (int i = 0; i < 2; ++i) {
        connect(a, b);
        connect(b, a);
    }
    connect(a, audioOut(p));
    p->prepare(256);
    // a: its own 10 and the longer of b's path (100; b's cables from a
    // close the cycle) and the source's (7).
    EXPECT_EQ(p->compensateLatency(), 110);
    EXPECT_EQ(p->pathLatency(a, a->firstOutputChannel()), 110);
    delete p;
}
