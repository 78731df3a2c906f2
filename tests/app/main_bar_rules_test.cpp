// What the main bar shows: the time display's bars and clock, counted
// through time-signature and tempo changes while a song plays, and the
// hints with their keys.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/key_commands.h"
#include "app/main_bar_rules.h"
#include "engine/engine_links.h"
#include "engine/engine_os.h"
#ifndef TONAVOQ_DRUM_KIT_DIR
#define TONAVOQ_DRUM_KIT_DIR ""  // the song fixture's kit is not played here
#endif
#include "../sequencer/playback/song_fixture.h"

using namespace seqtest;

namespace {

double secondsOf(const CStr& clock) {
    int m = 0, s = 0, ms = 0;
    if (std::sscanf(clock.text(), "%d:%d:%d", &m, &s, &ms) != 3) return -1.0;
    return m * 60.0 + s + ms / 1000.0;
}

TEST(TimeDisplay, BarsAndClockGoldenValues) {
    EXPECT_EQ(barsText(1440.0, 6, 8, {}), CStr("001.04.480"));  // beat 480, tick within the quarter
    EXPECT_EQ(barsText(0.0, 4, 4, {}), CStr("001.01.000"));
    EXPECT_EQ(barsText(3839.6, 4, 4, {}), CStr("002.01.000"));  // rounded to the nearest tick
    EXPECT_EQ(clockText(120.0), CStr("002:00:000"));
    EXPECT_EQ(clockText(61.2345), CStr("001:01:234"));
    // A meter no bar can have counts as 4/4.
    EXPECT_EQ(barsText(3840.0, 0, 0, {}), CStr("002.01.000"));
}

TEST(TimeDisplay, BarsCountThroughTimeSignatureChanges) {
    // 4/4, 3/4 from bar 3, 6/8 from the middle of bar 4 (a new bar).
    const std::vector<CMeterMark> changes = {{7680, 3, 4}, {12480, 6, 8}};
    struct Case {
        double tick;
        const char* text;
    } cases[] = {
        {7679, "002.04.959"},  {7680, "003.01.000"},  {10560, "004.01.000"},
        {12479, "004.02.959"}, {12480, "005.01.000"}, {12480 + 2880, "006.01.000"},
    };
    for (const Case& c : cases) EXPECT_EQ(barsText(c.tick, 4, 4, changes), CStr(c.text)) << c.tick;
    // Changes the file gave a meter no bar can have are passed over.
    EXPECT_EQ(barsText(7680, 4, 4, {{3840, 0, 4}}), CStr("003.01.000"));
}

TEST(TimeDisplay, HintsShowTheirKeys) {
    CKeyCommand save(CStr("save"), CStr("Save"), 's', 32 | 16, 0);
    EXPECT_EQ(hintWithKey(CStr("Save"), &save), CStr("Save [ CTRL + SHIFT + S ]"));
    CKeyCommand f5(CStr("x"), CStr("x"), -19, 16, 0);
    EXPECT_EQ(hintWithKey(CStr("Rewind to start"), &f5), CStr("Rewind to start [ SHIFT + F5 ]"));
    CKeyCommand space(CStr("play"), CStr("Play"), ' ', 0, 0);
    EXPECT_EQ(hintWithKey(CStr("Playback"), &space), CStr("Playback [ SPACE ]"));
    CKeyCommand alt(CStr("y"), CStr("y"), -26, 64 | 32, 0);
    EXPECT_EQ(hintWithKey(CStr("A"), &alt), CStr("A [ CTRL + ALT + F12 ]"));
    CKeyCommand none(CStr("z"), CStr("z"), 0, 0, 0);
    EXPECT_EQ(hintWithKey(CStr("Loop"), &none), CStr("Loop"));
    EXPECT_EQ(hintWithKey(CStr("Loop"), nullptr), CStr("Loop"));

    CProject root(nullptr, true);
    buildKeyCommands(&root);
    CKeyCommand* play = findCommandByName(&root.keyCommands, "play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->command, CStr("play"));
    EXPECT_EQ(findCommandByName(&root.keyCommands, "no such command"), nullptr);
}

// A song with tempo and time-signature changes played through the
// sequencer's blocks: every note starts where the tempo map puts its tick,
// and the time display shows the time played.
TEST(TimeDisplay, APlayingSongsNotesAndDisplayFollowTheTempoMap) {
    Song song(64, 44100.0f);
    CProgram* p = song.program();
    p->loopOn = 0;
    // A change at the song start: before the first change the project's
    // current tempo counts, and playback moves that to each change it passes.
    for (auto t : {std::pair<int32_t, float>{0, 120.0f}, {1920, 60.0f}, {5760, 180.0f}}) {
        CTempoPart* part = new CTempoPart;
        part->start = t.first;
        part->bpm = t.second;
        p->tempos.add(part);
    }
    p->tempoListChanged();
    CTimeSigPart* ts = new CTimeSigPart;
    ts->start = 3840;
    ts->numerator = 3;
    ts->denominator = 4;
    p->timeSigs.add(ts);
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* part = song.midiPart(t, 0, 9600);
    const std::vector<int32_t> ticks = {0, 960, 1920, 2880, 3840, 5760, 6720, 7680};
    for (int32_t k : ticks) song.note(part, k, 60, 100, 120);
    // The map before playback changes the project's tempo.
    std::vector<double> want;
    for (int32_t k : ticks) want.push_back(song.seq->ticksToSamples(0, k, 44100));
    std::vector<Ev>* events = song.watch(t);
    song.play();
    int checks = 0;
    while (song.done < static_cast<int64_t>(want.back()) + 4096) {
        song.block();
        const double display = secondsOf(timeDisplayText(song.root, 0));
        // The display follows the samples played within a block (a tempo
        // change inside a block takes effect at the next).
        EXPECT_NEAR(display, song.done / 44100.0, 64.0 / 44100.0 + 0.0011) << song.done;
        ++checks;
    }
    std::vector<Ev> notes;
    for (const Ev& e : song.notesOf(*events))
        if (midiStatus(e.message) == 0x90 && midiData2(e.message) > 0) notes.push_back(e);
    ASSERT_EQ(notes.size(), ticks.size());
    for (size_t i = 0; i < notes.size(); ++i) EXPECT_NEAR(notes[i].time, want[i], 64.0) << "note at tick " << ticks[i];
    EXPECT_GT(checks, 100);
    // The bars display counts 3/4 from bar 2.
    song.root->stop();
    song.root->setPosition(3840 + 2880);
    EXPECT_EQ(timeDisplayText(song.root, 1), CStr("003.01.000"));
}

// With the marker and pattern track shown (patterns or not) the display
// shows the time elapsed since playback started, 0 while stopped: the
// clock's, whatever the tempo did meanwhile (one second at 120 bpm and one
// at 60 are two seconds).
TEST(TimeDisplay, TheMarkerTrackShowsTheTimeSincePlaybackStarted) {
    Song song(64, 44100.0f);
    song.seq->options[kOptMarkerTrack] = 1;
    song.seq->options[kOptPatternMode] = 0;
    song.root->setPosition(3840.0);
    EXPECT_EQ(timeDisplayText(song.root, 1), CStr("000:00:000"));
    EXPECT_EQ(timeDisplayText(song.root, 0), CStr("000:00:000"));
    for (int run = 0; run < 2; ++run) {
        song.root->setTempo(120.0f);
        song.play();
        song.blocks(690);  // a second at 120 bpm
        song.root->setTempo(60.0f);
        song.blocks(690);  // and one at 60
        // Started two seconds ago by the clock.
        song.root->playStartTime = static_cast<uint32_t>(engineClockMs() - 2000u);
        const double shown = secondsOf(timeDisplayText(song.root, 1));
        EXPECT_NEAR(shown, 2.0, 0.25) << run;
        EXPECT_EQ(secondsOf(timeDisplayText(song.root, 0)) >= 2.0, true) << run;
        song.root->stop();
        song.block();
        EXPECT_EQ(timeDisplayText(song.root, 1), CStr("000:00:000")) << run;
    }
    // Hidden, the position shows again.
    song.seq->options[kOptMarkerTrack] = 0;
    song.root->setPosition(3840.0);
    EXPECT_EQ(timeDisplayText(song.root, 1), CStr("002.01.000"));
}

}  // namespace
