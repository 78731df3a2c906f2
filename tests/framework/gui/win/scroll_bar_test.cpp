#include <gtest/gtest.h>

#include "framework/gui/look_elements.h"
#include "framework/gui/scroll_bar.h"
#include "gui_test_support.h"

namespace {

class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = new CWindow(&app, nullptr, windowNoFrame, "bars", 40, 40, 300, 260);
        bar = new CScrollBar(w);
        bar->name = "bar";
        bar->setBounds(10, 20, 16, 200);
        bar->onChange = new CDelegate(&log, &CEventLog::change);
        w->addChild(bar);
        w->show(false);
    }
    void TearDown() override { delete w; }
    // One 10 ms step of the software timers, as the main loop runs it.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) app.tickTimers();
    }
    // Window coordinates of a point on the bar.
    void press(int by) { sendMouse(w, WM_LBUTTONDOWN, 18, 20 + by, MK_LBUTTON); }
    void moveTo(int by) { sendMouse(w, WM_MOUSEMOVE, 18, 20 + by, MK_LBUTTON); }
    void release(int by) { sendMouse(w, WM_LBUTTONUP, 18, 20 + by, 0); }

    CApp app;
    CWindow* w = nullptr;
    CScrollBar* bar = nullptr;
    CEventLog log;
};

}  // namespace

TEST_F(ScrollBarTest, ThumbLengthAndPlaceFollowTheRange) {
    bar->setRange(1000, 100);
    EXPECT_EQ(bar->maximum, 900);
    EXPECT_EQ(bar->thumbLength, 17);  // 168 x 0.1 = 16.8
    EXPECT_EQ(bar->thumbPos, 16);
    bar->setPosition(900);
    EXPECT_EQ(bar->thumbPos, 167);  // 16 + 151
    bar->setPosition(450);
    EXPECT_EQ(bar->thumbPos, 16 + 76);  // 75.5 rounds up
    bar->setPosition(5000);
    EXPECT_EQ(bar->position, 900);
    bar->setPosition(-3);
    EXPECT_EQ(bar->position, 0);
    // A content larger than the bar shows a thumb no shorter than 16.
    bar->setRange(100000, 10);
    EXPECT_EQ(bar->thumbLength, 16);
}

TEST_F(ScrollBarTest, ContentThatFitsLeavesNothingToScrollAndIgnoresPresses) {
    for (int total : {100, 50}) {
        bar->setPosition(300);
        bar->setRange(total, 100);
        EXPECT_EQ(bar->maximum, 0) << total;
        EXPECT_EQ(bar->position, 0) << total;
        EXPECT_EQ(bar->thumbPos, 0) << total;
    }
    log.watchMouse(bar);
    press(190);
    tick(4);
    release(190);
    EXPECT_EQ(bar->position, 0);
    EXPECT_EQ(log.joined(), "up bar 8,190 b1");  // no onMouseDown, the release still reports
}

TEST_F(ScrollBarTest, HeldArrowAndTrackRepeatWithGrowingSteps) {
    bar->setRange(1000, 100);
    press(195);  // the down arrow
    EXPECT_EQ(bar->position, 0);  // the first step waits for the timer
    std::vector<int> steps;
    int last = 0;
    for (int i = 0; i < 26; ++i) {
        tick(2);  // one 20 ms period
        steps.push_back(bar->position - last);
        last = bar->position;
    }
    release(195);
    EXPECT_EQ(steps, (std::vector<int>{2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}));
    EXPECT_EQ(log.lines.size(), 26u);  // one onChange per moving step
    tick(4);
    EXPECT_EQ(bar->position, last);  // released: the timer stopped

    // The track above the thumb pages back: 8, 8, 9, 9, 10 ...
    int start = bar->position;
    press(17);
    tick(10);
    release(17);
    EXPECT_EQ(start - bar->position, 8 + 8 + 9 + 9 + 10);
}

// Press and release before the first tick (a touchpad tap, or both taken
// in one pass of the message loop): one step, as the first tick makes.
TEST_F(ScrollBarTest, ATapOnAnArrowOrTheTrackStepsOnce) {
    bar->setRange(1000, 100);
    press(195);  // the down arrow
    release(195);
    EXPECT_EQ(bar->position, 2);
    press(195);
    release(195);
    EXPECT_EQ(bar->position, 4);
    tick(4);
    EXPECT_EQ(bar->position, 4);  // nothing repeats after the release
    press(100);  // the track below the thumb pages
    release(100);
    EXPECT_EQ(bar->position, 12);
    EXPECT_EQ(log.joined(), "change bar; change bar; change bar");
    // A held press that stepped on the timer adds nothing at its release.
    press(3);  // the up arrow
    tick(2);
    EXPECT_EQ(bar->position, 10);
    release(3);
    EXPECT_EQ(bar->position, 10);
}

TEST_F(ScrollBarTest, RepeatStopsAtTheBound) {
    bar->setRange(1000, 100);
    bar->setPosition(5);
    press(3);  // the up arrow
    tick(8);
    release(3);
    EXPECT_EQ(bar->position, 0);
    EXPECT_EQ(log.joined(), "change bar; change bar; change bar");  // 5 -> 3 -> 1 -> 0
}

TEST_F(ScrollBarTest, DraggedThumbStopsAtTheTrackEnds) {
    bar->setRange(1000, 100);
    press(20);  // on the thumb (16..33)
    EXPECT_TRUE(bar->dragging);
    moveTo(20 + 75);
    EXPECT_EQ(bar->thumbPos, 16 + 75);
    EXPECT_EQ(bar->position, 447);  // 75 / 151 x 900 = 447.0
    moveTo(400);  // far past the end
    EXPECT_EQ(bar->position, 900);
    EXPECT_EQ(bar->thumbPos, 167);
    moveTo(-300);
    EXPECT_EQ(bar->position, 0);
    EXPECT_EQ(bar->thumbPos, 16);
    release(-300);
    EXPECT_FALSE(bar->dragging);
    EXPECT_EQ(log.joined(), "change bar; change bar; change bar");
}

TEST_F(ScrollBarTest, AutoExtendGrowsTheRangeAndShrinksItBack) {
    bar->autoExtend = true;
    bar->setRange(1000, 100);
    EXPECT_EQ(bar->maximum, 900);
    bar->setPosition(1200);
    EXPECT_EQ(bar->maximum, 1200);
    EXPECT_EQ(bar->total, 16 + 1200);  // the visible amount is the bar's width
    EXPECT_EQ(bar->position, 1200);
    bar->setPosition(1000);
    EXPECT_EQ(bar->maximum, 1000);
    bar->setPosition(500);
    EXPECT_EQ(bar->maximum, 1000);  // inside the base range nothing shrinks further
    // A small content still gives 64 units to grow into.
    bar->setPosition(0);
    bar->setRange(120, 100);
    EXPECT_EQ(bar->total, 164);
    EXPECT_EQ(bar->maximum, 64);
}

TEST_F(ScrollBarTest, HorizontalBarPaintsArrowsAndThumb) {
    CScrollBar* h = new CScrollBar(w);
    h->vertical = false;
    h->setBounds(40, 20, 240, 16);
    w->addChild(h);
    h->setRange(300, 100);
    h->setPosition(100);
    bar->setRange(1000, 100);
    bar->setPosition(450);
    // The built-in look gives track and thumb the same grey; a look with
    // a lighter thumb shows which element paints where.
    CLookSettings saved = lookScrollBarHorzThumb;
    lookScrollBarHorzThumb.setFillColor(rgbColor(200, 200, 200));
    w->repaint();
    saveScreenshot(w, "scroll_bars");
    CBitmap* shot = captureWindow(w);
    static_cast<CLookSettings&>(lookScrollBarHorzThumb) = saved;
    EXPECT_EQ(pixelAt(*shot, 40 + h->thumbPos + h->thumbLength / 2, 28), rgbColor(200, 200, 200));
    EXPECT_EQ(pixelAt(*shot, 40 + 210, 28), rgbColor(64, 64, 64));
    EXPECT_EQ(pixelAt(*shot, 40 + h->thumbPos - 1, 28), rgbColor(64, 64, 64));
    // The arrows' glyphs, in the symbol colour, in the middle of each end.
    EXPECT_NE(pixelAt(*shot, 40 + 7, 28), rgbColor(64, 64, 64));
    EXPECT_NE(pixelAt(*shot, 40 + 240 - 8, 28), rgbColor(64, 64, 64));
    delete shot;
}
