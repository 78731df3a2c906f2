// The range an export renders and the flags "Selected parts only" changes
// and puts back: the selected parts' span, the others muted meanwhile, the
// lanes' mute and solo off, and afterwards every flag as before with no
// part selected; empty ranges for no selection and reversed locators.
#include <gtest/gtest.h>

#include "export/export_range.h"
#include "export_song_fixture.h"

using exporttest::ExportSong;

TEST(ExportRange, SelectedPartsRenderAloneAndTheirFlagsComeBackUnselected) {
    ExportSong s;
    CTrack* a = s.track(kTrackInstrument, "Keys");
    CTrack* b = s.track(kTrackInstrument, "Bass");
    CPart* first = s.part(a, 0, 3840, true);
    CPart* other = s.part(a, 3840, 3840);
    CPart* second = s.part(b, 7680, 3840, true);
    other->flags |= kPartMuted;  // muted by the user: stays muted
    s.lane(a)->setFlags(kLaneMuted);
    s.lane(b)->setFlags(kLaneSoloed);
    const int32_t laneA = s.lane(a)->readFlags(), laneB = s.lane(b)->readFlags();
    {
        CSelectedPartsScope scope;
        const CExportRange r = exportRange(s.seq, 2, &scope);
        EXPECT_EQ(r.start, 0.0);
        EXPECT_EQ(r.end, 11520.0);
        EXPECT_EQ(s.lane(a)->readFlags() & (kLaneMuted | kLaneSoloed), 0);
        EXPECT_EQ(s.lane(b)->readFlags() & (kLaneMuted | kLaneSoloed), 0);
        EXPECT_EQ(s.program()->solo, 0);
        EXPECT_EQ(first->flags & kPartMuted, 0);
        EXPECT_EQ(second->flags & kPartMuted, 0);
        EXPECT_NE(other->flags & kPartMuted, 0);
        scope.restore();
        EXPECT_EQ(s.lane(a)->readFlags(), laneA);
        EXPECT_EQ(s.lane(b)->readFlags(), laneB);
        EXPECT_EQ(s.program()->solo, 1);
        EXPECT_EQ(first->flags, 0);
        EXPECT_EQ(second->flags, 0);
        EXPECT_EQ(other->flags, kPartMuted);
        // Its end restores nothing twice.
        first->flags = kPartSelected;
    }
    EXPECT_EQ(first->flags, kPartSelected);

    // A scope that ends without restore puts the flags back itself (a
    // cancelled render returns early).
    {
        CSelectedPartsScope scope;
        exportRange(s.seq, 2, &scope);
        EXPECT_NE(second->flags & kPartMuted, 0);
    }
    EXPECT_EQ(second->flags, 0);
    EXPECT_EQ(s.lane(b)->readFlags(), laneB);

    // A look at the range before the run keeps the selection.
    first->flags = kPartSelected;
    {
        CSelectedPartsScope probe;
        EXPECT_FALSE(exportRange(s.seq, 2, &probe).empty());
        probe.restore(false);
    }
    EXPECT_EQ(first->flags, kPartSelected);
}

TEST(ExportRange, EmptySelectionsSongsAndReversedLocatorsAreEmpty) {
    ExportSong s;
    CSelectedPartsScope scope;
    EXPECT_TRUE(exportRange(s.seq, 0, &scope).empty());  // a song with no parts
    CTrack* t = s.track(kTrackInstrument, "Keys");
    s.part(t, 960, 3840);
    EXPECT_TRUE(exportRange(s.seq, 2, &scope).empty());
    scope.restore();
    const CExportRange whole = exportRange(s.seq, 0, &scope);
    EXPECT_EQ(whole.start, 0.0);
    EXPECT_EQ(whole.end, 4800.0);
    s.program()->loopStart = 7680;
    s.program()->loopEnd = 3840;
    EXPECT_TRUE(exportRange(s.seq, 1, &scope).empty());
    s.program()->loopEnd = 7680;
    EXPECT_TRUE(exportRange(s.seq, 1, &scope).empty());
    s.program()->loopStart = 960;
    const CExportRange locators = exportRange(s.seq, 1, &scope);
    EXPECT_EQ(locators.start, 960.0);
    EXPECT_EQ(locators.end, 7680.0);
    EXPECT_TRUE(exportRange(nullptr, 0, &scope).empty());
}
