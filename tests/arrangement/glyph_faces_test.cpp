// Which glyph faces are pushed for the model's state: the toolbar's snap
// switches and view options read at every paint.
#include <gtest/gtest.h>

#include "../editing/editor_song.h"
#include "arrangement/glyph_faces.h"
#include "sequencer/model/grid.h"

using namespace edtest;

TEST(SongGlyphFaces, ToolbarSwitchesArePushedWhileTheirStateIsOn) {
    Song song;
    CGlyphState s;
    s.sequencer = song.seq;
    CGrid* g = song.seq->grid;
    struct Case {
        int32_t glyph;
        uint8_t* flag;
    } cases[] = {
        {kGlyphSnap, &g->snapOn},
        {kGlyphTriplet, &g->triplet},
        {kGlyphDotted, &g->dotted},
        {kGlyphMixerStrip, &song.seq->options[kOptMixerStrip]},
        {kGlyphObjectBar, &song.seq->options[kOptObjectBar]},
        {kGlyphMarkerTrack, &song.seq->options[kOptMarkerTrack]},
        {kGlyphTimeSigTrack, &song.seq->options[kOptTimeSigTrack]},
        {kGlyphTempoTrack, &song.seq->options[kOptTempoTrack]},
    };
    for (const Case& c : cases) {
        *c.flag = 1;
        EXPECT_TRUE(glyphPushed(c.glyph, s)) << c.glyph;
        *c.flag = 0;
        EXPECT_FALSE(glyphPushed(c.glyph, s)) << c.glyph;
    }
    // Faces without a pushed state, and no sequencer at all.
    for (int32_t glyph : std::initializer_list<int32_t>{kGlyphZoom, kGlyphZoomIn, kGlyphAddTrack, kGlyphMoveLeft, 99}) EXPECT_FALSE(glyphPushed(glyph, s));
    EXPECT_FALSE(glyphPushed(kGlyphSnap, CGlyphState()));
    EXPECT_FALSE(glyphPushed(kGlyphMixerStrip, CGlyphState()));
}
