#pragma once
// Driving real toolkit windows in tests: real messages through the window
// procedure, pixels read back, screenshots saved under the build folder.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/gui/app.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/control.h"
#include "framework/gui/keyboard_layout.h"
#include "framework/gui/window.h"

// The colour at (x, y) of a 32-bit DIB bitmap, read from its pixel memory.
inline Color pixelAt(const CBitmap& bmp, int x, int y) {
    GdiFlush();
    const uint8_t* p = bmp.pixels + y * bmp.canvas->dibStride + x * 4;
    return rgbColor(p[2], p[1], p[0]);
}

// Saves a 32-bit bitmap as a BMP file (for looking at what a test drew).
bool saveBitmapFile(const CBitmap& bmp, const std::string& path);

// Takes and dispatches every pending message of the thread.
void pumpPending();

// The double-click clock of the window procedure, set by the test.
void setTestClock(uint32_t ms);
void restoreClock();

// Keys held down for the following messages (virtual-key codes), none
// after an empty list.
void holdKeys(std::initializer_list<int> keys);

// Mouse messages at (x, y) in window coordinates; the screen cursor is put
// there first, as the system would.
LRESULT sendMouse(CWindow* w, UINT msg, int x, int y, WPARAM keys = 0);
// A press and release of the left button at (x, y).
void clickAt(CWindow* w, int x, int y);
// A wheel message of raw units at (x, y) in window coordinates.
LRESULT sendWheel(CWindow* w, int x, int y, int raw, WPARAM keys = 0);
// Key down (and up) of a virtual key; alt sets the message's context bit.
LRESULT sendKeyDown(CWindow* w, int vk, bool alt = false);
LRESULT sendKeyUp(CWindow* w, int vk, bool alt = false);
// Types the characters as key presses of the keyboard layout (Shift held
// where the layout needs it); keys held before are released afterwards.
void typeText(CWindow* w, const char* text);
// Files dropped from the shell at (x, y) in window coordinates.
void dropFiles(CWindow* w, const std::vector<std::string>& paths, int x, int y);

// What the screen shows of the window now (a 32-bit bitmap; caller deletes).
CBitmap* captureWindow(CWindow* w);
// Saves a capture of the window as <build>/tests/screenshots/<name>.bmp.
std::string saveScreenshot(CWindow* w, const std::string& name);
// The same for a bitmap a test drew itself.
std::string saveScreenshot(const CBitmap& bmp, const std::string& name);
// The window painted through its own paint path into a bitmap of its
// size (standing in for the application's paint buffer), saved the same
// way: for windows whose screen copy Xvfb leaves black. Child windows
// are not in it.
std::string savePaintedWindow(CWindow* w, const std::string& name);

// Records what delegates received, one line per event.
class CEventLog {
public:
    void change(CControl* c) { add(c, "change"); }
    void mouseDown(CControl* c, int x, int y, int b) { add(c, "down", x, y, b); }
    void mouseMove(CControl* c, int x, int y, int b) { add(c, "move", x, y, b); }
    void mouseUp(CControl* c, int x, int y, int b) { add(c, "up", x, y, b); }
    void drop(CControl* c, int x, int y, int b) { add(c, "drop", x, y, b); }
    void dragOver(CControl* c, int x, int y, int b) { add(c, "over", x, y, b); }
    void dragStart(CControl* c) { add(c, "dragstart"); }
    bool key(CControl* c, int* key, int mods) {
        add(c, "key", *key, mods);
        return handleKeys;
    }
    bool wheel(CControl* c, int x, int y, int mods, int delta, int extra) {
        add(c, "wheel", x, y, mods, delta);
        return handleWheel;
    }
    void paint(CControl* c, CCanvas*, CRect) { add(c, "paint"); }

    // Wires the mouse delegates of a control to this log.
    void watchMouse(CControl* c);

    std::string joined() const;
    void clear() { lines.clear(); }

    std::vector<std::string> lines;
    bool handleKeys = false;
    bool handleWheel = false;

private:
    void add(CControl* c, const char* what, int a = 0, int b = 0, int d = 0, int e = 0);
};

// Every control of a kind under a panel, in painting order.
template <typename T>
void collect(CPanel* root, std::vector<T*>& out) {
    CListNode* n = nullptr;
    while (CControl* c = static_cast<CControl*>(root->children->next(n))) {
        if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
        if (CPanel* p = dynamic_cast<CPanel*>(c)) collect(p, out);
    }
}

// A named control of the given bounds added to a panel.
CControl* addControl(CPanel* parent, const char* name, int x, int y, int w, int h);
CPanel* addPanel(CPanel* parent, const char* name, int x, int y, int w, int h);

// Hides a window whose modal loop is still running after ms of timer ticks,
// so a failing test ends instead of hanging; fired tells that it had to.
class CModalWatchdog : public CControl {
public:
    explicit CModalWatchdog(CWindow* w, int ms = 3000);
    void timer() override;
    bool fired = false;
};

// Runs an action once from the application's timers after ms, that is from
// inside whatever modal or popup loop is running then.
class CTimedAction : public CControl {
public:
    CTimedAction(CApp* app, int ms, std::function<void()> action);
    ~CTimedAction() override;
    void timer() override;
    bool fired = false;

private:
    CApp* app;
    std::function<void()> action;
};

// Ends whatever popup or modal loop still runs after ms of real time (closes
// the popups, else the window shown last), so a failing test ends instead of
// hanging; fired tells that it had to.
class CLoopWatchdog : public CControl {
public:
    explicit CLoopWatchdog(CApp* app, int ms = 5000);
    ~CLoopWatchdog() override;
    void timer() override;
    bool fired = false;

private:
    CApp* app;
    uint64_t deadline;
};

// Runs an action once, from inside whatever modal or popup loop is running,
// at the first timer tick at which ready() holds: a test waits for the state
// it needs (a popup open, a dialog shown), never for a fixed time. If that
// state has not come after timeoutMs of real time, giveUp runs instead (it
// should end the loop) and timedOut is set; a test checks done.
class CWhenReady : public CControl {
public:
    CWhenReady(CApp* app, std::function<bool()> ready, std::function<void()> action,
               std::function<void()> giveUp = nullptr, int timeoutMs = 5000);
    ~CWhenReady() override;
    void timer() override;
    bool done = false;
    bool timedOut = false;

private:
    CApp* app;
    std::function<bool()> ready;
    std::function<void()> action;
    std::function<void()> giveUp;
    uint64_t deadline;
};

// The window shown last (the modal dialog or popup of a running loop).
CWindow* lastShownWindow(CApp* app);
// A window shown on the screen (not only flagged visible).
bool isShown(CWindow* w);
// The innermost popup, when one is shown; else null.
CWindow* shownPopup(CApp* app);
// The window shown last when it is another than below and on the screen
// (a message box over a dialog); else null.
CWindow* shownAbove(CApp* app, CWindow* below);

// Posts a left click at (x, y) in window coordinates, to be taken by a
// modal or popup loop that starts later.
void postClick(CWindow* w, int x, int y);
// Posts a key press of a virtual key (down and up).
void postKey(CWindow* w, int vk);

class CMenu;
// The menu's item texts "|"-joined, a separator as "---".
std::string menuItemTexts(CMenu* menu);
// Posts a pointer move onto the item of that text and a click on it, to be
// taken by the menu's loop; nothing when no item has that text.
void postMenuPick(CMenu* menu, const char* text);

// The texts that do not fit where the window's shown labels, plain buttons
// and drop-down lists draw them, each as "text: needs N, has M" (pixels of
// the window's font); empty when every text fits.
std::vector<std::string> cutTexts(CWindow* w);

// A test that owns an application and the windows it makes: they are
// deleted newest first, then the keyboard state and the clock are reset.
class GuiTest : public ::testing::Test {
protected:
    template <typename T>
    T* keep(T* w) {
        windows.push_back(w);
        return w;
    }
    void TearDown() override {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) delete *it;
        windows.clear();
        holdKeys({});
        restoreClock();
    }
    CApp app;
    std::vector<CWindow*> windows;
    CEventLog log;
};
