// The data model: sounds as created, their setters, layers, programs and
// their send effects.
#include <gtest/gtest.h>

#include "engine/chorus.h"
#include "engine/delay.h"
#include "engine/phaser.h"
#include "engine/reverb.h"
#include "synth_rig.h"

TEST(SynthProgram, NewSoundCarriesTheDefaultRoutings) {
    CSynthSound s;
    EXPECT_EQ(s.type, kSoundSynth);
    EXPECT_EQ(s.getName(), "synth");
    EXPECT_EQ(s.envelope[0].on, 1);
    EXPECT_EQ(s.envelope[0].releaseTime, 0.1f);
    EXPECT_EQ(s.envelope[0].params[0].index, kTargetVolume);
    EXPECT_EQ(s.envelope[0].params[0].amount, 1.0f);
    EXPECT_EQ(s.envelope[1].on, 1);
    EXPECT_EQ(s.envelope[1].params[0].index, kTargetCutoff);
    EXPECT_EQ(s.envelope[2].on, 0);
    EXPECT_EQ(s.envelope[2].sustain, 1.0f);
    EXPECT_EQ(s.envelope[2].releaseTime, 1.0f);
    for (int i = 0; i < 4; ++i) {
        // Each LFO takes the next target after the pitch, with its amount at 0.
        EXPECT_EQ(s.lfo[i].params[0].index, kTargetPitch + i);
        EXPECT_EQ(s.lfo[i].params[0].amount, 0.0f);
        EXPECT_EQ(s.lfo[i].wave, kLfoTriangle);
        EXPECT_EQ(s.lfo[i].rate, 6.0f);
        EXPECT_EQ(s.lfo[i].restart, kLfoPoly);
    }
    const int velTargets[] = {kTargetVolume, kTargetPan, kTargetCutoff, kTargetQ};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(s.vel.params[k].index, velTargets[k]);
    // Ids run from 0 to 11 without a gap and each source knows its own; 12 is the first one past
    // the end and gives null.
    for (int id = 0; id < 12; ++id) EXPECT_EQ(s.sourceById(id)->id, id);
    EXPECT_EQ(s.sourceById(12), nullptr);
    EXPECT_EQ(s.pmMul, 1);
    EXPECT_EQ(s.oscInv, 1.0f);
    EXPECT_EQ(s.lastPitch, -1.0f);
    EXPECT_EQ(s.bendRange, 12);
    // Other code casts these two places without a check, so their types are proved here with
    // dynamic_cast.
    EXPECT_NE(dynamic_cast<CPhaser*>(s.fx[0]), nullptr);
    EXPECT_NE(dynamic_cast<CChorus*>(s.fx[1]), nullptr);
}

TEST(SynthProgram, SettersClamp) {
    struct Case {
        // Each row pairs a setter with the field it writes, so the stored value is read directly
        // and not through a getter. Pan is limited to -1 to 1, the others to 0 to 1: a pan of 1.5
        // is stored as 1.0, while -0.4 stays as it is.
        void (CSound::*set)(float);
        float CSound::*field;
        float in, stored;
    } cases[] = {
        {&CSound::setPan, &CSound::pan, 1.5f, 1.0f},      {&CSound::setPan, &CSound::pan, -3.0f, -1.0f},
        {&CSound::setPan, &CSound::pan, -0.4f, -0.4f},    {&CSound::setCutoff, &CSound::cutoff, -0.2f, 0.0f},
        {&CSound::setCutoff, &CSound::cutoff, 0.3f, 0.3f}, {&CSound::setVolume, &CSound::volume, 2.0f, 1.0f},
        {&CSound::setQ, &CSound::q, -1.0f, 0.0f},          {&CSound::setQ, &CSound::q, 1.2f, 1.0f},
    };
    for (const Case& c : cases) {
        CSynthSound s;
        (s.*c.set)(c.in);
        EXPECT_EQ(s.*c.field, c.stored) << c.in;
    }
}

TEST(SynthProgram, IsSilencedByMuteAndSolo) {
    struct Case {
        uint8_t muteA, soloA, muteB, soloB;
        bool silencedA, silencedB;
    } cases[] = {
        {0, 0, 0, 0, false, false},
        {0, 0, 0, 1, true, false},  // the second soloed
        {1, 0, 0, 0, true, false},
        {0, 1, 0, 1, false, false},
        {1, 1, 0, 0, true, true},  // muted and soloed: muted wins, and the solo still silences the other
        {1, 1, 0, 1, true, false},
    };
    // A sound is silenced if it is muted, or if some sound in the layer is soloed and it is not.
    // In the second row only b is soloed, so a is silenced and b is heard. In the last row both
    // are soloed, so only a's mute counts.
    for (const Case& c : cases) {
        CSynthLayer layer;
        auto* a = new CSynthSound;
        auto* b = new CSynthSound;
        layer.addSound(a);
        layer.addSound(b);
        a->mute = c.muteA, a->solo = c.soloA, b->mute = c.muteB, b->solo = c.soloB;
        EXPECT_EQ(layer.isSilenced(a), c.silencedA);
        EXPECT_EQ(layer.isSilenced(b), c.silencedB);
    }
}

TEST(SynthProgram, SampleSoundTakesItsNameFromTheFirstZoneAndHolds127) {
    // Declared before the sound, so the zones are destroyed after it; the sound keeps plain
    // pointers to them.
    std::vector<std::unique_ptr<CSampleZone>> zones;
    CSampleSound s;
    // One more than fits: indexes 0 to 126 are taken, and the 128th zone is dropped without
    // replacing an earlier one.
    for (int i = 0; i < 128; ++i) {
        zones.push_back(zoneFromSamples(1, 44100, {0, 1, 2, 3}));
        zones.back()->path = i == 0 ? "C:\\samples\\kick.wav" : "C:\\samples\\other.wav";
        s.addZone(zones.back().get());
    }
    EXPECT_EQ(s.zoneCount, kMaxZones);
    EXPECT_EQ(s.zones[kMaxZones - 1], zones[126].get());
    // Only the first zone has this path, and the name is the part after the last backslash.
    EXPECT_EQ(s.getName(), "kick.wav");
    EXPECT_EQ(s.firstZone(), zones[0].get());
}

TEST(SynthProgram, ZoneOpensWholeFile) {
    auto z = zoneFromSamples(2, 48000, std::vector<int>(2000, 0));
    ASSERT_TRUE(z);
    // 2000 interleaved values in 2 channels make 1000 frames. The end frame is the last one
    // played, not one past it, hence 999.
    EXPECT_EQ(z->frameCount, 1000);
    EXPECT_EQ(z->startFrame, 0);
    EXPECT_EQ(z->endFrame, 999);
    EXPECT_EQ(z->rootKey, 60);
    EXPECT_EQ(z->sampleRate, 48000.0f);
}

TEST(SynthProgram, CopySettingsTakesTheVoiceSettingsOnly) {
    CSynthSound a, b;
    a.mode = kSoundMono, a.mute = 1, a.solo = 1, a.volume = 0.3f, a.pan = 0.2f, a.filter = kFilterHighPass;
    a.cutoff = 0.4f, a.q = 0.5f, a.dist = 1, a.coarse = 3, a.fine = 0.1f, a.keyLow = 10, a.keyHigh = 20;
    a.velLow = 5, a.velHigh = 90, a.chokeGroup = 4, a.glide = 80, a.bendRange = 2, a.sends[0] = 0.7f;
    a.envelope[0].attack = 0.5f;
    b.copySettings(a);
    EXPECT_EQ(b.mode, kSoundMono);
    EXPECT_EQ(b.mute, 1);
    EXPECT_EQ(b.volume, 0.3f);
    EXPECT_EQ(b.pan, 0.2f);
    EXPECT_EQ(b.filter, kFilterHighPass);
    EXPECT_EQ(b.cutoff, 0.4f);
    EXPECT_EQ(b.q, 0.5f);
    EXPECT_EQ(b.coarse, 3.0f);
    EXPECT_EQ(b.fine, 0.1f);
    EXPECT_EQ(b.keyLow, 10);
    EXPECT_EQ(b.keyHigh, 20);
    EXPECT_EQ(b.velLow, 5);
    EXPECT_EQ(b.velHigh, 90);
    EXPECT_EQ(b.chokeGroup, 4);
    EXPECT_EQ(b.glide, 80);
    EXPECT_EQ(b.bendRange, 2);
    // From here on the fields were set in a as well but must keep b's own values. Mute is copied
    // while solo is not, and distortion, sends and envelopes stay behind too.
    EXPECT_EQ(b.solo, 0);
    EXPECT_EQ(b.dist, 0);
    EXPECT_EQ(b.sends[0], 0.0f);
    EXPECT_EQ(b.envelope[0].attack, 0.0f);
}

TEST(SynthProgram, LayerSettersFollowTheEditAllFlag) {
    CSynthLayer layer;
    auto* a = new CSynthSound;
    auto* b = new CSynthSound;
    layer.addSound(a);
    layer.addSound(b);
    // The first sound added becomes the current one, and adding a second does not change that.
    EXPECT_EQ(layer.currentSound, a);
    layer.currentSound = b;
    // With the flag off only the current sound, b, is changed. The layer goes through the same
    // limits as the sound's own setters, so a pan of -2 is stored as -1.
    layer.setVolume(0.5f);
    layer.setPan(-2.0f);
    EXPECT_EQ(a->volume, 1.0f);
    EXPECT_EQ(b->volume, 0.5f);
    EXPECT_EQ(b->pan, -1.0f);
    // With the flag on the same setters reach both sounds, whichever is current.
    layer.editAll = 1;
    layer.setCutoff(0.25f);
    layer.setQ(0.5f);
    layer.setFilter(kFilterBandPass);
    for (CSound* s : {static_cast<CSound*>(a), static_cast<CSound*>(b)}) {
        EXPECT_EQ(s->cutoff, 0.25f);
        EXPECT_EQ(s->q, 0.5f);
        EXPECT_EQ(s->filter, kFilterBandPass);
        EXPECT_EQ(s->layer, &layer);
    }
    CSynthLayer empty;
    empty.setVolume(0.1f);  // no current sound: nothing happens
}

TEST(SynthProgram, ProgramHoldsTwoSendEffects) {
    // The program only borrows these buffers, so they are declared first and outlive it.
    std::vector<float> sharedL(CDelay::kBufferFrames), sharedR(CDelay::kBufferFrames);
    CSynthProgram p(nullptr, 128, 48000.0f, sharedL.data(), sharedR.data());
    EXPECT_EQ(p.getName(), "program");
    EXPECT_EQ(p.type, 6);
    auto* reverb = dynamic_cast<CReverb*>(p.fx[0]);
    auto* delay = dynamic_cast<CDelay*>(p.fx[1]);
    ASSERT_TRUE(reverb && delay);
    EXPECT_EQ(reverb->getName(), "Reverb");
    EXPECT_EQ(delay->getName(), "Delay");
    for (CDsp* f : p.fx) {
        // A send effect returns only its processed signal: the dry sound is already in the mix,
        // and a dry level above 0 would add it a second time.
        EXPECT_EQ(f->getDry(), 0.0f);
        EXPECT_EQ(f->getWet(), 1.0f);
        EXPECT_EQ(f->sampleRate, 48000.0f);
        ASSERT_NE(f->scratchL, nullptr);
    }
    EXPECT_EQ(delay->bufferL, sharedL.data());
    // Marks the buffers as belonging to someone else.
    EXPECT_EQ(delay->sharedBuffers, 1);
    for (int i = 0; i < kProgramTableSize; ++i) ASSERT_EQ(p.table[i], 1.0f);
    EXPECT_EQ(p.bend, 0.0f);
}

TEST(SynthProgram, SendEffectsRunFromTheirInputsWhenEnabled) {
    CSynthProgram p(nullptr, 256, 44100.0f);
    auto* layer = new CSynthLayer;
    p.addLayer(layer);
    auto* s = new CSynthSound(256, 44100.0f);
    layer->addSound(s);
    EXPECT_EQ(p.currentLayer, layer);
    EXPECT_EQ(layer->prog, &p);
    auto* delay = static_cast<CDelay*>(p.fx[1]);
    delay->setSync(0);
    delay->setDelayTimeLeft(1.0f);  // 44 samples
    delay->setDelayTimeRight(1.0f);
    std::vector<float> outL(256, 0.0f), outR(256, 0.0f);
    // The scratch buffers are the effect's input. A single sample of 1.0 at frame 0 makes the
    // echo's position easy to see.
    p.fx[1]->scratchL[0] = p.fx[1]->scratchR[0] = 1.0f;
    p.processFx(outL.data(), outR.data(), 256, 0, 120.0f);
    EXPECT_EQ(peakOf(outL), 0.0f);  // disabled: nothing
    p.fx[1]->setEnabled(1);
    // The input is not filled again: the disabled run left the impulse in the scratch buffers, and
    // this run picks it up.
    p.processFx(outL.data(), outR.data(), 256, 0, 120.0f);
    EXPECT_GT(peakOf(outL), 0.1f);
    // 1 ms at 44100 Hz is 44.1 frames, cut to 44, so frames 0 to 43 must be silent and the echo
    // comes after them.
    EXPECT_EQ(peakOf(outL, 0, 44), 0.0f);  // only the echo: dry is 0
    // The tempo given to processFx() reaches the delay even while its sync is off.
    EXPECT_EQ(p.fx[1]->tempo, 120.0f);
    // The inputs must be emptied between blocks, or the old signal would be fed in again.
    p.clearFx(256);
    EXPECT_EQ(p.fx[1]->scratchL[0], 0.0f);

    // Growing from 256 to 512 frames has to replace the buffers; frame 511 below lies beyond the
    // old size.
    p.setBlockSize(512);
    for (CDsp* f : {p.fx[0], p.fx[1]}) {
        ASSERT_NE(f->scratchL, nullptr);
        f->scratchL[511] = 1.0f;  // sized: ASan would catch a short buffer
    }
    // The sounds' effects work in place on the mix pair: no buffers of their own.
    EXPECT_EQ(s->fx[0]->scratchL, nullptr);
    EXPECT_EQ(s->fx[1]->scratchL, nullptr);
    s->meterL.set(0.12f);
    s->meterR.set(0.03f);
    // The amount is subtracted and the result stops at 0: 0.12 - 0.05 gives 0.07, while 0.03 -
    // 0.05 would be negative and becomes 0.
    p.decayMeters(0.05f);
    EXPECT_NEAR(s->meterL, 0.07f, 1e-6f);
    EXPECT_EQ(s->meterR, 0.0f);
}

TEST(SynthProgram, ReverbLinesComeWhenTheReverbIsSwitchedOnAndSoundAsBefore) {
    const int block = 256;
    CSynthProgram p(nullptr, block, 44100.0f);
    auto* reverb = static_cast<CReverb*>(p.fx[0]);
    EXPECT_FALSE(reverb->hasLines());  // a program's reverb is mostly off: no 280 KB until it is on
    // Size and pre-delay are set while there are no lines yet, so the reverb must remember them
    // and use them when switching on creates the lines.
    reverb->setSize(2000);
    reverb->setPreDelay(5);
    reverb->setEnabled(1);  // the editor's power switch, on the GUI thread
    EXPECT_TRUE(reverb->hasLines());

    // The same network as a reverb made with its lines at once.
    CReverb ref;
    ref.setDry(0.0f);
    ref.setWet(1.0f);
    ref.setSize(2000);
    ref.setPreDelay(5);
    ref.setEnabled(1);
    std::vector<float> outL(block), outR(block), refL(block), refR(block), inL(block), inR(block);
    double energy = 0.0;
    for (int b = 0; b < 200; ++b) {
        // Without this the impulse at frame 3 would enter the program's reverb again in each
        // block, while the reference gets it once.
        p.clearFx(block);
        std::fill(inL.begin(), inL.end(), 0.0f);
        std::fill(inR.begin(), inR.end(), 0.0f);
        if (b == 0) inL[3] = p.fx[0]->scratchL[3] = 1.0f;
        // Both output pairs start each block at zero, so the comparison holds whether an effect
        // adds to its output or overwrites it.
        std::fill(outL.begin(), outL.end(), 0.0f);
        std::fill(outR.begin(), outR.end(), 0.0f);
        std::fill(refL.begin(), refL.end(), 0.0f);
        std::fill(refR.begin(), refR.end(), 0.0f);
        p.processFx(outL.data(), outR.data(), block, 0, 120.0f);
        ref.process(inL.data(), inR.data(), refL.data(), refR.data(), block);
        for (int i = 0; i < block; ++i) {
            // Exact equality is intended: the same steps on the same input must give the same
            // bits, however the lines were created.
            ASSERT_EQ(outL[i], refL[i]) << b << " " << i;
            ASSERT_EQ(outR[i], refR[i]) << b << " " << i;
            energy += double(outL[i]) * outL[i];
        }
    }
    // Two silent reverbs would match as well, so this proves that there was a signal to compare.
    EXPECT_GT(energy, 1e-3);
    reverb->setEnabled(0);
    EXPECT_TRUE(reverb->hasLines());  // kept: the audio thread may still be in them
}

TEST(SynthProgram, SoundsShareTheDefaultSourcesUntilOneIsWritten) {
    CSampleSound a, b;
    // Reads go through const references, because access through the sound itself can make its own
    // copy and spoil what the test checks.
    const CSound& ca = a;
    const CSound& cb = b;
    EXPECT_TRUE(a.envelope.isShared());
    EXPECT_TRUE(a.lfo.isShared());
    // Equal addresses, not just equal values: both sounds refer to one object.
    EXPECT_EQ(&ca.envelope[0], &cb.envelope[0]);
    EXPECT_EQ(&ca.lfo[3], &cb.lfo[3]);

    a.envelope[2].attack = 0.5f;  // the first write copies
    EXPECT_FALSE(a.envelope.isShared());
    // Envelopes and LFOs are shared as two separate groups, so writing one leaves the other
    // shared.
    EXPECT_TRUE(a.lfo.isShared());
    EXPECT_TRUE(b.envelope.isShared());
    EXPECT_EQ(ca.envelope[2].attack, 0.5f);
    EXPECT_EQ(cb.envelope[2].attack, 0.0f);
    EXPECT_EQ(ca.envelope[0].on, 1);  // the copy starts from the defaults
    EXPECT_EQ(ca.envelope[1].params[0].index, kTargetCutoff);
    // The copied envelopes must have kept their ids, and the lookup must find them next to the
    // LFOs that are still shared.
    for (int id = 0; id < 12; ++id) EXPECT_EQ(ca.sourceById(id)->id, id);
    // Looping by non-const reference counts as a write and makes the copy; b still reads the
    // default rate of 6.
    for (CLfo& l : a.lfo) l.rate = 2.0f;
    EXPECT_FALSE(a.lfo.isShared());
    for (const CLfo& l : cb.lfo) EXPECT_EQ(l.rate, 6.0f);
    EXPECT_EQ(CLfo().getName(), "LFO");  // names cost a sound nothing
    EXPECT_EQ(CEnvelope().getName(), "Envelope");
    EXPECT_EQ(b.twoStage.getName(), "Pitch Envelope");
    EXPECT_EQ(b.vel.getName(), "Velocity");
    EXPECT_EQ(b.inert.getName(), "Unused");
}

TEST(SynthProgram, PlayingASoundCopiesNoneOfItsSources) {
    // The audio thread reads the sources through const: a voice never makes
    // the sound's own copy (that would allocate while rendering).
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    rig.noteOn(60);
    rig.render(4410);
    rig.noteOff(60);
    rig.render(4410);
    EXPECT_TRUE(s->envelope.isShared());
    EXPECT_TRUE(s->lfo.isShared());

    // A voice started before the first edit keeps the defaults it started
    // with; the next note plays the edit.
    rig.noteOn(64);
    rig.render(441);
    s->envelope[0].sustain = 0.0f;
    s->envelope[0].decay = 0.01f;  // 0.5 ms at the default 5 s scale
    // The note on key 64 is still sounding and is measured from frame 4000 on. With the edited
    // sustain of 0 it would have faded by then, so a clear level shows that it still plays the
    // defaults.
    EXPECT_GT(peakOf(rig.render(4410).l, 4000), 0.1f);
    rig.noteOff(64);
    // Long enough for the released note to die away; otherwise its tail would be measured together
    // with the next note.
    rig.render(44100);
    rig.noteOn(67);
    // The new note takes the edited envelope: the short decay has run down to a sustain of 0 well
    // before frame 4000.
    EXPECT_LT(peakOf(rig.render(4410).l, 4000), 1e-4f);
}

TEST(SynthProgram, TargetNames) {
    const char* names[] = {"", "Pitch", "Volume", "Pan", "Cutoff", "Q", "OscFB", "ModFB", "PhaseMod", "Detune"};
    // The table has ten entries, 0 to 9. A new target needs its name added there, or the loop
    // would read past the end.
    for (int i = 0; i < kTargetCount; ++i) EXPECT_STREQ(modTargetName(i), names[i]);
    // An index outside the range, on either side, gives an empty string and not null, so callers
    // can print the result without a test.
    EXPECT_STREQ(modTargetName(10), "");
    EXPECT_STREQ(modTargetName(-1), "");
}
