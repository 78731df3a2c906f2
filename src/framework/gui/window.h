#pragma once
// A top-level or child system window that is also the root panel of a
// control tree. The toolkit draws the caption bar, its buttons and the frame
// itself; one window procedure serves every window of the program.

#include <cstdint>

#include "framework/gui/control.h"
#include "framework/gui/frame_zones.h"

struct HWND__;
struct HDC__;
class CApp;
class CDockWindow;
class CHandlingScope;

// Window flags.
enum {
    windowChild = 0x1,
    windowApp = 0x2,
    windowCaption = 0x4,
    windowCentre = 0x8,
    windowNoActivate = 0x10,
    windowEscapeCloses = 0x20,
    windowResizable = 0x40,
    windowMinimizeBox = 0x80,
    windowMaximizeBox = 0x100,
    windowMinimized = 0x200,
    windowMaximized = 0x80000,
    windowNoFrame = 0x100000,
    windowKeysToOwner = 0x200000,
    windowFrameOnly = 0x400000,
    windowDockFrame = 0x800000,
    windowDockable = 0x1000000,
};

// The window class of every window of the program.
extern const char* const windowClassName;

// The client area: notifications and messages go on to the window.
class CWindowClient : public CPanel {
public:
    explicit CWindowClient(CWindow* window);
    void notify(CControl* sender, int code) override;
    void message(CStr text, CControl* sender) override;
};

// One item of a drag: kind 0 is a file dropped from the shell.
class CDropItem : public CBase {
public:
    CStr path;
    CBase* object = nullptr;
    int32_t extra = 0;
    CList* sourceList = nullptr;  // the list a dragged slot came from
    // True once the object may have been freed while the drag ran: the
    // drag then ends without a drop.
    virtual bool objectGone() const { return false; }
};

class CWindow : public CPanel {
public:
    CWindow(CApp* app, CWindow* owner, int32_t flags, CStr title, int x, int y, int width, int height);
    ~CWindow() override;

    void repaint() override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    bool keyDown(int key, int modifiers) override;
    bool keyUp(int key, int modifiers) override;
    void timer() override {}
    void focus(bool gained) override;
    bool wheel(int x, int y, int modifiers, int delta, int extra) override;
    void mouseEnterLeave(bool entered, int x, int y) override {}
    bool pollChanged() override { return false; }
    void layout() override { resize(); }
    virtual void resize();
    void addChild(CControl* control) override;
    void deleteChildren() override;
    virtual void show(bool activate);
    virtual void bringToFront(bool activate);
    virtual void showPopup();
    virtual void showModal();
    virtual void close();
    virtual void paintWindow(HDC__* dc, CRect r);
    virtual CPoint getSize();
    virtual CPoint getPosition(bool relative);
    virtual void move(int x, int y);
    virtual bool hasFocus();
    virtual void setFocusedChild(CControl* control);
    // Left for subclasses that need them.
    virtual void extraOperation4(int a, int b, int c, int d) {}
    virtual void extraOperation3(int a, int b, int c) {}

    void setSize(int w, int h);
    void setBounds(int x, int y, int w, int h);
    void maximize();
    void restore();
    void minimize();
    CPoint nativeFrameOffset(CPoint p);
    void setCapture(bool take);
    // The mouse capture went to another window, or the system took it
    // (Alt+Tab): a running press, frame drag or control drag ends as a
    // release at the cursor would end it; a drag of items is cancelled.
    void captureLost();
    void setCursor(int index);
    CPoint controlOrigin(CControl* control);
    int32_t hitTestFrame(int x, int y);
    bool isFlagSet(int32_t bits) const { return (flags & bits) != 0; }
    // Delivers a drop at (x, y) to the first control with onDrop from the
    // deepest control there upwards, else to the window's own onDrop.
    void dropAt(int x, int y, int data);
    // True while one of the window's messages is handled (CHandlingScope):
    // a handler may be running a menu or dialog, whose loop ticks the
    // timers, so a view's idle may rebuild under it.
    bool isHandling() const { return handlingScopes != nullptr; }
    // A control taken out of its panel: deleted now, or, while the window
    // is handling, hidden and kept until the outermost handling ends, so a
    // handler further up the stack never returns into a deleted control.
    void retire(CControl* control);
    int32_t retiredCount() const { return retired.count; }

    void paintCaption(CControl* bar, CCanvas* canvas, CRect r);
    void captionMouseDown(CControl* bar, int x, int y, int buttons);
    void captionMouseUp(CControl* bar, int x, int y, int buttons);

    // The menu bar and the toolbar join the window's own children above
    // the client panel; arrangeBars stacks them.
    void setMenuBar(CControl* bar);
    void setToolbar(CControl* bar);
    void arrangeBars();
    // The window menu's items: 1 maximise / restore, 2 close, 3 toolbar.
    void windowMenuCommand(CControl* item);
    // The "Dock" items: the item's tag goes to the dock target's dockCommand.
    void dockMenuCommand(CControl* item);
    // The docking frame this window is docked in, else its owner's.
    CDockWindow* dockTarget();

    CWindowClient* client;
    CPanel* captionBar = nullptr;
    bool altAlone = false;
    bool altDown = false;
    CControl* menuBar = nullptr;
    HWND__* hwnd = nullptr;
    CControl* toolbar = nullptr;
    int32_t frameZone = 0;
    int32_t minWidth = 16;
    int32_t minHeight = 16;
    bool deleteOnClose = false;
    int32_t nativeCaption = 0;
    CDelegateOf<void(CWindow*)>* onPopup = nullptr;
    CPaintDelegate* onCaptionIcon = nullptr;
    CFrameBounds savedRect = {0, 0, 0, 0};
    CControl* pressed = nullptr;
    CControl* focused = nullptr;
    CCanvas* canvas = nullptr;
    CApp* app;
    CDockWindow* dockFrame = nullptr;
    CList* ownedWindows;
    CKeyDelegate* onWindowKey = nullptr;

private:
    friend class CHandlingScope;
    int barFrameWidth() const;
    void deleteRetired();
    HDC__* dc = nullptr;
    CHandlingScope* handlingScopes = nullptr;  // innermost first
    CList retired;                             // of CControl, owned
};

// Marks a window as handling for the scope's life (the window procedure
// opens one around every message; code that runs a control's handler from
// elsewhere may open its own). The window may be deleted inside the scope.
class CHandlingScope {
public:
    explicit CHandlingScope(CWindow* window);
    ~CHandlingScope();
    CHandlingScope(const CHandlingScope&) = delete;
    CHandlingScope& operator=(const CHandlingScope&) = delete;

private:
    friend class CWindow;
    CWindow* window;
    CHandlingScope* outer;
};

// Takes the control out of its parent and retires it with its window
// (deleted at once when it has none).
void retireControl(CControl* control);

// The program's window under a screen point, or null. Windows of other
// processes never count, even those of a second copy of the program.
CWindow* windowAtPoint(int x, int y);
// Releases the mouse capture on the toolkit's own account (a release, a
// popup or modal loop taking over): the window that had it does not take
// this as a lost capture.
void releaseMouseCapture();
// The docking frame a window is docked in, or null.
CDockWindow* getDockWindow(CWindow* window);
// Owned windows stay above the window that owns them (owned_windows.cpp).
// Puts the shown windows that a top-level window owns (directly or through
// other owned windows) above it again, in their order, where one has
// fallen below it.
void raiseOwnedWindows(HWND__* owner);
// A window took the focus: its top-level window's owned windows are put
// back above it now and at every timer tick for a while (checkOwnedWindows).
void watchOwnedWindows(HWND__* window);
void checkOwnedWindows();
// The window has the keyboard focus, or, docked, its frame or the window
// the frame sits in has it (the keys then reach it through the frame).
bool hasKeyboardFocus(CWindow* window);
// Tab: moves the focus to the next tab stop among the focused control's
// siblings; false when it did not move.
bool focusNextControl(CWindow* window);

CPoint cursorPosition();
void setCursorPosition(int x, int y);
// The pointer's move sent to the window again, at the pointer's place with
// the button held and the modifier keys as they are now: a drag under way
// follows a modifier key pressed or released while the mouse stands still.
void repeatPointerMove(CWindow* window);
int screenWidth();
int screenHeight();
CRect getWorkArea();
// Modifier bits of a mouse message's key flags (Alt read from the keyboard).
int mouseModifiers(uint32_t messageFlags);
// A key of the system as the toolkit's key code.
int translateKey(int virtualKey);

// Arrow directions of drawArrow.
enum { arrowLeft = 2, arrowUp = 4, arrowRight = 8, arrowDown = 16 };
void drawArrow(CCanvas* canvas, Color c, CRect r, int direction, int size);
void drawArrowDotted(CCanvas* canvas, Color c, CRect r, int direction, int size);
void drawCloseGlyph(CCanvas* canvas, Color c, CRect r);

// The millisecond clock of the double-click rule; tests may replace it.
extern uint32_t (*clickClock)();
uint32_t systemClickClock();
