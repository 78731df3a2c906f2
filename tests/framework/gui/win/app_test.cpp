#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "framework/gui/dock_window.h"
#include "framework/gui/hint_window.h"
#include "framework/gui/key_codes.h"
#include "gui_test_support.h"

namespace {

class TimedControl : public CControl {
public:
    using CControl::CControl;
    void timer() override { fired.push_back(*tick); }
    std::vector<int> fired;
    int* tick = nullptr;
};

class HoverControl : public CControl {
public:
    HoverControl(CWindow* w, const char* n, std::string* log) : CControl(w), log(log) {
        name = n;
        hoverAware = true;
    }
    void mouseEnterLeave(bool entered, int x, int y) override {
        *log += std::string(entered ? "enter " : "leave ") + name.text() + ";";
    }
    std::string* log;
};

class AppTest : public GuiTest {
protected:
    CWindow* make(int32_t flags, int x, int y, int w = 300, int h = 200, CWindow* owner = nullptr) {
        return keep(new CWindow(&app, owner, flags, "W", x, y, w, h));
    }
};

}  // namespace

TEST_F(AppTest, SoftwareTimersCountTenMillisecondTicks) {
    CWindow* w = make(windowNoFrame, 0, 0);
    int tick = 0;
    TimedControl* every40 = new TimedControl(w);
    TimedControl* once = new TimedControl(w);
    TimedControl* zero = new TimedControl(w);
    TimedControl* restarted = new TimedControl(w);
    for (TimedControl* t : {every40, once, zero, restarted}) {
        t->tick = &tick;
        w->addChild(t);
    }
    app.startTimer(every40, 40, true);
    app.startTimer(once, 40, false);
    app.startTimer(zero, 0, true);
    app.startTimer(restarted, 40, true);
    for (tick = 1; tick <= 12; ++tick) {
        if (tick == 3) app.startTimer(restarted, 40, true);  // counts from the full period again
        app.tickTimers();
    }
    EXPECT_EQ(every40->fired, (std::vector<int>{4, 8, 12}));
    EXPECT_EQ(once->fired, (std::vector<int>{4}));
    EXPECT_EQ(zero->fired.size(), 12u);
    EXPECT_EQ(restarted->fired, (std::vector<int>{6, 10}));
    EXPECT_EQ(app.timers->count, 3);
    EXPECT_EQ(app.timers->indexOf(once), -1);
    app.stopTimer(every40);
    app.stopTimer(every40);
    EXPECT_EQ(app.timers->count, 2);
}

namespace {

// Work done on every tick (painting, the program's idle), 8 ms of it. It
// waits rather than spins: what counts for the pacing is the time, and a
// thread that spins 80% of the time is held back far longer than 8 ms on a
// machine that other builds load.
class BusyEveryTick : public CControl {
public:
    using CControl::CControl;
    void timer() override { Sleep(8); }
};

}  // namespace

TEST_F(AppTest, TimersKeepToRealTimeWhenTicksTakeTime) {
    // A pass of the loop that takes time (here the busy timer; on Windows
    // also the sleep's own grain) must not stretch the timers: 25 ticks of
    // 10 ms, the sub-menu delay, stay 250 ms. A loop that sleeps a full step
    // after every pass takes 25 x (10 + 8) = 450 ms or more, 200 ms more
    // than the same loop without the work; the bounds leave room for the
    // 8 ms sleeps running late beside compiles. A loaded machine makes both late
    // alike, so each try times the loop with and without the work, and one
    // try that is inside the bounds, or no slower with the work, shows it.
    auto timeDelay = [&](bool work) -> DWORD {
        CWindow* main = make(windowNoFrame, 0, 0, 100, 100);
        CControl* ticker = work ? new BusyEveryTick(main) : new CControl(main);
        main->addChild(ticker);
        app.startTimer(ticker, 10, true);
        DWORD start = 0, end = 0;
        CTimedAction delay(&app, 250, [&] {
            end = timeGetTime();
            main->close();
        });
        start = timeGetTime();
        app.run(main);
        app.stopTimer(ticker);
        EXPECT_TRUE(delay.fired);
        return end - start;
    };
    std::string tries;
    bool paced = false;
    for (int attempt = 0; attempt < 8 && !paced; ++attempt) {
        const DWORD idle = timeDelay(false);
        const DWORD busy = timeDelay(true);
        // Never early by more than the lag a loop may take over from the
        // one before (it catches up up to 50 ms of ticks at its start).
        EXPECT_GE(idle, 190u);
        EXPECT_GE(busy, 190u);
        paced = busy < 420u || static_cast<int>(busy) - static_cast<int>(idle) < 170;
        tries += std::to_string(busy) + " ms (" + std::to_string(idle) + " ms without the work) ";
    }
    EXPECT_TRUE(paced) << "the work stretched every try: " << tries;
}

TEST_F(AppTest, OffscreenBitmapTakesTheScreensSizeAndOnlyGrows) {
    // The first paint makes it as large as the screen (or the window, when
    // that is larger); only a paint beyond it makes a larger one.
    const int sw = screenWidth(), sh = screenHeight();
    CWindow* wide = make(windowNoFrame, 0, 0, 1000, 300);
    CWindow* tall = make(windowNoFrame, 0, 0, 800, 600);
    wide->show(false);
    wide->repaint();
    ASSERT_TRUE(app.offscreen);
    EXPECT_EQ(app.offscreen->width, std::max(sw, 1000));
    EXPECT_EQ(app.offscreen->height, std::max(sh, 300));
    CBitmap* before = app.offscreen;
    tall->show(false);
    tall->repaint();
    wide->repaint();
    EXPECT_EQ(app.offscreen, before);
    CCanvas* c = nullptr;
    EXPECT_FALSE(app.beginPaint(wide, &c, makeRect(5, 5, 5, 50), false));
    ASSERT_TRUE(app.beginPaint(wide, &c, makeRect(0, 0, 1000, 300), false));
    EXPECT_TRUE(c->fullRepaint);
    ASSERT_TRUE(app.beginPaint(wide, &c, makeRect(0, 0, 10, 10), false));
    EXPECT_FALSE(c->fullRepaint);
    ASSERT_TRUE(app.beginPaint(wide, &c, makeRect(0, 0, sw + 40, 10), false));
    EXPECT_EQ(app.offscreen->width, sw + 40);
    EXPECT_EQ(app.offscreen->height, std::max(sh, 300));
}

TEST_F(AppTest, PopupStackClosesDownToTheKeptWindow) {
    CWindow* a = make(windowNoActivate, 0, 0, 50, 50);
    CWindow* b = make(windowNoActivate, 60, 0, 50, 50);
    CWindow* c = make(windowNoActivate, 120, 0, 50, 50);
    for (CWindow* p : {a, b, c}) {
        app.popups->add(p);
        p->show(false);
    }
    app.currentPopup = c;
    app.closePopups(a);
    EXPECT_TRUE(a->visible);
    EXPECT_FALSE(b->visible);
    EXPECT_FALSE(c->visible);
    EXPECT_EQ(app.currentPopup, a);
    EXPECT_EQ(app.popups->count, 1);
    // Deactivating the application closes the rest.
    SendMessageA(a->hwnd, WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(app.active);
    EXPECT_FALSE(a->visible);
    EXPECT_EQ(app.currentPopup, nullptr);
}

TEST_F(AppTest, PopupLoopRoutesKeysToTheLastPopupAndClosesOnAPressOutside) {
    CWindow* main = make(windowNoFrame, 0, 0, 400, 300);
    main->show(true);
    main->client->name = "client";
    main->client->onMouseDown = new CMouseDelegate(&log, &CEventLog::mouseDown);
    CWindow* menu = make(windowNoActivate | windowNoFrame, 20, 20, 100, 100);
    CWindow* sub = make(windowNoActivate | windowNoFrame, 130, 20, 100, 100);
    struct Script {
        CWindow* main;
        CWindow* sub;
        std::string got;
        bool menuKey(CControl*, int* key, int) {
            got += "menu " + std::to_string(*key) + ";";
            sub->showPopup();  // a sub-popup joins the stack and returns at once
            PostMessageA(main->hwnd, WM_KEYDOWN, 'B', 0);
            return true;
        }
        bool subKey(CControl*, int* key, int) {
            got += "sub " + std::to_string(*key) + ";";
            PostMessageA(main->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 250));
            return true;
        }
    } script{main, sub, ""};
    menu->onKeyDown = new CKeyDelegate(&script, &Script::menuKey);
    sub->onKeyDown = new CKeyDelegate(&script, &Script::subKey);
    holdKeys({});
    PostMessageA(main->hwnd, WM_KEYDOWN, 'A', 0);
    CLoopWatchdog guard(&app);
    menu->showPopup();
    EXPECT_FALSE(guard.fired);
    EXPECT_EQ(script.got, "menu 97;sub 98;");
    EXPECT_FALSE(menu->visible);
    EXPECT_FALSE(sub->visible);
    EXPECT_EQ(app.popups->count, 0);
    EXPECT_EQ(app.currentPopup, nullptr);
    pumpPending();
    EXPECT_EQ(log.joined(), "");  // the closing press reached nobody
}

TEST_F(AppTest, PressOutsideAPopupWithoutItsLoopIsPostedAgain) {
    CWindow* main = make(windowNoFrame, 0, 0, 400, 300);
    main->show(true);
    main->client->name = "client";
    main->client->onMouseDown = new CMouseDelegate(&log, &CEventLog::mouseDown);
    CWindow* popup = make(windowNoActivate | windowNoFrame, 20, 20, 100, 100);
    app.popups->add(popup);
    app.currentPopup = popup;
    popup->show(false);
    sendMouse(main, WM_LBUTTONDOWN, 300, 250, MK_LBUTTON);
    EXPECT_FALSE(popup->visible);
    EXPECT_EQ(log.joined(), "");
    pumpPending();
    EXPECT_EQ(log.joined(), "down client 300,250 b1");
    sendMouse(main, WM_LBUTTONUP, 300, 250);
}

TEST_F(AppTest, ModalLoopBlocksOtherWindowsAndTakesEveryKey) {
    CWindow* other = make(windowNoFrame, 0, 0, 200, 200);
    other->show(true);
    other->client->onMouseDown = new CMouseDelegate(&log, &CEventLog::mouseDown);
    CWindow* dialog = make(windowNoFrame | windowEscapeCloses, 250, 0, 200, 150);
    dialog->onKeyDown = new CKeyDelegate(&log, &CEventLog::key);
    holdKeys({});
    // The input is queued before the loop starts, as a user would type it.
    PostMessageA(other->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    PostMessageA(other->hwnd, WM_KEYDOWN, 'K', 0);
    PostMessageA(other->hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    CLoopWatchdog guard(&app);
    dialog->showModal();
    EXPECT_FALSE(guard.fired);
    EXPECT_FALSE(dialog->visible);
    // The dialog's own handler sees Escape before it closes the dialog.
    EXPECT_EQ(log.joined(), "key W 107 m0; key W -11 m0");
}

TEST_F(AppTest, CtrlTabCyclesTopLevelWindows) {
    CWindow* a = make(windowNoFrame, 0, 0, 100, 100);
    CWindow* b = make(windowNoFrame, 110, 0, 100, 100);
    CWindow* c = make(windowNoFrame, 220, 0, 100, 100);
    CWindow* tool = make(windowNoFrame | windowNoActivate, 330, 0, 100, 100);
    for (CWindow* w : {a, b, c, tool}) w->show(true);
    EXPECT_EQ(app.topWindows->count, 3);  // never-activated windows are not listed
    c->focus(true);
    ASSERT_TRUE(c->hasFocus());
    holdKeys({VK_CONTROL});
    sendKeyDown(c, VK_TAB);
    EXPECT_TRUE(a->hasFocus());
    sendKeyDown(a, VK_TAB);
    EXPECT_TRUE(b->hasFocus());
    // A docked window stands for its frame's top-level owner.
    CDockWindow* frame = new CDockWindow(b, 0, 0, 100, 100);
    windows.push_back(frame);
    CWindow* docked = make(windowChild, 0, 0, 50, 50, frame);
    EXPECT_EQ(getDockWindow(docked), frame);
    app.nextWindow(docked, modCtrl);
    EXPECT_TRUE(c->hasFocus());
}

TEST_F(AppTest, HoverFollowsTheMouseAcrossControls) {
    CWindow* w = make(windowNoFrame, 0, 0, 300, 100);
    w->show(false);
    app.mainWindow = w;
    std::string events;
    HoverControl* a = new HoverControl(w, "a", &events);
    a->setBounds(0, 0, 100, 100);
    w->addChild(a);
    HoverControl* b = new HoverControl(w, "b", &events);
    b->setBounds(100, 0, 100, 100);
    w->addChild(b);
    CControl* plain = addControl(w, "plain", 200, 0, 100, 100);
    CEventLog hovers;
    app.onHover = new CDelegate(&hovers, &CEventLog::change);
    sendMouse(w, WM_MOUSEMOVE, 10, 10);
    sendMouse(w, WM_MOUSEMOVE, 20, 10);  // same control: nothing new
    sendMouse(w, WM_MOUSEMOVE, 110, 10);
    sendMouse(w, WM_MOUSEMOVE, 210, 10);
    EXPECT_EQ(events, "enter a;leave a;enter b;leave b;");
    EXPECT_EQ(app.hovered, nullptr);
    EXPECT_EQ(app.mouseControl, plain);
    EXPECT_EQ(hovers.joined(), "change a; change b; change plain");
}

TEST_F(AppTest, DragAcrossWindowsReachesTheDropTarget) {
    CWindow* from = make(windowNoFrame, 100, 100, 300, 200);
    CWindow* to = make(windowNoFrame, 450, 100, 300, 200);
    from->show(true);
    to->show(false);
    app.mainWindow = from;
    CControl* source = addControl(from, "source", 0, 0, 300, 200);
    CPanel* t1 = addPanel(to, "t1", 0, 0, 100, 200);
    CPanel* t2 = addPanel(to, "t2", 150, 0, 100, 200);
    addControl(t2, "inner", 10, 10, 50, 50);  // no handler: t2 takes it
    struct Starter {
        CApp* app;
        CBase clip;
        void start(CControl* c) {
            app->beginDrag(c);
            CDropItem* item = new CDropItem;
            item->name = "Bass clip";
            item->kind = 3;
            item->object = &clip;
            app->dragItems()->add(item);
        }
    } starter{&app, CBase()};
    starter.clip.kind = 2;
    starter.clip.type = 5;
    source->onDragStart = new CDelegate(&starter, &Starter::start);
    for (CPanel* t : {t1, t2}) {
        t->onDragOver = new CMouseDelegate(&log, &CEventLog::dragOver);
        t->onDrop = new CMouseDelegate(&log, &CEventLog::drop);
    }
    sendMouse(from, WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
    sendMouse(from, WM_MOUSEMOVE, 120, 100, MK_LBUTTON);
    ASSERT_EQ(inputState.dragSource, source);
    EXPECT_TRUE(app.isDragging(&starter.clip));
    EXPECT_TRUE(app.isDraggingKind(3));
    EXPECT_FALSE(app.isDraggingKind(0));
    EXPECT_TRUE(app.isDraggingType(2, 5));
    EXPECT_TRUE(app.isDraggingType(2, 0));
    EXPECT_FALSE(app.isDraggingType(2, 6));
    ASSERT_TRUE(app.dragWindow);
    EXPECT_TRUE(app.dragWindow->visible);
    EXPECT_EQ(std::string(app.dragWindow->text.text()), "Bass clip");
    EXPECT_EQ(app.dragWindow->getPosition(false).x, 100 + 120 + 8);
    EXPECT_EQ(app.dragWindow->getPosition(false).y, 100 + 100 + 20);
    sendMouse(from, WM_MOUSEMOVE, 400, 50, MK_LBUTTON);  // over t1 at 50,50
    sendMouse(from, WM_MOUSEMOVE, 530, 60, MK_LBUTTON);  // over t2's label
    EXPECT_EQ(log.joined(), "over t1 50,50 b1; over t1 180,60 b1; over t2 30,60 b1");
    log.clear();
    sendMouse(from, WM_LBUTTONUP, 530, 60);
    EXPECT_EQ(log.joined(), "drop t2 30,60 b1");
    EXPECT_TRUE(to->hasFocus());
    EXPECT_EQ(inputState.dragSource, nullptr);
    EXPECT_EQ(app.dragItems(), nullptr);
    EXPECT_FALSE(app.isDraggingType(2, 5));
    EXPECT_FALSE(app.dragWindow->visible);
}

// An item whose object may be freed meanwhile (the song's items say so
// once an undo step holding it was dropped) ends the drag where it is:
// at the next move, or at the release itself, and nothing is dropped.
TEST_F(AppTest, ADragWhoseObjectIsGoneEndsWithoutADrop) {
    struct GoneItem : CDropItem {
        bool* gone;
        explicit GoneItem(bool* g) : gone(g) {}
        bool objectGone() const override { return *gone; }
    };
    for (const bool moveFirst : {true, false}) {
        SCOPED_TRACE(moveFirst ? "a move, then the release" : "the release at once");
        CWindow* w = make(windowNoFrame, 100, 100, 400, 200);
        w->show(true);
        app.mainWindow = w;
        CControl* source = addControl(w, "source", 0, 0, 100, 200);
        CPanel* target = addPanel(w, "target", 200, 0, 200, 200);
        target->onDragOver = new CMouseDelegate(&log, &CEventLog::dragOver);
        target->onDrop = new CMouseDelegate(&log, &CEventLog::drop);
        struct Starter {
            CApp* app;
            bool gone = false;
            CBase object;
            void start(CControl* c) {
                app->beginDrag(c);
                CDropItem* item = new GoneItem(&gone);
                item->name = "Insert";
                item->kind = 18;
                item->object = &object;
                app->dragItems()->add(item);
            }
        } starter{&app};
        source->onDragStart = new CDelegate(&starter, &Starter::start);
        sendMouse(w, WM_LBUTTONDOWN, 50, 50, MK_LBUTTON);
        sendMouse(w, WM_MOUSEMOVE, 70, 50, MK_LBUTTON);
        sendMouse(w, WM_MOUSEMOVE, 250, 50, MK_LBUTTON);
        ASSERT_EQ(inputState.dragSource, source);
        EXPECT_TRUE(app.isDragging(&starter.object));
        EXPECT_EQ(log.joined(), "over target 50,50 b1");
        log.clear();
        starter.gone = true;
        EXPECT_EQ(app.dragItems(), nullptr);
        EXPECT_FALSE(app.isDragging(&starter.object));
        EXPECT_FALSE(app.isDraggingType(0, 0));
        if (moveFirst) {
            sendMouse(w, WM_MOUSEMOVE, 260, 60, MK_LBUTTON);
            EXPECT_EQ(inputState.dragSource, nullptr);
            ASSERT_TRUE(app.dragWindow);
            EXPECT_FALSE(app.dragWindow->visible);
        }
        sendMouse(w, WM_LBUTTONUP, 260, 60);
        EXPECT_EQ(log.joined(), "");
        EXPECT_EQ(inputState.dragSource, nullptr);
        EXPECT_EQ(inputState.dragList, nullptr);
        log.clear();
        w->show(false);
    }
}

TEST_F(AppTest, MainLoopRunsTimersUntilTheMainWindowCloses) {
    CWindow* main = make(windowNoFrame, 0, 0, 200, 100);
    struct Closer : CControl {
        using CControl::CControl;
        void timer() override {
            if (++ticks == 5) window->close();
        }
        int ticks = 0;
    };
    Closer* closer = new Closer(main);
    main->addChild(closer);
    app.startTimer(closer, 20, true);
    CLoopWatchdog guard(&app);
    app.run(main);
    EXPECT_FALSE(guard.fired);
    EXPECT_EQ(closer->ticks, 5);
    EXPECT_FALSE(app.running);
    EXPECT_FALSE(main->visible);
    EXPECT_EQ(app.mainWindow, main);
}

// The loop never waits in the queue: every pass drains it and takes one
// 10 ms step, also while no timer is due (a 40 ms timer fires on every
// fourth pass). Shown without the focus, as a quiet program would be.
TEST_F(AppTest, TheMainLoopDrainsTheQueueAndTakesAStepOnEveryPass) {
    CWindow* main = make(windowNoFrame, 0, 0, 200, 100);
    main->show(false);
    struct Closer : CControl {
        using CControl::CControl;
        void timer() override {
            if (++ticks == 10) window->close();
        }
        int ticks = 0;
    };
    Closer* closer = new Closer(main);
    main->addChild(closer);
    app.startTimer(closer, 40, true);
    app.loopPasses = 0;
    const uint32_t start = timeGetTime();
    app.run(main);
    const uint32_t took = timeGetTime() - start;
    EXPECT_EQ(closer->ticks, 10);
    EXPECT_EQ(app.loopPasses, 40u);
    // Each step sleeps out its 10 ms.
    EXPECT_GE(took, 380u);
}

// Input is taken at the next pass: a close posted from another thread
// while a 2 s timer is far off ends the loop before the timer fires.
TEST_F(AppTest, InputIsTakenAtTheNextPassWhileATimerIsFarOff) {
    CWindow* main = make(windowNoFrame, 0, 0, 200, 100);
    struct Slow : CControl {
        using CControl::CControl;
        void timer() override {
            ++ticks;
            window->close();
        }
        int ticks = 0;
    };
    Slow* slow = new Slow(main);
    main->addChild(slow);
    app.startTimer(slow, 2000, true);
    HWND target = main->hwnd;
    std::thread poster([target] {
        Sleep(100);
        PostMessageA(target, WM_CLOSE, 0, 0);
    });
    app.run(main);
    poster.join();
    app.stopTimer(slow);
    EXPECT_EQ(slow->ticks, 0);
    EXPECT_FALSE(main->visible);
}

TEST_F(AppTest, PopupWithDeleteOnCloseDeletesItselfAfterItsLoop) {
    CWindow* main = make(windowNoFrame, 0, 0, 200, 100);
    main->show(true);
    bool deleted = false;
    struct Popup : CWindow {
        Popup(CApp* a, bool* flag) : CWindow(a, nullptr, windowNoActivate | windowNoFrame, "", 10, 10, 50, 50), flag(flag) {}
        ~Popup() override { *flag = true; }
        bool* flag;
    };
    Popup* popup = new Popup(&app, &deleted);
    popup->deleteOnClose = true;
    PostMessageA(main->hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(150, 50));
    CLoopWatchdog guard(&app);
    popup->showPopup();
    EXPECT_FALSE(guard.fired);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(app.popups->count, 0);
}

TEST_F(AppTest, HintWindowFitsItsTextWhenShown) {
    CWindow* main = make(windowNoFrame, 0, 0, 200, 100);
    CHintWindow* hint = new CHintWindow(main);
    windows.push_back(hint);
    hint->text = "A longer hint text for sizing";
    hint->show(false);
    int wide = hint->getSize().x;
    EXPECT_GT(wide, 100);
    EXPECT_EQ(hint->getSize().y, 22);
    hint->close();
    hint->text = "Hi";
    hint->show(false);
    EXPECT_LT(hint->getSize().x, wide);
    EXPECT_EQ(hint->textWidth, hint->getSize().x);
    app.hintWindow = hint;
    app.hideHint();
    EXPECT_FALSE(hint->visible);
    app.hintWindow = nullptr;
}

TEST_F(AppTest, PaintControlNowRepaintsJustThatControl) {
    CWindow* w = make(windowNoFrame, 0, 0, 200, 100);
    w->show(false);
    CPanel* a = addPanel(w, "a", 10, 10, 50, 50);
    CPanel* b = addPanel(w, "b", 100, 10, 50, 50);
    a->background = colorRed;
    b->background = colorRed;
    w->repaint();
    a->background = colorBlue;
    b->background = colorBlue;
    app.paintControlNow(w, a);
    EXPECT_EQ(pixelAt(*app.offscreen, 30, 30), colorBlue);
    EXPECT_EQ(pixelAt(*app.offscreen, 120, 30), colorRed);
    CBitmap* shot = captureWindow(w);
    EXPECT_EQ(pixelAt(*shot, 30, 30), colorBlue);
    EXPECT_EQ(pixelAt(*shot, 120, 30), colorRed);
    delete shot;
}

// A control that runs past the panels holding it (a strip cut by the
// window's edge, a tile scrolled out of its grid) repaints only the part
// a full paint shows: what lies around the panels keeps its pixels.
TEST_F(AppTest, PaintControlNowStaysInsideThePanelsAboveTheControl) {
    CWindow* w = make(windowNoFrame, 0, 0, 200, 120);
    w->show(false);
    CPanel* outer = addPanel(w, "outer", 10, 10, 120, 60);
    CPanel* inner = addPanel(outer, "inner", 20, 10, 60, 100);  // runs below outer
    CPanel* bar = addPanel(w, "bar", 0, 70, 200, 30);             // under outer: a scroll bar
    CPanel* child = addPanel(inner, "child", -10, 5, 100, 80);   // past inner on three sides
    outer->background = colorWhite;
    inner->background = colorWhite;
    bar->background = colorGreen;
    child->background = colorRed;
    w->repaint();
    pumpPending();
    child->background = colorBlue;
    app.paintControlNow(w, child);
    CBitmap* shot = captureWindow(w);
    // Inside inner and outer: painted.
    EXPECT_EQ(pixelAt(*shot, 40, 30), colorBlue);
    // Left of inner, below outer (over the bar), right of inner: as the
    // full paint left them.
    EXPECT_EQ(pixelAt(*shot, 25, 30), colorWhite);
    EXPECT_EQ(pixelAt(*shot, 40, 75), colorGreen);
    EXPECT_EQ(pixelAt(*shot, 95, 30), colorWhite);
    delete shot;
    // A control wholly outside its panels paints nothing.
    child->setBounds(70, 5, 20, 20);
    w->repaint();
    pumpPending();
    child->background = colorBlack;
    app.paintControlNow(w, child);
    shot = captureWindow(w);
    EXPECT_NE(pixelAt(*shot, 105, 25), colorBlack);
    delete shot;
}
