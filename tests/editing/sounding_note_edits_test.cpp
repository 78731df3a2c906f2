// Edits of notes that sound while the song plays: a move takes the notes'
// note-offs along (back on undo), a resize moves them with the notes' ends,
// and a transpose leaves them where they were due, so the sounding notes
// end when they would have ended.
#include <gtest/gtest.h>

#include <vector>

#include "editor_song.h"
#include "editing/lane_event_ops.h"
#include "editing/object_bar_edits.h"
#include "engine/midi_buffer.h"

using namespace edtest;

namespace {

// The song runs at 1920 samples a second, 120 BPM: one sample is one tick.
struct Playing {
    explicit Playing(Song& s, CTrack* t) : song(s), track(t) {
        song.root->sampleRate = 1920.0f;
        song.root->play();
    }
    // One block of 64 ticks; the note-offs the track sent, at song ticks.
    void block() {
        song.root->tempo = song.root->setTempoValue;
        song.seq->prepare(64);
        song.seq->processBlock(64);
        for (CMidiBufferEvent* e = track->firstMidiOutput()->first(); e; e = e->next)
            if (e->kind == midiEntryMessage && midiStatus(e->message) == 0x80)
                offs.push_back({midiData1(e->message), done + static_cast<int64_t>(e->time)});
        done += 64;
    }
    // Blocks until the song stands at tick.
    void runTo(int64_t tick) {
        while (done < tick) block();
    }
    // The tick of the first note-off of key.
    int64_t firstOff(int key) const {
        for (const auto& o : offs)
            if (o.first == key) return o.second;
        return -1;
    }
    std::vector<double> pendingTimes() const {
        std::vector<double> v;
        CLane* l = song.lane(track);
        for (int i = 0; i < l->pending->count; ++i) v.push_back(l->pending->entries[i].time);
        return v;
    }
    Song& song;
    CTrack* track;
    int64_t done = 0;
    std::vector<std::pair<int, int64_t>> offs;
};

// Key 60 (selected) and key 64 sound from 0 for 1920 ticks; the song
// stands at tick 256, where the edit comes while both sound.
struct TwoSounding {
    TwoSounding() { play.runTo(256); }
    bool addNotes() {
        song.note(part, 0, 60, 100, 1920, true);
        song.note(part, 0, 64, 100, 1920);
        return true;
    }
    Song song;
    CTrack* track = song.addTrack(kTrackInstrument);
    CMidiPart* part = song.part<CMidiPart>(track, 0, 7680);
    bool notes = addNotes();
    Playing play{song, track};
};

}  // namespace

TEST(SoundingNoteEdits, AMoveTakesTheNoteOffsOfTheMovedNotesAlongAndUndoTakesThemBack) {
    struct Case {
        const char* name;
        void (*edit)(Song&, CPart*);
    };
    const Case cases[] = {
        {"keys or buttons", [](Song& s, CPart* p) { moveOrEditEvents(s.seq, nullptr, p, 480, 0, 0, 0); }},
        {"a lane's drag",
         [](Song& s, CPart* p) { moveOrEditLaneEvents(s.seq, nullptr, p, kKindNotes, 0, 480, 0, 0, 0, nullptr, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoSounding two;
        Song& song = two.song;
        CMidiPart* part = two.part;
        Playing& play = two.play;
        const std::vector<double> before = play.pendingTimes();
        ASSERT_EQ(before.size(), 2u);

        c.edit(song, part);
        std::vector<double> after = play.pendingTimes();
        ASSERT_EQ(after.size(), 2u);
        // Due times are in time order: key 64's stays, key 60's is 480 later.
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after[1], before[1] + 480.0);
        song.root->undo();
        EXPECT_EQ(play.pendingTimes(), before);
        song.root->redo();
        EXPECT_EQ(play.pendingTimes(), after);

        // Measured: the moved note sounds on to its new end, 480 ticks after the other's.
        play.runTo(2560);
        ASSERT_GT(play.firstOff(64), 1800);
        EXPECT_EQ(play.firstOff(60), play.firstOff(64) + 480);
    }
}

TEST(SoundingNoteEdits, UndoingAMoveEndsTheNoteAtItsOldEnd) {
    TwoSounding two;
    Song& song = two.song;
    CMidiPart* part = two.part;
    Playing& play = two.play;
    moveOrEditEvents(song.seq, nullptr, part, 480, 0, 0, 0);
    play.runTo(512);
    song.root->undo();
    play.runTo(2560);
    ASSERT_GT(play.firstOff(64), 1800);
    EXPECT_EQ(play.firstOff(60), play.firstOff(64));
}

TEST(SoundingNoteEdits, AResizeMovesTheNoteOffWithTheNoteEnd) {
    struct Case {
        const char* name;
        void (*edit)(Song&, CPart*);
    };
    const Case cases[] = {
        {"the object-bar's relative length", [](Song& s, CPart* p) { ASSERT_TRUE(setSelectedLength(s.seq, p, 480, true)); }},
        {"a lane's length change",
         [](Song& s, CPart* p) { moveOrEditLaneEvents(s.seq, nullptr, p, kKindNotes, 0, 0, 0, 480, 0, nullptr, nullptr); }},
        {"a resize drag", [](Song& s, CPart* p) { s.seq->resizeSelectedEvents(p, 480, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoSounding two;
        Song& song = two.song;
        CMidiPart* part = two.part;
        Playing& play = two.play;
        c.edit(song, part);
        play.runTo(3200);
        ASSERT_GT(play.firstOff(64), 1800);
        EXPECT_EQ(play.firstOff(60), play.firstOff(64) + 480);
    }
}

// A length set outright moves each note's end by its own amount: the
// changed sounding notes end at once.
TEST(SoundingNoteEdits, ALengthSetOutrightEndsTheChangedSoundingNotes) {
    TwoSounding two;
    Song& song = two.song;
    CMidiPart* part = two.part;
    Playing& play = two.play;
    ASSERT_TRUE(setSelectedLength(song.seq, part, 480, false));
    play.runTo(2560);
    EXPECT_EQ(play.firstOff(60), 256);
    EXPECT_GT(play.firstOff(64), 1800);
}

TEST(SoundingNoteEdits, ATransposedSoundingNoteEndsWhenItWouldHaveEnded) {
    TwoSounding two;
    Song& song = two.song;
    CMidiPart* part = two.part;
    Playing& play = two.play;
    const std::vector<double> before = play.pendingTimes();

    ASSERT_TRUE(setSelectedNoteKeys(song.seq, part, CStr("D3")));
    EXPECT_EQ(play.pendingTimes(), before);
    play.runTo(512);
    song.root->undo();
    song.root->redo();
    play.runTo(2560);
    // The note-off of the key that sounds, at the note's end.
    ASSERT_GT(play.firstOff(64), 1800);
    EXPECT_EQ(play.firstOff(60), play.firstOff(64));
}
