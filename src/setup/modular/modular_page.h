#pragma once
// The Modular page: every top-level component of the project as a box with
// its glyph, name and pins, and the cables between the pins. The mouse
// selects (click, band, Shift toggles), moves, copies with Ctrl, opens
// editors, draws a cable from pin to pin and removes a pin's cables; the
// right-click menus open through the host. Every change is one undo step.
//
// Pure: it paints into a paint sink and is driven by calls, so the native
// builds test it; the page control (win/modular_view) is its window.
//
// Threads: GUI thread. Painting and the hit tests walk the component tree
// under the project's model lock (no step changes it meanwhile, no block
// waits for it). A gesture that holds pins ends when any step is applied,
// undone or redone, or the project is replaced (the project's step
// generation moved): its release then does nothing.

#include <cstdint>

#include "framework/base/geometry.h"
#include "setup/modular/modular_pins.h"

class CComp;
class CModularHost;
class CPaintSink;
class CProject;
class CUndoAction;

enum CModularGestureKind : int32_t {
    kModularIdle = 0,
    kModularBand = 1,
    kModularMove = 2,
    kModularCopy = 3,
    kModularRightPending = 5,
    kModularConnect = 13,
};

// Mouse and modifier bits of the handlers.
enum : int32_t {
    kModularLeft = 1,
    kModularRight = 2,
    kModularDouble = 8,
    kModularShift = 16,
    kModularCtrl = 32,
};

// A Ctrl-drag copies only beyond this many pixels in either direction.
constexpr int32_t kModularCopyThreshold = 8;

struct CModularDrag {
    int32_t kind = kModularIdle;
    int32_t buttons = 0;
    // Page coordinates for a band and a cable; the pointer's screen
    // position for moves and copies.
    CPoint start{0, 0}, current{0, 0};
    CBase* startPin = nullptr;
    CBase* targetPin = nullptr;
    uint32_t generation = 0;  // the project's step generation at the start
};

class CModularPage {
public:
    CModularPage(CProject* project, CModularHost* host) : project(project), host(host) {}

    // Paints the page over r (content coordinates) and records the pins'
    // positions.
    void paint(CPaintSink* sink, CRect r);
    // The handlers; x and y in content coordinates.
    void mouseDown(int32_t x, int32_t y, int32_t buttons);
    void mouseMove(int32_t x, int32_t y, int32_t buttons);
    void mouseUp(int32_t x, int32_t y, int32_t buttons);
    // Ends a running gesture without effect (a key command, a rebuild).
    void cancelGesture();

    // Sets or clears the selected flag of the root and of every component
    // below it; repaints.
    void selectAll(bool on);
    CBase* findAt(int64_t pageX, int64_t pageY) const;
    CBase* findPinAt(CBase* start, int64_t x, int64_t y) const;

    CProject* project;
    CModularHost* host;
    int32_t scrollX = 0, scrollY = 0;
    // The width of the area the page is shown in: "(Modified)" stands at
    // its top right whatever part of it a paint covers (0: the paint's own
    // right edge).
    int32_t viewWidth = 0;
    CPoint lastMouseDown{0, 0};  // page coordinates
    CModularDrag drag;
    CModularPins pins;

private:
    void begin(int32_t kind, int32_t buttons, CPoint at);
    // True when the gesture still stands (no step or project change since
    // its start); otherwise it is ended.
    bool gestureStands();
    void repaint();
    void paintComp(CPaintSink* sink, CComp* comp, int64_t x, int64_t y, bool ghost, const CRect& clip);
    void paintCables(CPaintSink* sink, CComp* comp, const CRect& clip, int depth);
    void copySelected(CUndoAction* step, int32_t dx, int32_t dy);
};

// Operations on component trees (recursive over the children).
void setSelectedRecursive(CComp* comp, bool on);
// Records every selected component's old box position in the step (named
// "Move" at the first) and moves it, never below 0.
void moveSelected(CComp* comp, int32_t dx, int32_t dy, CUndoAction* step);
// Components whose box overlaps the rectangle (corners in any order) are
// selected; with Shift in the buttons a selected one is deselected instead.
void selectInRect(int32_t buttons, int64_t x1, int64_t y1, int64_t x2, int64_t y2, CComp* comp);
