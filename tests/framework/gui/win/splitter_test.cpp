/*
 * Drags splitters and size grips with simulated mouse messages and checks the sizes that result,
 * then looks at how splitter and toolbar paint. A drag is a press, one or more moves and a
 * release, all sent to the window that holds the control. The new size follows from the size at
 * the press and the distance from the press point. The fixture gives each test its own 400 x 300
 * window, and its helpers build a width splitter with its target and run a drag on it.
 */
#include <gtest/gtest.h>

#include "framework/gui/canvas.h"
#include "framework/gui/cursors.h"
#include "framework/gui/dock_window.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/size_grip.h"
#include "framework/gui/splitter.h"
#include "framework/gui/toolbar.h"
#include "gui_test_support.h"

namespace {

class SplitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = new CWindow(&app, nullptr, windowNoFrame | windowResizable, "split", 50, 50, 400, 300);
        w->show(true);
    }
    void TearDown() override {
        // Goes first, while app and log are still alive for the controls that refer to them.
        delete w;
        holdKeys({});
    }
    // A target on the left (width 160) and a 4-pixel splitter right of it.
    CSplitter* widthSplitter(int collapseBelow, int minimum, int maximum = -1) {
        target = addControl(w, "target", 0, 0, 160, 300);
        CSplitter* s = new CSplitter(w);
        s->name = "splitter";
        s->setBounds(160, 0, 4, 300);
        s->target = target;
        // A value of -1 turns the limit off, for the collapse as well as for the minimum and
        // maximum.
        s->collapseBelow = collapseBelow;
        s->minimum = minimum;
        s->maximum = maximum;
        s->onChange = new CDelegate(&log, &CEventLog::change);
        w->addChild(s);
        return s;
    }
    // Presses at x = 161 and moves to each x in turn; the widths seen.
    std::vector<int> dragTo(std::initializer_list<int> xs) {
        std::vector<int> seen;
        // One pixel inside the splitter, so the width asked for is 160 + (x - 161), that is x - 1.
        sendMouse(w, WM_LBUTTONDOWN, 161, 20, MK_LBUTTON);
        for (int x : xs) {
            sendMouse(w, WM_MOUSEMOVE, x, 20, MK_LBUTTON);
            seen.push_back(target->width);
        }
        // The widths are already recorded, so it does not matter that the release is at another x
        // than the last move.
        sendMouse(w, WM_LBUTTONUP, 100, 20);
        return seen;
    }
    CApp app;
    CWindow* w = nullptr;
    CControl* target = nullptr;
    CEventLog log;
};

}  // namespace

TEST_F(SplitterTest, DragCollapsesBelowFortyUnlessAMinimumHoldsAndStopsAtAMaximum) {
    // Without limits the widths would be 200, 60, 40, 39, 24 and 299. Collapsing below 40 turns 39
    // and 24 into 0 but leaves 40 alone; a minimum of 80 holds the target open instead, and a
    // maximum of 150 cuts both 200 and 299.
    struct Case {
        int collapseBelow, minimum, maximum;
        std::vector<int> widths;  // after moving to x = 201, 61, 41, 40, 25, 300
    } cases[] = {
        {40, -1, -1, {200, 60, 40, 0, 0, 299}},
        {40, 80, -1, {200, 80, 80, 80, 80, 299}},
        {-1, -1, -1, {200, 60, 40, 39, 24, 299}},
        {-1, 80, -1, {200, 80, 80, 80, 80, 299}},
        {40, -1, 150, {150, 60, 40, 0, 0, 150}},
        {40, 80, 150, {150, 80, 80, 80, 80, 150}},
    };
    for (const Case& c : cases) {
        widthSplitter(c.collapseBelow, c.minimum, c.maximum);
        // The last move goes far right again: a target collapsed on the way opens within the same
        // drag, because the width is counted from the press.
        EXPECT_EQ(dragTo({201, 61, 41, 40, 25, 300}), c.widths) << c.collapseBelow << " " << c.minimum << " " << c.maximum;
        // Removes target and splitter, so the next case starts at width 160 again. The target
        // pointer is stale until widthSplitter sets it.
        w->deleteChildren();
    }
}

TEST_F(SplitterTest, ChangesFireOnlyWhenTheSizeChangesAndOnlyWhilePressed) {
    CSplitter* s = widthSplitter(40, -1);
    // Hovering without a press does nothing.
    sendMouse(w, WM_MOUSEMOVE, 150, 20);
    EXPECT_EQ(target->width, 160);
    sendMouse(w, WM_LBUTTONDOWN, 161, 20, MK_LBUTTON);
    // The size is noted at the press, and later moves are measured from it.
    EXPECT_EQ(s->startSize, 160);
    sendMouse(w, WM_MOUSEMOVE, 171, 20, MK_LBUTTON);
    sendMouse(w, WM_MOUSEMOVE, 171, 25, MK_LBUTTON);  // same width
    sendMouse(w, WM_MOUSEMOVE, 20, 25, MK_LBUTTON);   // collapses
    sendMouse(w, WM_MOUSEMOVE, 10, 25, MK_LBUTTON);   // still 0
    sendMouse(w, WM_LBUTTONUP, 10, 25);
    // Four moves, two events: 160 to 170, then 170 to 0. The move that only changes y and the one
    // that stays collapsed report nothing.
    EXPECT_EQ(log.joined(), "change splitter; change splitter");
    EXPECT_EQ(target->width, 0);
    // After the release moves are ignored.
    sendMouse(w, WM_MOUSEMOVE, 200, 25);
    EXPECT_EQ(target->width, 0);
}

TEST_F(SplitterTest, HeightSplitterGrowsTheTargetAboveOrBelow) {
    CControl* below = addControl(w, "below", 0, 100, 400, 200);
    CSplitter* s = new CSplitter(w);
    s->setBounds(0, 96, 400, 4);
    // Switches the splitter from widths to heights.
    s->horizontal = false;
    s->target = below;
    w->addChild(s);
    // Target below: dragging up by 30 grows it.
    sendMouse(w, WM_LBUTTONDOWN, 50, 97, MK_LBUTTON);
    sendMouse(w, WM_MOUSEMOVE, 50, 67, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, 50, 67);
    // The pointer went from 97 up to 67, so 200 + 30.
    EXPECT_EQ(below->height, 230);
    // Target above: dragging down by 30 grows it.
    s->targetAbove = true;
    // The splitter still lies at y 96 to 99, so the same press point hits it. The direction is now
    // reversed, and 30 pixels down add to the 230 from the first drag.
    sendMouse(w, WM_LBUTTONDOWN, 50, 97, MK_LBUTTON);
    sendMouse(w, WM_MOUSEMOVE, 50, 127, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, 50, 127);
    EXPECT_EQ(below->height, 260);
}

TEST_F(SplitterTest, HoveredSplitterShowsItsLine) {
    CSplitter* s = widthSplitter(40, -1);
    s->setBounds(160, 0, 6, 300);
    w->repaint();  // a control repaints where it was last painted
    // Puts the pointer on the target, so the first capture shows the splitter without its line:
    // two neighbouring columns look the same.
    sendMouse(w, WM_MOUSEMOVE, 20, 20);
    CBitmap* shot = captureWindow(w);
    EXPECT_EQ(pixelAt(*shot, 162, 50), pixelAt(*shot, 161, 50));
    delete shot;
    sendMouse(w, WM_MOUSEMOVE, 163, 20);
    // Without the hover the pixel checks below would say nothing about the line.
    ASSERT_EQ(app.hovered, s);
    shot = captureWindow(w);
    // The line is a single column near the middle of the 6-pixel splitter; the column beside it
    // must stay clear.
    EXPECT_EQ(pixelAt(*shot, 162, 50), colorBlack);
    EXPECT_NE(pixelAt(*shot, 161, 50), colorBlack);
    delete shot;
}

TEST_F(SplitterTest, SizeGripResizesItsWindowButNotAMaximisedOne) {
    CSizeGrip* grip = new CSizeGrip(w);
    grip->setBounds(0, 0, 16, 16);
    grip->setAnchors(anchorRight | anchorBottom, 0, 0);
    w->addChild(grip);
    // The anchors take effect in the layout: with no distance to the right edge the grip moves to
    // 400 - 16 = 384.
    w->resize();
    EXPECT_EQ(grip->x, 384);
    sendMouse(w, WM_MOUSEMOVE, 390, 290);
    // Hovering is enough for the cursor; no button is down yet.
    EXPECT_EQ(GetCursor(), reinterpret_cast<HCURSOR>(cursorHandle(10)));
    sendMouse(w, WM_LBUTTONDOWN, 390, 290, MK_LBUTTON);
    // The target is set only while a drag runs, and is null again after the release.
    EXPECT_EQ(grip->target, w);
    sendMouse(w, WM_MOUSEMOVE, 440, 320, MK_LBUTTON);
    sendMouse(w, WM_MOUSEMOVE, 420, 310, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, 420, 310);
    EXPECT_EQ(grip->target, nullptr);
    // Only the way from (390, 290) to (420, 310) counts: 400 + 30 and 300 + 20. The detour to
    // (440, 320) leaves no trace.
    EXPECT_EQ(w->getSize().x, 430);
    EXPECT_EQ(w->getSize().y, 320);
    EXPECT_EQ(w->getPosition(false).x, 50);
    EXPECT_EQ(grip->x, 414);  // laid out again

    w->maximize();
    // The maximised size depends on the screen, so it is read here and compared later instead of
    // being written as a number.
    CPoint size = w->getSize();
    sendMouse(w, WM_LBUTTONDOWN, grip->x + 5, grip->y + 5, MK_LBUTTON);
    // The press is refused, so the move below has nothing to resize.
    EXPECT_EQ(grip->target, nullptr);
    sendMouse(w, WM_MOUSEMOVE, grip->x - 50, grip->y - 50, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, grip->x - 50, grip->y - 50);
    EXPECT_EQ(w->getSize().x, size.x);
    EXPECT_EQ(w->getSize().y, size.y);
}

TEST_F(SplitterTest, ToolbarPaintsItsElementUnderItsChildren) {
    CToolbar* bar = new CToolbar(w);
    // The default from the constructor, read before setBounds sets a height.
    EXPECT_EQ(bar->height, 22);
    bar->setBounds(0, 0, 400, 22);
    w->addChild(bar);
    CPanel* child = addPanel(bar, "child", 100, 2, 20, 18);
    child->background = colorRed;
    w->repaint();
    CBitmap* shot = captureWindow(w);
    // x = 50 is clear of the child, which covers 100 to 119.
    EXPECT_EQ(pixelAt(*shot, 50, 10), lookToolBar.fillColor);
    EXPECT_EQ(pixelAt(*shot, 110, 10), colorRed);
    delete shot;
    // A paint handler replaces the element and runs once more before the children.
    bar->onPaint = new CPaintDelegate(&log, &CEventLog::paint);
    bar->name = "bar";
    w->repaint();
    EXPECT_EQ(log.joined(), "paint bar; paint bar");
}

TEST_F(SplitterTest, SizeGripOfAMaximisedDockedWindowResizesTheFramesHolder) {
    // The windows are nested: w holds the frame, and the frame holds the docked window with the
    // grip.
    CDockWindow* frame = new CDockWindow(w, 0, 0, 400, 300);
    CWindow* docked = new CWindow(&app, frame, windowChild | windowNoFrame | windowResizable, "docked", 0, 0, 100, 80);
    docked->show(false);
    docked->maximize();
    CSizeGrip* grip = new CSizeGrip(docked);
    grip->setBounds(0, 0, 16, 16);
    grip->setAnchors(anchorRight | anchorBottom, 0, 0);
    docked->addChild(grip);
    docked->resize();
    docked->repaint();
    sendMouse(docked, WM_LBUTTONDOWN, grip->x + 8, grip->y + 8, MK_LBUTTON);
    // The docked window fills its frame and cannot grow by itself, so the drag goes to the window
    // around the frame.
    EXPECT_EQ(grip->target, w);
    // 30 right and 20 down from the press point, which gives w 430 x 320.
    sendMouse(docked, WM_MOUSEMOVE, grip->x + 38, grip->y + 28, MK_LBUTTON);
    sendMouse(docked, WM_LBUTTONUP, grip->x + 38, grip->y + 28);
    EXPECT_EQ(w->getSize().x, 430);
    EXPECT_EQ(w->getSize().y, 320);
    // Inner window first, then the frame, and w last in TearDown, so no parent is deleted before
    // its child.
    delete docked;
    delete frame;
}
