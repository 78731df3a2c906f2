// The glyph buttons' nudge of the selection.
#include <gtest/gtest.h>

#include "../editing/editor_song.h"
#include "arrangement/glyph_commands.h"

using namespace edtest;

TEST(GlyphCommands, MoveLeftIsOneTickWithSnappingOffAndStopsAtTheStart) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.part<CMidiPart>(t, 960, 960);
    CMidiPart* b = song.part<CMidiPart>(t, 3840, 960);
    a->flags = b->flags = kPartSelected;
    song.seq->grid->snapOn = 0;
    ASSERT_TRUE(nudgeSelection(song.seq, -1, 0));
    EXPECT_EQ(a->start, 959);
    EXPECT_EQ(b->start, 3839);
    EXPECT_EQ(std::string(song.root->undoName().text()), "Move");
    song.seq->grid->snapOn = 1;
    // The step is read from the grid rather than written as a number, and must exceed 1 tick or
    // the snapped move would look like the unsnapped one.
    const int32_t step = song.seq->grid->snapStep();
    ASSERT_GT(step, 1);
    ASSERT_TRUE(nudgeSelection(song.seq, 1, 0));
    // The step is added to 959 as it is, without rounding to a grid line.
    EXPECT_EQ(a->start, 959 + step);
    // Never before the song's start: the earliest part stops at 0.
    for (int i = 0; i < 40; ++i) nudgeSelection(song.seq, -1, 0);
    EXPECT_EQ(a->start, 0);
    // The stop at 0 holds the whole selection back, so the distance stays 3840 - 960 = 2880.
    EXPECT_EQ(b->start - a->start, 2880);
    EXPECT_FALSE(nudgeSelection(song.seq, -1, 0));
}
