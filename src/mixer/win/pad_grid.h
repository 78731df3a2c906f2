#pragma once
// The drum track window's pad grid: one 80 x 60 tile per pad of the kit
// (name, level lamp, mute, solo, volume and pan), wrapping with the width;
// a press auditions and selects, a drag moves a pad onto another, audio
// files dropped make pads, a right click offers "Delete" and "Rename...".
// Below every view, the selected pad's sound panel (filter, cutoff, Q,
// tuning, choke group). Windows build only.

#include <cstdint>

#include "engine/release_mark.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/value_box.h"

class CList;
class CScrollBar;
class CSequencer;
class CSound;
class CSynthLayer;
class CTrack;
class CPadTile;

class CPadGrid : public CPanel {
public:
    explicit CPadGrid(CWindow* window);
    void paint(CCanvas* canvas, CRect r) override;
    // A drag that the grid takes: audio files, or a pad of the grid.
    bool canAccept() const;
};

class CPadGridPanel : public CPanel {
public:
    CPadGridPanel(CWindow* window, CTrack* track, CSynthLayer* layer);
    void layout() override;
    void onScroll(CControl* sender);
    void dragOverGrid(CControl* sender, int x, int y, int buttons);
    void dropOnGrid(CControl* sender, int x, int y, int buttons);
    // The tile whose rectangle (grown by the gap) holds a grid point.
    CPadTile* tileAt(int x, int y) const;
    // The pad a running drag carries (checked against this kit), or null.
    CSound* draggedPad() const;

    CTrack* track;
    int32_t gridHeight = 0;
    CPadGrid* grid;
    CScrollBar* scroll;
    CSynthLayer* layer;
    CPadTile* hover = nullptr;
    // Set by the last paint of a drag: where the mark goes.
    bool fileDrag = false;
};

class CPadTile : public CPanel {
public:
    CPadTile(CWindow* window, CTrack* track, CSound* pad);
    // The pad while its kit holds it and nothing the tile holds was freed
    // since it was built; else null (a menu or dialog of the tile ran the
    // idles, and an undo or a dropped step may have changed the kit).
    CSound* heldPad() const;
    CTrack* track;
    CSound* pad;
    CReleaseMark built;
};

class CPadLed : public CControl {
public:
    CPadLed(CWindow* window, CSound* pad) : CControl(window), pad(pad) {}
    void paint(CCanvas* canvas, CRect r) override;
    bool pollChanged() override { return true; }
    CSound* pad;
};

class CPadLabel : public CControl {
public:
    CPadLabel(CWindow* window, CPadTile* tile);
    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    void onMenu(CControl* item);
    void deletePad();
    void renamePad();
    CPadTile* tile;
};

class CPadMuteSoloButton : public CControl {
public:
    CPadMuteSoloButton(CWindow* window, CSound* pad, bool mute);
    void paint(CCanvas* canvas, CRect r) override;
    void mouseUp(int x, int y, int buttons) override;
    bool on() const;
    CSound* pad;
    bool mute;
};

// Volume 0..100 or pan -64..64 of a pad, with a small bar glyph.
class CPadVolumeBox : public CValueBox {
public:
    CPadVolumeBox(CWindow* window, CSound* pad, bool pan);
    void paint(CCanvas* canvas, CRect r) override;
    CStr valueText() override;
    void onVolume(CControl* sender);
    void onPan(CControl* sender);
    CSound* pad;
    bool pan;
};

// "C" at 0, else the size of the pan (the glyph tells the side).
CStr padPanText(int value);

class CPadSoundPanel : public CPanel {
public:
    CPadSoundPanel(CWindow* window, CSound* pad);
    void paint(CCanvas* canvas, CRect r) override;
    void build();
    void onFilter(CControl* sender);
    void onValue(CControl* sender);
    CSound* pad;
};

// The group box's text: "None" for 0 unless it is being edited.
class CGroupBox : public CValueBox {
public:
    explicit CGroupBox(CWindow* window) : CValueBox(window) {}
    CStr valueText() override;
};
