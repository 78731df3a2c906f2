#pragma once
// The main bar's own controls: the transport panel, the display panel with
// the time display and the progress display, and the master volume box
// with its level meter. The buttons are plain CButtons whose tag is their
// button id; CMainWindow paints and runs them by id.

#include <cstdint>

#include "framework/gui/control.h"
#include "framework/gui/value_box.h"

class CBitmap;
class CButton;
class CProject;

// Button ids of the main bar.
enum {
    barControllerMap = -7,
    barPlay = 0,
    barStop = 1,
    barRecord = 2,
    barRewind = 3,
    barMetronome = 5,
    barBrowser = 6,
    barUndo = 9,
    barRedo = 10,
    barLoop = 14,
};

class CTransportPanel : public CPanel {
public:
    CTransportPanel(CWindow* window, CProject* project) : CPanel(window), project(project) {}
    void paint(CCanvas* canvas, CRect r) override;

    CProject* project;
    CButton* rewindButton = nullptr;
};

class CDisplayPanel : public CPanel {
public:
    CDisplayPanel(CWindow* window, CProject* project) : CPanel(window), project(project) {}
    void paint(CCanvas* canvas, CRect r) override;

    CProject* project;
    CStr text;
};

class CTimeDisplay : public CControl {
public:
    CTimeDisplay(CWindow* window, CProject* project) : CControl(window), project(project) {}
    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;

    CProject* project;
    int32_t mode = 1;  // 1 bars, 0 time
    CStr text;
    int32_t textWidth = -1;  // of "000:00:000", measured once
};

class CProgressDisplay : public CControl {
public:
    explicit CProgressDisplay(CWindow* window) : CControl(window) {}
    ~CProgressDisplay() override;
    void paint(CCanvas* canvas, CRect r) override;

    CStr text;
    int32_t percent = -1;  // kept, not drawn
    CBitmap* icon = nullptr;
    Color iconBackground = -1;
};

class CMasterVolumeBox : public CValueBox {
public:
    CMasterVolumeBox(CWindow* window, CProject* project);
    ~CMasterVolumeBox() override;
    void paint(CCanvas* canvas, CRect r) override;
    void mouseEnterLeave(bool entered, int x, int y) override;
    void onChange(CControl* sender);

    CProject* project;
    CBitmap* lit = nullptr;    // 13 x 23 meter segments
    CBitmap* unlit = nullptr;
    bool hovered = false;
};

// The two 13 x 23 level-meter bitmaps of the master volume box: rows of
// alternating colours, vertical lines at x 0, 6 and 12.
void drawMasterMeterBitmaps(CBitmap* lit, CBitmap* unlit);
