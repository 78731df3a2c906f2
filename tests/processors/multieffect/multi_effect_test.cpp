/*
 * Checks the multi effect rack from outside: its program list, power and wet parameters, block
 * rendering, saving and copying, and its use as a channel insert. The fixture puts one rack into a
 * project; its run helper prepares a block, writes a ramp on the input, queues events and renders.
 * The ramp makes the output tell what happened to a sample: 0.002 times the index has passed the
 * doubling spy effect, 0.001 times the index has not. The spy's recorded range lengths show where
 * events cut the block.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../processor_fixture.h"
#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/delay.h"
#include "engine/reverb.h"
#include "framework/base/block_stream.h"
#include "framework/base/mem_stream.h"
#include "processors/multieffect/multi_effect.h"

namespace {

constexpr int kRackFrames = 256;

// Doubles its input and records every range it was asked to process.
class CSpyEffect : public CDsp {
public:
    void process(float* inL, float* inR, float* outL, float* outR, int n) override {
        calls.push_back(n);
        tempos.push_back(tempo);
        for (int i = 0; i < n; i++) {
            outL[i] = 2.0f * inL[i];
            outR[i] = 2.0f * inR[i];
        }
    }
    std::vector<int> calls;
    std::vector<float> tempos;
};

class MultiEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        project.reset(proctest::newTickProject(kRackFrames));
        rack = new CMultiEffect(project.get());
        rack->createPorts();
        project->children.add(rack);
    }
    // Prepares a block with a ramp on the input; events then processBlock.
    void run(const std::vector<CMidiBufferEvent>& events = {}) {
        rack->prepare(kRackFrames);
        CAudioInPin* in = rack->firstAudioInput();
        for (int i = 0; i < kRackFrames; i++) {
            in->bufferL[i] = 0.001f * static_cast<float>(i);
            // The right ramp is the left one negated, so swapped channels would show in outR.
            in->bufferR[i] = -0.001f * static_cast<float>(i);
        }
        for (const CMidiBufferEvent& e : events) rack->firstMidiInput()->insertSorted(e);
        rack->processBlock(kRackFrames);
    }
    // Kind 1 makes a parameter event, with index -1 for power and -2 for the wet level. The target
    // defaults to the rack; a test passes another one to check that the rack ignores it.
    CMidiBufferEvent param(double time, int index, float value, void* target = nullptr) {
        CMidiBufferEvent e{};
        e.time = time;
        e.kind = 1;
        e.index = index;
        e.value = value;
        e.target = target ? target : rack;
        return e;
    }
    float outL(int i) { return rack->firstOutputChannel()->bufferL[i]; }
    float outR(int i) { return rack->firstOutputChannel()->bufferR[i]; }
    // Appends a program holding just the spy and selects it; the Delay program stays at index 0.
    // The returned pointer remains in the rack's chain, so the caller must not delete it.
    CSpyEffect* spyProgram() {
        CFxProgram* p = new CFxProgram;
        CSpyEffect* spy = new CSpyEffect;
        // A disabled effect is not called at all, so the spy has to be switched on to record
        // anything.
        spy->setEnabled(1);
        p->effects.add(spy);
        rack->programs.add(p);
        rack->currentProgramIndex = rack->programs.count - 1;
        return spy;
    }

    std::unique_ptr<CProject> project;
    // Not deleted here: SetUp adds it to the project's children.
    CMultiEffect* rack = nullptr;
};

TEST_F(MultiEffectTest, ANewRackHoldsOneDelayProgram) {
    EXPECT_EQ(rack->type, 7);
    EXPECT_EQ(rack->getName(), "Multi Effect");
    EXPECT_EQ(rack->editorRect.width, 432);
    EXPECT_EQ(rack->editorRect.height, 64);
    EXPECT_EQ(rack->firstMidiInput()->type, 10);
    EXPECT_EQ(rack->firstAudioInput()->channels, 2);
    ASSERT_EQ(rack->programs.count, 1);
    EXPECT_EQ(rack->programName(0), "Delay");
    EXPECT_EQ(rack->programName(1), "");
    CDsp* fx = rack->currentFxProgram()->effectAt(0);
    EXPECT_EQ(fx->type, 0);
    EXPECT_EQ(fx->enabled, 1);
    EXPECT_FLOAT_EQ(fx->dry, 0.0f);
    EXPECT_FLOAT_EQ(fx->wet, 1.0f);
    EXPECT_NE(rack->changeFlags.load() & 0x80, 0);
    // The add operations: names and levels by kind.
    struct Case { const char* name; int kind; float dry; } cases[] = {
        {"Reverb", 1, 0.0f},      {"Chorus", 2, 0.5f},     {"Phaser", 3, 0.5f},     {"Bit Crusher", 4, 1.0f},
        {"Filter", 5, 1.0f},      {"Compressor", 6, 1.0f}, {"Guitar Amp", 7, 1.0f},
    };
    CFxProgram* added[] = {rack->addReverbProgram(), rack->addChorusProgram(),     rack->addPhaserProgram(),
                           rack->addBitCrusherProgram(), rack->addFilterProgram(), rack->addCompressorProgram(),
                           rack->addGuitarAmpProgram()};
    for (int i = 0; i < 7; i++) {
        const Case& c = cases[i];
        CFxProgram* p = added[i];
        EXPECT_EQ(p->getName(), c.name);
        EXPECT_EQ(p->effectAt(0)->type, c.kind);
        EXPECT_FLOAT_EQ(p->effectAt(0)->dry, c.dry);
        EXPECT_EQ(p->effectAt(0)->enabled, 1);
    }
    EXPECT_EQ(rack->currentProgramIndex, 0);
    EXPECT_EQ(rack->programs.count, 8);
}

TEST_F(MultiEffectTest, PowerAndWetByEventAndBySetter) {
    rack->setPower(0);
    run({param(10, -1, 0.5f)});  // nearest integer 1: on
    EXPECT_EQ(rack->power, 1);
    run({param(10, -2, 1.7f)});  // an event's wet level is clamped
    EXPECT_FLOAT_EQ(rack->wet, 1.0f);
    run({param(10, -2, 0.25f, project.get())});  // addressed to another component
    EXPECT_FLOAT_EQ(rack->wet, 1.0f);
    rack->setParam(-2, 1.7f);  // the setter stores it unchanged
    EXPECT_FLOAT_EQ(rack->getParam(-2), 1.7f);
    rack->setParam(-1, 0.0f);
    EXPECT_EQ(rack->getParam(-1), 0.0f);
    EXPECT_EQ(rack->paramDisplay(-1), "Off");
    rack->setParam(-1, 0.5f);
    EXPECT_EQ(rack->getParam(-1), 1.0f);
    EXPECT_EQ(rack->paramDisplay(-1), "On");
    rack->setParam(-2, 0.75f);
    EXPECT_EQ(rack->paramDisplay(-2), "75%");
    EXPECT_EQ(rack->paramName(-1), "Power");
    EXPECT_EQ(rack->paramName(-2), "Wet level");
    EXPECT_EQ(rack->paramName(0), "");
    EXPECT_EQ(rack->paramDisplay(3), "");
    EXPECT_EQ(rack->getParam(3), 0.0f);
    // Power and wet level live at negative indexes and are not part of the count.
    EXPECT_EQ(rack->paramCount(), 0);
}

TEST_F(MultiEffectTest, EventsSplitTheBlockWithoutEmptyRanges) {
    CSpyEffect* spy = spyProgram();
    project->tempo = 133.0f;
    run({param(100, -2, 0.5f), param(100, -2, 0.6f), param(300, -2, 0.7f)});
    // Both events at 100 share one cut: 100 frames before it and 256 - 100 = 156 after. The one at
    // 300 lies past the block's end and cuts nothing.
    EXPECT_EQ(spy->calls, (std::vector<int>{100, 156}));
    EXPECT_EQ(spy->tempos, (std::vector<float>{133.0f, 133.0f}));
    EXPECT_FLOAT_EQ(rack->wet, 0.7f);  // both at 100 applied in order, the late one at the end
    // The wet level changed at 100, yet the output stays twice the input throughout: the rack does
    // not apply the level itself, the hosting channel does.
    for (int i : {0, 99, 100, 255}) EXPECT_FLOAT_EQ(outL(i), 0.002f * i) << i;

    // A power event switches off in the middle: the rest passes unchanged.
    spy->calls.clear();
    run({param(64, -1, 0.0f)});
    // The spy sees just samples 0 to 63; from 64 on the input is copied, so sample 64 is 0.064 and
    // not 0.128.
    EXPECT_EQ(spy->calls, (std::vector<int>{64}));
    EXPECT_FLOAT_EQ(outL(63), 0.002f * 63);
    EXPECT_FLOAT_EQ(outL(64), 0.001f * 64);
    EXPECT_FLOAT_EQ(outR(200), -0.001f * 200);
}

TEST_F(MultiEffectTest, DisabledChainPassesAndMissingProgramIsSilent) {
    CSpyEffect* spy = spyProgram();
    spy->setEnabled(0);
    run();
    EXPECT_TRUE(spy->calls.empty());
    for (int i : {1, 128, 255}) EXPECT_FLOAT_EQ(outL(i), 0.001f * i);
    // With two programs, index 9 selects nothing, and the result is silence rather than the input.
    // Sample 0 is left out of both loops because the ramp is zero there and proves nothing.
    rack->currentProgramIndex = 9;
    run();
    for (int i : {1, 128, 255}) EXPECT_EQ(outL(i), 0.0f);
}

TEST_F(MultiEffectTest, LoadAppendsAndCopyKeepsTheChain) {
    CFxProgram* reverb = rack->addReverbProgram();
    static_cast<CReverb*>(reverb->effectAt(0))->setSize(3333);
    static_cast<CDelay*>(rack->currentFxProgram()->effectAt(0))->setFeedback(0.3f);
    rack->currentProgramIndex = 1;
    CMemStream m;
    rack->save(&m);

    CMultiEffect* other = new CMultiEffect(project.get());
    project->children.add(other);
    other->createPorts();  // already holds a "Delay"
    m.seek(0, 0);
    other->load(&m, m.size);
    // Its own Delay plus the two loaded ones; loading appends, so the stream's programs land at 1
    // and 2.
    ASSERT_EQ(other->programs.count, 3);
    EXPECT_EQ(other->programName(1), "Delay");
    EXPECT_EQ(other->programName(2), "Reverb");
    // The index is taken as saved, without moving it past the program already there: 1 meant the
    // Reverb in the source and means the loaded Delay here.
    EXPECT_EQ(other->currentProgramIndex, 1);
    EXPECT_EQ(static_cast<CReverb*>(static_cast<CFxProgram*>(other->programs.getAt(2))->effectAt(0))->getSize(), 3333);

    CMultiEffect* copy = static_cast<CMultiEffect*>(rack->copy());
    project->children.add(copy);
    ASSERT_EQ(copy->programs.count, 2);
    EXPECT_EQ(copy->currentProgramIndex, 1);
    EXPECT_FLOAT_EQ(static_cast<CDelay*>(static_cast<CFxProgram*>(copy->programs.getAt(0))->effectAt(0))->getFeedback(),
                    0.3f);
    EXPECT_NE(copy->firstAudioInput(), nullptr);
    EXPECT_NE(copy->firstOutputChannel(), nullptr);
    CMemStream again;
    copy->save(&again);
    ASSERT_EQ(again.size, m.size);
    EXPECT_EQ(0, memcmp(again.buffer, m.buffer, static_cast<size_t>(m.size)));
}

TEST_F(MultiEffectTest, BlockSizeChangeResizesTheScratchAndEffects) {
    rack->setBlockSize(64);
    EXPECT_EQ(rack->scratchFrames, 64);
    EXPECT_NE(rack->currentFxProgram()->effectAt(0)->scratchL, nullptr);
    rack->setSampleRate(48000.0);
    EXPECT_FLOAT_EQ(rack->currentFxProgram()->effectAt(0)->sampleRate, 48000.0f);
    // Back to the length that run renders; at 64 the scratch would be too short for its 256
    // frames.
    rack->setBlockSize(kRackFrames);
    run();  // a real delay renders the block without complaint
    EXPECT_EQ(outL(0), 0.0f);
}

TEST_F(MultiEffectTest, AsAnInsertOfAChannel) {
    // A built-in insert: pins, then one add operation.
    CComp* host = new CComp(project.get());
    project->children.add(host);
    CChannel* channel = host->addOutputChannel();
    CMultiEffect* insert = new CMultiEffect(project.get());
    // Unlike createPorts, this brings no default program, so the one added below is at index 0 and
    // is the one rendered.
    insert->createPins();
    CSpyEffect* spy = new CSpyEffect;
    spy->setEnabled(1);
    CFxProgram* p = new CFxProgram;
    p->effects.add(spy);
    insert->programs.add(p);
    channel->inserts.add(insert);
    for (int i = 0; i < kRackFrames; i++) channel->bufferL[i] = channel->bufferR[i] = 0.25f;
    // The channel hands its events on: the wet level changes at sample 128.
    std::unique_ptr<CMidiBuffer> events(new CMidiBuffer);
    events->add(128, 0, 1, 0.5f, -2, insert, nullptr);
    channel->processDsp(events->first(), kRackFrames);
    EXPECT_EQ(spy->calls, (std::vector<int>{128, 128}));
    // The spy turns 0.25 into 0.5, so an equal mix gives 0.125 + 0.25 = 0.375, even for sample 0,
    // which comes before the event.
    EXPECT_FLOAT_EQ(insert->wet, 0.5f);
    // The channel mixes dry and rack output by the wet level (0.5 at the end).
    EXPECT_FLOAT_EQ(channel->bufferL[0], 0.5f * 0.25f + 0.5f * 0.5f);
}

}  // namespace
