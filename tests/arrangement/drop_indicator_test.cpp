// Where a track header row marks the drop of what is dragged over it.
#include <gtest/gtest.h>

#include "arrangement/drop_indicator.h"

TEST(SongDropIndicator, InstrumentsTracksAndPadsMarkTheirPlace) {
    CDropIndicatorInput in;
    in.rowWidth = 128;
    in.rowHeight = 40;
    in.rowLane = 3;
    // An instrument over an instrument track: a cut frame round the row.
    in.drag = kDragInstrument;
    in.instrumentTrack = true;
    CDropIndicator d = dropIndicator(in);
    EXPECT_EQ(CDropIndicator::cutFrame, d.shape);
    EXPECT_EQ(128, d.width);
    EXPECT_EQ(40, d.height);
    in.instrumentTrack = false;
    EXPECT_EQ(CDropIndicator::none, dropIndicator(in).shape);
    // A track from below goes above this row, one from above below it.
    in.drag = kDragTrack;
    struct Case {
        int32_t dragged;
        bool folder;
        int32_t shape, x, y, width;
    } cases[] = {
        {5, false, CDropIndicator::line, 0, 0, 128},
        {1, false, CDropIndicator::line, 0, 39, 128},
        {1, true, CDropIndicator::line, 8, 39, 120},
        {3, false, CDropIndicator::none, 0, 0, 0},
        {-1, false, CDropIndicator::none, 0, 0, 0},
    };
    for (const Case& c : cases) {
        in.draggedLane = c.dragged;
        in.folder = c.folder;
        d = dropIndicator(in);
        EXPECT_EQ(c.shape, d.shape) << c.dragged;
        EXPECT_EQ(c.x, d.x) << c.dragged;
        EXPECT_EQ(c.y, d.y) << c.dragged;
        EXPECT_EQ(c.width, d.width) << c.dragged;
    }
    // Files over an open drum track: by the pad drop mode.
    in.drag = kDragOther;
    in.folder = false;
    in.hasPad = true;
    in.padTop = 40;
    in.padHeight = 64;
    struct PadCase {
        int32_t mode, shape, y, height;
    } pads[] = {{1, CDropIndicator::line, 40, 0}, {2, CDropIndicator::line, 40, 0}, {3, CDropIndicator::frame, 40, 64},
                {5, CDropIndicator::line, 103, 0}, {0, CDropIndicator::none, 0, 0}, {4, CDropIndicator::none, 0, 0}};
    for (const PadCase& c : pads) {
        in.padDropMode = c.mode;
        d = dropIndicator(in);
        EXPECT_EQ(c.shape, d.shape) << c.mode;
        EXPECT_EQ(c.y, d.y) << c.mode;
        EXPECT_EQ(c.height, d.height) << c.mode;
    }
    in.hasPad = false;
    in.padDropMode = 3;
    EXPECT_EQ(CDropIndicator::none, dropIndicator(in).shape);
}
