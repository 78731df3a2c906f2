#pragma once
// The widget base and the container. A control is a rectangle inside a
// window that paints itself through a canvas, receives mouse, key, wheel and
// timer events and reports to its owner through delegates. A panel owns its
// children; list order is painting order.

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/geometry.h"
#include "framework/base/list.h"
#include "framework/gui/anchor_layout.h"
#include "framework/gui/color.h"
#include "framework/gui/delegate.h"

class CCanvas;
class CPanel;
class CWindow;

enum {
    kindControl = 1,
    kindPanel = 2,
    kindTreeView = 3,
    kindWindow = 4,
};

class CControl : public CBase {
public:
    explicit CControl(CWindow* window);
    ~CControl() override;
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;

    virtual void repaint();
    virtual void paint(CCanvas* canvas, CRect r);
    virtual void mouseDown(int x, int y, int buttons);
    virtual void mouseMove(int x, int y, int buttons);
    virtual void mouseUp(int x, int y, int buttons);
    virtual bool keyDown(int key, int modifiers);
    virtual bool keyUp(int key, int modifiers);
    virtual void timer() {}
    virtual void focus(bool gained) {}
    virtual bool wheel(int x, int y, int modifiers, int delta, int extra);
    virtual void mouseEnterLeave(bool entered, int x, int y) {}
    virtual bool pollChanged() { return false; }
    virtual void notify(CControl* sender, int code);
    virtual void message(CStr text, CControl* sender);
    virtual void setVisible(bool v) { visible = v; }

    void setBounds(int x, int y, int width, int height);
    void setAnchors(int flags, int marginX, int marginY);
    bool isContainer() const { return kind == kindPanel || kind == kindTreeView; }
    // Where the control was last painted, in window coordinates.
    CRect getRectInWindow() const;
    // Whether a paint of its window draws it: it and every container above
    // it are visible and not empty.
    bool shownInWindow() const;

    bool visible = true;
    bool enabled = true;
    bool clip = false;  // paint inside a system clip region
    int32_t tag = 0;
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    int32_t data = 0;
    CStr hint;
    // The name of the key command whose key the hint display shows beside
    // the hint, looked up when the hint shows (a string that outlives the
    // control); null for none.
    const char* hintCommand = nullptr;
    int32_t anchors = 0;
    int32_t marginX = 0;
    int32_t marginY = 0;
    CWindow* window;
    CPanel* parent = nullptr;
    int32_t windowX = 0;
    int32_t windowY = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t cursor = 1;
    bool hoverAware = false;
    bool tabStop = false;
    int32_t timerPeriod = 0;
    int32_t timerCountdown = 0;
    bool timerRepeat = false;

    CDelegate* onChange = nullptr;
    CPaintDelegate* onPaint = nullptr;
    CMouseDelegate* onMouseDown = nullptr;
    CMouseDelegate* onMouseMove = nullptr;
    CMouseDelegate* onMouseUp = nullptr;
    CKeyDelegate* onKeyDown = nullptr;
    CKeyDelegate* onKeyUp = nullptr;
    CDelegate* onDragStart = nullptr;
    CMouseDelegate* onDrop = nullptr;  // also marks a drop target
    CMouseDelegate* onDragOver = nullptr;
    CWheelDelegate* onWheel = nullptr;
};

class CPanel : public CControl {
public:
    explicit CPanel(CWindow* window);
    ~CPanel() override;

    void paint(CCanvas* canvas, CRect r) override;
    virtual void layout();
    virtual void addChild(CControl* control);
    // Takes every child out; each is retired with its window
    // (CWindow::retire): deleted now unless the window is handling.
    virtual void deleteChildren();
    // Deletes every child now (the panel's own destruction).
    void destroyChildren();
    // False while the children stand for objects the model may have freed
    // since they were built (their view rebuilds them at its next idle):
    // meanwhile they are neither painted nor hit (nor is the panel), and a
    // press, release or key already under way no longer reaches them.
    virtual bool childrenUsable() const { return true; }

    // The deepest enabled, visible control under a point in this panel's
    // coordinates; at the top level the first child wins, inside a
    // container the last.
    CControl* childAt(int x, int y);
    void paintChildren(CCanvas* canvas, CRect r, int originX, int originY);

    Color background = -1;
    CList* children;
};

// The recursive step of the hit test: result becomes the control when the
// point (in its parent's coordinates) lies on it.
void childAtPoint(int x, int y, CControl* control, CControl** result);
// False when a panel above the control has children that are not usable.
bool controlUsable(const CControl* control);
// Paints one child at position (device coordinates), or skips it when it is
// invisible or outside the canvas clip.
void paintControl(CCanvas* canvas, CControl* control, CPoint position, CRect r);
