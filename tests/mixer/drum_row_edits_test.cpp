// Drum rows following their pads: a pad deleted takes its row's events and
// lowers the rows above; a moved or inserted pad renumbers the rows
// between. Each is one step whose undo brings the events back.
#include <gtest/gtest.h>

#include <string>

#include "../editing/editor_song.h"
#include "mixer/drum_row_edits.h"

namespace {

std::string rows(CPart* p) {
    std::string s;
    int64_t at = 0;
    for (CEventNode* e = p->firstEvent(); e; e = e->next) {
        at += e->delta;
        s += std::to_string(at) + ":" + std::to_string(static_cast<CDrumEvent*>(e)->row) + " ";
    }
    return s;
}

}  // namespace

TEST(DrumRowEdits, DeletingAPadTakesItsRowAndLowersTheRowsAbove) {
    edtest::Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    ASSERT_NE(t, nullptr);
    song.addPads(t, 4);
    CPart* p = song.part<CDrumPart>(t, 0, 3840);
    song.step(p, 0, 0, 120);
    song.step(p, 240, 1, 120);
    song.step(p, 480, 2, 120);
    song.step(p, 960, 1, 120);
    song.step(p, 1200, 3, 120);
    CSound* second = t->drumKitLayer()->soundAt(1);
    t->drumKitLayer()->currentSound = second;
    ASSERT_TRUE(deleteDrumSound(song.seq, second));
    EXPECT_EQ(t->drumKitLayer()->sounds.count, 3);
    // The deleted pad was the current one: the first pad takes its place.
    EXPECT_EQ(t->drumKitLayer()->currentSound, t->drumKitLayer()->soundAt(0));
    EXPECT_EQ(t->drumKitLayer()->sounds.indexOf(second), -1);
    EXPECT_EQ(rows(p), "0:0 480:1 1200:2 ");
    EXPECT_STREQ(song.root->undoName().text(), "Delete");
    song.root->undo();
    EXPECT_EQ(t->drumKitLayer()->sounds.indexOf(second), 1);
    EXPECT_EQ(rows(p), "0:0 240:1 480:2 960:1 1200:3 ");
    // A sound in no drum kit: nothing.
    EXPECT_FALSE(deleteDrumSound(song.seq, nullptr));
}

TEST(DrumRowEdits, RenumberingMovesAndInsertsRowsInTheStep) {
    edtest::Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 4);
    CPart* p = song.part<CDrumPart>(t, 0, 3840);
    for (int r = 0; r < 4; ++r) song.step(p, r * 240, r, 120);
    struct Case {
        int from, to;
        const char* want;
    };
    const Case cases[] = {
        {2, 0, "0:1 240:2 480:0 720:3 "},  // the third pad onto the first
        {0, 2, "0:2 240:0 480:1 720:3 "},  // the first onto the third
        {-1, 1, "0:0 240:2 480:3 720:4 "},  // a row inserted at 1
    };
    for (const Case& c : cases) {
        CUndoAction* step = song.root->beginUndoStep(CStr("Move"), song.seq, 0x40010);
        renumberDrumRows(step, song.seq, t, c.from, c.to);
        EXPECT_EQ(rows(p), "0:0 240:1 480:2 720:3 ") << "nothing changes before the step is applied";
        song.root->commitUndoStep(step, false);
        EXPECT_EQ(rows(p), c.want) << c.from << " " << c.to;
        song.root->undo();
        EXPECT_EQ(rows(p), "0:0 240:1 480:2 720:3 ");
    }
}

TEST(DrumRowEdits, RenumberingsInOneStepAddUp) {
    // Two rows inserted at 1 in one step: each renumbering starts from the
    // rows the earlier one leaves, so the hits on rows 1 and 2 move down two.
    edtest::Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 3);
    CPart* p = song.part<CDrumPart>(t, 0, 3840);
    for (int r = 0; r < 3; ++r) song.step(p, r * 240, r, 120);
    CUndoAction* step = song.root->beginUndoStep(CStr("Drop"), song.seq, 0x40013);
    renumberDrumRows(step, song.seq, t, -1, 1);
    renumberDrumRows(step, song.seq, t, -1, 1);
    renumberDrumRows(step, song.seq, t, 3, 0);  // and the third row moved to the top
    song.root->commitUndoStep(step, false);
    EXPECT_EQ(rows(p), "0:1 240:0 480:4 ");
    song.root->undo();
    EXPECT_EQ(rows(p), "0:0 240:1 480:2 ");
    song.root->redo();
    EXPECT_EQ(rows(p), "0:1 240:0 480:4 ");
}

TEST(DrumRowEdits, TheTracksDeleteGoesThroughTheHook) {
    edtest::Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 2);
    registerDrumSoundDeleter();
    t->deleteItem(t->drumKitLayer()->soundAt(0));
    CTrack::deleteDrumSoundHook = nullptr;
    EXPECT_EQ(t->drumKitLayer()->sounds.count, 1);
}
