// The synthesizer component: events at their sample offsets, controllers,
// pitch bend, parameters, program changes through undo, the keyboard's
// notes, freezing, and a block pulled through a project's graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "../engine/graph_fixture.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/delay.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/param_ref.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "instruments/synth.h"
#include "synth_rig.h"

namespace {

constexpr int kBlock = 1024;

// A project root (no workers) holding one synthesizer as a child.
struct SynthFixture {
    // Leaves the synthesizer with exactly one program holding a known sound, its pin buffers
    // allocated and itself listed among the project's children. The tests count voices and
    // programs on the strength of that starting state.
    SynthFixture() {
        project.reset(new CProject(nullptr, true));
        project->setBlockSize(kBlock);
        synth = new CSynth(project.get());
        synth->createPorts();
        // One known sound in place of the factory bank (factory_bank_test
        // and synth_files_test cover the bank).
        while (synth->programs.count > 0) {
            // The program is deleted before its slot is removed, and always at index 0, so the
            // loop ends when the list is empty.
            delete static_cast<CSynthProgram*>(synth->programs.getAt(0));
            synth->programs.removeAt(0);
        }
        synth->addProgram(synth->createDefaultProgram());
        synth->allocPinBuffers(kBlock);
        synth->place = placeChild;
        project->children.add(synth);
    }
    CSynthProgram* program() { return synth->currentSynthProgram(); }
    // The cast holds only while the first sound of the current layer is a CSynthSound. Tests that
    // need a sample sound add it behind this one.
    CSynthSound* firstSound() { return static_cast<CSynthSound*>(synth->currentLayer()->soundAt(0)); }
    // A plain sine sound in place of the default program's.
    CSynthSound* plainSound() {
        CSynthSound* s = firstSound();
        // With all three at zero the tests can expect one steady tone, whose peak and zero
        // crossings are predictable.
        s->feed1 = s->detune = s->width = 0.0f;
        return s;
    }
    // Runs one block with the given events in the input pin; returns the
    // output channel's buffers (before its mixer strip).
    Stereo block(const std::vector<CMidiBufferEvent>& events, int frames = kBlock) {
        // Events go in after prepare and before processBlock, so they belong to the block about to
        // be rendered. insertSorted lets a caller list them in any order.
        synth->prepare(frames);
        CMidiBuffer* in = synth->firstMidiInput();
        for (const CMidiBufferEvent& e : events) in->insertSorted(e);
        synth->processBlock(frames);
        CChannel* out = synth->firstOutputChannel();
        Stereo s;
        // The samples are copied out, so a result stays valid after later blocks reuse the
        // channel's buffers.
        s.l.assign(out->bufferL, out->bufferL + frames);
        s.r.assign(out->bufferR, out->bufferR + frames);
        return s;
    }
    static CMidiBufferEvent message(double time, uint32_t m) {
        CMidiBufferEvent e{};
        e.time = time;
        e.message = m;
        e.kind = midiEntryMessage;
        return e;
    }
    // The time stays at zero from the value initialisation, so a parameter entry takes its place
    // at the start of the block.
    static CMidiBufferEvent param(int index, float value) {
        CMidiBufferEvent e{};
        e.kind = midiEntryParam;
        e.index = index;
        e.value = value;
        return e;
    }
    std::unique_ptr<CProject> project;
    CSynth* synth;
};

// Compares with exact zero, so even the faintest sample counts; -1 means the whole vector is
// silent.
int firstNonZero(const std::vector<float>& v) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] != 0.0f) return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST(Synth, NewSynthHasItsPinsAndAProgram) {
    SynthFixture f;
    EXPECT_EQ(f.synth->type, compSynth);
    EXPECT_EQ(f.synth->getName(), "Synthesizer");
    EXPECT_EQ(f.synth->editorRect.width, 566);
    EXPECT_EQ(f.synth->editorRect.height, 392);
    EXPECT_EQ(f.synth->midiInputs.count, 1);
    EXPECT_EQ(f.synth->firstMidiInput()->type, pinTypeMidiIn);
    EXPECT_EQ(f.synth->outputChannels.count, 1);
    ASSERT_EQ(f.synth->programs.count, 1);
    EXPECT_EQ(f.synth->programName(0), "program");
    EXPECT_EQ(f.firstSound()->feed1, 0.9f);
    EXPECT_EQ(f.synth->paramCount(), 128);
    // At -1 no channel is filtered out; a value from 0 up admits just that channel, as
    // ChannelFilterSkipsOtherChannels shows.
    EXPECT_EQ(f.synth->channelFilter, -1);
    // The delay of every program borrows the synthesizer's buffers.
    EXPECT_EQ(static_cast<CDelay*>(f.program()->fx[1])->bufferL, f.synth->delayL);
}

TEST(Synth, EventStartsAtItsNearestSample) {
    // Times round to the nearest sample: 511.6 starts at 512 and 511.4 at 511. A negative time is
    // pulled up to 0, but 1023.5 rounds to 1024, past the last sample, and like 5000 gives a
    // silent block.
    struct Case {
        double time;
        int firstSample;
    } cases[] = {{511.6, 512}, {511.4, 511}, {0.0, 0}, {1023.5, -1}, {-3.0, 0}, {5000.0, -1}};
    for (const Case& c : cases) {
        SynthFixture f;
        // A sample of constant level through the high-pass tap: the voice's
        // first sample is at once non-zero.
        auto zone = zoneFromSamples(1, 44100, std::vector<int>(4000, 16000));
        CSampleSound* s = new CSampleSound(kBlock, 44100.0f);
        s->addZone(zone.get());
        s->filter = kFilterHighPass;
        f.synth->currentLayer()->addSound(s);
        // The default sound would also play note 60 and could hide the sample's first non-zero
        // value.
        f.firstSound()->mute = 1;
        const Stereo out = f.block({SynthFixture::message(c.time, packMidi(0x90, 60, 100))});
        EXPECT_EQ(firstNonZero(out.l), c.firstSample) << c.time;
        // The zone is declared after the fixture and so is destroyed before it; the voices are
        // released while the zone they read still exists.
        f.synth->allNotesOff();
    }
}

TEST(Synth, NoteOnAndOffPlayAndReleaseTheSound) {
    SynthFixture f;
    f.plainSound();
    Stereo a = f.block({SynthFixture::message(0, packMidi(0x90, 69, 100))});
    // The first 44 samples, about 1 ms, are skipped so that the peak is taken after the onset of
    // the note.
    EXPECT_NEAR(peakOf(a.l, 44), 0.36f, 1e-3f);
    EXPECT_NEAR(measureFrequency(a.l, 44100.0, 10), 440.0, 0.5);
    f.block({SynthFixture::message(100, packMidi(0x80, 69, 0))});
    // The note-off at sample 100 leaves 924 samples in its own block; four more blocks make 5020,
    // beyond the 4410 samples that 0.1 seconds takes at 44100.
    for (int i = 0; i < 4; ++i) f.block({});  // 0.1 release, then the tail
    EXPECT_EQ(f.synth->voices.soundingCount(), 0);
    EXPECT_EQ(peakOf(f.block({}).l), 0.0f);
}

// The two data bytes form a 14-bit value, data2 * 128 + data1, centred on 8192. For 0 and 96 that
// is 12288, and (12288 - 8192) / 8192 = 0.5. The highest value, 16383, falls one step short of 1.
TEST(Synth, PitchBendValues) {
    struct Case {
        int data1, data2;
        float bend;
    } cases[] = {{0, 64, 0.0f}, {127, 127, 8191.0f / 8192.0f}, {0, 0, -1.0f}, {0, 96, 0.5f}};
    for (const Case& c : cases) {
        SynthFixture f;
        f.block({SynthFixture::message(0, packMidi(0xE0, c.data1, c.data2))});
        EXPECT_FLOAT_EQ(f.program()->bend, c.bend) << c.data1 << " " << c.data2;
    }
}

// The bend arrives a block before the note, so the program has to keep it for notes that start
// later. Note 57 is 220 Hz, and 8191/8192 of an octave above it is about 439.96 Hz.
TEST(Synth, BendOfAFullOctaveRaisesTheNote) {
    SynthFixture f;
    f.plainSound();
    f.block({SynthFixture::message(0, packMidi(0xE0, 127, 127))});
    const Stereo out = f.block({SynthFixture::message(0, packMidi(0x90, 57, 100))});
    EXPECT_NEAR(measureFrequency(out.l, 44100.0, 10), 440.0 * std::pow(2.0, 8191.0 / 8192.0 - 1.0), 0.5);
}

TEST(Synth, ControllersDriveTheirMappedTargets) {
    SynthFixture f;
    CSynthSound* s = f.plainSound();
    s->controllerMap[7] = kTargetVolume;
    s->controllerMap[74] = kTargetCutoff;
    s->controllerMap[20] = 200;  // broken (a damaged file): never used as an index
    f.block({SynthFixture::message(0, packMidi(0xB0, 7, 64)), SynthFixture::message(0, packMidi(0xB0, 74, 127)),
             SynthFixture::message(0, packMidi(0xB0, 20, 5))});
    // Controller values are divided by 127, so 64 becomes about 0.504 and 127 becomes exactly full
    // scale.
    EXPECT_NEAR(s->volume, 64 / 127.0f, 1e-6f);
    EXPECT_NEAR(s->cutoff, 1.0f, 1e-6f);
    EXPECT_EQ(f.synth->paramName(7), "Volume");
    EXPECT_EQ(f.synth->paramName(74), "Cutoff");
    // A target outside the table gets the same fallback name as a controller with no target, like
    // number 8 below.
    EXPECT_EQ(f.synth->paramName(20), "CC-20");
    EXPECT_EQ(f.synth->paramName(8), "CC-8");
}

TEST(Synth, AllNotesOffControllerFreesEveryVoiceAtOnce) {
    SynthFixture f;
    f.block({SynthFixture::message(0, packMidi(0x90, 60, 100)), SynthFixture::message(0, packMidi(0x90, 64, 100))});
    EXPECT_EQ(f.synth->voices.soundingCount(), 2);
    // The message comes on channel 3 while the notes were played on channel 0, so it has to reach
    // voices of other channels too. Sound continues up to sample 200 and is exactly zero from
    // there, with no release tail.
    const Stereo out = f.block({SynthFixture::message(200, packMidi(0xB3, 123, 0))});
    EXPECT_EQ(f.synth->voices.soundingCount(), 0);
    EXPECT_GT(peakOf(out.l, 0, 200), 0.1f);
    EXPECT_EQ(peakOf(out.l, 200), 0.0f);
}

TEST(Synth, ChannelFilterSkipsOtherChannels) {
    SynthFixture f;
    f.synth->channelFilter = 2;
    // The low four bits of the status byte are the channel counted from 0: 0x91 is channel 1 and
    // is dropped, 0x92 is channel 2 and matches the filter.
    f.block({SynthFixture::message(0, packMidi(0x91, 60, 100))});
    EXPECT_EQ(f.synth->voices.soundingCount(), 0);
    f.block({SynthFixture::message(0, packMidi(0x92, 60, 100))});
    EXPECT_EQ(f.synth->voices.soundingCount(), 1);
}

TEST(Synth, ParameterTable) {
    SynthFixture f;
    CSynthSound* s = f.plainSound();
    s->controllerMap[3] = kTargetPan;
    // Parameters run from 0 to 1 while pan runs from -1 to 1, so 0.25 becomes 2 * 0.25 - 1 = -0.5.
    f.synth->setParam(3, 0.25f);
    EXPECT_EQ(f.synth->getParam(3), 0.25f);
    EXPECT_EQ(s->pan, -0.5f);
    EXPECT_EQ(f.synth->paramDisplay(3), "0.25");
    // Valid indices are 0 to 127. A write outside them is ignored, and a read gives 0 or an empty
    // string.
    f.synth->setParam(200, 0.7f);
    f.synth->setParam(-1, 0.7f);
    EXPECT_EQ(f.synth->getParam(200), 0.0f);
    EXPECT_EQ(f.synth->getParam(-1), 0.0f);
    EXPECT_EQ(f.synth->paramDisplay(128), "");
    EXPECT_EQ(f.synth->paramName(128), "");
    // Parameter 9 has no target assigned here, yet it still stores and displays its value.
    f.synth->setParam(9, 0.5f);
    EXPECT_EQ(f.synth->paramDisplay(9), "0.50");
    // A parameter entry sets the parameter when its value differs.
    f.block({SynthFixture::param(3, 1.0f)});
    EXPECT_EQ(f.synth->getParam(3), 1.0f);
    EXPECT_EQ(s->pan, 1.0f);
}

TEST(Synth, PublishesParametersZeroToSevenForItsKnobs) {
    SynthFixture f;
    ASSERT_EQ(f.synth->paramRefs.count, 8);
    // Set after the references exist, so value() has to give the parameter's present value and not
    // one taken when the reference was made.
    f.synth->setParam(5, 0.75f);
    for (int i = 0; i < 8; ++i) {
        CParamRef* ref = static_cast<CParamRef*>(f.synth->paramRefs.getAt(i));
        EXPECT_EQ(ref->comp, f.synth) << i;
        EXPECT_EQ(ref->index, i);
    }
    EXPECT_EQ(static_cast<CParamRef*>(f.synth->paramRefs.getAt(5))->value(), 0.75f);
    EXPECT_EQ(static_cast<CParamRef*>(f.synth->paramRefs.getAt(2))->paramName(), "CC-2");
}

TEST(Synth, ProgramChangesThroughUndo) {
    SynthFixture f;
    CProject* p = f.project.get();
    f.block({SynthFixture::message(0, packMidi(0x90, 60, 100))});
    ASSERT_EQ(f.synth->voices.soundingCount(), 1);

    // A second program added by an undo step becomes the current one.
    CSynthProgram* second = f.synth->createDefaultProgram();
    CUndoAction* add = p->beginUndoStep("Add", f.synth, 0x802);
    add->recordInsert(second, &f.synth->programs, f.synth->programs.count);
    p->commitUndoStep(add, false);
    EXPECT_EQ(f.synth->programs.count, 2);
    // The inserted program sits at index 1, and the commit itself moves the selection there; the
    // test never calls setProgram.
    EXPECT_EQ(f.synth->currentProgramIndex, 1);
    EXPECT_EQ(f.synth->voices.soundingCount(), 1);  // program selection stops no voice

    // Removing the first program frees the voices of its sounds and keeps
    // the index inside the list.
    f.synth->currentProgramIndex = 1;
    // The sounding note belongs to this program although the other one is current. Its voices must
    // therefore be found by the sounds they play, not by the selected program.
    CSynthProgram* first = static_cast<CSynthProgram*>(f.synth->programs.getAt(0));
    CUndoAction* del = p->beginUndoStep("Delete", f.synth, 0x40800);
    del->recordRemove(first, &f.synth->programs);
    p->commitUndoStep(del, false);
    EXPECT_EQ(f.synth->programs.count, 1);
    // The index was 1 in a list of two; with one program left it has to drop to 0 to stay valid.
    EXPECT_EQ(f.synth->currentProgramIndex, 0);
    EXPECT_EQ(f.synth->voices.soundingCount(), 0);
    p->clearUndoHistory();  // the removed program is deleted: no voice may point into it
    // One more block is rendered after the deletion, so a voice still holding a removed sound
    // would be used here.
    f.block({});
}

TEST(Synth, RemovedSoundFreesItsVoices) {
    SynthFixture f;
    CProject* p = f.project.get();
    CSynthSound* extra = new CSynthSound(kBlock, 44100.0f);
    f.synth->currentLayer()->addSound(extra);
    f.block({SynthFixture::message(0, packMidi(0x90, 60, 100))});
    // One note starts a voice for each sound of the layer that plays it, here the default sound
    // and the extra one.
    ASSERT_EQ(f.synth->voices.soundingCount(), 2);
    CUndoAction* step = p->beginUndoStep("Delete", f.synth, 0);
    step->recordRemove(extra, &f.synth->currentLayer()->sounds)->type = 6;
    p->commitUndoStep(step, false);
    EXPECT_EQ(f.synth->voices.soundingCount(), 1);
    p->clearUndoHistory();
    f.block({});
}

TEST(Synth, KeyboardNotesReachTheNextBlock) {
    SynthFixture f;
    // Both arrays are indexed by note number and hold counts, so 2 at note 64 means two separate
    // presses.
    int32_t releases[128] = {}, presses[128] = {};
    presses[60] = 1;
    presses[64] = 2;
    f.synth->queueKeyboardNotes(releases, presses);
    // Queueing takes the counts and zeroes the caller's array. The second call below relies on
    // this: it passes presses again and must not start the notes anew.
    EXPECT_EQ(presses[64], 0);
    f.block({});
    EXPECT_EQ(f.synth->voices.soundingCount(), 3);
    for (const CSynthVoice& v : f.synth->voices.voices) {
        if (v.state == kVoiceSounding) {
            EXPECT_NEAR(v.velocity, 80 / 127.0f, 1e-6f);
        }
    }
    releases[64] = 1;
    f.synth->queueKeyboardNotes(releases, presses);
    f.block({});
    int released = 0;
    for (const CSynthVoice& v : f.synth->voices.voices)
        released += v.state == kVoiceSounding && v.envStates[0].stage == kStageRelease;
    // A single release lets go of both voices on note 64. They still count as sounding while in
    // their release stage, and note 60 stays held.
    EXPECT_EQ(released, 2);
}

namespace {
// frozenFor has no state of its own, so the test hands it the list to recognise through this
// variable.
CList* frozenList = nullptr;
bool frozenFor(CList* entries, CComp*) { return entries == frozenList; }
}  // namespace

TEST(Synth, FrozenSynthRendersNothingExceptOffline) {
    SynthFixture f;
    // A source whose MIDI output pin carries freeze entries.
    CComp* source = new CComp(f.project.get());
    CMidiBuffer* pin = source->addMidiOutput();
    f.project->children.add(source);
    // The cable links the synthesizer's input to the pin with the freeze entries; that link is how
    // the synthesizer can tell that its source is frozen.
    CMidiCable* cable = f.synth->newMidiCable(f.synth, pin, f.synth->firstMidiInput());
    f.synth->midiCables.add(cable);
    CList entries;
    frozenList = &entries;
    setFrozenCheck(frozenFor);
    // The list is empty: frozenFor compares only its address, so the contents play no part.
    pin->freezeEntries = &entries;
    Stereo out = f.block({SynthFixture::message(0, packMidi(0x90, 60, 100))});
    EXPECT_EQ(f.synth->voices.soundingCount(), 0);
    EXPECT_TRUE(f.synth->channelsDone());
    f.project->offlineActive.store(1);
    source->prepare(kBlock);
    // Set again after the source's prepare, so the pin carries freeze entries in this block as
    // well and the offline flag alone accounts for the note being heard.
    pin->freezeEntries = &entries;
    out = f.block({SynthFixture::message(0, packMidi(0x90, 60, 100))});
    EXPECT_EQ(f.synth->voices.soundingCount(), 1);
    EXPECT_GT(peakOf(out.l), 0.1f);
    // The check is not tied to this fixture, so it is taken out before the local list goes away
    // and later tests run without it.
    setFrozenCheck(nullptr);
    f.project->offlineActive.store(0);
}

TEST(Synth, SampleRateReachesEnvelopesAndSendEffects) {
    SynthFixture f;
    // The rate is shared by all synthesizers in the process. Without restoring it, later tests
    // would run their envelopes at 48000 while expecting 44100.
    const float saved = synthRate();
    f.synth->setSampleRate(48000.0);
    EXPECT_EQ(synthRate(), 48000.0f);
    EXPECT_EQ(f.program()->fx[0]->sampleRate, 48000.0f);
    setSynthRate(saved);
}

TEST(Synth, ProgramSelectionStampsAndResetsThePage) {
    SynthFixture f;
    f.synth->addProgram(f.synth->createDefaultProgram());
    // Any value other than -1 will do here, so that the reset made by setProgram can be seen.
    f.synth->programPage = 3;
    f.synth->setProgram(1);
    EXPECT_EQ(f.synth->currentProgramIndex, 1);
    EXPECT_EQ(f.synth->programPage, -1);
    f.synth->setProgram(7);  // outside the list: nothing
    EXPECT_EQ(f.synth->currentProgramIndex, 1);
    f.synth->setProgramName(1, "Bells");
    EXPECT_EQ(f.synth->programName(1), "Bells");
    EXPECT_EQ(f.synth->programName(2), "");
}

TEST(Synth, BlockThroughTheProjectGraph) {
    // The synthesizer as a project child, played by a MIDI source over a
    // cable and heard at the Audio Out.
    std::unique_ptr<CProject> p(enginetest::newProject(true, 256));
    CSynth* synth = new CSynth(p.get());
    synth->createPorts();
    synth->addProgram(synth->createDefaultProgram());  // after the factory bank
    // The factory programs are kept in this test, so the added one is last in the list and has to
    // be selected by index.
    synth->currentProgramIndex = synth->programs.count - 1;
    enginetest::addChild(p.get(), synth);
    static_cast<CSynthSound*>(synth->currentLayer()->soundAt(0))->feed1 = 0.0f;

    // Sends one note in the first block it processes and stays silent afterwards, so whatever is
    // heard later comes from a voice held across blocks.
    struct CNoteSource : CComp {
        explicit CNoteSource(CProject* p) : CComp(p) { addMidiOutput(); }
        void processBlock(int) override {
            // When beginBlock returns false, nothing is sent or counted, so the single note waits
            // for a block that really runs.
            if (!beginBlock()) return;
            if (blocks++ == 0) firstMidiOutput()->addMessage(10.0, packMidi(0x90, 69, 127));
            endBlock();
        }
        int blocks = 0;
    };
    CNoteSource* keys = enginetest::addChild(p.get(), new CNoteSource(p.get()));
    synth->midiCables.add(synth->newMidiCable(synth, keys->firstMidiOutput(), synth->firstMidiInput()));
    enginetest::connect(synth, enginetest::audioOut(p.get()));

    std::vector<float> heard;
    for (int b = 0; b < 8; ++b) {
        p->prepare(256);
        p->processBlock(256);
        CAudioInPin* in = enginetest::audioOut(p.get())->firstAudioInput();
        // The pin's buffer holds one block at a time, so each is appended before the next
        // overwrites it. Eight blocks give 2048 samples, about 20 cycles of 440 Hz.
        heard.insert(heard.end(), in->bufferL, in->bufferL + 256);
    }
    EXPECT_EQ(synth->voices.soundingCount(), 1);
    EXPECT_EQ(firstNonZero(heard), 12);  // the note at sample 10, the filter's delay, sin(0)
    EXPECT_NEAR(measureFrequency(heard, 44100.0, 20), 440.0, 0.5);
}

TEST(Synth, ProgramSizedForSmallerBlocksNeverOverrunsItsSends) {
    SynthFixture f;
    // A program made for 64-sample blocks (as a file or another owner may
    // leave it) in a synthesizer running blocks of 1024, its sends on.
    CSynthProgram* small = new CSynthProgram(f.synth, 64, 44100.0f);
    CSynthLayer* layer = new CSynthLayer;
    small->addLayer(layer);
    CSynthSound* s = new CSynthSound(64, 44100.0f);
    // Full send levels, together with the effects enabled below, make sure the send path sized for
    // 64 samples is really used.
    s->sends[0] = s->sends[1] = 1.0f;
    layer->addSound(s);
    for (CDsp* fx : small->fx) fx->setEnabled(1);
    ASSERT_TRUE(f.synth->addProgram(small));
    f.synth->setProgram(1);
    // From sample 500 there are 524 samples left to render, more than eight times the program's
    // 64, so the work has to be cut into pieces that fit.
    const Stereo out = f.block({SynthFixture::message(500, packMidi(0x90, 60, 100))});
    EXPECT_TRUE(allFinite(out.l));
    EXPECT_GT(peakOf(out.l), 0.1f);
}

TEST(Synth, CopyHasThePinsAndAPlayableProgram) {
    SynthFixture f;
    f.synth->setName("Lead");
    std::unique_ptr<CComp> c(f.synth->copy());
    ASSERT_TRUE(c);
    CSynth* copy = static_cast<CSynth*>(c.get());
    EXPECT_EQ(copy->type, compSynth);
    EXPECT_EQ(copy->getName(), "Lead");
    EXPECT_EQ(copy->midiInputs.count, 1);
    EXPECT_EQ(copy->outputChannels.count, 1);
    // Only a lower bound is checked, so the copy may hold more programs than the single one of its
    // origin.
    EXPECT_GE(copy->programs.count, 1);
}

TEST(Synth, RandomSettingsAndEventsNeverBreakTheBlock) {
    // Sounds set anywhere in (and somewhat beyond) their ranges, slots
    // routed anywhere, and a stream of notes, controllers, bends and
    // parameter entries at any time: the block stays within its buffers
    // (the sanitizers watch) and its output finite.
    uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so every run repeats the same sequence;
    // unsigned overflow wraps by definition. The upper 24 bits divided by 2^24 give a fraction
    // below 1 that a float holds exactly.
    auto rnd = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // Made outside the loop so that it outlives every fixture whose sample sound points to it. Its
    // loop starts at frame 1200 of 3000.
    auto zone = zoneFromSamples(1, 44100, audiotest::tone16(300.0, 44100, 3000), {1200});
    for (int round = 0; round < 12; ++round) {
        SynthFixture f;
        CSynthLayer* layer = f.synth->currentLayer();
        CSampleSound* sample = new CSampleSound(kBlock, 44100.0f);
        sample->addZone(zone.get());
        layer->addSound(sample);
        // Covers both sounds of the layer, the default synthesizer sound and the sample sound just
        // added.
        for (int k = 0; k < layer->sounds.count; ++k) {
            CSound* s = layer->soundAt(k);
            s->mode = rnd(0, 1) < 0.3f ? kSoundMono : kSoundPoly;
            s->volume = rnd(0, 1.5f), s->pan = rnd(-2, 2), s->cutoff = rnd(0, 1.5f), s->q = rnd(-0.5f, 1.5f);
            s->filter = static_cast<int>(rnd(-1, 4)), s->dist = rnd(0, 1) < 0.5f;
            s->coarse = rnd(-60, 60), s->fine = rnd(-1, 1), s->glide = static_cast<int>(rnd(-10, 300));
            s->chokeGroup = static_cast<uint8_t>(rnd(0, 3));
            s->bendRange = static_cast<int>(rnd(-24, 48));
            s->sends[0] = rnd(0, 1), s->sends[1] = rnd(0, 1);
            for (int c = 0; c < 128; ++c) s->controllerMap[c] = static_cast<int>(rnd(-3, 14));
            for (int id = 0; id < 12; ++id) {
                CModSource* src = s->sourceById(id);
                for (CModSlot& slot : src->params) {
                    // The cast drops the fraction towards zero, so 14.9 becomes 14 and -4.7
                    // becomes -4; negative and overly large indices both occur.
                    slot.index = static_cast<int>(rnd(-5, 15));
                    slot.amount = rnd(-3, 3);
                }
            }
            for (CEnvelope& e : s->envelope) {
                e.attack = rnd(0, 0.1f), e.decay = rnd(0, 0.1f), e.sustain = rnd(0, 1), e.releaseTime = rnd(0, 0.1f);
                e.ac = rnd(-1, 1), e.dc = rnd(-1, 1), e.rc = rnd(-1, 1), e.initial = rnd(0, 1);
            }
            for (CLfo& l : s->lfo) {
                l.wave = static_cast<int>(rnd(-1, 6)), l.rate = rnd(-10, 3000), l.sync = rnd(0, 1) < 0.3f;
                l.mul = static_cast<int>(rnd(-1, 4)), l.div = static_cast<int>(rnd(-1, 8));
                l.delay = static_cast<int>(rnd(-100, 200)), l.restart = static_cast<int>(rnd(0, 3));
            }
            // Oscillator settings exist only on CSynthSound; for the sample sound the cast gives
            // null and the block is skipped.
            if (CSynthSound* y = dynamic_cast<CSynthSound*>(s)) {
                y->feed1 = rnd(-1, 2), y->feed2 = rnd(-1, 2), y->detune = rnd(0, 2), y->width = rnd(-1, 1);
                y->phaseMod = rnd(0, 3), y->coarse2 = rnd(-24, 24), y->oscRing = rnd(0, 1), y->modRing = rnd(0, 1);
                y->pmMul = static_cast<int>(rnd(0, 8)), y->oscInv = rnd(0, 1) < 0.5f ? 1.0f : -1.0f;
                y->phase = rnd(-3, 3), y->phase2 = rnd(-3, 3);
            }
        }
        for (CDsp* fx : f.program()->fx) fx->setEnabled(1);
        for (int b = 0; b < 12; ++b) {
            std::vector<CMidiBufferEvent> events;
            for (int e = 0; e < 40; ++e) {
                // Runs from 50 samples before the block to 50 after it, so events outside both
                // ends are tried as well.
                const double t = rnd(-50, kBlock + 50);
                const int kindPick = static_cast<int>(rnd(0, 6));
                const int d1 = static_cast<int>(rnd(0, 128)), d2 = static_cast<int>(rnd(0, 128));
                const int statuses[] = {0x90, 0x90, 0x80, 0xB0, 0xE0, 0xC0};
                // The bound is tested before statuses is indexed. About nine in ten events are
                // MIDI messages, spread over channels 0 to 3 by e & 3; the rest are parameter
                // entries, some with an index outside 0 to 127.
                if (kindPick < 6 && rnd(0, 1) < 0.9f)
                    events.push_back(SynthFixture::message(t, packMidi(statuses[kindPick] | (e & 3), d1, d2)));
                else
                    events.push_back(SynthFixture::param(static_cast<int>(rnd(-3, 140)), rnd(0, 1)));
            }
            // Parameter entries carry time 0, so sorting puts them after messages with negative
            // times and ahead of those later in the block.
            std::sort(events.begin(), events.end(),
                      [](const CMidiBufferEvent& a, const CMidiBufferEvent& b) { return a.time < b.time; });
            const Stereo out = f.block(events);
            // Stops at the first bad block. As the sequence is fixed, the round and block numbers
            // are enough to reach the same state again.
            ASSERT_TRUE(allFinite(out.l) && allFinite(out.r)) << "round " << round << " block " << b;
        }
    }
}
