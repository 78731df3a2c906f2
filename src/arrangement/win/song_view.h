#pragma once
// The song window: the sequencer's editor. The track list with its header
// rows beside the grid of parts, the scroll bars and the columns the
// options show; laid out by the pure layout table, refreshed from the
// sequencer's change word in the idle, painted from a snapshot of the song
// taken under the engine guard.

#include <vector>

#include "arrangement/grid_snapshot.h"
#include "arrangement/song_layout.h"
#include "arrangement/track_rows.h"
#include "editors/win/zoom_control.h"
#include "engine/comp_panel.h"
#include "framework/gui/button.h"
#include "framework/gui/control.h"

class CComp;
class CPart;
class CProgram;
class CControllerLane;
class CEditState;
class CLane;
class CScrollBar;
class CSequencer;
class CSongObjectBar;
class CSongView;
class CSplitter;
class CTimeScale;
class CTrack;

// A small square button whose face one painter draws from its glyph number
// and the model's state (CSongView::paintGlyph).
class CGlyphButton : public CButton {
public:
    CGlyphButton(CWindow* window, int32_t glyph);
    int32_t glyph;
    CLane* lane = nullptr;
    CTrack* track = nullptr;
    CControllerLane* controllerLane = nullptr;
    void* user2 = nullptr;  // a drum pad or a track
};

// A text link to a component the track plays.
class CDeviceLabel : public CControl {
public:
    explicit CDeviceLabel(CWindow* window) : CControl(window) {}
    CTrack* track = nullptr;
    CStr text;
    CComp* target = nullptr;
};

// The note-height control of an open instrument track.
class CTrackZoomControl : public CZoomControl {
public:
    CTrackZoomControl(CWindow* window, CSongView* view, CTrack* track);
    void doubleClick() override;
    void step(int32_t delta) override;
    CSongView* view;
    CTrack* track;
};

// One row of the track list: a track, or a controller lane under it.
class CTrackRow : public CPanel {
public:
    explicit CTrackRow(CWindow* window) : CPanel(window) {}
    CBase* item = nullptr;
    CLane* lane = nullptr;
    CTrack* track = nullptr;
};

class CTrackListPanel : public CPanel {
public:
    explicit CTrackListPanel(CWindow* window);
    ~CTrackListPanel() override;
    void deleteChildren() override;

    CProgram* program = nullptr;
    CList* indicators;  // not owning its items
    CList* valueBoxes;
    int32_t contentHeight = 0;
    uint8_t dropHighlight = 0;
};

// The grid of parts.
class CSongGrid : public CControl {
public:
    CSongGrid(CWindow* window, CSongView* view) : CControl(window), view(view) {}
    void paint(CCanvas* canvas, CRect r) override;
    CSongView* view;
};

class CSongView : public CCompPanel {
public:
    CSongView(CSequencer* sequencer, CApp* app, CWindow* parent, int32_t flags, CStr title, CRect r);
    ~CSongView() override;

    void resize() override;
    void show(bool activate) override;
    void close() override;
    void idle() override;
    void storeRect() override;

    void resetView();
    void rebuildTrackList();
    // Paints the grid now (the snapshot, then the position line).
    void paintGrid(CCanvas* canvas, CRect r);
    // The song-position line: with a canvas at the end of a grid paint,
    // without one moved in XOR directly on the grid when its x changed.
    void drawPositionLine(CCanvas* canvas, double tick);
    CLane* laneAtY(int32_t y) const { return rows.laneAtY(y); }
    // The part under a grid point (window-free hit test on the snapshot).
    CPart* partAtGridPoint(int32_t x, int32_t y);

    void paintGlyph(CControl* button, CCanvas* canvas, CRect r);
    void paintTrackHeader(CControl* row, CCanvas* canvas, CRect r);
    void paintDeviceLabel(CControl* label, CCanvas* canvas, CRect r);
    void paintKeyStrip(CControl* strip, CCanvas* canvas, CRect r);
    bool onKeyStripWheel(CControl* strip, int x, int y, int modifiers, int delta, int extra);
    void onGlyphButton(CControl* button);
    void onTrackRowMouseDown(CControl* row, int x, int y, int flags);
    void onTrackRowMouseMove(CControl* row, int x, int y, int flags);
    void onTrackRowMouseUp(CControl* row, int x, int y, int flags);
    void onTrackListMouseDown(CControl* panel, int x, int y, int flags);
    // The edit state's observer: each edit that starts gets its limits
    // over the shown lanes (or the in-track part).
    void onEditBegin(CTimeScale* state);
    void onScroll(CControl* bar);
    void onHScroll(CControl* bar);
    void onTrackSplitter(CControl* splitter);

    CSequencer* sequencer;
    CEditState* editState;
    CSongGrid* grid = nullptr;
    CTrackListPanel* trackList = nullptr;
    CSplitter* trackSplitter = nullptr;
    CPanel* mixerStrip = nullptr;
    CPanel* stripBar = nullptr;
    CSongObjectBar* objectBar = nullptr;  // a child of the strip bar
    CPanel* markerPanel = nullptr;
    CPanel* timeSigPanel = nullptr;
    CPanel* tempoPanel = nullptr;
    CPanel* timeRuler = nullptr;
    CPanel* muteSoloBar = nullptr;
    CPanel* spacerBar = nullptr;
    CPanel* programSelector = nullptr;
    CScrollBar* hScroll = nullptr;
    CScrollBar* vScroll = nullptr;
    CPart* autoScrollPart = nullptr;

    CTrackRows rows;
    CGridSnapshot snapshot;
    CSongLayout layoutTable;
    int32_t lineX = -1;  // the position line last drawn on the grid
    int32_t gridWidth() const;

private:
    CPanel* addPlainPanel(int32_t tag);
    void buildTrackHeader(const CTrackRowInfo& info);
    CGlyphButton* addGlyph(CTrackRow* row, int32_t glyph, int x, int y, const char* caption, const char* hint);
    void restackTrackRows();
    std::vector<const void*> liveRows() const;
    void followPosition(bool asked);
    void updateScrollRanges();
};

// Registers the song window as the sequencer's editor.
void registerSongView();
