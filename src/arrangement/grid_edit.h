#pragma once
// Mouse editing on the song grid, without a window: what a press starts
// (select, move, copy, resize, rubber band, insert a part, split a part,
// set the song position, the context menu), how a drag updates the edit
// state with snapping and limits, and what the release performs. The song
// window feeds it content positions (scroll added) and does what the
// hooks ask (repaint, menus, scrolling).

#include <cstdint>

class CEditState;
class CLane;
class CList;
class CPart;
class CSequencer;
class CTrackRows;

class CGridEditHooks {
public:
    virtual ~CGridEditHooks() {}
    virtual void repaint() {}
    virtual void showPartMenu(int32_t x, int32_t y) {}
    virtual void openPart(CLane* lane, CPart* part) {}
    // A right-button drag scrolls the view by screen pixels.
    virtual void scrollBy(int32_t dx, int32_t dy) {}
    virtual void setPosition(double ticks) {}
};

// A press and release that move no further than this (in x and in y) with
// the right button open the context menu; further, they scroll.
constexpr int32_t kMenuDragSlack = 8;
// Length of a part inserted outside the loop.
constexpr int32_t kInsertedPartLength = 3840;

class CGridEdit {
public:
    CGridEdit(CSequencer* sequencer, const CTrackRows* rows, CGridEditHooks* hooks);

    // Content positions; screen positions for the scroll drag.
    void mouseDown(int32_t x, int32_t y, int32_t flags);
    void mouseMove(int32_t x, int32_t y, int32_t flags, int32_t screenX, int32_t screenY);
    // Returns the kind of edit that ended.
    int32_t mouseUp(int32_t x, int32_t y, int32_t flags);
    // Escape, a new press or the window closing: the running edit ends
    // and a pending step is committed (an empty one is dropped), never
    // left behind.
    void cancel();

    // The selected flag of every part whose box meets the rectangle.
    void togglePartsInRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

private:
    CEditState* state() const;
    bool isLive(const CLane* lane) const;
    void liveLanes(CList* out) const;
    int32_t snapStep() const;
    int32_t laneIndexAtY(int32_t y) const;
    void startEdit(int32_t kind, int32_t x, int32_t y, int32_t flags);
    void selectOnly(CPart* part);
    void insertPart(CLane* lane, int32_t x, int32_t y, int32_t flags);
    // A press inside an open track's notes, drum steps or controller
    // lanes: an edit of the part's events (the lane editing the part
    // editor shares).
    void pressInTrack(CLane* lane, const struct CTrackRowInfo* row, CPart* part, int32_t x, int32_t y, int32_t flags);
    bool inTrackLive() const;
    void splitAt(CLane* lane, CPart* part, int32_t x);

    CSequencer* seq;
    const CTrackRows* rows;
    CGridEditHooks* hooks;
    CGridEditHooks none;
    int32_t screenStartX = 0, screenStartY = 0;
    // The part of a running in-track edit and its lane (checked against
    // the song before each use: a step may take them meanwhile).
    CLane* inTrackLane = nullptr;
    CPart* inTrackPart = nullptr;
};
