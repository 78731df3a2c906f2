// The voice pool: which voice a note takes, mono retrigger and glide, choke
// groups, note-offs, and how the sounding voices reach the outputs.
#include <gtest/gtest.h>

#include "engine/reverb.h"
#include "synth_rig.h"

namespace {

// Pool indices of a sound's voices in ascending order, so tests can compare positions directly. A
// voice in its release or its silent tail still has the sounding state and is listed too.
std::vector<int> soundingOf(SynthRig& rig, const CSound* s) {
    std::vector<int> out;
    for (int i = 0; i < kSynthVoices; ++i)
        if (rig.pool.voices[i].state == kVoiceSounding && rig.pool.voices[i].sound == s) out.push_back(i);
    return out;
}

}  // namespace

TEST(VoicePool, The65thNoteIsDropped) {
    SynthRig rig;
    rig.addSynth();
    // One sound and 64 different notes fill the pool, one voice for each note.
    for (int n = 0; n < 64; ++n) rig.noteOn(n);
    EXPECT_EQ(rig.pool.soundingCount(), 64);
    rig.noteOn(100);
    EXPECT_EQ(rig.pool.soundingCount(), 64);
    // The count alone would not show a stolen voice, so the notes are searched as well.
    for (const CSynthVoice& v : rig.pool.voices) EXPECT_NE(v.note, 100);
}

TEST(VoicePool, ListedOwnerTakesTheLastFreeVoiceUnlistedTheFirst) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    // The last argument marks the note's owner as listed. Listed notes fill the pool from voice 63
    // down, unlisted ones from voice 0 up.
    rig.noteOn(60, 100, 0, true);
    EXPECT_EQ(soundingOf(rig, s), std::vector<int>{63});
    rig.noteOn(62, 100, 0, false);
    EXPECT_EQ(soundingOf(rig, s), (std::vector<int>{0, 63}));
}

TEST(VoicePool, VoiceSetUpFromTheMessage) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    s->phase = 0.5f;
    s->phase2 = 0.25f;
    rig.noteOn(64, 127, 9);
    const CSynthVoice* v = rig.firstSounding();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->note, 64);
    EXPECT_EQ(v->channel, 9);
    EXPECT_NEAR(v->velocity, 1.0f, 1e-6f);
    EXPECT_EQ(v->pitch, 64.0f);
    EXPECT_EQ(v->sampleRate, 44100.0f);
    // These phases are exact binary fractions, so they are compared without a tolerance.
    EXPECT_EQ(v->phases[kCarrierRight], 0.25);
    EXPECT_EQ(v->phases[kModulatorRight], 0.375);
    EXPECT_EQ(v->firstBlock, 1);
    EXPECT_EQ(v->modCount, kVoiceModulators);
    // The note-on stores its pitch in the sound, which is where the next gliding note starts from.
    EXPECT_EQ(s->lastPitch, 64.0f);
}

TEST(VoicePool, RangesAndMuteChooseTheSounds) {
    SynthRig rig;
    CSynthSound* low = rig.addSynth();
    CSynthSound* soft = rig.addSynth();
    CSynthSound* muted = rig.addSynth();
    CSynthSound* soloed = rig.addSynth();
    low->keyHigh = 59;
    soft->velHigh = 64;
    muted->mute = 1;
    soloed->solo = 1;  // the synthesizer honours mute only
    // Note 60 at velocity 100 lies above the first sound's keys and above the second one's
    // velocities, and the third is muted, so just the soloed sound may start.
    rig.noteOn(60, 100);
    EXPECT_TRUE(soundingOf(rig, low).empty());
    EXPECT_TRUE(soundingOf(rig, soft).empty());
    EXPECT_TRUE(soundingOf(rig, muted).empty());
    EXPECT_EQ(soundingOf(rig, soloed).size(), 1u);
    // Key 59 and velocity 64 sit exactly on the two upper limits, which shows that both are
    // inclusive.
    rig.noteOn(59, 64);
    EXPECT_EQ(soundingOf(rig, low).size(), 1u);
    EXPECT_EQ(soundingOf(rig, soft).size(), 1u);
}

TEST(VoicePool, MonoSoundRepitchesItsVoiceWithGlide) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    s->mode = kSoundMono;
    s->glide = 100;  // 4410 samples
    rig.noteOn(57);
    CSynthVoice* v = rig.firstSounding();
    rig.render(4410);
    // Remembers the envelope's stage so that the second note can be shown not to restart it.
    const int stage = v->envStates[0].stage;
    rig.noteOn(69);
    EXPECT_EQ(rig.pool.soundingCount(), 1);
    EXPECT_EQ(v->note, 69);
    EXPECT_EQ(v->glideCount, 4410);
    // The pitch moves in equal steps per sample: 12 semitones over 4410 samples, about 0.00272
    // each.
    EXPECT_NEAR(v->glideStep, 12.0f / 4410, 1e-9f);
    EXPECT_EQ(v->envStates[0].stage, stage);  // not released: envelopes run on
    const Stereo out = rig.render(8820);
    // The end of the glide sets the note exactly, so no rounding error from 4410 additions may
    // remain.
    EXPECT_EQ(v->pitch, 69.0f);
    // Over its first 400 samples the glide climbs about 1.1 semitones, averaging near 227 Hz,
    // hence the wide tolerance.
    EXPECT_NEAR(measureFrequency(out.l, 44100.0, 0, 400), 220.0, 15.0);   // the glide's start
    EXPECT_NEAR(measureFrequency(out.l, 44100.0, 4410), 440.0, 0.01);     // and its end
}

TEST(VoicePool, MonoRetriggerRestartsEnvelopesOnlyAfterRelease) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    s->mode = kSoundMono;
    s->envelope[0].attack = 0.1f;
    rig.noteOn(60);
    CSynthVoice* v = rig.firstSounding();
    rig.render(10000);
    ASSERT_EQ(v->envStates[0].stage, kStageSustain);
    rig.noteOff(60);
    // A short wait, well inside the default release of 2205 samples, so the voice is still fading
    // when the next note arrives.
    rig.render(100);
    ASSERT_EQ(v->envStates[0].stage, kStageRelease);
    rig.noteOn(62);
    EXPECT_EQ(rig.pool.soundingCount(), 1);
    // Unlike a note played over a held one, a note that finds its voice released starts the
    // envelope again, on the same voice.
    EXPECT_EQ(v->envStates[0].stage, kStageAttack);
    EXPECT_EQ(v->pitch, 62.0f);  // no glide: straight to the note
}

TEST(VoicePool, PolyGlideStartsFromTheSoundsLastNote) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    s->glide = 10;
    rig.noteOn(60);
    EXPECT_EQ(rig.firstSounding()->glideCount, 0);  // nothing to glide from
    rig.noteOn(67);
    // Notes from the rig are listed by default, so the first took voice 63 and the second takes
    // 62.
    const CSynthVoice* v = &rig.pool.voices[62];
    ASSERT_EQ(v->note, 67);
    EXPECT_EQ(v->pitch, 60.0f);
    EXPECT_EQ(v->glideCount, 441);
    // The new voice keeps a link to the sound's earlier voice, which goes on sounding in poly
    // mode.
    EXPECT_EQ(v->other, &rig.pool.voices[63]);
}

TEST(VoicePool, ChokeGroupStealsEvenWithFreeVoicesBeforeIt) {
    for (bool listed : {false, true}) {
        SynthRig rig;
        CSynthSound* pad = rig.addSynth();
        CSynthSound* hatClosed = rig.addSynth();
        CSynthSound* hatOpen = rig.addSynth();
        // The key ranges do not overlap: the pad has 100 and up, the closed hat 59 and down, the
        // open hat 60 to 99. Each note below therefore starts one sound only.
        pad->keyLow = 100;
        hatClosed->keyHigh = 59;
        hatOpen->keyLow = 60;
        hatOpen->keyHigh = 99;
        hatClosed->chokeGroup = hatOpen->chokeGroup = 1;
        for (int n = 100; n < 110; ++n) rig.noteOn(n, 100, 0, listed);  // group 0: voices 0..9 unlisted
        rig.noteOn(50, 100, 0, listed);
        const std::vector<int> closed = soundingOf(rig, hatClosed);
        ASSERT_EQ(closed.size(), 1u);
        // A sound with a choke group steals its own sounding voice.
        rig.noteOn(40, 100, 0, listed);
        EXPECT_EQ(soundingOf(rig, hatClosed), closed);
        EXPECT_EQ(rig.pool.voices[closed[0]].note, 40);
        // The other sound of the group takes that voice, though free voices
        // come before it in the pool.
        rig.noteOn(70, 100, 0, listed);
        EXPECT_TRUE(soundingOf(rig, hatClosed).empty());
        EXPECT_EQ(soundingOf(rig, hatOpen), closed);
        // Ten pad voices and a single hat voice: the choke group never holds more than one here,
        // and the pad's group 0 loses none.
        EXPECT_EQ(rig.pool.soundingCount(), 11);
        EXPECT_EQ(rig.pool.voices[closed[0]].chokeGroup, 1);
        // Listed pad notes take voices 63 down to 54, which leaves 53 as the last free one.
        // Unlisted pad notes take 0 to 9, yet the hat gets voice 63 and not 10, so a sound with a
        // choke group does not follow the first-free rule.
        EXPECT_EQ(closed[0], listed ? 53 : 63);
    }
}

TEST(VoicePool, NoteOffReleasesTheNoteOnEveryChannelAndSound) {
    SynthRig rig;
    rig.addSynth();
    rig.addSynth();
    rig.noteOn(60, 100, 0);
    rig.noteOn(60, 100, 5);
    rig.noteOn(61, 100, 0);
    // The note-off names a key only, with no channel and no sound.
    rig.noteOff(60);
    int released = 0, held = 0;
    for (const CSynthVoice& v : rig.pool.voices) {
        if (v.state != kVoiceSounding) continue;
        if (v.envStates[0].stage == kStageRelease) {
            ++released;
            EXPECT_EQ(v.note, 60);
        } else {
            ++held;
            EXPECT_EQ(v.note, 61);
        }
    }
    // Note 60 was played on two channels through two sounds, which makes four voices. Note 61 on
    // one channel makes the two that stay held.
    EXPECT_EQ(released, 4);
    EXPECT_EQ(held, 2);
}

TEST(VoicePool, VoicesInTheirTailAreNotTaken) {
    SynthRig rig(44100.0, 64);
    CSynthSound* s = rig.addSynth();
    // Without a release time the voice goes straight from its note-off to the silent tail, the
    // state under test.
    s->envelope[0].releaseTime = 0.0f;
    for (int n = 0; n < 64; ++n) rig.noteOn(n);
    rig.render(64);
    rig.noteOff(10);
    rig.render(64);  // the release takes no time: the voice is in its tail
    rig.noteOn(100);
    // The voice is silent by now but still belongs to the old note, so with a full pool the new
    // note is dropped.
    for (const CSynthVoice& v : rig.pool.voices) EXPECT_NE(v.note, 100);
    // 448 is the first multiple of the 64-sample block that covers the tail of 441.
    rig.render(448);  // 441 samples later the voice is free
    rig.noteOn(100);
    int found = 0;
    for (const CSynthVoice& v : rig.pool.voices) found += v.state == kVoiceSounding && v.note == 100;
    EXPECT_EQ(found, 1);
}

TEST(VoicePool, AllNotesOffAndRemovedSoundsEndVoicesAtOnce) {
    SynthRig rig;
    CSynthSound* a = rig.addSynth();
    rig.addSynth();
    rig.noteOn(60);
    rig.noteOn(64);
    // No rendering follows before the count: these voices end without a release. Two notes on two
    // sounds made four voices, and the other sound keeps its two.
    rig.pool.releaseVoicesOf(a);
    EXPECT_TRUE(soundingOf(rig, a).empty());
    EXPECT_EQ(rig.pool.soundingCount(), 2);
    rig.pool.allNotesOff();
    EXPECT_EQ(rig.pool.soundingCount(), 0);
}

TEST(VoicePool, VoicesAddAtTheOffsetAndFeedOnlyTheFirstTwoSends) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    for (int k = 2; k < 8; ++k) s->sends[k] = 1.0f;  // kept, never rendered
    // The effects are switched on so that an empty send buffer comes from the send levels and not
    // from an effect that is off.
    for (CDsp* f : rig.program.fx) f->setEnabled(1);
    rig.noteOn(69);
    std::vector<float> outL(256, 0.0f), outR(256, 0.0f);
    // Renders 100 samples into the outputs from sample 156 on, which ends exactly at their 256.
    rig.pool.renderVoices(&rig.program, 100, 156, rig.mixL.data(), rig.mixR.data(), outL.data(), outR.data());
    // Sample 156 itself is left out of both checks, since a note's first sample is zero through
    // the filter's delay.
    EXPECT_EQ(peakOf(outL, 0, 156), 0.0f);
    EXPECT_GT(peakOf(outL, 157), 0.3f);
    for (CDsp* f : rig.program.fx)
        for (int i = 0; i < 256; ++i) ASSERT_EQ(f->scratchL[i], 0.0f);

    s->sends[0] = 0.5f;  // the reverb
    rig.pool.renderVoices(&rig.program, 100, 0, rig.mixL.data(), rig.mixR.data(), outL.data(), outR.data());
    // The mix buffers still hold the only voice's last render, so the reverb's input must be that
    // signal times the send level.
    for (int i = 0; i < 100; ++i) ASSERT_FLOAT_EQ(rig.program.fx[0]->scratchL[i], 0.5f * rig.mixL[i]);
    // The second send is still zero, so its effect receives nothing.
    EXPECT_EQ(peakOf(std::vector<float>(rig.program.fx[1]->scratchL, rig.program.fx[1]->scratchL + 256)), 0.0f);
}

TEST(VoicePool, ControllersSetTheSoundsBaseParameters) {
    struct Case {
        int target;
        float value;
        float CSynthSound::*field;
        float expect;
    } cases[] = {
        {kTargetVolume, 0.25f, &CSynthSound::volume, 0.25f},
        {kTargetPan, 0.25f, &CSynthSound::pan, -0.5f},
        {kTargetCutoff, 0.5f, &CSynthSound::cutoff, 0.5f},
        {kTargetQ, 0.75f, &CSynthSound::q, 0.75f},
        {kTargetOscFB, 0.5f, &CSynthSound::feed1, 0.5f},
        {kTargetModFB, 0.5f, &CSynthSound::feed2, 0.5f},
        {kTargetPhaseMod, 0.5f, &CSynthSound::phaseMod, 0.5f},
        {kTargetDetune, 0.5f, &CSynthSound::detune, 0.5f},
    };
    for (const Case& c : cases) {
        // A fresh sound for each case keeps one controller's change out of the next. Pan is the
        // one value that is rescaled: 0.25 of the way from -1 to 1 is -0.5.
        CSynthSound s;
        applyController(&s, c.target, c.value);
        EXPECT_EQ(s.*c.field, c.expect) << c.target;
    }
    CSynthSound s;
    // Zero, the pitch and numbers outside the target list have no base parameter to set, so the
    // sound must keep its defaults.
    for (int t : {0, int(kTargetPitch), 10, -1, 12345}) applyController(&s, t, 0.3f);
    EXPECT_EQ(s.volume, 1.0f);
    EXPECT_EQ(s.pan, 0.0f);
}

TEST(VoicePool, OscillatorControllersLeaveSampleSoundsWhole) {
    auto zone = zoneFromSamples(1, 44100, audiotest::tone16(441.0, 44100, 4410));
    CSampleSound s;
    s.addZone(zone.get());
    // Steps through the targets from OscFB to Detune by number, so it relies on their values being
    // consecutive. The fields they set belong to CSynthSound, and a sample sound has none of them.
    for (int t = kTargetOscFB; t <= kTargetDetune; ++t) applyController(&s, t, 0.5f);
    EXPECT_EQ(s.zoneCount, 1);
    EXPECT_EQ(s.zones[0], zone.get());
    // The slot after the only zone must stay null, which also catches a write that leaves the
    // count and the first zone intact.
    EXPECT_EQ(s.zones[1], nullptr);
}
