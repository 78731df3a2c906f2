#pragma once
// The song window: the sequencer's editor. The track list with its header
// rows beside the grid of parts, the scroll bars and the columns the
// options show; laid out by the pure layout table, refreshed from the
// sequencer's change word in the idle, painted from a snapshot of the song
// taken under the model lock.

#include <vector>

#include "arrangement/grid_snapshot.h"
#include "arrangement/header_meters.h"
#include "arrangement/note_preview.h"
#include "arrangement/song_commands.h"
#include "arrangement/song_layout.h"
#include "arrangement/track_rows.h"
#include "editing/win/zoom_control.h"
#include "engine/release_mark.h"
#include "engine/comp_panel.h"
#include "framework/gui/button.h"
#include "framework/gui/control.h"
#include "framework/gui/value_box.h"

class CComboBox;
class CComp;
class CPart;
class CProgram;
class CControllerLane;
struct CDragEntry;
struct CEventNode;
class CEditState;
class CGridEdit;
class CGridInputHooks;
class CProgramTabs;
class CLane;
class CMenu;
class CMenuBar;
class CMarkerPanel;
class CMenuItem;
class CListBox;
class CScrollBar;
class CSizeGrip;
class CSequencer;
class CSongObjectBar;
class CSongTrackStrip;
class CSongView;
class CSound;
class CSplitter;
class CTimeRuler;
class CTimeScale;
class CTempoPanel;
class CTimeSigPanel;
class CTimeSigSelector;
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
    // The key command of the project's table whose key the hint shows
    // (found by name whenever the hint is made, so edited keys show).
    const char* command = nullptr;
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
    void menu() override;
    // The menu's entries.
    void useDefault();
    void setAsDefault();
    void applyToAll();
    void restore();
    void onMenu(CControl* item);
    CSongView* view;
    CTrack* track;
    CReleaseMark built;  // nothing the control holds freed since
};

// An indicator of a track header: the activity lamp of an instrument
// track, the level bars of an audio or drum track or of a drum pad, the
// level mark of a controller lane. The idle repaints it when its face
// would change (pollChanged).
class CHeaderIndicator : public CControl {
public:
    enum Kind { lamp, trackMeter, padMeter, laneLevel };
    CHeaderIndicator(CWindow* window, int32_t kind) : CControl(window), kind(kind) {}
    bool pollChanged();
    int32_t kind;
    CTrack* track = nullptr;
    CSound* pad = nullptr;
    CControllerLane* lane = nullptr;
    CActivityLamp activity;
    int32_t shown[2] = {-1, -1};  // what the last paint showed
};

// A header box showing and setting the parameter a controller lane
// drives; the idle moves it with the parameter (automation).
class CHeaderValueBox : public CValueBox {
public:
    explicit CHeaderValueBox(CWindow* window) : CValueBox(window) {}
    CLane* songLane = nullptr;
    CControllerLane* lane = nullptr;
    float lastValue = -1.0f;  // the parameter value last shown
    bool channelPan = false;
};

// The column at the window's right edge (no width unless one is given).
class CEditBar : public CPanel {
public:
    explicit CEditBar(CWindow* window) : CPanel(window) {}
    void paint(CCanvas* canvas, CRect r) override;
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
    // The rows point at tracks, lanes, pads and components: not after an
    // undo step holding one was dropped, until they are built again.
    bool childrenUsable() const override { return built.current(); }
    CReleaseMark built;

    CProgram* program = nullptr;
    CList* indicators;  // not owning its items
    CList* valueBoxes;
    int32_t contentHeight = 0;
    uint8_t dropHighlight = 0;
};

// The grid of parts.
// The bar under the toolbar: the learn strip's rows above the attached
// object-bar. It paints itself with the "objectbar" element and, with the
// object-bar shown, a line of the background just below its first row.
class CStripBar : public CPanel {
public:
    explicit CStripBar(CWindow* window) : CPanel(window) {}
    void paint(CCanvas* canvas, CRect r) override;
    CControl* objectBar = nullptr;  // a child, shown or not
    CControl* firstRow = nullptr;   // the learn strip while it stands
};

class CSongGrid : public CControl {
public:
    CSongGrid(CWindow* window, CSongView* view) : CControl(window), view(view) {}
    void paint(CCanvas* canvas, CRect r) override;
    // Mouse editing (song_grid_input.cpp).
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    bool wheel(int x, int y, int modifiers, int delta, int extra) override;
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
    // Undo steps were dropped since a group of widgets (the track rows, the
    // learn strip, the object-bar, the strip column) was built, so what
    // they point at may be freed: each such group is built again, before
    // anything polls, paints or presses it, shown or hidden.
    void rebuildReleased();
    // Paints the grid now (the snapshot, then the position line).
    void paintGrid(CCanvas* canvas, CRect r);
    // The song-position line: with a canvas at the end of a grid paint,
    // without one moved in XOR directly on the grid when its x changed.
    void drawPositionLine(CCanvas* canvas, double tick);
    // The grey line in XOR at a column of the grid (none for -1).
    void xorPositionLine(CCanvas* canvas, int32_t x);
    CLane* laneAtY(int32_t y) const { return rows.laneAtY(y); }
    // The part under a grid point (window-free hit test on the snapshot).
    CPart* partAtGridPoint(int32_t x, int32_t y);

    void paintGlyph(CControl* button, CCanvas* canvas, CRect r);
    void paintTrackHeader(CControl* row, CCanvas* canvas, CRect r);
    // The red mark of a drop over the row (drop_indicator.h).
    void paintDropIndicator(CTrackRow* row, CCanvas* canvas);
    // A controller lane's row marks where a lane dragged in its track goes.
    void paintLaneDropLine(CTrackRow* row, CCanvas* canvas);
    void paintDeviceLabel(CControl* label, CCanvas* canvas, CRect r);
    // A sub-row's name label: 4 pixels in, in the track text colour (the
    // selected one while the row's lane is selected).
    void paintTrackName(CControl* label, CCanvas* canvas, CRect r);
    // A device link's release: left opens the device's window, right its
    // menu ("Edit", "Rename...", "Delete"; device_labels.cpp).
    void onDeviceLabel(CControl* label, int x, int y, int flags);
    void onDeviceMenu(CControl* item);
    CComp* deviceMenuComp = nullptr;  // while the device menu runs
    // The drum sampler's window at the pad (the pad selected in the kit).
    void openDrumSampler(CTrack* track, CSound* pad);
    // A drum row's pad name (opens the drum sampler) or arrow (expands it).
    void onPadGlyph(CGlyphButton* button);
    void paintKeyStrip(CControl* strip, CCanvas* canvas, CRect r);
    bool onKeyStripWheel(CControl* strip, int x, int y, int modifiers, int delta, int extra);
    void onGlyphButton(CControl* button);
    // Track header pieces (track_header_widgets.cpp).
    void paintTrackMeter(CControl* indicator, CCanvas* canvas, CRect r);
    void paintPadMeter(CControl* indicator, CCanvas* canvas, CRect r);
    void paintLaneLevel(CControl* indicator, CCanvas* canvas, CRect r);
    void paintPadWave(CControl* wave, CCanvas* canvas, CRect r);
    void onPadWavePress(CControl* wave, int x, int y, int flags);
    void paintHeaderSpin(CControl* combo, CCanvas* canvas, CRect r);
    void onStepParam(CControl* combo);
    void onLaneSelector(CControl* combo);
    void onHeaderSlider(CControl* box);
    void headerSliderText(CControl* box, CStr* text, int value);
    // A header value field in the track controls' colours.
    void paintHeaderValueField(CControl* box, CCanvas* canvas, CRect r);
    // Repaints the indicators whose face changed and, unless recording,
    // moves the value boxes to their parameters' values (automation).
    void refreshHeaderWidgets();
    // One idle's auto-scroll of a drag outside the grid (song_auto_scroll.cpp).
    void autoScroll();
    // A component dragged above or below the track list scrolls it.
    void autoScrollTrackList();
    void onTrackRowMouseDown(CControl* row, int x, int y, int flags);
    void onTrackRowMouseMove(CControl* row, int x, int y, int flags);
    void onTrackRowMouseUp(CControl* row, int x, int y, int flags);
    void onTrackListMouseDown(CControl* panel, int x, int y, int flags);
    // The menu of a controller lane listed in a track's row.
    void showLaneMenu(CControllerLane* lane);
    // The edit state's observer: each edit that starts gets its limits
    // over the shown lanes (or the in-track part).
    void onEditBegin(CTimeScale* state);
    void onScroll(CControl* bar);
    void onHScroll(CControl* bar);
    void onTrackSplitter(CControl* splitter);
    void onPatternsWidth(CControl* splitter);
    // The marker, time-signature and tempo rows follow the grid's scroll.
    void repaintSideRows();
    void rebuildPatternRows();

    // Grid editing (song_grid_input.cpp): the handlers get positions
    // relative to the grid and add the scroll.
    void gridMouseDown(CControl* sender, int x, int y, int flags);
    void gridMouseMove(CControl* sender, int x, int y, int flags);
    void gridMouseUp(CControl* sender, int x, int y, int flags);
    bool gridWheel(CControl* sender, int x, int y, int flags, int delta, int extra);
    // The wheel over the track list scrolls it (and the grid) vertically.
    bool trackListWheel(CControl* sender, int x, int y, int flags, int delta, int extra);
    // The song view's key handler (its onKeyDown delegate).
    bool handleKeyDown(CControl* sender, int* key, int modifiers);
    // Ctrl+arrows, Insert, Home, End, comma and period (song_edit_keys.cpp);
    // the key-up ends the paging of comma and period.
    bool handleEditKey(int key, int modifiers);
    bool handleKeyUp(CControl* sender, int* key, int modifiers);
    // A modifier key pressed or released during a move of notes or drum
    // steps in a track's lane area: the drag is updated at once.
    bool modifierDuringMove();
    // The toolbar (song_toolbar.cpp): view toggles, time signature, snap
    // bar and zoom bar.
    void buildToolbar();
    void onToolbarButton(CControl* button);
    void onGridStepChosen(CControl* box);
    void onTimeSigChosen(CControl* box);
    void paintToolbarPanel(CControl* panel, CCanvas* canvas, CRect r);
    void paintToolbarSwitch(CControl* button, CCanvas* canvas, CRect r);
    CPanel* addToolbarPanel(CPanel* bar, int32_t x, int32_t width);
    CGlyphButton* addToolbarGlyph(CPanel* panel, CGlyphButton* button, int32_t x, const char* hint, bool clicks = true);
    // A button's key command: its hint becomes the plain hint (its name)
    // + " [ " + the key + " ]" while the project's table gives it a key.
    void setGlyphCommand(CGlyphButton* button, const char* command);
    void refreshGlyphKey(CGlyphButton* button);
    // Again from the table (its keys may have been edited).
    void refreshGlyphKeys();
    std::vector<CGlyphButton*> keyedGlyphs;  // owned by the window
    CComboBox* programCombo = nullptr;
    CTimeSigSelector* timeSigBoxes = nullptr;
    CPanel* snapBar = nullptr;
    CComboBox* quantizationBox = nullptr;
    CPanel* zoomBar = nullptr;
    void setZoom(double zoom, bool repaint);
    void zoomTo(double zoom);
    void zoomAround(int32_t anchorX, double zoom);
    // The selected parts (all parts without a selection) fill the grid.
    void zoomSelection();
    void showPartMenu(int32_t x, int32_t y);
    void onPartMenu(CControl* item);
    void stopAutoScroll(CControl* sender, int x, int y, int flags);
    // Drops (song_drops.cpp): the grid's files become parts, instruments
    // dropped on the track list or a row become devices and pads; MP3
    // files decode on a thread of their own and are placed when done.
    void bindDrops();
    void dropFiles(CControl* grid, int x, int y, int modifiers);
    void dropInstrument(CTrack* track, int x, int y, int modifiers);
    void paintTrackList(CControl* panel, CCanvas* canvas, CRect r);
    void onTrackListDragOver(CControl* panel, int x, int y, int modifiers);
    void onTrackListDrop(CControl* panel, int x, int y, int modifiers);
    void onTrackRowDrop(CControl* row, int x, int y, int modifiers);
    // What is dragged over a row marks its drop target in the edit state
    // (track_row_drag_over.h); the rows repaint when the mark moved.
    void onTrackRowDragOver(CControl* row, int x, int y, int modifiers);
    void clearStaleDropMarks();
    // The drop on an existing lane at a song tick: what a drop on the grid
    // over that lane does (files at the tick, the rest to the instrument
    // drop on the lane's track). The part editor's lanes hand theirs here.
    void dropOnLane(CLane* lane, int32_t tick, const std::vector<CDragEntry>& items, int32_t modifiers);
    // A dropped MP3 file decoded into the saved project's audio folder
    // under the busy pointer: the WAV's path, or "" after the message that
    // says why there is none.
    CStr decodeMp3(const CStr& path);
    // The add menus (add_menus.cpp): the track list's right click on its
    // empty area and the "Add New Track" button open them; the track menu's
    // "Add New" lists the instruments for the selected tracks.
    void bindAddMenus();
    void fillAddMenu(CMenu* menu, bool toSelected, int32_t groups);
    void fillAddNewMenu(CMenu* menu);
    CMenuItem* addSynthesizerItem(CMenu* menu);
    void showAddMenu(int32_t screenX, int32_t screenY);
    void onTrackListMouseUp(CControl* panel, int x, int y, int flags);
    void onAddTrackButton(CControl* button);
    CMenu* buildRecentInstrumentsMenu(CMenu* menu);
    CMenu* addTrackPresetMenu(CMenu* menu);
    void addPluginFolderMenus(CMenu* menu);
    void onPluginFolderOpen(CWindow* submenu);
    void onTrackPresetFolderOpen(CWindow* submenu);
    void onAddInstrumentItem(CControl* item);
    void onAddTrackItem(CControl* item);
    void onTrackPresetItem(CControl* item);
    CGlyphButton* addTrackButton = nullptr;
    // The track menu's lane kind entries (tag the kind, data the value) set
    // what menuLane shows or sends.
    void setControllerLaneTarget(CControl* item);
    CMenuItem* addLaneKindItem(CMenu* menu, const CStr& text, CControllerLane* lane, int32_t kind, int32_t value,
                               bool checked);
    CControllerLane* menuLane = nullptr;
    // The MIDI learn strip in the strip bar (track_strip_panel.cpp), for the
    // current track; rebuilt at the next idle after stripDirty is set.
    void updateTrackStrip();
    void pollTrackStrip();
    class CTrackStripPanel* learnStrip = nullptr;
    CList* stripPolled = nullptr;  // its meters and knobs, not owned
    bool stripDirty = false;
    // The selected track's preview note (note_preview.h), run on change
    // bit 0x80; a mouse release on the grid makes the next one quiet.
    CNotePreview notePreview;
    bool previewQuiet = false;
    CGridEdit* gridEdit = nullptr;
    CGridInputHooks* gridHooks = nullptr;
    CProgramTabs* programTabs = nullptr;  // program_tabs.cpp
    void createGridEdit();
    void buildMuteSoloBar();
    void deleteGridEdit();
    void cancelGridEdit();

    CSequencer* sequencer;
    CEditState* editState;
    CSongGrid* grid = nullptr;
    CTrackListPanel* trackList = nullptr;
    CSplitter* trackSplitter = nullptr;
    CPanel* mixerStrip = nullptr;
    CSongTrackStrip* trackStrip = nullptr;  // the selected track's strip, in mixerStrip
    CStripBar* stripBar = nullptr;
    CSongObjectBar* objectBar = nullptr;  // a child of the strip bar
    CMarkerPanel* markerPanel = nullptr;
    CTimeSigPanel* timeSigPanel = nullptr;
    CTempoPanel* tempoPanel = nullptr;
    CEditBar* editBar = nullptr;
    // The current program's patterns as a list beside the track list, with
    // its splitter; the layout keeps both hidden.
    CPanel* patternPanel = nullptr;
    CListBox* patternRows = nullptr;
    CSplitter* patternSplitter = nullptr;
    CSplitter* selectorSplitter = nullptr;
    CSizeGrip* sizeGrip = nullptr;
    CTimeRuler* timeRuler = nullptr;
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

    // Menus and key commands (song_view_commands.cpp, track_menu.cpp).
    bool runCommand(CKeyCommand* command) override;
    // A command of the table or a menu action (CSongMenuAction).
    void runAction(int32_t action);
    void addMainMenuTitles(CList* titles) override;
    void fillMenu(CMenu* menu) override;
    CMenuBar* addMenuBar(int32_t y);
    void fillTrackMenu(CMenu* menu);
    // The track menu as a popup at the pointer (a right click on a row).
    void openTrackMenu();
    void toggleMute(CLane* lane);
    // The view toggles of the toolbar, the key commands and the Options
    // menu: the mixer strip (rows rebuilt at the next idle) and the
    // object-bar (a full refresh).
    void toggleMixerStrip();
    void toggleObjectBar();
    void splitAtCursor();
    void quantizeSelection();
    void mutePartsCommand();
    void togglePreview();
    // The grid's step one down or up ("snapPrior", "snapNext"), shown at once.
    void cycleGrid(int32_t direction);
    void toggleOptionByte(int32_t at);
    // Scrolls so that a part outside the view lands in its middle.
    void scrollToPart(CPart* part);
    // The same for an event of a part at its song time.
    void scrollToEvent(CPart* part, CEventNode* event);
    // Scrolls the grid so that pixel x of the song stands in its middle.
    void centreGridOn(int32_t x);
    // Every shown lane with a selected part selects its next (or previous)
    // part; the view follows the last one.
    void stepPartSelection(bool next);
    // Opens the part editor on a MIDI, audio or drum part (shown, or
    // brought to the front); lane: the lane holding it, found when not given.
    void openEditor(CPart* part, CLane* lane = nullptr);
    // The "edit" key command: the editor on the one selected part, else a
    // message saying what to select.
    void editSelectedPart();
    // The editors of the selected tracks' instruments (drum tracks: their own).
    void openComponents();
    // Actions other pieces of the window fill in (selection, clipboard,
    // dialogs, renames, routing); without one an action does nothing.
    typedef void (*CommandHook)(CSongView* view);
    static CommandHook commandHooks[kSongActionCount];
    // While the "Process" hook runs: the sub-menu it fills.
    CMenu* processMenu = nullptr;
    // The item whose click runs a hook (routing, lane kinds), while it runs.
    CMenuItem* activeItem = nullptr;
    // The targets the track menu's items name by index (pins, folders).
    std::vector<CBase*> menuTargets;

private:
    CMenuItem* addCommandItem(CMenu* menu, const char* text, int32_t action);
    CMenuItem* addOptionItem(CMenu* menu, const char* text, int32_t option, bool ticked);
    void onCommandItem(CControl* item);
    void onOptionItem(CControl* item);
    void chooseOption(CControl* item);
    void onMenuOpen(CControl* menu);
    void onFolderItem(CControl* item);
    void onHookItem(CControl* item);
    void repaintRows();
    void gotoLocator(bool right);
    void selectionLocators(bool play);
    void octave(int32_t direction);
    void stepMarker(bool next);
    CPanel* addPlainPanel(int32_t tag);
    void buildTrackHeader(const CTrackRowInfo& info);
    CHeaderIndicator* addIndicator(CTrackRow* row, int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h);
    void addTrackIndicator(CTrackRow* row, const CTrackRowInfo& info);
    void addDrumRowWidgets(CTrackRow* row, CSound* pad, int32_t y);
    void addLaneWidgets(CTrackRow* row, CTrack* track, CControllerLane* lane, int32_t y, bool stacked);
    CGlyphButton* addGlyph(CTrackRow* row, int32_t glyph, int x, int y, const char* caption, const char* hint,
                           const char* command = nullptr);
    void restackTrackRows();
    std::vector<const void*> liveRows() const;
    void followPosition(bool asked);
    // While a part is step recorded: its step note and step in view, the
    // events under the step selected.
    void followStepPosition();
    // Pixels to the end of the current program's last part at the zoom, at
    // least the grid's width: the horizontal scroll bar's range.
    int32_t songExtent();
    void updateScrollRanges();
};

struct CGlyphState;
// The toolbar's and object-bar's glyph faces (toolbar_glyphs.cpp); false
// for the glyphs of the track headers.
bool paintToolbarGlyph(CGlyphButton* button, CCanvas* canvas, const CGlyphState& state, bool hovered, bool pressed);

// Registers the song window as the sequencer's editor.
void registerSongView();
