// Live input: which tracks a played note reaches under each MIDI thru mode,
// with the track's channel and sensitivity; chord pads; drum pads; audio
// monitoring; what is recorded during a count-in or near a loop's end; and
// white keys choosing patterns.
#include <gtest/gtest.h>

#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/metronome.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "processors/chords/chord.h"
#include "sequencer/model/record_ring.h"
#include "song_fixture.h"

using namespace seqtest;

namespace {

// What the track's record ring holds, taken out.
std::vector<CRecordEntry> recorded(CTrack* t) {
    // Taking removes the entries, so a second call returns just what came in since; the loop ends
    // when take finds the ring empty.
    std::vector<CRecordEntry> r;
    CRecordEntry e;
    while (t->recordRing->take(&e)) r.push_back(e);
    return r;
}

struct LiveInput : ::testing::Test {
    Song song;
    // The time counts samples from the start of the block about to run, not song position: 1 in a
    // block that starts at tick 764 means tick 765. The tests call this from beforeBlock, so the
    // message belongs to that block's input.
    void playInto(CTrack* t, double time, uint32_t message) {
        CMidiBuffer* in = t->firstMidiInput();
        in->insertSorted(time, message, midiEntryMessage, 0.0f, 0, nullptr, nullptr);
    }
};

}  // namespace

TEST_F(LiveInput, ThruModeChoosesTheTracksThatSound) {
    CTrack* selected = song.addTrack(kTrackInstrument);
    CTrack* armed = song.addTrack(kTrackInstrument);
    CTrack* monitored = song.addTrack(kTrackInstrument);
    // Each track has exactly one of the three properties, so a mode that looked at the wrong one
    // would make the wrong track sound.
    selected->flags |= kTrackSelected;
    armed->armed = 1;
    monitored->monitor = 1;
    CTrack* all[3] = {selected, armed, monitored};
    struct Case {
        uint8_t mode;
        bool sounds[3];
    } cases[] = {
        {kModeOff, {false, false, false}},
        {kModeAuto, {true, false, false}},
        {kModeRecord, {false, true, false}},
        {kModeManual, {false, false, true}},
    };
    for (const Case& c : cases) {
        song.seq->options[kOptThruMode] = c.mode;
        std::vector<Ev>* out[3];
        // Each case needs lists without the events of the case before: the selected track sounds
        // under kModeAuto and must be found silent under kModeRecord.
        for (int i = 0; i < 3; i++) out[i] = song.watch(all[i]);
        song.beforeBlock = [&] {
            // All three tracks get the same note, so a silent one was held back by the mode and
            // not by a lack of input.
            for (CTrack* t : all) playInto(t, 5, on(60, 100));
        };
        song.block();
        // The mode is a uint8_t, which a stream would print as a character; the cast makes a
        // failure show its number.
        for (int i = 0; i < 3; i++) EXPECT_EQ(!out[i]->empty(), c.sounds[i]) << int(c.mode) << " " << i;
    }
}

TEST_F(LiveInput, TheTracksChannelAndSensitivityApply) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackSelected;
    t->midiChannel = 9;
    t->sensitivity = 50;
    std::vector<Ev>* out = song.watch(t);
    song.beforeBlock = [&] {
        // Arrives on channel 2 at the lowest velocity. Sensitivity 50 lifts it halfway to 127, (1
        // + 127) / 2 = 64, and the channel becomes 9. The note-off and the controller after it
        // change channel too but keep their data bytes.
        playInto(t, 3, on(60, 1, 2));
        playInto(t, 7, off(60, 0, 2));
        playInto(t, 9, packMidi(0xB2, 1, 20));
    };
    song.block();
    const std::vector<Ev> want = {{3, on(60, 64, 9)}, {7, off(60, 0, 9)}, {9, packMidi(0xB9, 1, 20)}};
    EXPECT_EQ(*out, want);
}

TEST(TrackMidi, SensitivityScalesNoteOnVelocities) {
    CTrack t(nullptr, nullptr);
    struct Case {
        int32_t sensitivity;
        int velocity, want;
    } cases[] = {
        {100, 1, 1}, {100, 64, 64}, {100, 127, 127},  // kept
        {0, 1, 127}, {0, 64, 127},                    // every note at full
        {50, 1, 64}, {50, 127, 127},
        {200, 1, 1}, {-100, 127, 127},  // outside 0..100: still a velocity
    };
    for (const Case& c : cases) {
        t.sensitivity = c.sensitivity;
        EXPECT_EQ(t.scaleVelocity(on(60, c.velocity)), on(60, c.want)) << c.sensitivity << " " << c.velocity;
    }
    // Sensitivity 0 turns every note-on into 127, so it is the setting under which a wrongly
    // scaled note-off would show most.
    t.sensitivity = 0;
    EXPECT_EQ(t.scaleVelocity(off(60, 40)), off(60, 40));  // only note-ons
    // A note-on of velocity 0 is a note-off in MIDI. Raised to 127 it would start the note again
    // instead of ending it.
    EXPECT_EQ(t.scaleVelocity(on(60, 0)), on(60, 0));
}

TEST(TrackMidi, ChannelReplacesTheNibbleOfChannelMessagesOnly) {
    CTrack t(nullptr, nullptr);
    struct Case {
        int16_t channel;
        uint32_t in, want;
    } cases[] = {
        {-1, on(60, 100, 3), on(60, 100, 3)},
        {5, on(60, 100, 3), on(60, 100, 5)},
        {15, packMidi(0xE0, 0, 64), packMidi(0xEF, 0, 64)},
        {5, 0xF8, 0xF8},   // a clock stays a clock
        {21, on(60, 100), on(60, 100, 5)},  // a damaged channel stays within 0..15
    };
    // A channel of -1 keeps the message's own. 21 is 16 + 5, so its low four bits give channel 5.
    // In 0xF8 the low nibble is part of the message type: putting 5 there would make it 0xF5,
    // another message.
    for (const Case& c : cases) {
        t.midiChannel = c.channel;
        EXPECT_EQ(t.applyMidiChannel(c.in), c.want) << c.channel;
    }
}

TEST_F(LiveInput, ChordPadsPlayTheirChordAtVelocity100) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackSelected;
    CChordProgram* p = t->chord->currentChordProgram();
    ASSERT_NE(p, nullptr);
    // The pads answer to keys from 36 up in the order they are added: 36 plays 60, 64, 67 and 37
    // plays 62, 65, 69.
    for (auto notes : {std::vector<int>{60, 64, 67}, std::vector<int>{62, 65, 69}}) {
        CChordPad* pad = new CChordPad;
        for (int n : notes) pad->notes.append(n);
        p->addChord(pad);
    }
    t->chord->setPower(1);
    std::vector<Ev>* out = song.watch(t);
    song.beforeBlock = [&] {
        playInto(t, 2, on(36, 30));
        playInto(t, 10, on(37, 90));
        playInto(t, 20, on(40, 90));  // no chord on that key: nothing
    };
    song.block();
    // The velocities played, 30 and 90, are both replaced by 100. The second chord first ends the
    // one still sounding, with note-ons of velocity 0 at its own time 10, and then starts its
    // notes. Key 40 neither plays nor ends anything, so the second chord stays on.
    const std::vector<Ev> want = {{2, on(60, 100)},  {2, on(64, 100)},  {2, on(67, 100)},
                                  {10, on(60, 0)},   {10, on(64, 0)},   {10, on(67, 0)},
                                  {10, on(62, 100)}, {10, on(65, 100)}, {10, on(69, 100)}};
    EXPECT_EQ(*out, want);
}

TEST_F(LiveInput, RecordingSkipsTheCountInUntilAQuarterNoteRemains) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackSelected;
    t->armed = 1;
    song.play();
    song.root->recording = 1;
    // A quarter note is 960 ticks, so 961 and 960 are the two sides of the limit. The note comes 4
    // samples into the block, yet 961 still drops it: the offset is not taken off the count-in
    // first.
    for (int32_t countIn : {1500, 961, 960, 0}) {
        song.root->metronome->countIn = countIn;  // samples: one tick each here
        // Entries left from an earlier case would be counted in this one.
        t->recordRing->clear();
        song.beforeBlock = [&] { playInto(t, 4, on(60, 100)); };
        song.block();
        EXPECT_EQ(recorded(t).size(), countIn <= 960 ? 1u : 0u) << countIn;
    }
    song.root->recording = 0;
}

TEST_F(LiveInput, ANoteJustBeforeTheLoopEndIsRecordedAtThePartsStart) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackSelected;
    t->armed = 1;
    CMidiPart* take = song.midiPart(t, 0, 3840);
    t->recordingPart = take;
    song.root->loopOn = 1;
    song.program()->loopStart = 0;
    song.program()->loopEnd = 1000;
    // The first note lies 300 ticks before the loop's end and keeps its place. The next block
    // starts at 764, so a note 1 sample in falls on 765, with 235 ticks left, and moves to tick 0,
    // where both the loop and the part start.
    song.seq->setPosition(700);
    song.play();
    song.root->recording = 1;
    song.beforeBlock = [&] { playInto(t, 0, on(60, 100)); };
    song.block();  // at tick 700: recorded where it was played
    song.beforeBlock = [&] { playInto(t, 1, on(62, 100)); };
    song.block();  // at tick 765, within 240 ticks of the loop's end
    song.root->recording = 0;
    const std::vector<CRecordEntry> r = recorded(t);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].tick, 700.0);
    EXPECT_EQ(r[1].tick, 0.0);  // into the next pass
}

TEST(PatternKeys, WhiteKeysChooseMarkers) {
    // An octave has seven white keys, so 47, the last of the first octave, is index 6 and 48 goes
    // on with 7. 35 and 24 are white as well; they give -1 because they lie below 36.
    struct Case {
        int note, index;
    } cases[] = {{36, 0}, {38, 1}, {40, 2}, {47, 6}, {48, 7}, {37, -1}, {39, -1}, {35, -1}, {24, -1}, {128, -1}};
    for (const Case& c : cases) EXPECT_EQ(patternIndexForNote(c.note), c.index) << c.note;
}

TEST_F(LiveInput, NoteTriggerChoosesAPatternInsteadOfSounding) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackSelected;
    CComp* midiIn = createComponent(song.root, compMidiIn);
    midiIn->createPorts();
    song.root->children.add(midiIn);
    song.seq->options[kOptMarkerTrack] = 1;
    song.seq->options[kOptNoteTrigger] = 1;
    song.root->loopOn = 1;
    CProgram* p = song.program();
    for (int i = 0; i < 3; i++) {
        CMarkerPart* m = new CMarkerPart;
        m->start = 960 * i;
        p->markers.add(m);
    }
    // Both start on the first marker, so the check after the black key compares with a known
    // choice.
    p->wantedMarker = p->activeMarker = static_cast<CMarkerPart*>(p->markers.getAt(0));
    std::vector<Ev>* out = song.watch(t);
    song.play();
    // The note goes into the MIDI input component's output, and also straight into the track's
    // input, so an empty output at the end shows that the track held it back.
    song.beforeBlock = [&] {
        midiIn->firstMidiOutput()->insertSorted(1, on(37, 100), 0, 0.0f, 0, nullptr, nullptr);
        playInto(t, 1, on(37, 100));
    };
    song.block();
    EXPECT_EQ(p->wantedMarker, p->markers.getAt(0));  // a black key chooses nothing
    song.beforeBlock = [&] {
        midiIn->firstMidiOutput()->insertSorted(1, on(38, 100), 0, 0.0f, 0, nullptr, nullptr);
        playInto(t, 1, on(38, 100));
    };
    song.block();
    EXPECT_EQ(p->wantedMarker, p->markers.getAt(1));
    EXPECT_TRUE(out->empty());  // neither note reached the track
    // The project must let go of the component before it is deleted, or its list of children would
    // keep a dangling pointer.
    song.root->children.remove(midiIn);
    delete midiIn;
}

TEST_F(LiveInput, AudioTracksMonitorTheirInput) {
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioInPin* pin = t->firstAudioInput();
    CChannel* ch = t->firstOutputChannel();
    // In this mode the track's own monitor switch decides. The input is filled in both rounds, so
    // the silence of the first comes from the switch.
    song.seq->options[kOptMonitorMode] = kModeManual;
    for (uint8_t monitor : {0, 1}) {
        t->monitor = monitor;
        song.beforeBlock = [&] {
            for (int i = 0; i < song.frames; i++) pin->bufferL[i] = pin->bufferR[i] = 0.25f;
        };
        song.block();
        EXPECT_EQ(ch->bufferL[10], monitor ? 0.25f : 0.0f);
    }
}

namespace {

// A drum track with one pad playing a constant sample.
CDrumPad* addPad(Song& song, CTrack* t, std::vector<std::unique_ptr<CSampleZone>>& zones) {
    std::vector<uint8_t> bytes = waveBytes(std::vector<int16_t>(2000, 16384), 1920);
    CSampleZone* z = new CSampleZone;
    z->openMemory(bytes.data(), static_cast<int64_t>(bytes.size()));
    // The caller's vector owns the zone while the pad only refers to it, so the vector has to last
    // as long as the pad is played.
    zones.push_back(std::unique_ptr<CSampleZone>(z));
    CDrumPad* pad = new CDrumPad(t, song.frames, song.root->sampleRate);
    pad->addZone(z);
    t->drumKitLayer()->addSound(pad);
    t->syncPadStrip();
    song.lane(t)->ensurePadVoices();
    return pad;
}

// Returns -1 for a silent buffer, which keeps silence apart from a sound that starts on sample 0.
int firstSound(const float* b, int n) {
    for (int i = 0; i < n; i++)
        if (b[i] != 0.0f) return i;
    return -1;
}

}  // namespace

// A pad played live sounds as the play-item slot sounds it: from the
// block's start, whichever sample the note came on.
TEST_F(LiveInput, DrumTracksSoundTheirPadsFromTheBlocksStart) {
    std::vector<std::unique_ptr<CSampleZone>> zones;
    CTrack* t = song.addTrack(kTrackDrum);
    t->flags |= kTrackSelected;
    t->armed = 1;
    addPad(song, t, zones);
    song.play();
    song.root->recording = 1;
    song.beforeBlock = [&] {
        playInto(t, 10, on(36, 127));
        // Key 35 must leave no trace: one voice plays and one entry is recorded, both from key 36.
        playInto(t, 20, on(35, 127));  // no pad below the first
    };
    song.block();
    song.root->recording = 0;
    // The block starts the voice; the track's output buffer is read only after its channels have
    // been processed.
    t->processChannels(song.frames);
    // The pad's gain rises from 0 on the voice's first sample.
    EXPECT_EQ(firstSound(t->firstOutputChannel()->bufferL, song.frames), 1);
    EXPECT_EQ(song.lane(t)->playingVoices(), 1);
    const std::vector<CRecordEntry> r = recorded(t);
    ASSERT_EQ(r.size(), 1u);
    // Sound and recording differ on purpose: the pad is heard from the block's start, but the
    // entry keeps the tick the note came on.
    EXPECT_EQ(r[0].tick, 10.0);
}

TEST_F(LiveInput, PadsPlayedFromTheWindowStartAtTheNextBlock) {
    std::vector<std::unique_ptr<CSampleZone>> zones;
    CTrack* t = song.addTrack(kTrackDrum);
    CDrumPad* pad = addPad(song, t, zones);
    // This only leaves a request, which the next block carries out. The track is neither selected
    // nor armed and the song is not playing, so the pad sounds without any of these.
    song.seq->playItem(pad, 1.0f);
    EXPECT_EQ(song.lane(t)->playingVoices(), 0);  // nothing touched the lane yet
    song.block();
    t->processChannels(song.frames);
    EXPECT_EQ(song.lane(t)->playingVoices(), 1);
    EXPECT_EQ(firstSound(t->firstOutputChannel()->bufferL, song.frames), 1);
}
