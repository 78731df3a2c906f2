/*
 * Drives controls inside a real window and checks hit testing, layout, painting, mouse routing,
 * bubbling notifications, deletion and delegates. The fixture builds an application and a 300 by
 * 200 window for each test; the tests add controls through the support helpers, then call the
 * window directly or send it messages. Results are read back as control names, lines of the event
 * log, control fields or pixels of the offscreen bitmap. Points are mostly given in window
 * coordinates, so nested positions have to be added up, less any scroll offset.
 */
#include <gtest/gtest.h>

#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "gui_test_support.h"

namespace {

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = new CWindow(&app, nullptr, windowNoFrame, "controls", 60, 60, 300, 200);
        w->show(false);
    }
    void TearDown() override {
        // The window goes here, before the fixture's members are destroyed, because it was built
        // on app and its controls may hold delegates that point at log.
        delete w;
        restoreClock();
    }
    // Gives null where no child lies, even though the point is inside the client itself.
    CControl* hit(int x, int y) { return w->client->childAt(x, y); }
    std::string nameAt(int x, int y) {
        CControl* c = hit(x, y);
        return c ? c->name.text() : "none";
    }

    CApp app;
    CWindow* w = nullptr;
    CEventLog log;
};

}  // namespace

TEST_F(ControlTest, HitTestFirstTopLevelChildWinsLastInsideAContainer) {
    addControl(w, "a", 10, 10, 50, 50);
    addControl(w, "b", 30, 30, 50, 50);  // painted over a
    CPanel* p = addPanel(w, "panel", 100, 10, 100, 100);
    addControl(p, "p1", 0, 0, 60, 60);
    addControl(p, "p2", 20, 20, 60, 60);
    // The point lies in both a (10 to 59) and b (30 to 79). The child added first wins here, the
    // reverse of the painting order.
    EXPECT_EQ(nameAt(40, 40), "a");
    EXPECT_EQ(nameAt(70, 70), "b");
    EXPECT_EQ(nameAt(130, 40), "p2");  // panel coordinates 30,30: both overlap
    // Panel coordinates 10,5: inside p1, but before p2, which starts at 20,20.
    EXPECT_EQ(nameAt(110, 15), "p1");
    // Panel coordinates 90,90: past the end of p2 at 80, so the panel itself answers.
    EXPECT_EQ(nameAt(190, 100), "panel");
    EXPECT_EQ(nameAt(250, 150), "none");
    // Edges: right and bottom are exclusive.
    EXPECT_EQ(nameAt(10, 10), "a");
    // The panel covers x 100 to 199 and y 10 to 109, so this is its last pixel and x 200 is
    // already outside.
    EXPECT_EQ(nameAt(199, 109), "panel");
    EXPECT_EQ(nameAt(200, 50), "none");
}

TEST_F(ControlTest, DisabledOrHiddenContainerHidesItsSubtree) {
    CPanel* outer = addPanel(w, "outer", 0, 0, 200, 200);
    CPanel* inner = addPanel(outer, "inner", 10, 10, 100, 100);
    addControl(inner, "leaf", 10, 10, 20, 20);
    // The leaf starts at 10 + 10 = 20 and ends before 40 on both axes.
    EXPECT_EQ(nameAt(25, 25), "leaf");
    inner->enabled = false;
    EXPECT_EQ(nameAt(25, 25), "outer");  // nearest enabled ancestor
    inner->enabled = true;
    inner->visible = false;
    EXPECT_EQ(nameAt(25, 25), "outer");
}

TEST_F(ControlTest, ScrollOffsetShiftsTheChildren) {
    CPanel* p = addPanel(w, "p", 0, 0, 100, 100);
    addControl(p, "c", 50, 50, 10, 10);
    p->scrollX = 40;
    p->scrollY = 45;
    // Scrolling is subtracted from the child's position: 50 - 40 = 10 and 50 - 45 = 5, so c covers
    // x 10 to 19 and y 5 to 14.
    EXPECT_EQ(nameAt(12, 7), "c");
    EXPECT_EQ(w->controlOrigin(static_cast<CControl*>(p->children->getAt(0))).x, 10 + w->client->x);
}

TEST_F(ControlTest, LayoutRunsTopDownThroughNestedPanels) {
    CPanel* p = addPanel(w, "p", 0, 0, 10, 10);
    p->setAnchors(anchorStretch, 20, 20);
    CControl* c = addControl(p, "c", 0, 0, 30, 30);
    c->setAnchors(anchorRight | anchorBottom, 5, 5);
    // The panel must get its new size before its child is placed. It stretches to 300 - 20 = 280
    // by 200 - 20 = 180, and c then lands at 280 - 30 - 5 = 245 and 180 - 30 - 5 = 145. Placed
    // against the old width of 10, c would have come out at -25.
    w->resize();
    EXPECT_EQ(w->client->width, 300);
    EXPECT_EQ(p->width, 280);
    EXPECT_EQ(p->height, 180);
    EXPECT_EQ(c->x, 245);
    EXPECT_EQ(c->y, 145);
}

TEST_F(ControlTest, PaintsBackgroundsThenChildrenInListOrderAndSkipsHidden) {
    CPanel* p = addPanel(w, "p", 10, 10, 100, 80);
    p->background = colorBlue;
    CPanel* a = addPanel(p, "a", 10, 10, 40, 40);
    a->background = colorRed;
    CPanel* b = addPanel(p, "b", 30, 30, 40, 40);
    b->background = colorGreen;
    // Covers the whole of p and comes last in the list, so if it were painted every pixel checked
    // below would be white.
    CPanel* hidden = addPanel(p, "hidden", 0, 0, 100, 80);
    hidden->background = colorWhite;
    hidden->visible = false;
    w->repaint();
    ASSERT_TRUE(app.offscreen);
    const CBitmap& off = *app.offscreen;
    // In the window p starts at 10, a covers 20 to 59 and b covers 40 to 79. The points therefore
    // fall on p alone, a alone, a and b together, b alone, and p again past b.
    EXPECT_EQ(pixelAt(off, 12, 12), colorBlue);
    EXPECT_EQ(pixelAt(off, 25, 25), colorRed);
    EXPECT_EQ(pixelAt(off, 45, 45), colorGreen);  // the later child over the earlier
    EXPECT_EQ(pixelAt(off, 75, 75), colorGreen);
    EXPECT_EQ(pixelAt(off, 85, 85), colorBlue);
    // Positions in the window are recorded even for the hidden child.
    EXPECT_EQ(b->windowX, 40);
    EXPECT_EQ(b->windowY, 40);
    EXPECT_EQ(hidden->windowX, 10);
    // The screen shows what the offscreen bitmap holds.
    CBitmap* shot = captureWindow(w);
    EXPECT_EQ(pixelAt(*shot, 45, 45), colorGreen);
    EXPECT_EQ(pixelAt(*shot, 12, 12), colorBlue);
    // The captured bitmap belongs to the caller.
    delete shot;
}

TEST_F(ControlTest, PaintingSkipsControlsOutsideTheClipAndRestoresTheCanvas) {
    CControl* in = addControl(w, "in", 0, 0, 20, 20);
    CControl* out = addControl(w, "out", 200, 100, 20, 20);
    // The clip covers x 0 to 99, so a control starting at 100 shares no pixel with it and must not
    // be painted.
    CControl* edge = addControl(w, "edge", 100, 0, 20, 20);  // starts at the clip's right edge
    in->onPaint = new CPaintDelegate(&log, &CEventLog::paint);
    out->onPaint = new CPaintDelegate(&log, &CEventLog::paint);
    edge->onPaint = new CPaintDelegate(&log, &CEventLog::paint);
    CCanvas* c = nullptr;
    ASSERT_TRUE(app.beginPaint(w, &c, makeRect(0, 0, 100, 50), false));
    w->paintChildren(c, makeRect(0, 0, 100, 50), 0, 0);
    EXPECT_EQ(log.joined(), "paint in");
    // Painting a child works on the same canvas, so the origin and clip have to be back at their
    // former values when paintChildren returns.
    EXPECT_EQ(c->originX, 0);
    EXPECT_EQ(c->clip.right, 100);
    EXPECT_EQ(c->clip.bottom, 50);
}

TEST_F(ControlTest, ClipFlagSetsAndRestoresTheSystemClipRegion) {
    CControl* c = addControl(w, "c", 10, 10, 20, 20);
    c->clip = true;
    CRect seen = {0, 0, 0, 0};
    // Copies the canvas's paintRect at the moment the control is painted, since the value is gone
    // once the repaint has finished.
    struct Spy {
        CRect* seen;
        void paint(CControl*, CCanvas* canvas, CRect) { *seen = canvas->paintRect; }
    } spy{&seen};
    c->onPaint = new CPaintDelegate(&spy, &Spy::paint);
    w->repaint();
    EXPECT_EQ(seen.left, 10);
    EXPECT_EQ(seen.top, 10);
    EXPECT_EQ(seen.right, 30);
    EXPECT_EQ(seen.bottom, 30);
    // A right edge of 0 shows that the control's rectangle no longer restricts the canvas after
    // its paint.
    EXPECT_EQ(app.offscreen->canvas->paintRect.right, 0);
}

TEST_F(ControlTest, MouseGoesToThePressedControlInItsOwnCoordinates) {
    CPanel* p = addPanel(w, "p", 20, 20, 100, 100);
    CControl* c = addControl(p, "c", 10, 10, 30, 30);
    log.watchMouse(c);
    log.watchMouse(p);
    sendMouse(w, WM_MOUSEMOVE, 35, 35);
    sendMouse(w, WM_LBUTTONDOWN, 35, 35, MK_LBUTTON);
    sendMouse(w, WM_MOUSEMOVE, 150, 150, MK_LBUTTON);  // outside, still the pressed control
    sendMouse(w, WM_LBUTTONUP, 150, 150);
    // The control starts at 20 + 10 = 30 in the window, so 35 becomes 5 and 150 becomes 120. The
    // panel is watched too but logs nothing: events do not pass on to the parent. The release
    // still reports button 1.
    EXPECT_EQ(log.joined(), "move c 5,5 b0; down c 5,5 b1; move c 120,120 b1; up c 120,120 b1");
    EXPECT_EQ(w->pressed, nullptr);
}

TEST_F(ControlTest, DragStartsAfterMoreThanEightPixels) {
    CControl* c = addControl(w, "c", 0, 0, 200, 100);
    c->onDragStart = new CDelegate(&log, &CEventLog::dragStart);
    sendMouse(w, WM_LBUTTONDOWN, 50, 50, MK_LBUTTON);
    // Exactly 8 pixels on each axis is not enough. The diagonal is over 11 pixels, so the axes are
    // judged separately; the next move, 9 pixels across, starts the drag.
    sendMouse(w, WM_MOUSEMOVE, 58, 42, MK_LBUTTON);
    EXPECT_TRUE(log.lines.empty());
    sendMouse(w, WM_MOUSEMOVE, 59, 50, MK_LBUTTON);
    EXPECT_EQ(log.joined(), "dragstart c");
    sendMouse(w, WM_MOUSEMOVE, 60, 50, MK_LBUTTON);  // again until a drag runs
    EXPECT_EQ(log.lines.size(), 2u);
    // While a drag runs, further moves no longer call onDragStart.
    app.beginDrag(c);
    sendMouse(w, WM_MOUSEMOVE, 70, 50, MK_LBUTTON);
    EXPECT_EQ(log.lines.size(), 2u);
    app.endDrag();
    sendMouse(w, WM_LBUTTONUP, 70, 50);
    sendMouse(w, WM_MOUSEMOVE, 90, 50);  // no button held
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(ControlTest, NotifyAndMessageBubbleUpToTheWindow) {
    // Records both calls in one string, so the test also fixes their order: notify comes before
    // message.
    struct Listener : CWindow {
        using CWindow::CWindow;
        void notify(CControl* sender, int code) override { got += "notify " + std::string(sender->name.text()) + ";"; }
        void message(CStr text, CControl* sender) override { got += "message " + std::string(text.text()) + ";"; }
        std::string got;
    };
    Listener* lw = new Listener(&app, nullptr, windowNoFrame, "l", 0, 0, 200, 100);
    lw->show(false);
    CPanel* p = addPanel(lw, "p", 0, 0, 200, 100);
    CButton* b = new CButton(lw);
    b->name = "OK";
    b->setBounds(10, 10, 60, 24);
    p->addChild(b);
    // The button sits in a panel, so the calls have to climb past it to reach the window.
    clickAt(lw, 20, 20);
    EXPECT_EQ(lw->got, "notify OK;message OK;");
    // Released outside: nothing but onMouseUp.
    lw->got.clear();
    sendMouse(lw, WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    sendMouse(lw, WM_LBUTTONUP, 150, 80);
    EXPECT_EQ(lw->got, "");
    delete lw;
}

TEST_F(ControlTest, DeletedControlIsForgottenByWindowAndApplication) {
    CControl* c = addControl(w, "c", 0, 0, 50, 50);
    c->hoverAware = true;
    sendMouse(w, WM_MOUSEMOVE, 10, 10);
    sendMouse(w, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    w->setFocusedChild(c);
    app.startTimer(c, 40, true);
    app.keyHook = c;
    EXPECT_EQ(app.hovered, c);
    EXPECT_EQ(w->pressed, c);
    // Taking the control out of the list does not delete it. It has to leave the list first, or
    // the client would keep a pointer to freed memory.
    w->client->children->remove(c);
    delete c;
    EXPECT_EQ(app.hovered, nullptr);
    EXPECT_EQ(app.mouseControl, nullptr);
    EXPECT_EQ(w->pressed, nullptr);
    EXPECT_EQ(w->focused, nullptr);
    EXPECT_EQ(app.keyHook, nullptr);
    EXPECT_EQ(app.timers->count, 0);
    // The release for the earlier press arrives after the control is gone and must not be
    // delivered to it.
    sendMouse(w, WM_LBUTTONUP, 10, 10);
}

TEST_F(ControlTest, SetVisibleAloneDoesNotRepaint) {
    CPanel* p = addPanel(w, "p", 0, 0, 50, 50);
    p->background = colorRed;
    w->repaint();
    p->setVisible(false);
    // Forces any pending paint through at once. Had setVisible invalidated the window, the red
    // would be gone before the next check.
    UpdateWindow(w->hwnd);
    EXPECT_EQ(pixelAt(*app.offscreen, 10, 10), colorRed);
    w->repaint();
    EXPECT_NE(pixelAt(*app.offscreen, 10, 10), colorRed);
}

TEST_F(ControlTest, DelegatesCallMembersOfBaseClassesAndPlainFunctions) {
    struct Base {
        int seen = 0;
        void change(CControl*) { ++seen; }
    };
    struct Second {
        int pad = 7;
    };
    // Second comes first, so the Base part does not start at the address of d. A delegate that
    // kept the unadjusted address would count up pad instead of seen, which is why pad is checked
    // as well.
    struct Derived : Second, Base {};
    Derived d;
    CControl* c = addControl(w, "c", 0, 0, 10, 10);
    c->onChange = new CDelegate(&d, &Base::change);  // adjusts to the Base part
    c->onChange->fire(c);
    EXPECT_EQ(d.seen, 1);
    EXPECT_EQ(d.pad, 7);
    int calls = 0;
    // The unary plus turns the lambda, which captures nothing, into a plain function pointer. Its
    // first parameter receives the pointer given to the delegate, here the call counter.
    CDelegateOf<int(int, int)> add(&calls, +[](int* n, int a, int b) {
        ++*n;
        return a + b;
    });
    EXPECT_EQ(add.fire(2, 3), 5);
    EXPECT_EQ(calls, 1);
}

namespace {

// Counts its paint calls and draws nothing.
struct CCountedPaint : CControl {
    using CControl::CControl;
    void paint(CCanvas*, CRect) override { ++paints; }
    int paints = 0;
};

}  // namespace

// A refresh that polls a control nothing draws (its panel hidden or of no
// height) costs no paint of the window, of that spot or of what lies there.
TEST_F(ControlTest, RepaintOfAControlNothingDrawsPaintsNothing) {
    CCountedPaint* under = new CCountedPaint(w);
    under->setBounds(0, 0, 100, 100);
    w->client->addChild(under);
    CPanel* hidden = addPanel(w, "hidden", 0, 0, 100, 100);
    hidden->visible = false;
    CCountedPaint* inHidden = new CCountedPaint(w);
    inHidden->setBounds(0, 0, 100, 100);
    hidden->addChild(inHidden);
    // Left visible, but with a height of 0 it leaves no room for its child, although the child has
    // a size of its own.
    CPanel* flat = addPanel(w, "flat", 0, 0, 100, 0);
    CCountedPaint* inFlat = new CCountedPaint(w);
    inFlat->setBounds(0, 0, 50, 50);
    flat->addChild(inFlat);
    w->repaint();
    // Lets the first full paint finish, so that later counts come from the single repaints alone.
    pumpPending();
    EXPECT_FALSE(inHidden->shownInWindow());
    EXPECT_FALSE(inFlat->shownInWindow());
    EXPECT_TRUE(under->shownInWindow());
    under->paints = 0;
    inHidden->repaint();
    inFlat->repaint();
    pumpPending();
    EXPECT_EQ(under->paints, 0);
    // These counters were never reset, so the full repaint must have passed both controls over as
    // well.
    EXPECT_EQ(inHidden->paints + inFlat->paints, 0);
    // The counter-check: a control that is shown does get painted by the same steps, so the zeros
    // above are not due to paints that never arrive.
    under->repaint();
    pumpPending();
    EXPECT_EQ(under->paints, 1);
}
