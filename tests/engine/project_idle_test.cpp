#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_links.h"
#include "engine/engine_messages.h"
#include "engine/undo.h"
#include "graph_fixture.h"

using namespace enginetest;

namespace {

struct CRenderJob : COfflineJob {
    explicit CRenderJob(int* ran, float* peak, CTestSource* s) : ran(ran), peak(peak), source(s) {}
    void run(CProject* p) override {
        ++*ran;
        // The job drives the graph itself, block by block.
        for (int b = 0; b < 4; ++b) {
            p->prepare(64);
            p->processBlock(64);
            CChannel* c = audioOut(p)->firstOutputChannel();
            for (int i = 0; i < 64; ++i) *peak = std::max(*peak, std::fabs(c->bufferL[i]));
        }
    }
    int* ran;
    float* peak;
    CTestSource* source;
};

class CFakeDevice : public CAudioDeviceLink {
public:
    int blockSize() override { return 64; }
    float sampleRate() override { return 48000.0f; }
    bool isInputEnabled(int c) override { return c < 4; }
    bool isOutputEnabled(int c) override { return c == 0 || c == 1 || c == 5; }
    bool isRunning() override { return running; }
    void poll() override { ++polls; }
    bool running = true;
    int polls = 0;
};

}  // namespace

// The job starts in the idle between two blocks; blocks stay silent and
// leave the project alone until it has run.
struct CSilenceProbe : COfflineJob {
    struct Seen {
        bool touched = true, silent = false, rendered = false;
    };
    CSilenceProbe(DeviceRun* run, CTestSource* s, Seen* seen) : device(run), source(s), seen(seen) {}
    void run(CProject* p) override {
        const int before = source->renders.load();
        device->block(64);  // a device block arriving while the job runs
        seen->touched = source->renders.load() != before;
        seen->silent = peakOf(device->left, device->left.size() - 64) == 0.0f;
        p->prepare(64);
        p->processBlock(64);
        seen->rendered = source->renders.load() != before;
    }
    DeviceRun* device;
    CTestSource* source;
    Seen* seen;
};

TEST(OfflineJob, RunsInTheNextIdleWhileTheCallbackStaysSilentAndOutOfTheProject) {
    CProject* p = newProject(true, 64);
    CFakeDevice device;
    p->audioDevice = &device;
    CTestSource* s = addChild(p, new CTestSource(p, 700.0));
    connect(s, audioOut(p));
    DeviceRun run;
    CurrentProject cur(p);
    run.block(64);
    EXPECT_GT(peakOf(run.left), 0.1f);
    CSilenceProbe::Seen seen;
    COfflineJob* job = new CSilenceProbe(&run, s, &seen);
    EXPECT_EQ(p->postOfflineJob(job), job);
    CSilenceProbe::Seen unused;
    COfflineJob* second = new CSilenceProbe(&run, s, &unused);
    EXPECT_EQ(p->postOfflineJob(second), job);  // refused: the first is returned
    delete second;
    p->idle();
    EXPECT_FALSE(seen.touched);
    EXPECT_TRUE(seen.silent);
    EXPECT_TRUE(seen.rendered);
    EXPECT_EQ(p->offlineActive.load(), 0);
    EXPECT_EQ(p->offlineJob, nullptr);
    run.block(64);
    EXPECT_GT(peakOf(run.left, run.left.size() - 64), 0.1f);
    p->audioDevice = nullptr;
    delete p;
}

TEST(OfflineJob, RunsWithoutASoundCard) {
    CProject* p = newProject(true, 64);
    CTestSource* s = addChild(p, new CTestSource(p, 700.0));
    connect(s, audioOut(p));
    int ran = 0;
    float peak = 0;
    p->postOfflineJob(new CRenderJob(&ran, &peak, s));
    p->idle();
    EXPECT_EQ(ran, 1);
    EXPECT_GT(peak, 0.1f);
    EXPECT_EQ(p->offlineActive.load(), 0);
    delete p;
}

TEST(ProjectIdle, ACommittedStepIsAppliedBeforeCommitReturns) {
    CProject* p = newProject(true, 64);
    CComp* a = new CComp(p);
    CUndoAction* s = p->beginUndoStep("Add", p, 0);
    s->recordInsert(a, &p->children, -1);
    p->commitUndoStep(s, false);
    EXPECT_GE(p->children.indexOf(a), 0);
    EXPECT_FALSE(p->undoStepOpen);
    p->undo();
    EXPECT_LT(p->children.indexOf(a), 0);
    p->redo();
    EXPECT_GE(p->children.indexOf(a), 0);
    delete p;
}

TEST(ProjectIdle, RecordingMakesExactlyOneRecordStep) {
    CProject* p = newProject(true, 64);
    p->recording = 1;
    p->idle();
    ASSERT_NE(p->recordStep, nullptr);
    int32_t v = 0;
    p->recordStep->setIntValue(&v, 3);
    p->idle();
    p->recording = 0;
    p->idle();
    EXPECT_EQ(p->recordStep, nullptr);
    EXPECT_EQ(p->undoList.count, 1);
    EXPECT_EQ(p->undoName(), "Record");
    // An empty take leaves no step.
    p->recording = 1;
    p->idle();
    p->recording = 0;
    p->idle();
    EXPECT_EQ(p->undoList.count, 1);
    delete p;
}

TEST(ProjectIdle, MidiActivityFallsToZeroInFourTicks) {
    CProject p(nullptr, true);
    p.midiActivity = 1.0f;
    const float expected[4] = {0.67f, 0.34f, 0.01f, 0.0f};
    for (float e : expected) {
        p.idle();
        EXPECT_NEAR(p.midiActivity, e, 1e-5f);
    }
}

namespace {

// Three cycles of a full-scale sine in every block, on both sides.
class CThreeCycles : public CComp {
public:
    explicit CThreeCycles(CProject* p) : CComp(p) { addOutputChannel(); }
    void processBlock(int frames) override {
        if (!beginBlock()) return;
        CChannel* c = firstOutputChannel();
        for (int i = 0; i < frames; ++i)
            c->bufferL[i] = c->bufferR[i] = static_cast<float>(std::sin(2 * 3.14159265358979 * 3 * i / frames));
        endBlock();
    }
};

}  // namespace

// The idle asks, a block hands over its input, the next idle reads it.
TEST(ProjectIdle, SpectrumOfThreeCyclesPerBlockPeaksInBandThree) {
    CProject* p = newProject(true, 256);
    connect(addChild(p, new CThreeCycles(p)), audioOut(p));
    DeviceRun run;
    CurrentProject cur(p);
    run.block(256);
    p->idle();
    EXPECT_EQ(p->spectrum.level[2], 0.0);  // nothing handed over yet
    run.block(256);
    p->idle();
    EXPECT_NEAR(p->spectrum.level[2], 1.0, 0.01);
    for (int b = 0; b < 16; ++b)
        if (b != 2) {
            EXPECT_LT(p->spectrum.level[b], 0.05) << b;
        }
    delete p;
}

TEST(ProjectPorts, CreatePortsMakesTheDeviceComponents) {
    CProject* p = new CProject(nullptr, true);
    CFakeDevice device;
    p->audioDevice = &device;
    p->applyDeviceFormat();
    EXPECT_EQ(p->blockSize, 64);
    EXPECT_EQ(p->sampleRate, 48000.0f);
    EXPECT_EQ(samplesPerMs, 48);
    EXPECT_TRUE(p->changeFlags.load() & changeDeviceFormat);
    p->createPorts();
    std::vector<std::string> names;
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(p->children.next(n))) names.push_back(c->name.text());
    EXPECT_EQ(names, (std::vector<std::string>{"MIDI In", "MIDI Out", "[1+2] Audio In", "[3+4] Audio In",
                                               "[1+2] Audio Out", "[6] Audio Out"}));
    // MIDI In 64 pixels right of a new component's box, MIDI Out also 256
    // down; the audio boxes stay where a new component's box is.
    const CComp fresh(p);
    std::vector<std::pair<int, int>> boxes;
    n = nullptr;
    while (CComp* c = static_cast<CComp*>(p->children.next(n))) boxes.push_back({c->boxX - fresh.boxX, c->boxY - fresh.boxY});
    EXPECT_EQ(boxes, (std::vector<std::pair<int, int>>{{64, 0}, {64, 256}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    CAudioOut* out = static_cast<CAudioOut*>(p->findAudioOutComp());
    ASSERT_NE(out->firstOutputChannel(), nullptr);
    EXPECT_EQ(out->firstOutputChannel()->bufferFrames, 64);
    EXPECT_EQ(p->controllerMaps.count, 1);
    // The components name the device's channels but use their positions
    // among the enabled ones, as the engine hands them over: output 6 is
    // the third buffer.
    std::vector<std::vector<int>> used;
    n = nullptr;
    while (CComp* c = static_cast<CComp*>(p->children.next(n))) {
        if (c->type != compAudioIn && c->type != compAudioOut) continue;
        std::vector<int> on;
        for (int i = 0; i < 32; ++i)
            if (static_cast<CAudioIn*>(c)->channelEnabled[i]) on.push_back(i);
        used.push_back(on);
    }
    EXPECT_EQ(used, (std::vector<std::vector<int>>{{0, 1}, {2, 3}, {0, 1}, {2}}));
    CAudioOut* six = static_cast<CAudioOut*>(p->children.last());
    connect(addChild(p, new CConstSource(p, 0.5f, 0.25f)), six);
    {
        CurrentProject cur(p);
        float a[64] = {}, b[64] = {}, c[64] = {};
        float* outs[3] = {a, b, c};
        audioProcessCallback(nullptr, outs, 0, 3, 64, nullptr, 0);
        EXPECT_FLOAT_EQ(c[10], 0.375f);  // mono: (L + R) / 2
        EXPECT_FLOAT_EQ(a[10], 0.0f);
    }
    p->clear();
    EXPECT_EQ(p->children.count, 0);
    EXPECT_EQ(p->controllerMaps.count, 0);
    p->audioDevice = nullptr;
    delete p;
    p = new CProject(nullptr, true);
    p->setSampleRate(44100);
    delete p;
}

namespace {

std::vector<std::string> reported;
void catchMessage(const CStr& text) { reported.push_back(text.text()); }

}  // namespace

TEST(ProjectIdle, AudioSideErrorsAreReportedOnceFromTheIdle) {
    CProject* p = newProject(true, 64);
    reported.clear();
    setEngineMessageSink(catchMessage);
    p->errors.midiOutOverflow.fetch_add(3);
    p->idle();
    p->errors.midiOutOverflow.fetch_add(5);
    p->idle();
    setEngineMessageSink(nullptr);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("3 events"), std::string::npos);
    delete p;
}

// Meters fall in the blocks by each one's share of 1.25 a second; an idle
// tick after which no block ran (device stopped, a request pending) lets
// every child's and bus's meters fall by a tick's share (0.05) itself, so
// they never stay lit and never fall twice as fast. A hold clear is a
// request the next block carries out.
TEST(ProjectIdle, MetersFallInTheBlocksAndInTheIdleWhenNoBlockRuns) {
    CProject* p = newProject(true, 441);
    p->setSampleRate(44100);
    CTestSource* s = addChild(p, new CTestSource(p, 700.0, 0.0f));
    connect(s, audioOut(p));
    CChannel* c = s->firstOutputChannel();
    CAudioInPin* pin = audioOut(p)->firstAudioInput();
    CGroup* bus = new CGroup(p);
    bus->createPorts();
    p->buses.add(bus);
    CChannel* busChannel = bus->firstOutputChannel();
    c->peakL.set(0.8f);
    c->peakR.set(0.01f);
    pin->peakL.set(0.5f);
    busChannel->peakR.set(0.3f);
    p->idle();  // no block yet
    EXPECT_NEAR(c->peakL, 0.75f, 1e-5f);
    EXPECT_EQ(c->peakR, 0.0f);
    EXPECT_NEAR(pin->peakL, 0.45f, 1e-5f);
    EXPECT_NEAR(busChannel->peakR, 0.25f, 1e-5f);
    // A silent block: only the fall shows, and the next idle adds none.
    p->prepare(441);
    p->processBlock(441);  // 10 ms: 0.0125 down
    EXPECT_NEAR(c->peakL, 0.7375f, 1e-5f);
    p->idle();
    EXPECT_NEAR(c->peakL, 0.7375f, 1e-5f);
    EXPECT_NEAR(pin->peakL, 0.4375f, 1e-5f);
    // The blocks stop: the idle takes over.
    p->idle();
    EXPECT_NEAR(c->peakL, 0.6875f, 1e-5f);
    EXPECT_NEAR(busChannel->peakR, 0.1875f, 1e-5f);
    c->holdL.set(3.0f);
    c->requestHoldClear();
    p->idle();
    EXPECT_FLOAT_EQ(c->holdL, 3.0f);  // the GUI's request alone changes nothing
    s->level = 0.5f;
    p->prepare(441);
    p->processBlock(441);
    EXPECT_LT(c->holdL, 3.0f);
    EXPECT_FALSE(c->holdClearRequest.load());
    delete p;
}
