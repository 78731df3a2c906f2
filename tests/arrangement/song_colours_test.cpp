// The colour menu's song colours and the "Color" step.
#include <gtest/gtest.h>

#include <vector>

#include "../editing/editor_song.h"
#include "arrangement/song_colours.h"

using namespace edtest;

namespace {
// Checks which colours a song offers to the menu, and how applyColor finds its targets and records
// each change for undo. Colours are stored on a track or on a ghost's source part, with -1 meaning
// no colour of its own. The fixed 0.5 returned here takes the place of a random source, so a
// random colour has a known result.
double colourHalf() { return 0.5; }
}  // namespace

TEST(SongColours, TwentyColoursListTheFirstSixteenInTrackOrder) {
    Song song;
    int32_t next = 0x000010;
    std::vector<int32_t> expected;
    for (int i = 0; i < 4; ++i) {
        CTrack* t = song.addTrack(kTrackInstrument);
        t->colour = next++;
        expected.push_back(t->colour);
        for (int k = 0; k < 4; ++k) {
            CMidiPart* p = song.part<CMidiPart>(t, k * 3840, 3840);
            p->colour = next++;
            expected.push_back(p->colour);
        }
    }
    // Were this repeat listed, it would follow the first track's four parts and put 0x10 at index
    // 5, where 0x15 is expected.
    song.part<CMidiPart>(song.seq->trackAt(0), 20000, 960)->colour = 0x00000010;  // a repeat
    song.part<CMidiPart>(song.seq->trackAt(0), 30000, 960)->colour = 0x7F000000;  // damaged: default
    int32_t got[kMaxSongColours] = {};
    // Four tracks with four parts each give 20 colours. The list stops at 16: three tracks fill 15
    // places and the fourth track's own colour takes the last.
    ASSERT_EQ(collectSongColours(song.seq, got), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(got[i], expected[i]) << i;
    EXPECT_EQ(std::string(colourItemText(0).text()), "Color 0");
    EXPECT_EQ(std::string(colourItemText(15).text()), "Color 15");
    EXPECT_EQ(validColour(-1), -1);
    EXPECT_EQ(validColour(0x00FFFFFF), 0x00FFFFFF);
    EXPECT_EQ(validColour(0x01000000), -1);
    EXPECT_EQ(validColour(-2), -1);
}

TEST(SongColours, PartsTakeTheColourBeforeTracksAndGhostsShareIt) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CTrack* u = song.addTrack(kTrackInstrument);
    t->colour = u->colour = -1;
    CMidiPart* src = new CMidiPart;
    song.seq->partPool.add(src);
    CMidiPart* g1 = song.part<CMidiPart>(t, 0, 960);
    CMidiPart* g2 = song.part<CMidiPart>(u, 960, 960);
    g1->aliasSource = g2->aliasSource = src;
    src->colour = -1;
    t->flags |= kTrackSelected;
    g1->flags = kPartSelected;
    // Nothing with a colour of its own: the dialog opens at black.
    EXPECT_EQ(selectionColor(song.seq), -1);
    // The track is selected too, but a selected part wins, and a ghost passes the colour to its
    // source.
    applyColor(song.seq, 0x00336699, nullptr);
    EXPECT_EQ(std::string(song.root->undoName().text()), "Color");
    EXPECT_EQ(src->colour, 0x00336699);
    EXPECT_EQ(g2->rootPart()->colour, 0x00336699);
    EXPECT_EQ(t->colour, -1);
    EXPECT_EQ(selectionColor(song.seq), 0x00336699);
    applyColor(song.seq, kColourDefault, nullptr);
    EXPECT_EQ(src->colour, -1);
    // Only the reset to default is taken back, so each applyColor is a step of its own.
    undoStep(song.root);
    EXPECT_EQ(src->colour, 0x00336699);
    // Random: each channel floor(r x 255).
    applyColor(song.seq, kColourRandom, &colourHalf);
    // 0.5 x 255 is 127.5, cut down to 127, which is 0x7F in each channel.
    EXPECT_EQ(src->colour, 0x007F7F7F);
    // No part selected: the selected tracks.
    g1->flags = 0;
    applyColor(song.seq, 0x000000FF, nullptr);
    EXPECT_EQ(t->colour, 0x000000FF);
    EXPECT_EQ(u->colour, -1);
    // The source part still holds 0x007F7F7F, but no selected part leads to it now, so the track's
    // colour is read.
    EXPECT_EQ(selectionColor(song.seq), 0x000000FF);
}
