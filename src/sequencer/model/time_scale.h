#pragma once
// The zoom, scroll, grid and running mouse drag of one time axis. The edit
// state of the song view and the part editors derives from it.

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/geometry.h"
#include "framework/gui/delegate.h"
#include "grid.h"

class CTimeScale;
typedef CDelegateOf<void(CTimeScale*)> CTimeScaleObserver;

class CTimeScale : public CBase {
public:
    CTimeScale();
    ~CTimeScale() override;
    CTimeScale(const CTimeScale&) = delete;
    CTimeScale& operator=(const CTimeScale&) = delete;

    // Starts a drag: kind, the press flags, press and current point at
    // (x, y); then fires the observer.
    virtual void beginDrag(int32_t kind, int32_t x, int32_t y, int32_t flags);
    virtual void endDrag() { dragKind = 0; }
    // The drag's offsets; the edit states fill them in.
    virtual int32_t timeOffset() { return 0; }
    virtual int32_t lengthOffset() { return 0; }
    virtual int32_t valueOffset() { return 0; }
    virtual int32_t velocityOffset() { return 0; }

    // Replaces the observer; the time scale owns it (null removes it).
    void setObserver(CTimeScaleObserver* o);

    int32_t dragKind;  // 0 none; 14 moving a marker, time-signature or tempo change
    int32_t dragFlags;
    float zoom;  // pixels per quarter note
    CPoint scroll;
    CPoint pressPoint;
    CPoint currentPoint;
    CGrid* grid;  // owned unless shared
    bool ownsGrid;
    CTimeScaleObserver* observer;
};
