// Notes that must end. An instrument track plays a real synthesizer through
// the engine's block callback (live notes come in through a MIDI In
// component); every note-on the synthesizer takes in has a later note-off
// (or note-on of velocity 0) for its channel and note, and its voices fall
// silent: when the arpeggiator is switched on over a held note, when the
// playing program is deleted, when the groove moves a short note past its
// own end, when the chord pads are switched off under a chord and when the
// sounding chord leaves its program.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "engine/cable.h"
#include "engine/device_components.h"
#include "engine/engine_callback.h"
#include "instruments/synth.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/arpeggiator/arp_program.h"
#include "processors/chords/chord.h"
#include "processors/chords/chord_commands.h"
#include "sequencer/model/program_selector.h"
#include "song_fixture.h"

using namespace seqtest;

namespace {

// (channel, note) of every note whose last note-on still waits for its
// note-off.
std::vector<std::pair<int, int>> hangingNotes(const std::vector<Ev>& events) {
    std::map<std::pair<int, int>, bool> sounding;
    for (const Ev& e : events) {
        const std::pair<int, int> key(midiChannel(e.message), midiData1(e.message));
        if (isNoteOn(e.message)) sounding[key] = true;
        else if (isNoteOff(e.message)) sounding[key] = false;
    }
    std::vector<std::pair<int, int>> r;
    for (const auto& s : sounding)
        if (s.second) r.push_back(s.first);
    return r;
}

int noteOnsOf(const std::vector<Ev>& events, int note, double from) {
    int n = 0;
    for (const Ev& e : events) n += isNoteOn(e.message) && midiData1(e.message) == note && e.time >= from;
    return n;
}

// One instrument track on a synthesizer (its default program) and a MIDI
// In feeding the track, in a project the engine's callback plays at one
// sample per tick.
struct Rig {
    Song song;
    CTrack* track;
    CSynth* synth;  // the project's, like the others
    std::vector<Ev> heard;  // what the synthesizer took in, by sample from the start
    std::vector<KelvadMidiEvent> played;  // device MIDI for the next block

    Rig() {
        CProject* root = song.root;
        root->loopOn = 0;
        track = song.addTrack(kTrackInstrument);
        track->flags |= kTrackSelected;  // live notes reach it (MIDI thru "Auto")
        CAudioOut* out = new CAudioOut(root);
        out->channelEnabled[0] = out->channelEnabled[1] = 1;
        out->createPorts();
        out->allocPinBuffers(song.frames);
        root->children.insert(0, out);
        synth = new CSynth(root);
        synth->createPins();
        synth->addProgram(synth->createDefaultProgram());
        synth->midiCables.add(synth->newMidiCable(synth, track->firstMidiOutput(), synth->firstMidiInput()));
        out->audioCables.add(out->newAudioCable(synth->firstOutputChannel(), out->firstAudioInput()));
        root->children.add(synth);
        CMidiIn* in = new CMidiIn(root);
        in->createPorts();
        in->port = -1;
        root->children.add(in);
        track->midiCables.add(track->newMidiCable(track, in->firstMidiOutput(), track->firstMidiInput()));
        currentProject.store(root);
    }
    ~Rig() { currentProject.store(nullptr); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void play(uint32_t message) {
        KelvadMidiEvent e{};
        e.message = message;
        played.push_back(e);
    }
    void run(int blocks) {
        float l[64], r[64];
        float* outs[2] = {l, r};
        for (int i = 0; i < blocks; i++) {
            std::vector<KelvadMidiEvent> events = played;
            events.resize(kKelvadMaxMidiEvents);
            audioProcessCallback(nullptr, outs, 0, 2, song.frames, events.data(), static_cast<int>(played.size()));
            played.clear();
            for (CMidiBufferEvent* e = synth->firstMidiInput()->first(); e; e = e->next)
                if (e->kind == midiEntryMessage) heard.push_back(Ev{e->time + static_cast<double>(song.done), e->message});
            song.done += song.frames;
        }
    }
    // Long enough for every release to end (five seconds at 1920 Hz).
    void runOut() { run(150); }
    void expectAllEnded(const char* what) {
        EXPECT_TRUE(hangingNotes(heard).empty()) << what << ": " << hangingNotes(heard).size() << " notes hang";
        EXPECT_EQ(synth->voices.soundingCount(), 0) << what;
    }
};

}  // namespace

TEST(HangingNotes, TheSynthesizerHoldsANoteUntilItsNoteOff) {
    // The measure itself: a note-on alone keeps its voice and hangs.
    Rig rig;
    rig.play(on(60, 100));
    rig.runOut();
    EXPECT_EQ(hangingNotes(rig.heard).size(), 1u);
    EXPECT_EQ(rig.synth->voices.soundingCount(), 1);
    rig.play(off(60, 0));
    rig.runOut();
    rig.expectAllEnded("released");
}

TEST(HangingNotes, ArpeggiatorSwitchedOnTakesOverTheNoteAlreadyHeld) {
    struct Case {
        int32_t mode;
        int steps;  // note-ons from the switch (sample 128) to the note's end (1999)
    } cases[] = {
        {kArpAsPlayed, 8},  // a step every 240 ticks
        {kArpUpDown, 0},    // one note alone: an empty figure, and silence
    };
    for (const Case& c : cases) {
        Rig rig;
        CMidiPart* part = rig.song.midiPart(rig.track, 0, 3840);
        rig.song.note(part, 0, 60, 100, 2000);
        rig.track->arpeggiator->setMode(c.mode);
        rig.song.play();
        rig.run(2);
        // The arpeggiator's window asks; the sequencer serves it at its block.
        rig.track->arpeggiator->switchOnRequested.store(1);
        rig.run(1);
        EXPECT_EQ(rig.track->arpeggiator->power, 1);
        rig.runOut();
        EXPECT_EQ(noteOnsOf(rig.heard, 60, 128), c.steps) << c.mode;
        rig.expectAllEnded("arpeggiated");
    }
}

TEST(HangingNotes, DeletingThePlayingProgramEndsItsNotes) {
    for (bool onlyProgram : {true, false}) {
        Rig rig;
        if (!onlyProgram) {
            addProgram(rig.song.seq);
        }
        CMidiPart* part = rig.song.midiPart(rig.track, 0, 3840);
        rig.song.note(part, 100, 60, 100, 3000);
        // And a clip of 20 seconds on an audio track.
        CTrack* audio = rig.song.addTrack(kTrackAudio);
        rig.song.clip(audio, 0, memoryFile(std::vector<int16_t>(38400, 1000), 1920), 38400);
        rig.song.play();
        rig.run(4);
        ASSERT_EQ(noteOnsOf(rig.heard, 60, 0), 1);
        CProgram* gone = rig.song.program();
        deleteProgram(rig.song.seq);  // applied between two blocks
        ASSERT_NE(rig.song.program(), gone);
        rig.runOut();
        rig.expectAllEnded(onlyProgram ? "only program deleted" : "one of two deleted");

        // Undone after the transport stopped, the program comes back
        // standing still: it plays nothing until the next play.
        rig.song.root->stop();
        rig.song.root->undo();
        rig.run(1);
        ASSERT_EQ(rig.song.program(), gone);
        const double at = gone->position;
        const size_t before = rig.heard.size();
        rig.runOut();
        EXPECT_EQ(gone->position, at);
        EXPECT_EQ(rig.heard.size(), before);
        for (const CClipVoice& v : gone->laneOf(audio)->voices) EXPECT_NE(v.state, kClipPlaying);
    }
}

TEST(HangingNotes, AGrooveShiftPastAShortNotesEndStillEndsIt) {
    Rig rig;
    // The default groove swings the second step of every 240 ticks by 79
    // ticks; the second half of a step moves to the next, swung step.
    rig.track->groove.amount = 1.0f;
    CMidiPart* part = rig.song.midiPart(rig.track, 0, 3840);
    rig.song.note(part, 240, 60, 100, 30);   // on at 319, its end at 269
    rig.song.note(part, 130, 62, 100, 100);  // on at 319, its end at 229
    rig.song.note(part, 960, 64, 100, 300);  // on a straight step: as it is
    rig.song.play();
    rig.runOut();
    rig.expectAllEnded("grooved");
    // No note-off before its note-on; an unmoved note keeps its length.
    for (const Ev& e : rig.heard) {
        if (!isNoteOff(e.message)) continue;
        for (const Ev& o : rig.heard) {
            if (isNoteOn(o.message) && midiData1(o.message) == midiData1(e.message)) {
                EXPECT_GE(e.time, o.time) << midiData1(e.message);
            }
        }
    }
    EXPECT_NE(std::find(rig.heard.begin(), rig.heard.end(), Ev{1259, off(64, 100)}), rig.heard.end());
}

TEST(HangingNotes, ChordPadsSwitchedOffUnderAChordEndIt) {
    Rig rig;
    CChordPad* pad = new CChordPad;
    for (int n : {60, 64, 67}) pad->notes.append(n);
    rig.track->chord->currentChordProgram()->addChord(pad);
    rig.track->chord->setPower(1);
    rig.play(on(36, 90));
    rig.run(3);
    ASSERT_EQ(noteOnsOf(rig.heard, 67, 0), 1);
    // Switched off while the key is still down; its release then passes thru.
    rig.track->chord->setPower(0);
    rig.run(2);
    rig.play(off(36, 0));
    rig.runOut();
    rig.expectAllEnded("chord pads off");
}

// The sounding chord leaves its program while its key is down: the program
// is deleted, or the step that appended its pad is undone (the next edit
// then frees that pad). Its notes end at the next block, with the pads on
// or switched off, and no later chord takes them over.
TEST(HangingNotes, AChordThatLeavesItsProgramWhileSoundingEndsIt) {
    const struct {
        const char* name;
        bool appended;  // the pad came with an edit that is undone
        bool off;       // the pads are switched off first
    } cases[] = {
        {"program deleted", false, false},
        {"program deleted, pads off", false, true},
        {"appended pad undone", true, false},
        {"appended pad undone, pads off", true, true},
    };
    for (const auto& c : cases) {
        Rig rig;
        CChord* chord = rig.track->chord;
        CChordPad* pad = new CChordPad;
        for (int n : {60, 64, 67}) pad->notes.append(n);
        chord->currentChordProgram()->addChord(pad);
        if (c.appended) ASSERT_TRUE(toggleChordNote(chord, 1, 62));
        const int key = c.appended ? 37 : 36;
        chord->setPower(1);
        rig.play(on(key, 90));
        rig.run(3);
        ASSERT_EQ(noteOnsOf(rig.heard, c.appended ? 62 : 67, 0), 1) << c.name;
        if (c.off) chord->setPower(0);
        if (c.appended)
            rig.song.root->undo();
        else
            ASSERT_TRUE(deleteChordProgram(chord));
        rig.run(2);
        EXPECT_TRUE(hangingNotes(rig.heard).empty()) << c.name;
        // A later edit (after the undo it frees the appended pad).
        ASSERT_TRUE(toggleChordNote(chord, 0, 72));
        rig.run(2);
        rig.play(off(key, 0));
        rig.runOut();
        rig.expectAllEnded(c.name);
    }
}
