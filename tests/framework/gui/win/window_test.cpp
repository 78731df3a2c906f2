#include <gtest/gtest.h>

#include <algorithm>

#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/cursors.h"
#include "framework/gui/dock_window.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/message_box.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/value_box.h"
#include "gui_test_support.h"

namespace {

const int kLeft = 100, kTop = 80;

class WindowTest : public GuiTest {
protected:
    CWindow* make(int32_t flags, int w = 300, int h = 200, int x = kLeft, int y = kTop) {
        CWindow* win = keep(new CWindow(&app, nullptr, flags, "Window", x, y, w, h));
        win->show(true);
        return win;
    }
};

}  // namespace

TEST_F(WindowTest, ClientAndCaptionPlacement) {
    CWindow* plain = make(windowNoFrame);
    EXPECT_EQ(plain->client->x, 0);
    EXPECT_EQ(plain->client->width, 300);
    EXPECT_EQ(plain->captionBar, nullptr);
    CWindow* framed = make(windowCaption | windowMaximizeBox | windowMinimizeBox);
    EXPECT_EQ(framed->client->x, 3);
    EXPECT_EQ(framed->client->y, 26);
    EXPECT_EQ(framed->client->width, 294);
    EXPECT_EQ(framed->client->height, 171);
    ASSERT_NE(framed->captionBar, nullptr);
    EXPECT_EQ(framed->captionBar->width, 294);
    EXPECT_EQ(framed->captionBar->children->count, 3);
    CControl* closeButton = static_cast<CControl*>(framed->captionBar->children->getAt(0));
    EXPECT_EQ(closeButton->x, 294 - 16 - 2);
    EXPECT_EQ(static_cast<CControl*>(framed->captionBar->children->getAt(2))->x, 294 - 16 - 38);
    char cls[16] = {0};
    GetClassNameA(framed->hwnd, cls, sizeof cls);
    EXPECT_STREQ(cls, "QV3APP");
    EXPECT_EQ(windowAtPoint(kLeft + 50, kTop + 50), framed);
}

TEST_F(WindowTest, DoubleClickRuleOverRealPresses) {
    CWindow* w = make(windowNoFrame);
    CControl* c = addControl(w, "c", 0, 0, 300, 200);
    log.watchMouse(c);
    c->onMouseUp = nullptr;
    delete c->onMouseMove;
    c->onMouseMove = nullptr;
    struct Press {
        int x, y;
        uint32_t t;
        int bits;
    } presses[] = {
        {50, 50, 1000, 1},  {57, 50, 1400, 9},   // 7 px, 400 ms: double
        {57, 50, 1450, 1},                       // third press starts anew
        {65, 50, 1500, 1},                       // 8 px away: single
        {65, 50, 1901, 1},                       // 401 ms later: single
        {65, 57, 2000, 9},
    };
    std::string expected;
    for (const Press& p : presses) {
        setTestClock(p.t);
        sendMouse(w, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        sendMouse(w, WM_LBUTTONUP, p.x, p.y);
        expected += (expected.empty() ? "" : "; ") + std::string("down c ") + std::to_string(p.x) + "," +
                    std::to_string(p.y) + " b" + std::to_string(p.bits);
    }
    EXPECT_EQ(log.joined(), expected);
    // A right press soon after a left one also counts, with Shift from the message.
    log.clear();
    setTestClock(5000);
    sendMouse(w, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, 10, 10);
    setTestClock(5100);
    sendMouse(w, WM_RBUTTONDOWN, 10, 10, MK_RBUTTON | MK_SHIFT);
    EXPECT_EQ(log.joined(), "down c 10,10 b1; down c 10,10 b26");
    sendMouse(w, WM_RBUTTONUP, 10, 10);
}

TEST_F(WindowTest, KeysAreTranslatedToToolkitCodes) {
    CWindow* w = make(windowNoFrame);
    CControl* c = addControl(w, "c", 0, 0, 10, 10);
    c->onKeyDown = new CKeyDelegate(&log, &CEventLog::key);
    w->setFocusedChild(c);
    ASSERT_TRUE(w->hasFocus());
    struct Case {
        std::initializer_list<int> held;
        int vk;
        bool alt;
        const char* expected;
    };
    const Case cases[] = {
        {{}, 'A', false, "key c 97 m0"},
        {{VK_SHIFT}, 'A', false, "key c 65 m16"},
        {{VK_CONTROL}, 'A', false, "key c 97 m32"},  // Ctrl+letter gives the plain letter
        {{VK_CONTROL, VK_SHIFT}, 'A', false, "key c 65 m48"},
        {{}, '1', false, "key c 49 m0"},
        {{}, VK_TAB, false, "key c -10 m0"},
        {{}, VK_BACK, false, "key c -8 m0"},
        {{}, VK_RETURN, false, "key c -9 m0"},
        {{}, VK_ESCAPE, false, "key c -11 m0"},
        {{}, VK_HOME, false, "key c -1 m0"},
        {{}, VK_DOWN, false, "key c -5 m0"},
        {{}, VK_DELETE, false, "key c -7 m0"},
        {{}, VK_F1, false, "key c -15 m0"},
        {{}, VK_F12, false, "key c -26 m0"},
        {{}, VK_MULTIPLY, false, "key c -27 m0"},
        {{}, VK_APPS, false, "key c -28 m0"},
        {{VK_MENU}, VK_HOME, true, "key c -1 m64"},
        {{VK_SHIFT}, VK_SHIFT, false, "key c 0 m16"},  // a modifier alone still arrives
    };
    for (const Case& k : cases) {
        log.clear();
        holdKeys(k.held);
        sendKeyDown(w, k.vk, k.alt);
        EXPECT_EQ(log.joined(), k.expected) << "vk " << k.vk;
    }
    // A key with no character and no modifier is not passed on.
    log.clear();
    holdKeys({});
    sendKeyDown(w, VK_F13, false);
    EXPECT_EQ(log.joined(), "");
}

TEST_F(WindowTest, KeyChainOrderAndHandlersSeeChangedKeys) {
    CWindow* w = make(windowNoFrame | windowEscapeCloses);
    CControl* c = addControl(w, "c", 0, 0, 10, 10);
    c->onKeyDown = new CKeyDelegate(&log, &CEventLog::key);
    w->setFocusedChild(c);
    struct Rewriter {
        bool rewrite(CControl*, int* key, int) {
            if (*key == 'x') *key = 'y';
            return false;
        }
    } rewriter;
    w->onWindowKey = new CKeyDelegate(&rewriter, &Rewriter::rewrite);
    holdKeys({});
    sendKeyDown(w, 'X');
    EXPECT_EQ(log.joined(), "key c 121 m0");
    // A handled key stops the chain: Escape handled by the control does not close.
    log.handleKeys = true;
    sendKeyDown(w, VK_ESCAPE);
    EXPECT_TRUE(w->visible);
    log.handleKeys = false;
    sendKeyDown(w, VK_ESCAPE);
    EXPECT_FALSE(w->visible);
}

TEST_F(WindowTest, GlobalKeyHookAndAltF4) {
    CWindow* w = make(windowNoFrame);
    CControl* hook = addControl(w, "hook", 0, 0, 10, 10);
    hook->onKeyDown = new CKeyDelegate(&log, &CEventLog::key);
    app.keyHook = hook;
    holdKeys({VK_MENU});
    sendKeyDown(w, VK_F4, true);
    EXPECT_EQ(log.joined(), "key Window -18 m64");  // the hook sees it first, sent by the window
    EXPECT_FALSE(w->visible);
    app.keyHook = nullptr;
}

TEST_F(WindowTest, TabMovesFocusAmongTabStops) {
    CWindow* w = make(windowNoFrame);
    CControl* a = addControl(w, "a", 0, 0, 10, 10);
    addControl(w, "plain", 0, 0, 10, 10);
    CControl* b = addControl(w, "b", 0, 0, 10, 10);
    a->tabStop = b->tabStop = true;
    w->setFocusedChild(a);
    holdKeys({});
    sendKeyDown(w, VK_TAB);
    EXPECT_EQ(w->focused, b);
    sendKeyDown(w, VK_TAB);
    EXPECT_EQ(w->focused, a);
    b->tabStop = false;
    EXPECT_FALSE(focusNextControl(w));  // the only tab stop is already focused
}

TEST_F(WindowTest, WheelScalesNotchesAndBubblesToParents) {
    CWindow* w = make(windowNoFrame);
    CPanel* p = addPanel(w, "p", 10, 10, 200, 100);
    CControl* c = addControl(p, "c", 20, 20, 50, 50);
    c->onWheel = new CWheelDelegate(&log, &CEventLog::wheel);
    CEventLog parentLog;
    parentLog.handleWheel = true;
    p->onWheel = new CWheelDelegate(&parentLog, &CEventLog::wheel);
    sendWheel(w, 40, 40, 120, MK_CONTROL);
    EXPECT_EQ(log.joined(), "wheel c 10,10 m32 d32");
    EXPECT_EQ(parentLog.joined(), "wheel p 10,10 m32 d32");  // same coordinates, as given to the child
    log.clear();
    sendWheel(w, 40, 40, 60);
    EXPECT_EQ(log.joined(), "wheel c 10,10 m0 d0");
    log.clear();
    sendWheel(w, 40, 40, -240);
    EXPECT_EQ(log.joined(), "wheel c 10,10 m0 d-64");
    // The window's own handler takes everything.
    log.clear();
    w->onWheel = new CWheelDelegate(&parentLog, &CEventLog::wheel);
    sendWheel(w, 40, 40, 120);
    EXPECT_EQ(log.joined(), "");
}

TEST_F(WindowTest, FrameZonesSizeResizableWindowsOnly) {
    CWindow* w = make(windowCaption | windowResizable);
    sendMouse(w, WM_MOUSEMOVE, 299, 100);
    EXPECT_EQ(GetCursor(), reinterpret_cast<HCURSOR>(cursorHandle(5)));
    // Drag the bottom-right corner by (+40, +30).
    sendMouse(w, WM_LBUTTONDOWN, 298, 198, MK_LBUTTON);
    EXPECT_EQ(w->frameZone, zoneBottomRight);
    sendMouse(w, WM_MOUSEMOVE, 338, 228, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, 338, 228);
    EXPECT_EQ(w->frameZone, 0);
    EXPECT_EQ(w->getSize().x, 340);
    EXPECT_EQ(w->getSize().y, 230);
    EXPECT_EQ(w->client->width, 334);  // laid out again
    // Dragging the left edge moves the window and keeps the right edge.
    sendMouse(w, WM_LBUTTONDOWN, 1, 100, MK_LBUTTON);
    sendMouse(w, WM_MOUSEMOVE, 11, 100, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, 11, 100);
    EXPECT_EQ(w->getPosition(false).x, kLeft + 10);
    EXPECT_EQ(w->getSize().x, 330);

    CWindow* fixed = make(windowCaption);
    sendMouse(fixed, WM_LBUTTONDOWN, 299, 100, MK_LBUTTON);
    EXPECT_EQ(fixed->frameZone, 0);
    sendMouse(fixed, WM_LBUTTONUP, 299, 100);
    EXPECT_EQ(fixed->getSize().x, 300);
}

TEST_F(WindowTest, CaptionMovesTheWindowAndDoubleClickMaximises) {
    CWindow* w = make(windowCaption | windowResizable | windowMaximizeBox);
    setTestClock(100);
    sendMouse(w, WM_LBUTTONDOWN, 100, 10, MK_LBUTTON);
    EXPECT_EQ(w->frameZone, zoneCaption);
    sendMouse(w, WM_MOUSEMOVE, 130, 30, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, 130, 30);
    EXPECT_EQ(w->getPosition(false).x, kLeft + 30);
    EXPECT_EQ(w->getPosition(false).y, kTop + 20);
    EXPECT_EQ(w->getSize().x, 300);
    // Double click on the caption maximises; a maximised window does not move.
    setTestClock(5000);
    clickAt(w, 100, 10);
    setTestClock(5100);
    clickAt(w, 100, 10);
    EXPECT_TRUE(w->isFlagSet(windowMaximized));
    CRect work = getWorkArea();
    EXPECT_EQ(w->getSize().x, work.right - work.left);
    setTestClock(9000);
    sendMouse(w, WM_LBUTTONDOWN, 100, 10, MK_LBUTTON);
    EXPECT_EQ(w->frameZone, 0);
    sendMouse(w, WM_LBUTTONUP, 100, 10);
    // Maximised again while maximised (a page shown anew): the restore
    // rectangle is still the one from before.
    w->maximize();
    // F11 restores the saved rectangle.
    holdKeys({});
    sendKeyDown(w, VK_F11);
    EXPECT_FALSE(w->isFlagSet(windowMaximized));
    EXPECT_EQ(w->getPosition(false).x, kLeft + 30);
    EXPECT_EQ(w->getSize().x, 300);
}

TEST_F(WindowTest, FixedWindowIgnoresMaximise) {
    CWindow* w = make(windowCaption);
    w->maximize();
    EXPECT_FALSE(w->isFlagSet(windowMaximized));
    holdKeys({});
    sendKeyDown(w, VK_F11);
    EXPECT_EQ(w->getSize().x, 300);
    // Its caption band still moves it.
    sendMouse(w, WM_LBUTTONDOWN, 150, 5, MK_LBUTTON);
    sendMouse(w, WM_MOUSEMOVE, 160, 5, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, 160, 5);
    EXPECT_EQ(w->getPosition(false).x, kLeft + 10);
}

TEST_F(WindowTest, CaptionButtonClosesTheWindow) {
    CWindow* w = make(windowCaption);
    CControl* closeButton = static_cast<CControl*>(w->captionBar->children->getAt(0));
    CPoint o = w->controlOrigin(closeButton);
    sendMouse(w, WM_MOUSEMOVE, o.x + 8, o.y + 8);
    EXPECT_EQ(app.hovered, closeButton);
    clickAt(w, o.x + 8, o.y + 8);
    EXPECT_FALSE(w->visible);
    EXPECT_FALSE(IsWindowVisible(w->hwnd));
    EXPECT_EQ(app.visibleWindows.count, 0);
}

TEST_F(WindowTest, DroppedFilesBecomeDragItemsForTheDropTarget) {
    CWindow* w = make(windowNoFrame);
    CPanel* p = addPanel(w, "target", 50, 50, 200, 100);
    addControl(p, "label", 10, 10, 50, 20);  // no handler: the panel receives it
    struct Catcher {
        CApp* app;
        std::string got;
        int mods = -1;
        void drop(CControl* c, int x, int y, int data) {
            mods = data;
            got = std::string(c->name.text()) + " " + std::to_string(x) + "," + std::to_string(y);
            CListNode* n = nullptr;
            while (CDropItem* item = static_cast<CDropItem*>(app->dragItems()->next(n)))
                got += std::string(" ") + item->path.text() + "/" + std::to_string(item->kind);
        }
        void ended(CApp*, int, int, int) { got += " ended"; }
    } catcher{&app, ""};
    p->onDrop = new CMouseDelegate(&catcher, &Catcher::drop);
    app.onDragEnd = new CAppDelegate(&catcher, &Catcher::ended);
    dropFiles(w, {"C:\\music\\a.wav", "C:\\music\\b.mid"}, 65, 70);
    EXPECT_EQ(catcher.got, "target 15,20 C:\\music\\a.wav/0 C:\\music\\b.mid/0 ended");
    EXPECT_EQ(catcher.mods, 0);
    EXPECT_EQ(app.dragItems(), nullptr);
    EXPECT_EQ(inputState.dragSource, nullptr);
    // A shell drop carries no keys: with Shift and Alt held the target
    // still gets 0.
    BYTE keys[256] = {}, held[256] = {};
    GetKeyboardState(keys);
    std::memcpy(held, keys, sizeof held);
    held[VK_SHIFT] = held[VK_MENU] = 0x80;
    SetKeyboardState(held);
    dropFiles(w, {"C:\\music\\a.wav"}, 65, 70);
    SetKeyboardState(keys);
    EXPECT_EQ(catcher.mods, 0);
}

// A question that a drop handler asks (a plug-in library outside the
// plug-in folders) is answered with a click: the click closes the box and
// neither drops the items once more nor ends the drag under the handler.
TEST_F(WindowTest, AQuestionClickedDuringADropLeavesTheDropAlone) {
    CWindow* w = make(windowNoFrame);
    CPanel* p = addPanel(w, "target", 50, 50, 200, 100);
    struct Asker {
        CApp* app;
        CWindow* owner;
        int drops = 0;
        int answer = 0;
        int itemsAfter = -1;
        void drop(CControl*, int, int, int) {
            if (++drops > 1) return;
            answer = messageBox(owner, CStr("VST"), CStr("Load it?"), resultYes | resultNo);
            CList* items = app->dragItems();
            itemsAfter = items ? items->count : -1;
        }
    } asker{&app, w};
    p->onDrop = new CMouseDelegate(&asker, &Asker::drop);
    CWhenReady answer(
        &app, [&] { return shownAbove(&app, w) != nullptr; },
        [&] {
            CWindow* box = shownAbove(&app, w);
            std::vector<CButton*> buttons;
            collect(box->client, buttons);
            for (CButton* b : buttons) {
                if (b->caption != "Yes") continue;
                const CPoint o = box->controlOrigin(b);
                postClick(box, o.x + b->width / 2, o.y + b->height / 2);
            }
        },
        [&] {
            // Never left open: the test ends instead of waiting.
            if (CWindow* box = shownAbove(&app, w)) box->close();
        });
    dropFiles(w, {"C:\\music\\a.wav"}, 65, 70);
    EXPECT_TRUE(answer.done);
    EXPECT_EQ(asker.drops, 1);
    EXPECT_EQ(asker.answer, resultYes);
    EXPECT_EQ(asker.itemsAfter, 1);
    EXPECT_EQ(inputState.dragSource, nullptr);
    EXPECT_EQ(app.dragItems(), nullptr);
}

// A drop target that goes while a modal window has the drag set aside is
// not handed back when the modal window closes.
TEST_F(WindowTest, ADropTargetGoneWhileAModalWindowRunsIsNotTakenBack) {
    CWindow* w = make(windowNoFrame);
    CWindow* other = new CWindow(&app, nullptr, windowNoFrame, "other", 300, 0, 200, 100);
    other->show(false);
    inputState.dropTarget = addPanel(other, "target", 10, 10, 100, 50);
    CWhenReady gone(
        &app, [&] { return shownAbove(&app, w) != nullptr; },
        [&] {
            delete other;
            other = nullptr;
            shownAbove(&app, w)->close();
        },
        [&] {
            if (CWindow* box = shownAbove(&app, w)) box->close();
        });
    messageBox(w, CStr("VST"), CStr("Load it?"), resultYes | resultNo);
    EXPECT_TRUE(gone.done);
    EXPECT_EQ(inputState.dropTarget, nullptr);
    EXPECT_EQ(inputState.asideDepth, 0);
    inputState.dropTarget = nullptr;
    delete other;
}

TEST_F(WindowTest, PressesGoToTheGrabbingControlOnly) {
    CWindow* w = make(windowNoFrame);
    CControl* a = addControl(w, "a", 0, 0, 50, 50);
    CControl* b = addControl(w, "b", 60, 0, 50, 50);
    log.watchMouse(a);
    log.watchMouse(b);
    app.grabControl = a;
    sendMouse(w, WM_LBUTTONDOWN, 70, 10, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, 70, 10);
    EXPECT_EQ(log.joined(), "");
    sendMouse(w, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    EXPECT_EQ(log.joined(), "down a 10,10 b1");
    sendMouse(w, WM_LBUTTONUP, 10, 10);
    app.grabControl = nullptr;
}

TEST_F(WindowTest, PaintsFrameAndCaption) {
    CWindow* w = make(windowCaption | windowResizable | windowMaximizeBox | windowMinimizeBox, 320, 200);
    w->name = "Mixer";
    CPanel* a = addPanel(w, "a", 10, 10, 140, 80);
    a->background = rgbColor(200, 60, 60);
    CPanel* b = addPanel(w, "b", 160, 10, 140, 80);
    b->background = rgbColor(60, 160, 60);
    b->setAnchors(anchorStretchX, 10, 0);
    CButton* ok = new CButton(w);
    ok->caption = "OK";
    ok->setBounds(10, 100, 80, 24);
    w->addChild(ok);
    w->resize();
    w->repaint();
    std::string path = saveScreenshot(w, "window_caption_panels");
    EXPECT_FALSE(path.empty());
    CBitmap* shot = captureWindow(w);
    EXPECT_EQ(pixelAt(*shot, 1, 0), colorWhite);  // cut-corner frame
    EXPECT_EQ(pixelAt(*shot, 0, 100), colorWhite);
    EXPECT_EQ(pixelAt(*shot, 319, 100), colorWhite);
    EXPECT_EQ(pixelAt(*shot, 2, 100), rgbColor(80, 80, 80));  // background inside the frame
    EXPECT_EQ(pixelAt(*shot, 3 + 20, 26 + 20), rgbColor(200, 60, 60));
    EXPECT_EQ(pixelAt(*shot, 320 - 3 - 15, 26 + 20), rgbColor(60, 160, 60));  // stretched
    // The caption of the focused window is filled; the close glyph is white.
    EXPECT_NE(pixelAt(*shot, 150, 4), rgbColor(80, 80, 80));
    CControl* closeButton = static_cast<CControl*>(w->captionBar->children->getAt(0));
    CPoint o = w->controlOrigin(closeButton);
    EXPECT_EQ(pixelAt(*shot, o.x + 3, o.y + 3), colorWhite);
    delete shot;
}

TEST_F(WindowTest, WheelDuringWheelHandlingIsDropped) {
    CWindow* w = make(windowNoFrame);
    struct Nested {
        CWindow* w;
        int calls = 0;
        bool wheel(CControl*, int x, int y, int, int, int) {
            if (++calls == 1) sendWheel(w, x, y, 120);
            return true;
        }
    } nested{w};
    CControl* c = addControl(w, "c", 0, 0, 100, 100);
    c->onWheel = new CWheelDelegate(&nested, &Nested::wheel);
    sendWheel(w, 10, 10, 120);
    EXPECT_EQ(nested.calls, 1);
    sendWheel(w, 10, 10, 120);
    EXPECT_EQ(nested.calls, 2);
}

TEST_F(WindowTest, FrameOnlyWindowsPaintJustTheStripsAndInactiveCaptionsStayUnfilled) {
    CWindow* w = make(windowCaption | windowFrameOnly);
    CWindow* other = make(windowNoFrame, 100, 100, 500, 80);
    other->focus(true);
    ASSERT_FALSE(w->hasFocus());
    CCanvas* c = nullptr;
    ASSERT_TRUE(app.beginPaint(w, &c, makeRect(0, 0, 300, 200), false));
    c->fillRect(colorRed, makeRect(0, 0, 300, 200));
    w->repaint();
    const CBitmap& off = *app.offscreen;
    EXPECT_EQ(pixelAt(off, 150, 100), colorRed);  // the middle is left alone
    EXPECT_EQ(pixelAt(off, 1, 100), rgbColor(80, 80, 80));
    EXPECT_EQ(pixelAt(off, 298, 100), rgbColor(80, 80, 80));
    EXPECT_EQ(pixelAt(off, 150, 198), rgbColor(80, 80, 80));
    EXPECT_EQ(pixelAt(off, 150, 10), rgbColor(80, 80, 80));  // caption of an inactive window
}

TEST_F(WindowTest, DockFrameTabCyclesItsDockedWindows) {
    CWindow* main = make(windowNoFrame, 600, 400);
    CDockWindow* frame = new CDockWindow(main, 0, 0, 600, 400);
    windows.push_back(frame);
    std::vector<CWindow*> docked;
    for (int i = 0; i < 3; ++i) {
        CWindow* d = new CWindow(&app, frame, windowChild | windowCaption | windowResizable, "d", 10 * i, 0, 200, 100);
        windows.push_back(d);
        frame->dockedWindows->add(d);
        docked.push_back(d);
    }
    frame->activeWindow = docked[0];
    EXPECT_TRUE(frame->keyDown(keyTab, 0));
    EXPECT_EQ(frame->dockedWindows->getAt(0), docked[2]);
    EXPECT_TRUE(frame->keyDown(keyTab, 0));
    EXPECT_EQ(frame->dockedWindows->getAt(0), docked[1]);
    EXPECT_TRUE(frame->keyDown(keyTab, 0));
    EXPECT_EQ(frame->dockedWindows->getAt(0), docked[0]);
    // A maximised docked window fills the frame's client area.
    docked[1]->maximize();
    EXPECT_EQ(docked[1]->getSize().x, 600);
    EXPECT_EQ(docked[1]->getPosition(true).x, 0);
    docked[1]->restore();
    EXPECT_EQ(docked[1]->getSize().x, 200);
    EXPECT_EQ(docked[1]->getPosition(true).x, 10);
}

// A window shown in the frame without being listed (opened again there)
// joins the frame's windows at the front when it is clicked; a hidden one
// brought up stays out, and a suspended frame's owner lists its windows
// itself.
TEST_F(WindowTest, AnOpenWindowClickedInItsFrameJoinsItsWindowsAtTheFront) {
    CWindow* main = make(windowNoFrame, 600, 400);
    CDockWindow* frame = new CDockWindow(main, 0, 0, 600, 400);
    windows.push_back(frame);
    frame->show(false);
    CWindow* listed = keep(new CWindow(&app, frame, windowChild | windowCaption, "listed", 0, 0, 200, 100));
    CWindow* opened = keep(new CWindow(&app, frame, windowChild | windowCaption, "opened", 250, 0, 200, 100));
    CWindow* hidden = keep(new CWindow(&app, frame, windowChild | windowCaption, "hidden", 0, 150, 200, 100));
    listed->show(false);
    frame->dockedWindows->add(listed);
    opened->show(false);
    int changes = 0;
    struct CChangeCounter {
        int* count;
        void onChange(CControl*) { ++*count; }
    } counter{&changes};
    frame->onChange = new CDelegate(&counter, &CChangeCounter::onChange);

    frame->suspendChanges = true;
    opened->bringToFront(false);
    EXPECT_EQ(frame->dockedWindows->indexOf(opened), -1);
    frame->suspendChanges = false;

    SendMessageA(opened->hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(main->hwnd),
                 MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(frame->dockedWindows->count, 2);
    EXPECT_EQ(frame->dockedWindows->getAt(0), opened);
    EXPECT_GT(changes, 0);
    // Tab cycles through both now.
    frame->activeWindow = opened;
    EXPECT_TRUE(frame->keyDown(keyTab, 0));
    EXPECT_EQ(frame->dockedWindows->getAt(0), listed);
    EXPECT_TRUE(frame->keyDown(keyTab, 0));
    EXPECT_EQ(frame->dockedWindows->getAt(0), opened);

    hidden->bringToFront(false);
    EXPECT_EQ(frame->dockedWindows->indexOf(hidden), -1);
    // Closed, it leaves them.
    opened->close();
    EXPECT_EQ(frame->dockedWindows->indexOf(opened), -1);
    EXPECT_EQ(frame->dockedWindows->count, 1);
    delete frame->onChange;
    frame->onChange = nullptr;
}

// Restoring puts a docked window back where and as large as it was before
// it was maximised, also where that lies partly past its frame's edge.
TEST_F(WindowTest, ADockedWindowIsRestoredToItsRectangleBeforeMaximising) {
    CWindow* main = make(windowNoFrame, 600, 400);
    CDockWindow* frame = new CDockWindow(main, 0, 0, 600, 400);
    windows.push_back(frame);
    struct Case {
        const char* what;
        int x, y, w, h;
    } cases[] = {
        {"inside the frame", 40, 30, 300, 200},
        {"past the frame's right and bottom edges", 200, 200, 500, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWindow* d = new CWindow(&app, frame, windowChild | windowCaption | windowResizable, "d", c.x, c.y, c.w, c.h);
        windows.push_back(d);
        frame->dockedWindows->add(d);
        d->show(false);
        d->maximize();
        RECT r = {0, 0, 0, 0};
        GetClientRect(frame->hwnd, &r);
        EXPECT_EQ(d->getSize().x, r.right);
        d->restore();
        const CPoint at = d->getPosition(true), size = d->getSize();
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
        EXPECT_EQ(size.x, c.w);
        EXPECT_EQ(size.y, c.h);
        EXPECT_FALSE(d->isFlagSet(windowMaximized));
        d->close();
    }
}

// A window opens where it is placed and as large as it is made: nothing
// pulls it onto the work area or shrinks it there.
TEST_F(WindowTest, TopLevelWindowsOpenWhereTheyArePlaced) {
    const CRect work = getWorkArea();
    const int ww = work.right - work.left, wh = work.bottom - work.top;
    struct Case {
        const char* what;
        int32_t flags;
        int x, y, w, h;
    } cases[] = {
        {"half below the bottom", windowCaption, 100, work.top + wh - 200, 256, 512},
        {"past the right edge", windowCaption, work.left + ww - 100, 100, 300, 200},
        {"above and left of it", windowCaption, work.left - 40, work.top - 30, 300, 200},
        {"taller than the area, resizable", windowCaption | windowResizable, 50, 50, 300, wh + 200},
        {"taller than the area, fixed", windowCaption, 50, 50, 300, wh + 200},
        {"a popup past the corner", windowNoFrame | windowNoActivate, work.right - 20, work.bottom - 10, 100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWindow* win = make(c.flags, c.w, c.h, c.x, c.y);
        const CPoint at = win->getPosition(false), size = win->getSize();
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
        EXPECT_EQ(size.x, c.w);
        EXPECT_EQ(size.y, c.h);
        EXPECT_EQ(win->width, size.x);
        EXPECT_EQ(win->height, size.y);
    }
    // A child window keeps its place in its owner.
    CWindow* owner = make(windowNoFrame, 400, 300);
    CWindow* child = keep(new CWindow(&app, owner, windowChild | windowCaption, "child", 350, 250, 200, 100));
    child->show(false);
    EXPECT_EQ(child->getPosition(true).x, 350);
    EXPECT_EQ(child->getPosition(true).y, 250);
}

TEST_F(WindowTest, ChildWindowOutlivingItsOwnerIsSafeToDelete) {
    CWindow* owner = new CWindow(&app, nullptr, windowNoFrame, "owner", 0, 0, 200, 200);
    CDockWindow* frame = new CDockWindow(owner, 0, 0, 200, 200);
    CWindow* child = new CWindow(&app, frame, windowChild, "child", 0, 0, 50, 50);
    frame->dockedWindows->add(child);
    child->show(false);
    delete owner;
    delete frame;
    EXPECT_EQ(child->window, nullptr);
    EXPECT_EQ(getDockWindow(child), nullptr);
    delete child;
}

// A window on top of its owner (the controller map over the main window)
// may be deleted after the owner, as may a docked one; the owner's going
// clears their way back to it, and an owned window deleted first leaves
// nothing behind in the owner.
TEST_F(WindowTest, OwnedWindowsForgetTheirOwnerWhenItGoes) {
    for (const int flags : {int(windowCaption), windowChild | windowCaption, int(windowNoFrame)}) {
        SCOPED_TRACE(flags);
        CWindow* owner = new CWindow(&app, nullptr, windowCaption, "owner", 0, 0, 300, 200);
        CWindow* early = new CWindow(&app, owner, flags, "early", 10, 10, 80, 60);
        CWindow* late = new CWindow(&app, owner, flags, "late", 20, 20, 80, 60);
        owner->show(false);
        early->show(false);
        late->show(false);
        delete early;
        EXPECT_EQ(late->window, owner);
        delete owner;
        EXPECT_EQ(late->window, nullptr);
        delete late;
    }
}

namespace {

// Notes every time it reaches back to its docking frame while that frame
// is no longer whole, its docking part (the lists) already destroyed; it
// then goes no further, where the toolkit would walk a freed list.
class CCheckingDockedWindow : public CWindow {
public:
    using CWindow::CWindow;
    void bringToFront(bool activate) override {
        ++calls;
        CWindow* frame = getDockWindow(this);
        if (frame && !dynamic_cast<CDockWindow*>(frame)) {
            ++reachedBrokenFrame;
            return;
        }
        CWindow::bringToFront(activate);
    }
    int calls = 0, reachedBrokenFrame = 0;
};

// Windows moves the focus to the parent when it hides a window that holds
// the focus in a child; Wine does so only for the focused window itself.
// This procedure, put in front of a frame's, does what Windows does.
WNDPROC gFrameProc = nullptr;

LRESULT CALLBACK focusLeavesHiddenFrame(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SHOWWINDOW && !wParam && IsChild(hwnd, GetFocus())) SetFocus(GetParent(hwnd));
    return CallWindowProcA(gFrameProc, hwnd, msg, wParam, lParam);
}

}  // namespace

TEST_F(WindowTest, DeletingADockFrameWhoseDockedWindowHasTheFocus) {
    CWindow* main = make(windowNoFrame, 600, 400);
    CDockWindow* frame = new CDockWindow(main, 0, 0, 600, 400);
    main->dockFrame = frame;
    frame->show(false);
    gFrameProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(frame->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(focusLeavesHiddenFrame)));
    CCheckingDockedWindow* docked =
        new CCheckingDockedWindow(&app, frame, windowChild | windowCaption, "docked", 10, 10, 200, 100);
    docked->show(true);
    frame->dockedWindows->add(docked);
    frame->activeWindow = docked;
    SetFocus(docked->hwnd);
    ASSERT_TRUE(docked->hasFocus());
    docked->calls = 0;
    delete frame;  // hiding the frame takes the focus from the docked window
    EXPECT_GE(docked->calls, 1);
    EXPECT_EQ(docked->reachedBrokenFrame, 0);
    EXPECT_EQ(main->dockFrame, nullptr);
    EXPECT_EQ(getDockWindow(docked), nullptr);
    delete docked;
}

TEST_F(WindowTest, LosingTheMouseCaptureEndsADragAsAReleaseWould) {
    enum Drag { valueBoxDrag, thumbDrag, captionDrag };
    for (bool taken : {true, false}) {  // another window takes it, or the system lets it go
        for (Drag drag : {valueBoxDrag, thumbDrag, captionDrag}) {
            SCOPED_TRACE(std::to_string(taken) + " " + std::to_string(drag));
            log.clear();
            CWindow* w = new CWindow(&app, nullptr, windowCaption | windowResizable, "w", kLeft, kTop, 300, 200);
            w->show(true);
            CWindow* other = new CWindow(&app, nullptr, windowNoFrame, "other", 500, 400, 50, 50);
            CValueBox* box = new CValueBox(w);
            box->name = "box";
            box->setBounds(20, 20, 60, 18);  // window (23, 46) to (83, 64)
            box->value = 50;
            box->liveNotify = false;
            box->onChange = new CDelegate(&log, &CEventLog::change);
            w->addChild(box);
            CScrollBar* bar = new CScrollBar(w);
            bar->setBounds(200, 10, 16, 150);  // window (203, 36) to (219, 186)
            w->addChild(bar);
            w->resize();
            bar->setRange(1000, 100);
            int px = 50, py = 55, dx = 12, dy = -12;
            if (drag == thumbDrag) px = 210, py = 36 + bar->thumbPos + 4, dx = 0, dy = 20;
            if (drag == captionDrag) px = 100, py = 10, dx = 30, dy = 20;
            setTestClock(1000 * (drag + 1) + 10000 * taken);
            sendMouse(w, WM_LBUTTONDOWN, px, py, MK_LBUTTON);
            ASSERT_EQ(GetCapture(), w->hwnd);
            sendMouse(w, WM_MOUSEMOVE, px + dx, py + dy, MK_LBUTTON);
            int value = box->value, position = bar->position;
            CPoint at = w->getPosition(false);
            ASSERT_TRUE(drag != valueBoxDrag || value == 54);
            ASSERT_TRUE(drag != thumbDrag || position > 0);
            ASSERT_TRUE(drag != captionDrag || at.x == kLeft + 30);

            if (taken) SetCapture(other->hwnd);
            else ReleaseCapture();
            ReleaseCapture();
            // The button is up: moving on changes nothing.
            sendMouse(w, WM_MOUSEMOVE, px + 2 * dx + 20, py + 2 * dy, 0);
            EXPECT_EQ(box->value, value);
            EXPECT_EQ(bar->position, position);
            EXPECT_FALSE(bar->dragging);
            EXPECT_EQ(w->getPosition(false).x, at.x);
            EXPECT_EQ(w->pressed, nullptr);
            EXPECT_EQ(w->frameZone, 0);
            EXPECT_EQ(inputState.heldButton, 0);
            // Without live notification the value box reports its drag once,
            // as at a release.
            EXPECT_EQ(log.joined(), drag == valueBoxDrag ? "change box" : "");
            delete other;
            delete w;
        }
    }
}

namespace {

// What reaches the default procedure of a window as a system command from
// the keyboard (SC_KEYMENU: Alt+Space opens the system menu, Alt+letter a
// menu's mnemonic), recorded instead of opening a menu.
std::vector<int> gKeyMenuChars;
WNDPROC gToolkitProc = nullptr;

LRESULT CALLBACK keyMenuSpy(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) {
        gKeyMenuChars.push_back(static_cast<int>(lParam));
        return 0;
    }
    return CallWindowProcA(gToolkitProc, hwnd, msg, wParam, lParam);
}

}  // namespace

// Keys pass through the queue as the system makes them: a system key-down
// with its character behind it. A key nobody takes leaves its character to
// the default procedure (Alt+Space opens the system menu of an application
// window); one a handler takes is swallowed (the default would beep).
TEST_F(WindowTest, SystemCharactersNobodyTakesReachTheDefaultProcedure) {
    CWindow* w = make(windowApp | windowCaption);
    CControl* c = addControl(w, "c", 0, 0, 10, 10);
    c->onKeyDown = new CKeyDelegate(&log, &CEventLog::key);
    w->setFocusedChild(c);
    ASSERT_TRUE(w->hasFocus());
    gToolkitProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(w->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&keyMenuSpy)));
    struct Case {
        int vk;
        bool taken;
        const char* keys;
        std::vector<int> keyMenu;
    };
    const Case cases[] = {
        {VK_SPACE, false, "key c 32 m64", {' '}},
        {VK_SPACE, true, "key c 32 m64", {}},
        {'X', false, "key c 120 m64", {'x'}},
        {'X', true, "key c 120 m64", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.vk) + (k.taken ? " taken" : " not taken"));
        log.clear();
        log.handleKeys = k.taken;
        gKeyMenuChars.clear();
        holdKeys({VK_MENU});
        const LPARAM lp = 1 | (MapVirtualKeyA(k.vk, 0) << 16) | (1 << 29);
        PostMessageA(w->hwnd, WM_SYSKEYDOWN, k.vk, lp);
        pumpPending();
        EXPECT_EQ(log.joined(), k.keys);
        EXPECT_EQ(gKeyMenuChars, k.keyMenu);
    }
    log.handleKeys = false;
    holdKeys({});
    SetWindowLongPtrA(w->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gToolkitProc));
}
