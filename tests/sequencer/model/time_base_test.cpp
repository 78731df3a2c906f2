/*
 * Checks the arithmetic that places song time on a timeline, mostly with tables of inputs and
 * expected results. Time is counted in ticks, 960 to the quarter note, and a rate gives the
 * samples or pixels those 960 ticks take, so one pair of conversions serves both playback and
 * drawing. A grid turns its step index and time signature into a step in ticks, which an observer
 * may refresh just before it is used. Snapping and grid lines take such a step as a plain number
 * and are tested without a grid object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sequencer/model/grid.h"
#include "sequencer/model/time_base.h"
#include "sequencer/model/time_grid.h"
#include "sequencer/model/time_scale.h"

namespace {

TEST(TimeBase, TicksAndSamplesAtOneRate) {
    // 120 BPM at 44100 Hz: 22050 samples per quarter note.
    EXPECT_DOUBLE_EQ(ticksToSamples(960, 22050.0), 22050.0);
    // 3840 ticks are four quarter notes: 4 * 22050 = 88200.
    EXPECT_DOUBLE_EQ(ticksToSamples(3840, 22050.0), 88200.0);
    EXPECT_DOUBLE_EQ(samplesToTicks(44100, 22050.0), 1920.0);
    EXPECT_DOUBLE_EQ(samplesToTicks(1, 64.0), 15.0);  // one pixel at zoom 64
    // The way through ticks must keep fractions; rounding to whole ticks would not give 12345.5
    // back.
    EXPECT_DOUBLE_EQ(ticksToSamples(samplesToTicks(12345.5, 17.25), 17.25), 12345.5);
}

// Mode 0 runs from a to b and is straight at shape 0: 2 + (6 - 2) * 0.25 = 3. Shapes 1 and -1
// mirror each other, 0.985 and 0.0154 halfway, and still meet the end values. Mode 1 holds a
// whatever the shape, and modes 2 and -1 give 0. A tolerance of 0 asks for the exact value.
TEST(TimeBase, CurveValueBendsBothWaysUpToSixtyFour) {
    struct Case { int mode; float a, b, t, shape, expected, tolerance; } cases[] = {
        {0, 0, 1, 0.5f, 0, 0.5f, 0},
        {0, 2, 6, 0.25f, 0, 3.0f, 0},
        {0, 0, 1, 0.5f, 1, 0.985f, 0.0005f},
        {0, 0, 1, 0.5f, -1, 0.0154f, 0.0001f},
        {0, 0, 1, 0.5f, 0.5f, 0.944f, 0.0005f},
        {0, 0, 1, 0, 1, 0, 1e-6f},
        {0, 0, 1, 1, 1, 1, 1e-6f},
        {0, 0, 1, 1, -1, 1, 1e-6f},
        {0, 1, 0, 0.5f, 1, 0.015f, 0.0005f},  // falling: mirrored
        {1, 0.3f, 0.9f, 0.0f, 0.7f, 0.3f, 0},
        {1, 0.3f, 0.9f, 0.99f, -0.7f, 0.3f, 0},
        {2, 0.3f, 0.9f, 0.5f, 0, 0, 0},
        {-1, 0.3f, 0.9f, 0.5f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(curveValue(c.mode, c.a, c.b, c.t, c.shape), c.expected, c.tolerance)
            << "mode " << c.mode << " t " << c.t << " shape " << c.shape;
    }
}

// Nearest adds half a step before cutting down: 130 + 120 = 250 gives 240, 119 + 120 = 239 gives
// 0. Without it the tick is cut towards zero, so -130 gives 0. In the last case 2147483600 + 120
// would not fit in 32 bits.
TEST(TimeBase, SnapToGridMirrorsNegativeTicks) {
    struct Case { int step, tick; bool nearest; int expected; } cases[] = {
        {240, 130, true, 240}, {240, 119, true, 0},     {240, -130, true, -240}, {240, -119, true, 0},
        {240, 130, false, 0},  {240, -130, false, 0},   {240, 480, false, 480},  {240, 479, false, 240},
        {1, 77, true, 77},     {1, -77, true, -77},     {3, 1, true, 0},         {3, 2, true, 3},
        // A step below 1 never reaches the modulo: the tick stays.
        {0, 130, true, 130},   {-240, 130, true, 130},  {0, -5, false, -5},
        {240, 2147483600, true, 2147483520},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(snapToGrid(c.step, c.tick, c.nearest), c.expected)
            << c.step << " " << c.tick << " " << c.nearest;
    }
}

// Indexes 0 to 5 double from 30 to 960; 6 is a whole bar, so 6/8 gives 6 * 3840 / 8 = 2880. A
// triplet takes two thirds, 240 to 160, a dotted step one and a half, 360, and dotted wins when
// both are set.
TEST(Grid, StepTicksByIndexDottedAndTriplet) {
    struct Case { int index, num, den; bool triplet, dotted; int expected; } cases[] = {
        {0, 4, 4, false, false, 30},   {1, 4, 4, false, false, 60},  {2, 4, 4, false, false, 120},
        {3, 4, 4, false, false, 240},  {4, 4, 4, false, false, 480}, {5, 4, 4, false, false, 960},
        {3, 4, 4, true, false, 160},   {3, 4, 4, false, true, 360},  {3, 4, 4, true, true, 360},
        {0, 4, 4, true, false, 20},    {6, 6, 8, false, false, 2880}, {6, 4, 4, false, false, 3840},
        {6, 3, 4, false, false, 2880}, {6, 5, 16, false, false, 1200}, {6, 7, 32, false, false, 840},
        {6, 1, 1, false, false, 3840}, {6, 4, 4, true, false, 2560},
        // A bar no time signature has reads as 4/4: never 0, never a
        // division by zero.
        {6, 4, 0, false, false, 3840}, {6, 4, 3, false, false, 3840}, {6, 4, 64, false, false, 3840},
        {6, 0, 4, false, false, 3840}, {6, -3, 4, false, false, 3840}, {6, 4, -4, false, false, 3840},
    };
    for (const Case& c : cases) {
        CGrid g;
        // The fields are written directly because setTimeSignature() would refuse the bad bars
        // this table needs.
        g.stepIndex = c.index;
        g.numerator = c.num;
        g.denominator = c.den;
        g.triplet = c.triplet;
        g.dotted = c.dotted;
        EXPECT_EQ(g.stepTicks(), c.expected) << c.index << " " << c.num << "/" << c.den << " t" << c.triplet
                                             << " d" << c.dotted;
    }
}

TEST(Grid, IndexTakesOnlyZeroToSixAndReadsBadValuesAsThree) {
    CGrid g;
    EXPECT_EQ(g.index(), 3);
    EXPECT_EQ(g.stepTicks(), 240);
    g.setIndex(6);
    EXPECT_EQ(g.index(), 6);
    g.setIndex(7);
    g.setIndex(-1);
    EXPECT_EQ(g.index(), 6);
    g.stepIndex = 9;  // as read from a damaged song
    EXPECT_EQ(g.index(), 3);
    EXPECT_EQ(g.stepTicks(), 240);
}

TEST(Grid, TimeSignatureTakesOnlyBarsThatExist) {
    CGrid g;
    struct Case { int num, den; bool taken; } cases[] = {
        {7, 8, true}, {1, 1, true}, {16, 32, true}, {3, 0, false}, {3, 6, false},
        {3, 64, false}, {0, 4, false}, {-2, 4, false}, {256, 4, false},
    };
    for (const Case& c : cases) {
        // 5/16 is in no case, so a refused call that changed either field would show.
        g.numerator = 5;
        g.denominator = 16;
        EXPECT_EQ(g.setTimeSignature(c.num, c.den), c.taken) << c.num << "/" << c.den;
        EXPECT_EQ(g.numerator, c.taken ? c.num : 5);
        EXPECT_EQ(g.denominator, c.taken ? c.den : 16);
    }
}

TEST(Grid, SnapStepAsksTheObserverFirst) {
    struct Song {
        int num = 3, den = 4, calls = 0;
    } song;
    CGrid g;
    g.setIndex(6);
    // The lambda captures nothing, so the unary plus can make it a plain function pointer; the
    // song reaches it as the first argument.
    g.setObserver(new CGridObserver(&song, +[](Song* s, CGrid* grid) {
        s->calls++;
        grid->numerator = s->num;
        grid->denominator = s->den;
    }));
    EXPECT_EQ(g.snapStep(), 2880);
    song.num = 7;
    song.den = 8;
    EXPECT_EQ(g.snapStep(), 3360);
    g.snapOn = 0;
    EXPECT_EQ(g.snapStep(), 1);
    // The third call came with snapping off: the observer is asked even when the step is just 1.
    EXPECT_EQ(song.calls, 3);
}

TEST(TimeScale, BeginDragSetsBothPointsAndFiresTheObserver) {
    int fired = 0;
    CTimeScale s;
    EXPECT_FLOAT_EQ(s.zoom, 64.0f);
    EXPECT_EQ(s.grid->index(), 3);
    EXPECT_EQ(s.grid->snapOn, 1);
    s.setObserver(new CTimeScaleObserver(&fired, +[](int* n, CTimeScale*) { (*n)++; }));
    s.beginDrag(14, 30, 40, 17);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(s.dragKind, 14);
    EXPECT_EQ(s.dragFlags, 17);
    EXPECT_EQ(s.pressPoint.x, 30);
    EXPECT_EQ(s.currentPoint.y, 40);
    EXPECT_EQ(s.timeOffset() + s.lengthOffset() + s.valueOffset() + s.velocityOffset(), 0);
    s.endDrag();
    EXPECT_EQ(s.dragKind, 0);
}

TEST(TimeGrid, LinesStartAfterTheLeftEdgeAndNeverLeftOfZero) {
    // One vector serves all the calls, so each must replace the lines of the one before.
    std::vector<int32_t> xs;
    // Zoom 64: a 240-tick step is 16 pixels.
    timeGridLines(0, 70, 0, 64.0, 240, xs);
    EXPECT_EQ(xs, (std::vector<int32_t>{16, 32, 48, 64}));
    // Scrolled by 8 pixels: the content at x 0 is tick 120.
    timeGridLines(0, 40, 8, 64.0, 240, xs);
    // The next line, 48 - 8 = 40, falls on the right edge and is left out.
    EXPECT_EQ(xs, (std::vector<int32_t>{8, 24}));
    // An area starting left of the canvas draws nothing below x 0.
    timeGridLines(-50, 20, 0, 64.0, 240, xs);
    EXPECT_EQ(xs, (std::vector<int32_t>{0, 16}));
    // A step of 4 pixels or less draws no lines (60 ticks at zoom 64 = 4).
    timeGridLines(0, 1000, 0, 64.0, 60, xs);
    EXPECT_TRUE(xs.empty());
    timeGridLines(0, 1000, 0, 64.0, 1, xs);
    EXPECT_TRUE(xs.empty());
    // At zoom 0 a step has no width, so stepping along by it would never reach the right edge.
    timeGridLines(0, 1000, 0, 0.0, 240, xs);
    EXPECT_TRUE(xs.empty());
    // Far scrolled: still only the lines inside the area.
    timeGridLines(0, 100, 2000000000, 64.0, 960, xs);
    // 2000000000 is a multiple of 64, so a line falls on x 0, the left edge, and is left out; the
    // next is at 64. The tick there, about 30 billion, needs more than 32 bits.
    EXPECT_EQ(xs, (std::vector<int32_t>{64}));
}

}  // namespace
