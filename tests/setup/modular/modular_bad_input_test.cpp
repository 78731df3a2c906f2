// The Modular page over what a damaged or huge project holds: 2,000
// components with 10,000 cables and names of 1,000 characters paint and
// hit-test in bounded work; boxes at the ends of the coordinate range are
// hit and moved without overflow; a cable cycle drawn on the page keeps
// the blocks running.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../../editing/raster_sink.h"
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "modular_fixture.h"
#include "setup/modular/modular_connections.h"

using namespace modtest;

TEST(ModularBadInput, AHugePageWithLongNamesPaintsAndHitTests) {
    ModularProject p;
    RecordingHost host;
    CModularPage page(p.root, &host);
    const std::string longName(1000, 'n');
    std::vector<CGroup*> groups;
    // The grid has 50 columns and 40 rows, 60 apart. The last group, i = 1999, falls in column 49
    // and row 39, at 2940, 2340.
    for (int i = 0; i < 2000; ++i)
        groups.push_back(p.add<CGroup>((i % 50) * 60, (i / 50) * 60, longName.c_str()));
    // No group feeds itself: 7i and 13i + 1 would have to agree modulo 2000, but their difference
    // 6i + 1 is odd. Both sequences repeat after 2000 steps, so each pair of groups gets five
    // parallel cables.
    for (int i = 0; i < 10000; ++i) {
        CGroup* from = groups[static_cast<size_t>(i * 7) % groups.size()];
        CGroup* to = groups[static_cast<size_t>(i * 13 + 1) % groups.size()];
        // Added to the receiver's list directly instead of through connectPins, so the cables make
        // no undo steps.
        to->audioCables.add(to->newAudioCable(from->firstOutputChannel(), to->firstAudioInput()));
    }
    edtest::RasterSink sink(1024, 768);
    page.paint(&sink, makeRect(0, 0, 1024, 768));
    // Every pin has its place, on screen or not.
    EXPECT_GE(page.pins.size(), 2000u * 3);
    // The last text painted has all 1,000 characters, so the page passes a long name on uncut.
    EXPECT_EQ(sink.texts.back().text.size(), 1000u);
    // Five pixels inside the last group's corner at 2940, 2340, far outside the painted 1024 by
    // 768: hit-testing is not limited to what is visible.
    EXPECT_EQ(page.findAt(60 * 49 + 5, 60 * 39 + 5), groups.back());
    int64_t x = 0, y = 0;
    ASSERT_TRUE(page.pins.find(groups[0]->firstOutputChannel(), &x, &y));
    // The point 64, 4 lies 4 pixels in from the corner of the second group, whose box starts at
    // 60, 0.
    EXPECT_NE(page.findPinAt(groups[0]->firstOutputChannel(), 64, 4), nullptr);
}

TEST(ModularBadInput, BoxesAtTheEndsOfTheRangeAreHitAndMovedWithoutOverflow) {
    ModularProject p;
    RecordingHost host;
    CModularPage page(p.root, &host);
    // Ten below the largest int, so the box's right and bottom edges do not fit in 32 bits and
    // have to be worked out in 64.
    CGroup* far = p.add<CGroup>(INT_MAX - 10, INT_MAX - 10, "far");
    CGroup* low = p.add<CGroup>(INT_MIN + 5, 100, "low");
    edtest::RasterSink sink(320, 240);
    // With this scroll the low box would be drawn at INT_MIN + 5 - (INT_MAX - 100), which no
    // 32-bit int can hold.
    page.scrollX = INT_MAX - 100;
    page.paint(&sink, makeRect(0, 0, 320, 240));
    page.scrollX = 0;
    page.paint(&sink, makeRect(0, 0, 320, 240));
    EXPECT_EQ(page.findAt(int64_t(INT_MAX) - 1, int64_t(INT_MAX) - 1), far);
    // This is 40 pixels right of the box's left edge and past it. A 32-bit coordinate would have
    // wrapped round to a negative number.
    EXPECT_EQ(page.findAt(int64_t(INT_MAX) + 30, int64_t(INT_MAX) - 1), nullptr);
    EXPECT_EQ(page.findAt(int64_t(INT_MIN) + 6, 101), low);
    far->flags |= compSelected;
    low->flags |= compSelected;
    CUndoAction* step = p.root->beginUndoStep(CStr(), p.root, 3);
    // The caller opens and commits the step; moveSelected records into it. Results are held
    // between 0 and INT_MAX: INT_MAX - 10 + 1000 stops at INT_MAX, while INT_MIN + 5 + 1000 and
    // 100 - 1000 are negative and become 0.
    moveSelected(p.root, 1000, -1000, step);
    p.root->commitUndoStep(step, false);
    EXPECT_EQ(far->boxX, INT_MAX);
    EXPECT_EQ(low->boxX, 0);
    EXPECT_EQ(low->boxY, 0);
    p.root->undo();
    // Undo restores the stored position. Subtracting the 1000 again would give INT_MAX - 1000,
    // because the move was cut short.
    EXPECT_EQ(far->boxX, INT_MAX - 10);
}

TEST(ModularBadInput, ACableCycleKeepsTheBlocksRunning) {
    ModularProject p;
    RecordingHost host;
    CModularPage page(p.root, &host);
    CGroup* a = p.add<CGroup>(100, 100);
    CGroup* b = p.add<CGroup>(200, 100);
    connectPins(p.root, a->firstOutputChannel(), b->firstAudioInput());
    connectPins(p.root, b->firstOutputChannel(), a->firstAudioInput());
    // The input is named first here and the output second: connectPins takes the two pins in
    // either order, and the cable still ends up on the Audio Out.
    connectPins(p.root, p.audioOut->firstAudioInput(), b->firstOutputChannel());
    ASSERT_EQ(a->audioCables.count, 1);
    ASSERT_EQ(b->audioCables.count, 1);
    ASSERT_EQ(p.audioOut->audioCables.count, 1);
    // Several blocks are run, since a cycle could also go wrong on state left by the block before.
    // Each enterBlock is paired with a leaveBlock, and 256 is the size the pin buffers were
    // allocated for.
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(p.root->engine.enterBlock(100000));
        p.root->prepare(256);
        p.root->processBlock(256);
        p.root->engine.leaveBlock();
    }
    // Both members of the cycle report the block as done, so neither was left waiting for the
    // other.
    EXPECT_TRUE(a->blockDone());
    EXPECT_TRUE(b->blockDone());
}
