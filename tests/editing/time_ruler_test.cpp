// The time ruler without a window: beat marks and bar numbers across
// signature changes, the locator edges, Ctrl+clicks on the locators, range
// drags and a click that moves the song position to the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "editing/time_ruler_layout.h"
#include "engine/metronome.h"
#include "editor_song.h"
#include "test_support.h"

using namespace edtest;

TEST(TimeRuler, NoBeatMarksAtSevenPixelsPerQuarterAndLabelsThinned) {
    // 7 px per quarter: 28 px bars, labelled every bar.
    CRulerMarks m = layoutRuler({}, 7.0, 0, 0, 0, 200);
    EXPECT_TRUE(m.beats.empty());
    ASSERT_GE(m.labels.size(), 2u);
    EXPECT_EQ(m.labels[1].x - m.labels[0].x, 28);
    // 2 px per quarter: 8 px bars, every 4th bar labelled, 32 px apart.
    m = layoutRuler({}, 2.0, 0, 0, 0, 200);
    ASSERT_GE(m.labels.size(), 3u);
    EXPECT_EQ(m.labels[0].bar, 1);
    EXPECT_EQ(m.labels[1].bar, 5);
    EXPECT_EQ(m.labels[1].x - m.labels[0].x, 32);
    EXPECT_EQ(rulerLabelStep(8.0), 4);
    EXPECT_EQ(rulerLabelStep(24.0), 1);
    EXPECT_EQ(rulerLabelStep(23.9), 2);
    // 8 px per quarter: three beat marks per 4/4 bar, none on bar lines.
    m = layoutRuler({}, 8.0, 0, 0, 0, 64);
    EXPECT_EQ(m.beats, (std::vector<int32_t>{8, 16, 24, 40, 48, 56}));
}

TEST(TimeRuler, SixEightBeatsAndBarNumbersRunOnAcrossChanges) {
    // 4/4 for two bars, then 6/8 (beats of 480, bars of 2880) at 7680.
    const std::vector<CRulerSignature> changes = {{0, 4, 4}, {7680, 6, 8}};
    CRulerMarks m = layoutRuler(changes, 64.0, 0, 0, 0, 2000);
    ASSERT_GE(m.labels.size(), 4u);
    EXPECT_EQ(m.labels[2].bar, 3);
    EXPECT_EQ(m.labels[2].x, 512);
    EXPECT_EQ(m.labels[3].bar, 4);
    EXPECT_EQ(m.labels[3].x, 512 + 192);  // 2880 ticks at 64
    // Beats of 480 ticks (32 px) from the change, restarting the count.
    std::vector<int32_t> after;
    for (int32_t x : m.beats)
        if (x > 512 && x < 704) after.push_back(x);
    EXPECT_EQ(after, (std::vector<int32_t>{544, 576, 608, 640, 672}));
}

// Scrolled anywhere, the ruler shows the beats and bar numbers of the
// ticks under it, worked out here bar by bar near the view; scrolled to
// the far right it costs no more than at the start (it never walks the
// bars left of the view).
TEST(TimeRuler, MarksAnywhereOnTheTimeLineAreTheBarsUnderTheView) {
    const struct {
        int32_t numerator, denominator;
        double zoom;
    } signatures[] = {{4, 4, 8.0}, {4, 4, 64.0}, {6, 8, 7.5}, {7, 16, 300.0}, {3, 4, 2.0}};
    for (const auto& sig : signatures)
        for (int32_t scroll : {0, 12345, 98765432, INT32_MAX - 3000}) {
            const int32_t x0 = 0, x1 = 1000;
            // Processor time, which a loaded machine does not stretch.
            const double started = threadCpuSeconds();
            const CRulerMarks m = layoutRuler({{0, sig.numerator, sig.denominator}}, sig.zoom, scroll, 0, x0, x1);
            EXPECT_LT(threadCpuSeconds() - started, 0.2) << scroll;
            const int64_t beat = 3840 / sig.denominator, bar = beat * sig.numerator;
            const int32_t k = rulerLabelStep(static_cast<double>(bar) * sig.zoom / 960.0);
            auto xOf = [&](int64_t tick) {
                return static_cast<int64_t>(std::floor(static_cast<double>(tick) * sig.zoom / 960.0 + 0.5)) - scroll;
            };
            const int64_t first = static_cast<int64_t>((static_cast<double>(scroll) + x0) * 960.0 / sig.zoom) / bar - 2;
            std::vector<std::pair<int32_t, int32_t>> labels;
            for (int64_t b = std::max<int64_t>(first, 0); xOf(b * bar) <= x1; ++b)
                if (b % k == 0 && xOf(b * bar) >= x0)
                    labels.emplace_back(static_cast<int32_t>(xOf(b * bar)), static_cast<int32_t>(b + 1));
            // Marks on the beats that are no bar line, up to the first beat
            // at or past the right end.
            std::vector<int32_t> beats;
            if (sig.zoom > kRulerBeatMarkMinQuarter)
                for (int64_t i = std::max<int64_t>(first, 0) * sig.numerator;; ++i) {
                    const int64_t x = xOf(i * beat);
                    if (x >= x0 && i % sig.numerator != 0) beats.push_back(static_cast<int32_t>(x));
                    if (x >= x1) break;
                }
            std::vector<std::pair<int32_t, int32_t>> got;
            for (const CRulerLabel& l : m.labels) got.emplace_back(l.x, l.bar);
            EXPECT_EQ(got, labels) << sig.numerator << "/" << sig.denominator << " at " << sig.zoom << ", " << scroll;
            EXPECT_EQ(m.beats, beats) << sig.numerator << "/" << sig.denominator << " at " << sig.zoom << ", " << scroll;
        }
}

TEST(TimeRuler, LocatorEdges) {
    // Locators at 960 and 3840, zoom 64: x 64 and 256.
    EXPECT_EQ(rulerHitLocator(64, 960, 3840, 64.0, 0), -1);
    EXPECT_EQ(rulerHitLocator(69, 960, 3840, 64.0, 0), -1);
    EXPECT_EQ(rulerHitLocator(70, 960, 3840, 64.0, 0), 0);
    EXPECT_EQ(rulerHitLocator(256, 960, 3840, 64.0, 0), 1);
    EXPECT_EQ(rulerHitLocator(251, 960, 3840, 64.0, 0), 1);
    EXPECT_EQ(rulerHitLocator(250, 960, 3840, 64.0, 0), 0);
}

TEST(TimeRuler, CtrlClickRightOfTheRightLocatorMovesBoth) {
    Song s;
    CEditState* es = s.seq->editState;
    es->zoom = 64.0f;
    s.seq->setLocators(960, 3840);
    CTimeRulerInput ruler(es, s.seq, s.seq);
    ruler.mouseDown(400, 5, kMouseLeft | kMouseCtrl);  // 6000 ticks: beat 5760
    int l = 0, r = 0;
    s.seq->getLocators(&l, &r);
    EXPECT_EQ(l, 5760);
    EXPECT_EQ(r, 5760);
    ruler.mouseDown(100, 5, kMouseRight | kMouseCtrl);  // 1500: beat 1920
    s.seq->getLocators(&l, &r);
    EXPECT_EQ(l, 1920);
    EXPECT_EQ(r, 1920);
}

TEST(TimeRuler, ShortPressIsAClickToTheGridEvenWithSnapOff) {
    Song s;
    CEditState* es = s.seq->editState;
    es->zoom = 64.0f;
    s.seq->grid->snapOn = 0;
    s.seq->grid->setIndex(5);  // 960
    s.seq->setLocators(0, 3840);
    s.root->setPosition(480);
    CTimeRulerInput ruler(es, s.seq, s.seq);
    ruler.mouseDown(100, 5, kMouseLeft);
    // 480 ticks are 32 px: a move of 32 stays a click.
    ruler.mouseMove(132, 5, kMouseLeft);
    ruler.mouseUp(132, 5, kMouseLeft);
    EXPECT_DOUBLE_EQ(s.seq->positionTicks(), 1920.0);  // 1980 to the grid
    // The project moves, not only the song: its own position and the
    // metronome follow (the click half a beat on lands on its beat).
    EXPECT_DOUBLE_EQ(s.root->position, 1920.0);
    ASSERT_NE(s.root->metronome, nullptr);
    EXPECT_DOUBLE_EQ(s.root->metronome->position, 0.0);
    int l = 0, r = 0;
    s.seq->getLocators(&l, &r);
    EXPECT_EQ(r, 3840);
    // 33 px is a range drag: the locators follow, in order.
    ruler.mouseDown(300, 5, kMouseLeft);
    ruler.mouseMove(100, 5, kMouseLeft);
    int32_t a = 0, b = 0;
    ASSERT_TRUE(ruler.dragRange(&a, &b));
    EXPECT_EQ(a, 1920);
    EXPECT_EQ(b, 4800);
    ruler.mouseUp(100, 5, kMouseLeft);
    s.seq->getLocators(&l, &r);
    EXPECT_EQ(l, 1920);
    EXPECT_EQ(r, 4800);
    EXPECT_EQ(es->dragKind, 0);
}

TEST(TimeRuler, DragFromTheLeftLocatorKeepsTheRightFixed) {
    Song s;
    CEditState* es = s.seq->editState;
    es->zoom = 64.0f;
    s.seq->setLocators(960, 3840);
    CTimeRulerInput ruler(es, s.seq, s.seq);
    ruler.mouseDown(65, 5, kMouseLeft);
    ruler.mouseMove(400, 5, kMouseLeft);  // past the right locator
    ruler.mouseUp(400, 5, kMouseLeft);
    int l = 0, r = 0;
    s.seq->getLocators(&l, &r);
    EXPECT_EQ(l, 3840);
    EXPECT_EQ(r, 5760);
}

TEST(TimeRuler, ADraggedRangeIsInTicksOfTheSurfaceFromAnOrigin) {
    // A part editor's ruler shows the part from tick 1000 at x 0: the range
    // dragged is painted where the mouse went, the locators set at the
    // song's beats.
    Song s;
    CEditState* es = s.seq->editState;
    es->zoom = 64.0f;
    s.seq->setLocators(0, 0);
    CTimeRulerInput ruler(es, s.seq, s.seq);
    ruler.originTicks = 1000;
    ruler.mouseDown(64, 5, kMouseLeft);  // 960 on the surface
    ruler.mouseMove(256, 5, kMouseLeft);  // 3840
    int32_t a = 0, b = 0;
    ASSERT_TRUE(ruler.dragRange(&a, &b));
    EXPECT_EQ(a, 960);
    EXPECT_EQ(b, 3840);
    ruler.mouseUp(256, 5, kMouseLeft);
    int l = 0, r = 0;
    s.seq->getLocators(&l, &r);
    EXPECT_EQ(l, 1920);  // 1960 to the beat
    EXPECT_EQ(r, 4800);  // 4840
}

TEST(TimeRuler, ALocatorEdgeShowsTheSizingCursorAndGrabbedKeepsTheOtherFixed) {
    Song s;
    CEditState* es = s.seq->editState;
    es->zoom = 64.0f;
    s.seq->setLocators(960, 3840);  // x 64 and 256
    CTimeRulerInput ruler(es, s.seq, s.seq);
    EXPECT_EQ(ruler.hoverCursor(66), kRulerCursorWestEast);
    EXPECT_EQ(ruler.hoverCursor(254), kRulerCursorWestEast);
    EXPECT_EQ(ruler.hoverCursor(150), kRulerCursorArrow);
    // Grabbed at the right edge and dragged past the slack: the left
    // locator is the fixed end, the mouse the moving one.
    ruler.mouseDown(255, 5, kMouseLeft);
    ruler.mouseMove(300, 5, kMouseLeft);
    EXPECT_EQ(es->dragKind, kEditLocators);
    EXPECT_EQ(es->pressPoint.x, 64);
    EXPECT_EQ(es->currentPoint.x, 300);
    int32_t a = 0, b = 0;
    ASSERT_TRUE(ruler.dragRange(&a, &b));
    EXPECT_EQ(a, 960);
    EXPECT_EQ(b, 4800);
    ruler.mouseMove(320, 5, kMouseLeft);
    ruler.mouseUp(320, 5, kMouseLeft);
    int l = 0, r = 0;
    s.seq->getLocators(&l, &r);
    EXPECT_EQ(l, 960);
    EXPECT_EQ(r, 4800);
}
