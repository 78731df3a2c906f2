// A plug-in's block with the test plug-ins: the block split where parameter
// entries fall, MIDI in and out, the channel filter, power, bypass and the
// sleep of effects on buses and as inserts; the sound measured.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../engine/signal_measure.h"
#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "vst_test_rig.h"

using namespace vsttest;

namespace {

constexpr int kBlock = 512;
constexpr float kRate = 44100.0f;

struct Entry {
    double time;
    uint32_t message;  // 0 for a parameter entry
    int index;
    float value;
};

class PluginBlock : public ::testing::Test {
protected:
    void SetUp() override {
        project.reset(new CProject(nullptr, true));
        project->setSampleRate(kRate);
        project->sampleRate = kRate;
        project->setBlockSize(kBlock);
        const std::string folder = rig.folder("plugins");
        rig.setFolders({folder});
        synthPath = install(folder + testPathSep(), kindSynth, "Synth.dll");
        effectPath = install(folder + testPathSep(), kindEffect, "Effect.dll");
    }
    void TearDown() override {
        for (CVstPlugin* p : made) delete p;
    }
    CVstPlugin* load(const std::string& path, int place) {
        CVstPlugin* p = makePlugin(project.get(), path);
        EXPECT_TRUE(p->isOpen);
        p->place = place;
        p->allocPinBuffers(kBlock);
        made.push_back(p);
        return p;
    }
    // One block: the entries go into the first MIDI input after
    // preparation, the input (when given) into the first audio input.
    void run(CVstPlugin* p, const std::vector<Entry>& entries, const std::vector<float>* input = nullptr,
             int frames = kBlock) {
        p->prepare(frames);
        CMidiBuffer* in = p->firstMidiInput();
        for (const Entry& e : entries) {
            if (e.message)
                in->insertSorted(e.time, e.message, midiEntryMessage, 0.0f, 0, nullptr, nullptr);
            else
                in->insertSorted(e.time, 0, midiEntryParam, e.value, e.index, p, nullptr);
        }
        if (input) {
            CAudioInPin* pin = p->firstAudioInput();
            for (int i = 0; i < frames; ++i) pin->bufferL[i] = pin->bufferR[i] = (*input)[static_cast<size_t>(i)];
        }
        p->processBlock(frames);
    }
    std::vector<float> left(CVstPlugin* p, int frames = kBlock) {
        CChannel* c = p->firstOutputChannel();
        return std::vector<float>(c->bufferL, c->bufferL + frames);
    }
    static std::vector<int> ranges(const CTestPluginProbe* p) { return std::vector<int>(p->ranges, p->ranges + p->rangeCount); }

    CRig rig;
    std::unique_ptr<CProject> project;
    std::string synthPath, effectPath;
    std::vector<CVstPlugin*> made;
};

// Entries at 0, 100 and 100: calls for 0-100 and 100-end only; the first
// entry lands before the first call, the other two before the second.
TEST_F(PluginBlock, ParameterEntriesSplitTheBlockWhereTheyFall) {
    CVstPlugin* p = load(effectPath, placeChild);
    CTestPluginProbe* probe = vsttest::probe(p);
    const int before = probe->setParamCount;
    run(p, {{0.0, 0, 1, 0.1f}, {100.2, 0, 2, 0.2f}, {99.6, 0, 3, 0.3f}});
    EXPECT_EQ(ranges(probe), (std::vector<int>{100, kBlock - 100}));
    EXPECT_EQ(probe->processEventsCalls, 2);  // also without events
    ASSERT_EQ(probe->setParamCount - before, 3);
    EXPECT_EQ(probe->setParamIndex[before], 1);
    EXPECT_EQ(probe->setParamRanges[before], 0);
    EXPECT_EQ(probe->setParamIndex[before + 1], 3);  // 99.6 sorts first, both at sample 100
    EXPECT_EQ(probe->setParamRanges[before + 1], 1);
    EXPECT_EQ(probe->setParamIndex[before + 2], 2);
    EXPECT_EQ(probe->setParamRanges[before + 2], 1);
    EXPECT_TRUE(p->blockDone());
    // Entries at the block's end split nothing off.
    probe->rangeCount = 0;
    run(p, {{kBlock + 5.0, 0, 4, 0.5f}});
    EXPECT_EQ(ranges(probe), (std::vector<int>{kBlock}));
}

TEST_F(PluginBlock, TheInstrumentPlaysASinePerNoteAndSendsItsNotesOut) {
    CVstPlugin* p = load(synthPath, placeChild);
    CTestPluginProbe* probe = vsttest::probe(p);
    // A at 440 Hz from sample 0; the split at 200 comes from a parameter
    // entry; a second note at 300 falls in the second range.
    std::vector<float> out;
    run(p, {{0.0, packMidi(0x90, 69, 127), 0, 0.0f}, {200.0, 0, 1, 0.5f}, {300.0, packMidi(0x90, 76, 64), 0, 0.0f}});
    EXPECT_EQ(ranges(probe), (std::vector<int>{200, kBlock - 200}));
    EXPECT_TRUE(probe->usedReplacing);
    // The notes' deltas count from their range's start.
    ASSERT_EQ(probe->eventCount, 2);
    EXPECT_EQ(probe->eventDeltas[0], 0);
    EXPECT_EQ(probe->eventRanges[0], 0);
    EXPECT_EQ(probe->eventDeltas[1], 100);
    EXPECT_EQ(probe->eventRanges[1], 1);
    // What the plug-in sent back: both echoes (the first range's too), at
    // their offsets in the block.
    CMidiBuffer* midiOut = p->firstMidiOutput();
    ASSERT_EQ(midiOut->count, 2);
    EXPECT_EQ(midiOut->entries[0].time, 0.0);
    EXPECT_EQ(midiOut->entries[0].message, packMidi(0x90, 81, 127));
    EXPECT_EQ(midiOut->entries[1].time, 300.0);
    EXPECT_EQ(midiOut->entries[1].message, packMidi(0x90, 88, 64));
    // The first 300 samples hold the A alone: 0.8 x 0.5 of full scale.
    out = left(p);
    std::vector<float> a(out.begin(), out.begin() + 300);
    const double amp = std::abs(toneOf(a, 440.0, kRate, 0, 300));
    EXPECT_NEAR(amp, 0.4, 0.03);
    EXPECT_NEAR(out[0], 0.0f, 1e-6);
    // Another block: the output pin holds only that block's events.
    run(p, {});
    EXPECT_EQ(midiOut->count, 0);
    out = left(p);
    EXPECT_GT(rmsOf(out), 0.2);
    // Both channels carry it.
    CChannel* c = p->firstOutputChannel();
    EXPECT_EQ(c->bufferR[100], c->bufferL[100]);
}

// With midiChannel 3 (shown as channel 4) a note-on 0x93 reaches the
// plug-in and 0x90 does not; with -1 both do.
TEST_F(PluginBlock, TheChannelFilterPassesOnlyItsChannel) {
    CVstPlugin* p = load(synthPath, placeChild);
    CTestPluginProbe* probe = vsttest::probe(p);
    p->midiChannel = 3;
    run(p, {{10.0, packMidi(0x93, 60, 100), 0, 0.0f}, {20.0, packMidi(0x90, 62, 100), 0, 0.0f}});
    ASSERT_EQ(probe->eventCount, 1);
    EXPECT_EQ(probe->eventMessages[0], packMidi(0x93, 60, 100));
    EXPECT_EQ(probe->eventDeltas[0], 10);
    p->midiChannel = -1;
    probe->eventCount = 0;
    run(p, {{10.0, packMidi(0x83, 60, 0), 0, 0.0f}, {20.0, packMidi(0x80, 62, 0), 0, 0.0f}});
    EXPECT_EQ(probe->eventCount, 2);
}

// Different thresholds: a parameter entry switches on from 0.5, setParam
// for anything above 0.
TEST_F(PluginBlock, PowerFromEntriesAndFromSetParam) {
    CVstPlugin* p = load(effectPath, placeChild);
    CTestPluginProbe* probe = vsttest::probe(p);
    run(p, {{0.0, 0, paramPower, 0.4f}});
    EXPECT_EQ(p->power, 0);
    EXPECT_EQ(probe->mains, 0);
    p->setParam(paramPower, 0.4f);
    EXPECT_EQ(p->power, 1);
    EXPECT_EQ(probe->mains, 1);
    run(p, {{0.0, 0, paramWet, 1.7f}});
    EXPECT_EQ(p->wet, 1.0f);
    p->setParam(paramWet, 1.7f);
    EXPECT_EQ(p->wet, 1.7f);  // not clamped here
    EXPECT_EQ(p->getParam(paramPower), 1.0f);
    EXPECT_EQ(p->paramName(paramPower), "Power");
    EXPECT_EQ(p->paramName(paramWet), "Wet level");
}

TEST_F(PluginBlock, AnEffectThatIsOffPassesItsInputExceptOnABus) {
    const std::vector<float> tone = sineWave(kBlock, 1000.0, kRate, 0.5);
    CVstPlugin* p = load(effectPath, placeInsert);
    CTestPluginProbe* probe = vsttest::probe(p);
    p->setParam(0, 0.25f);  // the plug-in would halve the signal
    run(p, {}, &tone);
    EXPECT_NEAR(left(p)[100], tone[100] * 0.5f, 1e-6);
    p->setPower(0);
    const int calls = probe->rangeCount;
    run(p, {}, &tone);
    EXPECT_EQ(probe->rangeCount, calls);
    EXPECT_EQ(left(p), tone);
    p->place = placeBus;
    run(p, {}, &tone);
    EXPECT_EQ(rmsOf(left(p)), 0.0);
}

// An insert fed silence for two seconds stops being called and passes its
// input through; the first block with sound wakes it, processed at once.
TEST_F(PluginBlock, AnInsertSleepsAfterTwoSecondsOfSilence) {
    CVstPlugin* p = load(effectPath, placeInsert);
    CTestPluginProbe* probe = vsttest::probe(p);
    const std::vector<float> silence(kBlock, 0.0f);
    const std::vector<float> tone = sineWave(kBlock, 1000.0, kRate, 0.5);
    const int asleepAfter = static_cast<int>(std::ceil(2.0 * kRate / kBlock));
    for (int b = 0; b < asleepAfter - 1; ++b) run(p, {}, &silence);
    EXPECT_EQ(p->sleepState, 2);
    // Loud blocks between the silent ones do not clear the count.
    run(p, {}, &tone);
    run(p, {}, &silence);
    EXPECT_EQ(p->sleepState, 1);
    probe->rangeCount = 0;
    const int calls = probe->rangeCount;
    const int params = probe->setParamCount;
    std::vector<float> faint(kBlock, 0.0f);
    faint[3] = 1e-6f;  // below the threshold: still asleep
    run(p, {{0.0, 0, 0, 0.25f}}, &faint);
    EXPECT_EQ(probe->rangeCount, calls);
    EXPECT_EQ(probe->setParamCount, params);  // entries wait too
    // Asleep, the input passes as it is.
    EXPECT_EQ(left(p), faint);
    std::vector<float> quiet(kBlock, 0.0f);
    quiet[7] = 1e-4f;
    run(p, {}, &quiet);
    EXPECT_EQ(p->sleepState, 2);
    EXPECT_EQ(probe->rangeCount, calls + 1);
    EXPECT_NEAR(left(p)[7], 1e-4f, 1e-9);
}

TEST_F(PluginBlock, AnInstrumentNeverSleeps) {
    CVstPlugin* p = load(synthPath, placeChild);
    CTestPluginProbe* probe = vsttest::probe(p);
    const int blocks = static_cast<int>(3.0 * kRate / kBlock);
    for (int b = 0; b < blocks; ++b) run(p, {});
    EXPECT_EQ(p->sleepState, 2);
    EXPECT_EQ(probe->rangeCount, blocks < CTestPluginProbe::kMaxRanges ? blocks : CTestPluginProbe::kMaxRanges);
}

TEST_F(PluginBlock, RatesAndBlockSizeReachThePluginBetweenMainsOffAndOn) {
    CVstPlugin* p = load(effectPath, placeChild);
    CTestPluginProbe* probe = vsttest::probe(p);
    const int before = probe->callCount;
    p->setSampleRate(48000.0);
    p->setBlockSize(128);
    EXPECT_EQ(std::vector<int>(probe->calls + before, probe->calls + probe->callCount),
              (std::vector<int>{effMainsChanged, effSetSampleRate, effMainsChanged, effMainsChanged, effSetBlockSize,
                                effMainsChanged}));
    EXPECT_FLOAT_EQ(probe->sampleRate, 48000.0f);
    EXPECT_EQ(probe->blockSize, 128);
    EXPECT_EQ(p->firstOutputChannel()->bufferFrames, 128);
    // Off: only the rate.
    p->setPower(0);
    const int off = probe->callCount;
    p->setSampleRate(44100.0);
    EXPECT_EQ(std::vector<int>(probe->calls + off, probe->calls + probe->callCount), std::vector<int>{effSetSampleRate});
}

TEST_F(PluginBlock, ProgramsReachThePluginAtTheNextIdle) {
    CVstPlugin* p = load(synthPath, placeChild);
    CTestPluginProbe* probe = vsttest::probe(p);
    EXPECT_EQ(p->programCount(), 3);
    EXPECT_EQ(p->programName(2), "Sine 3");
    EXPECT_EQ(p->programName(7), "");
    p->setProgram(2);
    p->setProgram(5);  // out of range: ignored
    EXPECT_EQ(p->pendingProgram.load(), 2);
    EXPECT_EQ(probe->program, 0);
    p->idle();
    EXPECT_EQ(probe->program, 2);
    EXPECT_EQ(p->pluginProgram(), 2);
    EXPECT_EQ(p->pendingProgram.load(), -1);
    EXPECT_GT(probe->idleCalls, 0);
    p->setProgramName(2, "Bright");
    EXPECT_EQ(p->programName(2), "Bright");
    EXPECT_EQ(p->paramName(0), "Volume");
    EXPECT_EQ(p->paramDisplay(1), "75 %");
}

}  // namespace
