#pragma once
// The row of channel strips: one strip per shown output channel, grouped
// by the current mixer program's view bits, with the component headers
// above. It builds the strips from the model (a rebuild), keeps the list of
// controls that poll the model, and repaints only those that report a
// change. Windows build only.
//
// A rebuild deletes every strip control, so it waits while a control of the
// row is held (a knob or fader being dragged) and runs at the release. A
// strip never polls a component that has left the project: each refresh
// checks the strips' components first and rebuilds instead. Once anything
// the song held was freed (a dropped undo step), the strips take no input
// and paint nothing: a press on one ends, and the next refresh rebuilds.

#include <cstdint>
#include <vector>

#include "engine/level_meter.h"
#include "engine/release_mark.h"
#include "framework/base/list.h"
#include "framework/gui/control.h"
#include "mixer/strip_row_plan.h"

class CChannel;
class CComp;
class CMixerPage;
class CProject;
class CTrack;

// A component's header above its strips: its name, and for a component of
// several channels a fold arrow (hide unconnected channels).
class CEffectAdder;
class CMenu;
class CSlotListPanel;

class CStripTitle : public CPanel {
public:
    explicit CStripTitle(CWindow* window);
    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    int32_t channelCount = 0;
    int32_t colour = -1;
    int32_t shownCount = 0;
    CComp* comp = nullptr;
};

// The row of headers: a header dragged onto another moves its component
// there (one undo step "Move"); a red line shows where it would land.
class CMixerHeaderRow : public CPanel {
public:
    CMixerHeaderRow(CWindow* window, CProject* project);
    void paint(CCanvas* canvas, CRect r) override;
    // A title's drag start: one item carrying the component (checked again
    // at the drop, since the title itself may be gone by then).
    void onDragStart(CControl* title);
    void dragOverHeaders(CControl* sender, int x, int y, int buttons);
    void dropOnHeaders(CControl* sender, int x, int y, int buttons);
    // The dragged component, from the running drag's items.
    CComp* draggedComp() const;

    CProject* project;
    CStripTitle* target = nullptr;
    bool dragging = false;
    int32_t startX = 0;
    int32_t pointerX = 0;
};

// Where the channel goes: the device outputs of an Audio Out, else the
// inputs it feeds; a press opens the routing menu.
class CDestinationField : public CControl {
public:
    CDestinationField(CWindow* window, CChannel* channel) : CControl(window), channel(channel) {
        name = "destination";
    }
    void paint(CCanvas* canvas, CRect r) override;
    void mouseUp(int x, int y, int buttons) override;
    // What the field shows: the destinations, cut to its width with "..."
    // when wider (the hint holds them whole).
    CStr shownText(CCanvas* canvas, const CStr& text);
    CChannel* channel;
};

class CMixerStrips : public CPanel {
public:
    CMixerStrips(CWindow* window, CProject* project, int32_t* sectionBits);
    ~CMixerStrips() override;

    // The full rebuild of the mixer (deferred while a control is held); the
    // song window's row rebuilds its one strip instead.
    virtual void rebuild();
    // Clears the polled list and deletes every strip, divider and header.
    void deleteStrips();
    // Repaints the polled controls that report a change (skipping the held
    // one); returns how many were painted.
    int repaintChanged();
    void addPolled(CControl* c) { polled.add(c); }
    // True while a control inside the row is held by the mouse.
    bool holdsPressedControl() const;
    // False when a strip's component or channel left the project.
    bool stripsLive() const;
    // The strips point at channels and components: not after an undo step
    // holding one was dropped, until they are built again.
    bool childrenUsable() const override { return built.current(); }
    // A press on a strip whose objects may be freed ends (its release
    // reaches nothing), so that the rebuild need not wait for it.
    void letGoOfStalePress();
    void paintDivider(CControl* divider, CCanvas* canvas, CRect r);
    // A header's right-click menu: "Edit" (when the component has an
    // editor), "Rename...", a separator and "Delete", run through the
    // project's routing commands. The row keeps the component: the header
    // may be rebuilt away while the menu is open.
    void fillHeaderMenu(CMenu* menu, CComp* comp);
    void showHeaderMenu(CComp* comp);
    void onHeaderMenu(CControl* item);
    // The slot lists' handlers: a drop (one undo step "Drop"), a right
    // release (the mixer's effect menu) and the header's "+" (the add-effect
    // menu).
    void onSlotDrop(CControl* list, int x, int y, int buttons);
    void onSlotMenu(CControl* list, int x, int y, int buttons);
    void showAddEffectMenu(CControl* list);
    // Gives a slot list the three handlers.
    void installSlotHandlers(CSlotListPanel* list);
    // A header row (kHeaderRowHeight high) at the top of the content panel
    // with one header naming the component, width wide (the song window's
    // single strip).
    void buildSingleHeader(CComp* comp, int width);

    CProject* project;
    int32_t* sectionBits;
    CMixerPage* page = nullptr;
    CPanel* content;
    CList polled;
    CLevelMeter tallMeter;
    CLevelMeter shortMeter;
    int32_t contentWidth = -2;
    int32_t contentHeight = 0;
    bool rebuildPending = false;
    CComp* headerMenuComp = nullptr;
    CEffectAdder* adder;  // owned
    int32_t rebuilds = 0;
    CReleaseMark built;  // nothing the strips hold freed since
    // What the strips show, for the liveness check.
    std::vector<CStripPlace> shown;
};

// Builds one strip at (x, y) into the parent panel; returns its bottom.
// The song window's strip passes its track: a plug-in of several outputs
// then gets an output selector for the track in place of its name.
int buildMixerStrip(CMixerStrips* row, CPanel* parent, CComp* comp, CChannel* channel, int x, int y, int width,
                    int insertRows, int kind, CTrack* songTrack = nullptr);
