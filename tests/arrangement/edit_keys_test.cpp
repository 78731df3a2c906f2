// The song window's editing keys without a window: Ctrl+arrows nudging
// events and parts within their limits, Insert, Home and End while step
// recording, and the song's end.
#include <gtest/gtest.h>

#include "../editing/editor_song.h"
#include "arrangement/edit_keys.h"
#include "arrangement/track_rows.h"
#include "engine/midi_message.h"

using namespace edtest;

namespace {

// Two instrument tracks and a drum track, snapping to quarters.
struct KeySong {
    KeySong() {
        a = song.addTrack(kTrackInstrument);
        b = song.addTrack(kTrackInstrument);
        song.seq->grid->snapOn = 1;
        song.seq->grid->setIndex(5);  // 960 ticks
        rows.rebuild(song.seq);
    }
    Song song;
    CTrack *a, *b;
    CTrackRows rows;
};

int32_t firstTick(CPart* p) { return Song::ticks(p).empty() ? -1 : Song::ticks(p).front(); }

}  // namespace

TEST(EditKeys, CtrlArrowsNudgeSelectedNotesWithinTheirLimits) {
    KeySong k;
    CMidiPart* p = k.song.part<CMidiPart>(k.a, 0, 7680);
    p->flags |= kPartSelected;
    // The single selected part is one in an open lane area.
    k.a->flags |= kTrackSelected | kTrackRowsOpen;
    CMidiEvent* n = k.song.note(p, 960, 126, 100, 240, true);
    ASSERT_TRUE(nudgeSelection(k.song.seq, &k.rows, 1, 0));
    EXPECT_EQ(firstTick(p), 1920);
    EXPECT_STREQ(k.song.root->undoName().text(), "Move");
    // Left twice: the second stops at the part's start.
    nudgeSelection(k.song.seq, &k.rows, -1, 0);
    nudgeSelection(k.song.seq, &k.rows, -1, 0);
    const int steps = k.song.root->undoList.count;
    EXPECT_FALSE(nudgeSelection(k.song.seq, &k.rows, -1, 0));
    EXPECT_EQ(k.song.root->undoList.count, steps);
    EXPECT_EQ(firstTick(p), 0);
    // Up by 12 from key 126 stops at 127.
    nudgeSelection(k.song.seq, &k.rows, 0, 12);
    n = static_cast<CMidiEvent*>(p->firstEvent());
    EXPECT_EQ(midiData1(n->message), 127);
    nudgeSelection(k.song.seq, &k.rows, 0, -1);
    EXPECT_EQ(midiData1(static_cast<CMidiEvent*>(p->firstEvent())->message), 126);
}

TEST(EditKeys, CtrlArrowsMoveSelectedPartsInTimeAndRowsUpAndDown) {
    KeySong k;
    CMidiPart* p = k.song.part<CMidiPart>(k.a, 960, 3840);
    p->flags |= kPartSelected;
    // Down moves the selected track row, not the part.
    k.a->flags |= kTrackSelected;
    ASSERT_TRUE(nudgeSelection(k.song.seq, &k.rows, 0, -1));
    EXPECT_EQ(k.song.seq->tracks.indexOf(k.a), 1);
    EXPECT_EQ(k.song.lane(k.a)->parts.indexOf(p), 0);
    k.rows.rebuild(k.song.seq);
    nudgeSelection(k.song.seq, &k.rows, 1, 0);
    EXPECT_EQ(p->start, 1920);
    nudgeSelection(k.song.seq, &k.rows, -1, 0);
    nudgeSelection(k.song.seq, &k.rows, -1, 0);
    EXPECT_FALSE(nudgeSelection(k.song.seq, &k.rows, -1, 0));
    EXPECT_EQ(p->start, 0);
    k.song.root->undo();
    EXPECT_EQ(p->start, 960);
}

TEST(EditKeys, InsertHomeAndEndWhileStepRecording) {
    KeySong k;
    CMidiPart* p = k.song.part<CMidiPart>(k.a, 3840, 7680);
    p->flags |= kPartSelected;
    k.a->flags |= kTrackRowsOpen;
    k.song.seq->grid->setIndex(3);  // 240 ticks
    EXPECT_FALSE(insertStepAtCursor(k.song.seq));  // not step recording
    EXPECT_FALSE(moveStepCursorToEdge(k.song.seq, true));
    k.song.seq->stepCursor.set(p, 64, 480);
    k.a->flags &= ~kTrackStepEntered;
    ASSERT_TRUE(insertStepAtCursor(k.song.seq));
    EXPECT_STREQ(k.song.root->undoName().text(), "Insert");
    EXPECT_TRUE(k.a->flags & kTrackStepEntered);  // the mark of an entered step
    CMidiEvent* e = static_cast<CMidiEvent*>(p->firstEvent());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(firstTick(p), 480);
    EXPECT_EQ(midiData1(e->message), 64);
    EXPECT_EQ(midiData2(e->message), 100);
    EXPECT_EQ(e->length, 240);
    EXPECT_TRUE(e->flags & kEventSelected);
    // A selected event blocks the next Insert.
    EXPECT_FALSE(insertStepAtCursor(k.song.seq));
    EXPECT_TRUE(moveStepCursorToEdge(k.song.seq, true));
    EXPECT_EQ(k.song.seq->stepCursor.position(), 7680 - 240);
    p->offset = 960;
    EXPECT_TRUE(moveStepCursorToEdge(k.song.seq, false));
    EXPECT_EQ(k.song.seq->stepCursor.position(), -960);
    k.song.seq->stepCursor.clear();
    EXPECT_EQ(songEndTick(k.song.seq), 3840 + 7680);
}

TEST(EditKeys, InsertEntersADrumStepOfTheCursorRow) {
    KeySong k;
    CTrack* d = k.song.addTrack(kTrackDrum);
    k.song.addPads(d, 4);
    k.rows.rebuild(k.song.seq);
    CDrumPart* p = k.song.part<CDrumPart>(d, 0, 3840);
    p->flags |= kPartSelected;
    d->flags |= kTrackRowsOpen;
    k.song.seq->grid->snapOn = 0;
    k.song.seq->stepCursor.set(p, 2, 960);
    ASSERT_TRUE(insertStepAtCursor(k.song.seq));
    CDrumEvent* e = static_cast<CDrumEvent*>(p->firstEvent());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->row, 2);
    EXPECT_EQ(e->length, 1);  // one snap step with snapping off
    EXPECT_EQ(firstTick(p), 960);
    k.song.seq->stepCursor.clear();
}
