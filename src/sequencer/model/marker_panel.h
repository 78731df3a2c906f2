#pragma once
// The markers/patterns side panel of the song window: a toolbar row (the
// "Pattern mode" toggle, "Add pattern" in pattern mode or the remix menu
// outside it, the marker chooser and "Add marker"), the pattern list and
// the marker strip. The song view hosts it; rebuild follows the
// sequencer's marker-and-pattern change bit.

#include <cstdint>
#include <vector>

#include "engine/release_mark.h"
#include "framework/gui/control.h"

class CButton;
class CComboBox;
class CMarkerPart;
class CPattern;
class CProgram;
class CSequencer;
class CTimeScale;

// One cell per pattern, the current one highlighted; a press chooses (or
// queues while playing), a drag moves, a right press opens its menu.
class CPatternList : public CControl {
public:
    CPatternList(CWindow* window, CSequencer* seq);

    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    // The slot under x from the cells' stored widths; -1 without patterns.
    int32_t slotAt(int32_t x);
    void onMenuItem(CControl* item);
    // The index of the pattern the menu was opened on while the program
    // holds it and no undo step was dropped since (the menu's loop runs
    // the idles and passes keys on); else -1.
    int32_t heldMenuIndex() const;

    CSequencer* seq;
    int32_t pressedIndex = -1;
    int32_t hoverIndex = -1;
    CPattern* menuPattern = nullptr;
    CReleaseMark menuMark;
};

// One box per marker over its range on the song's time scale.
class CMarkerStrip : public CControl {
public:
    CMarkerStrip(CWindow* window, CSequencer* seq, CTimeScale* scale);

    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    CMarkerPart* markerAtX(int32_t x);
    void onMenuItem(CControl* item);
    // The marker the menu was opened on while the song holds it and no
    // undo step was dropped since (the menu's and a dialog's loops run the
    // idles and pass keys on); else null.
    CMarkerPart* heldMenuMarker() const;

    CSequencer* seq;
    CTimeScale* scale;
    CMarkerPart* menuMarker = nullptr;
    CReleaseMark menuMark;
};

class CMarkerPanel : public CPanel {
public:
    CMarkerPanel(CWindow* window, CSequencer* seq, CTimeScale* scale);

    // The toolbar for the current mode and the marker chooser's entries.
    void rebuild();
    // A host's row layout: the toolbar left of listX in rows of rowHeight;
    // the pattern list (when patternRow) and the marker strip from listX,
    // listWidth wide, one row each.
    void place(int32_t listX, int32_t listWidth, int32_t rowHeight, bool patternRow);
    // The marker strip scrolled with its host's time line (pixels).
    void setScrollX(int32_t x);
    void onPatternMode(CControl* sender);
    void onAddPattern(CControl* sender);
    void onAddMarker(CControl* sender);
    void onMenuButton(CControl* sender);
    void onMenuItem(CControl* item);
    void onChooseMarker(CControl* sender);
    void paintToggle(CControl* sender, CCanvas* canvas, CRect r);
    void paintMenuButton(CControl* sender, CCanvas* canvas, CRect r);

    CSequencer* seq;
    CPanel* header;  // holds the toolbar: the column left of the lists
    CButton* patternModeButton;
    CButton* addPatternButton;
    CButton* menuButton;
    CComboBox* markerField;
    CButton* addMarkerButton;
    CPatternList* patternList;
    CMarkerStrip* markerStrip;
};
