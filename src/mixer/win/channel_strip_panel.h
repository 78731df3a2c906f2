#pragma once
// The body of the drum track window: the pads of the kit in the pad grid
// (view 0) or the selected pad's waveform (view 2), the pad sound panel
// below, and with "mix" the selected pad's channel strip (EQ, inserts,
// sends) at the left. Rebuilt from the kit whenever the window asks; the
// lamps and the side strip's controls are polled on every refresh.
// Windows build only.

#include <cstdint>

#include "engine/release_mark.h"
#include "framework/base/list.h"
#include "framework/gui/control.h"

class CEffectAdder;
class CPadGridPanel;
class CSequencer;
class CSound;
class CSynthLayer;
class CTrack;
class CChannelStripPanel;

// The selected pad's channel strip, 82 pixels wide.
class CStripSidePanel : public CPanel {
public:
    CStripSidePanel(CWindow* window, CTrack* owner, CSound* sound, CChannelStripPanel* panel);
    ~CStripSidePanel() override;
    void deleteChildren() override;
    void build();
    CTrack* owner;
    CSound* sound;
    CChannelStripPanel* panel;
    CList* refreshList;  // owned
};

class CChannelStripPanel : public CPanel {
public:
    CChannelStripPanel(CWindow* window, CSequencer* sequencer, CTrack* track, CList* samplePool);
    ~CChannelStripPanel() override;
    void paint(CCanvas* canvas, CRect r) override;
    void rebuild(CSynthLayer* layer);
    // Paints the polled controls that report a change; returns how many.
    int repaintChanged();
    // False when the kit no longer holds what the tiles show, or the side
    // strip's lists what their rows show (a step applied since the last
    // rebuild): rebuild before anything polls.
    bool matchesKit() const;
    // The tiles and the side strip point at pads, their channels and
    // inserts: not after an undo step holding one was dropped, until the
    // panel is built again (no input, no paint, no poll meanwhile).
    bool childrenUsable() const override { return built.current(); }
    // The slot lists' handlers.
    void dropOnSlotList(CControl* list, int x, int y, int buttons);
    void showAddEffectMenu(CControl* list);

    CTrack* owner;
    CSequencer* sequencer;
    CList* samplePool;
    CSynthLayer* object = nullptr;
    CStripSidePanel* sideStrip = nullptr;
    int32_t view = 0;  // 0 pads, 2 wave
    int32_t sectionBits = 4;
    int32_t showSideStrip = 1;
    CList refreshList;
    CEffectAdder* adder;  // owned
    CPadGridPanel* grid = nullptr;
    // What the last rebuild showed, in kit order.
    CList shownPads;
    CReleaseMark built;  // nothing the controls hold freed since
};
