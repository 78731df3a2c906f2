#pragma once
// The GUI application object: the main loop, the software timers of all
// controls, the popup stack, the shown windows, hover, internal drag and
// drop, the look and the shared offscreen bitmap every window paints through.

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/list.h"
#include "framework/gui/control.h"
#include "framework/gui/look.h"
#include "framework/gui/mouse_rules.h"

class CBitmap;
class CCanvas;
class CFolderLister;
class CHintWindow;
class CWindow;
class CApp;

typedef CDelegateOf<void(CApp*, int, int, int)> CAppDelegate;

class CApp : public CBase {
public:
    CApp();
    ~CApp() override;
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    void run(CWindow* main);
    void pumpMessages();
    // One timer step of 10 ms, then a sleep to 10 ms after the previous
    // tick, so the steps keep to real time while a pass takes less than a
    // step; a loop that fell far behind starts afresh instead of racing.
    void tickTimers();
    void startTimer(CControl* control, int period, bool repeat);
    void stopTimer(CControl* control);

    // The thread that lists folders for the file windows, started when
    // first asked for and stopped with the application.
    CFolderLister* folderLister();

    bool beginPaint(CWindow* window, CCanvas** canvas, CRect r, bool immediate);
    void endPaint(CWindow* window, CCanvas* canvas, CRect r, bool immediate);

    void beginDrag(CControl* source);
    void endDrag();
    // The running drag's items; none once an item's object may be gone.
    CList* dragItems();
    bool dragOutlived() const;
    bool isDragging(const CBase* object);
    bool isDraggingKind(int kind);
    bool isDraggingType(int kind, int type);

    void onActivate();
    void closePopups(CWindow* keep);
    void setHovered(CControl* control, int x, int y);
    void notifyHover(CControl* control);
    void nextWindow(CWindow* current, int modifiers);
    void hideHint();
    void repaintAll();
    void paintControlNow(CWindow* window, CControl* control);

    int32_t cursorOverride = 0;
    bool active = true;
    bool running = false;
    CList* popups;
    CList* topWindows;
    CList* timers;
    CList visibleWindows;
    CWindow* mainWindow = nullptr;
    CWindow* currentPopup = nullptr;
    CHintWindow* dragWindow = nullptr;
    CHintWindow* hintWindow = nullptr;
    bool showHints = true;
    CControl* mouseControl = nullptr;
    CControl* grabControl = nullptr;
    CControl* keyHook = nullptr;
    CControl* hovered = nullptr;
    CKeyDelegate* onGlobalKey = nullptr;
    CDelegate* onHover = nullptr;
    bool doubleBuffer = true;
    CBitmap* offscreen = nullptr;
    CLook* look;  // owned; the elements every widget paints with
    CAppDelegate* onDragEnd = nullptr;
    void* owner = nullptr;
    // Passes of the main loop: each drains the messages once and takes one
    // timer step.
    uint32_t loopPasses = 0;
    // Paints begun (a window's area, or one control's at once): an idle
    // that finds nothing changed begins none.
    uint32_t paintsBegun = 0;

private:
    CFolderLister* lister = nullptr;
    uint32_t tickDue = 0;  // millisecond clock of the next tick
    bool tickPaced = false;
};

// Holds the system's timer at its finest resolution (1 ms) while a loop of
// the toolkit runs: at its default grain of about 15.6 ms every 10 ms sleep,
// and with it every toolkit timer, would run half as slow again.
class CFineTimerScope {
public:
    CFineTimerScope();
    ~CFineTimerScope();
    CFineTimerScope(const CFineTimerScope&) = delete;
    CFineTimerScope& operator=(const CFineTimerScope&) = delete;

private:
    uint32_t period = 0;
};

// Input state of the whole program, shared by the window procedure, the
// windows and the drag functions.
struct CInputState {
    int32_t heldButton = 0;  // 1, 2 or 4 from a press until any release
    int32_t lastMouseBits = 0;
    CClickTracker clicks;  // last counted press: time and screen position
    bool wheelBusy = false;
    CControl* dragSource = nullptr;  // non-null while a drag runs
    CControl* dropTarget = nullptr;
    CList* dragList = nullptr;  // of CDropItem*, owned while the drag runs
    bool releasingCapture = false;  // the toolkit itself is letting the capture go
    // Drop targets of drags set aside while modal windows run, one per
    // nested modal window; kept here so that a control going clears them.
    CControl* asideTargets[4] = {};
    int asideDepth = 0;

    // A control that goes is no drop target now or later.
    void forgetControl(const CControl* c) {
        if (dropTarget == c) dropTarget = nullptr;
        for (CControl*& t : asideTargets)
            if (t == c) t = nullptr;
    }
};

extern CInputState inputState;
