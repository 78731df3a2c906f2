// The factory bank: names and order, the operation's index rules, two
// recipes checked field by field, and every program played.
#include <gtest/gtest.h>

#include "engine/undo.h"
#include "instruments/factory_bank.h"
#include "program_player.h"
#include "synth_data_fixture.h"

namespace {

// The position is the index given to factoryPreset and buildFactoryProgram, so the order here is
// part of what is tested. A name too many does not compile, while one too few leaves a null
// pointer at the end.
const char* const kNames[kFactoryProgramCount] = {
    "DanceBass", "80's Bass", "DeepBass",  "Pads",   "Up-right bass", "Eurosynth", "Digital pluck", "Phaser bass",
    "Resonant lead", "Tremolo pad", "Trumpet", "Digital", "Klang", "Amplified", "Scary", "Lead on!",
    "Arpeggio", "Flute", "Detune", "Massive", "Melody", "Old piano", "Noiser", "Violina",
    "Synth", "Trance", "Pulse", "Strings", "Analog", "Sub", "Random", "Sinus",
};

// Checks that the program is one layer with one synth sound, then returns that sound. The checks
// are EXPECT because ASSERT cannot be used in a function that returns a value, so a failed one
// does not stop the cast. The pointer is into the program, which has to outlive its use.
CSynthSound* onlySound(CSynthProgram* p) {
    EXPECT_EQ(p->layers.count, 1);
    EXPECT_EQ(p->currentLayer, p->layerAt(0));
    EXPECT_EQ(p->layerAt(0)->sounds.count, 1);
    CSound* s = p->layerAt(0)->soundAt(0);
    EXPECT_EQ(s->type, kSoundSynth);
    return static_cast<CSynthSound*>(s);
}

}  // namespace

TEST(FactoryBank, ThirtyTwoProgramsInTheirOrder) {
    SynthState st;
    const CProgramContext c = st.data().context;
    // Index -1 asks for the number of programs: even with the last argument at 1, nothing is
    // added.
    EXPECT_EQ(factoryPreset(c, &st.programs, nullptr, -1, nullptr, 1), kFactoryProgramCount);
    EXPECT_EQ(st.programs.count, 0);
    // What a new synthesizer does: every program in index order, no undo step.
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        // Preset to a marker, so a call that leaves the name alone cannot pass for one that wrote
        // it.
        CStr name("unchanged");
        EXPECT_EQ(factoryPreset(c, &st.programs, nullptr, i, &name, 1), 1);
        EXPECT_EQ(name, kNames[i]);
    }
    // ASSERT, since the loop below reads the programs by index.
    ASSERT_EQ(st.programs.count, kFactoryProgramCount);
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        EXPECT_EQ(st.program(i)->name, kNames[i]);
        EXPECT_EQ(onlySound(st.program(i))->name, "synth");
    }
    EXPECT_EQ(st.program(0)->name, "DanceBass");
    EXPECT_EQ(st.program(31)->name, "Sinus");

    // Other indexes: no name, no program.
    for (int bad : {32, -2, 1000}) {
        // 32 is the first index past the end, and -2 the first below the -1 that asks for the
        // count.
        CStr name("unchanged");
        EXPECT_EQ(factoryPreset(c, &st.programs, nullptr, bad, &name, 1), 0);
        EXPECT_EQ(name, "unchanged");
        EXPECT_EQ(factoryProgramName(bad), "");
    }
    EXPECT_EQ(st.programs.count, kFactoryProgramCount);
    // The name alone builds nothing.
    CStr name;
    EXPECT_EQ(factoryPreset(c, &st.programs, nullptr, 4, &name, 0), 1);
    EXPECT_EQ(name, "Up-right bass");
    EXPECT_EQ(st.programs.count, kFactoryProgramCount);
}

TEST(FactoryBank, UndoStepHoldsTheProgramUntilApplied) {
    SynthState st;
    const CProgramContext c = st.data().context;
    CUndoAction step("Add program", nullptr, 0);
    CStr name;
    // Given an undo step, the new program goes into a change held by the step, and the list stays
    // empty.
    EXPECT_EQ(factoryPreset(c, &st.programs, &step, 12, &name, 1), 1);
    EXPECT_EQ(st.programs.count, 0);
    ASSERT_EQ(step.changes.count, 1);
    auto* change = static_cast<CUndoChange*>(step.changes.getAt(0));
    EXPECT_EQ(change->applyTo, &st.programs);
    EXPECT_EQ(change->index, -1);  // at the end
    ASSERT_EQ(change->holding.count, 1);
    EXPECT_EQ(static_cast<CSynthProgram*>(change->holding.getAt(0))->name, "Klang");
    // The step, never applied, deletes what it holds.
}

TEST(FactoryBank, FullSynthTakesNoFurtherProgram) {
    SynthState st;
    const CProgramContext c = st.data().context;
    for (int i = 0; i < kMaxPrograms; ++i) st.programs.add(c.newProgram());
    CStr name;
    // Still returns 1 and the name: the result says the index is valid, not that a program was
    // added. Only the count shows that the list was full.
    EXPECT_EQ(factoryPreset(c, &st.programs, nullptr, 0, &name, 1), 1);
    EXPECT_EQ(name, "DanceBass");
    EXPECT_EQ(st.programs.count, kMaxPrograms);
}

TEST(FactoryBank, SinusAndUprightBassAreExactlyTheirRecipes) {
    SynthState st;
    const CProgramContext c = st.data().context;

    // Starts from a default sound and sets only what the recipe changes, so a compared field that
    // the recipe alters beyond these shows up as a difference.
    CSynthSound sinus;
    sinus.cutoff = 0.9f;
    sinus.envelope[0].releaseTime = 0.1f;
    sinus.envelope[1].decay = 1.0f;
    sinus.envelope[1].dc = 0.2f;
    // The built program belongs to the caller, hence the unique_ptr.
    std::unique_ptr<CSynthProgram> p31(buildFactoryProgram(c, 31));
    expectSameSound(&sinus, onlySound(p31.get()));

    CSynthSound bass;
    bass.coarse = -12.0f;
    bass.feed1 = 0.5106f;
    bass.phaseMod = 0.36f;
    bass.width = 0.2f;
    bass.envelope[0].releaseTime = 0.1f;
    // The cast is unchecked and relies on a new synth sound having its chorus in effect slot 1.
    auto* ch = static_cast<CChorus*>(bass.fx[1]);
    ch->setEnabled(1), ch->setDry(1.0f), ch->setWet(0.37f), ch->setDelay(10.0f), ch->setFrequency(2.6f);
    ch->setPhase(58.0f);
    std::unique_ptr<CSynthProgram> p4(buildFactoryProgram(c, 4));
    CSynthSound* built = onlySound(p4.get());
    expectSameSound(&bass, built);

    // The creation routings and sends stand as created in both.
    for (CSynthSound* s : {onlySound(p31.get()), built}) {
        // Checked against literal values because the expected sounds come from the same
        // constructor: a changed default would alter both sides and the comparison would still
        // pass.
        EXPECT_EQ(s->envelope[0].params[0].index, kTargetVolume);
        EXPECT_EQ(s->envelope[0].params[0].amount, 1.0f);
        EXPECT_EQ(s->envelope[1].params[0].index, kTargetCutoff);
        EXPECT_EQ(s->envelope[1].params[0].amount, 1.0f);
        for (float send : s->sends) EXPECT_EQ(send, 0.0f);
        EXPECT_EQ(s->pmMul, 1);
        EXPECT_EQ(s->oscInv, 1.0f);
    }
    // These are the program's own effects, apart from the sound's, which were compared above.
    EXPECT_FALSE(p31->fx[0]->enabled);
    EXPECT_FALSE(p31->fx[1]->enabled);
}

TEST(FactoryBank, EveryProgramSoundsAtItsPitchAndEnds) {
    // A held A3 (note 57) for a second and a half, then released: audible, finite,
    // not far beyond full scale, and silent within five seconds of the release.
    SynthState st;
    const CProgramContext c = st.data().context;
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        // Declared before the player, so the program is destroyed after the player that uses it.
        std::unique_ptr<CSynthProgram> p(buildFactoryProgram(c, i));
        ProgramPlayer player(p.get());
        player.noteOn(57, 100);
        Stereo held = player.render(66150);
        player.noteOff(57);
        Stereo after = player.render(5 * 44100);
        EXPECT_TRUE(allFinite(held.l) && allFinite(held.r) && allFinite(after.l)) << kNames[i];
        const float peak = std::max(peakOf(held.l), peakOf(held.r));
        EXPECT_GT(peak, 0.02f) << kNames[i];
        EXPECT_LT(peak, 2.0f) << kNames[i];
        // Counts sounding voices rather than measuring level: a voice that is silent but never
        // ends fails here.
        EXPECT_EQ(player.pool.soundingCount(), 0) << kNames[i];
    }
    // The plain sines land on their notes: Sinus on A3, Sub two octaves below.
    for (auto nc : {std::pair<int, double>{31, noteHz(57)}, std::pair<int, double>{29, noteHz(33)}}) {
        std::unique_ptr<CSynthProgram> p(buildFactoryProgram(c, nc.first));
        ProgramPlayer player(p.get());
        // Both programs get the same key, 57. Sub is expected at note 33, 24 semitones lower, so a
        // quarter of the frequency: 55 Hz against 220 Hz.
        player.noteOn(57, 100);
        Stereo held = player.render(44100);
        // Measures from sample 4410, leaving out the first tenth of a second where the note
        // starts. The tolerance is 0.1 percent, about 0.22 Hz at 220 Hz.
        EXPECT_NEAR(measureFrequency(held.l, 44100.0, 4410, 44100), nc.second, nc.second * 0.001) << kNames[nc.first];
    }
}
