#pragma once
// The part editor window: one part of the song as a piano roll, a drum
// grid or a clip view, with the event list, the keyboard column, the lane
// area, the controller area (empty until its lanes come), scroll bars and
// the note-height control. The window of the sequencer's editor component;
// it refreshes from the component's change word in its idle and reads the
// part and lane the component names, which it drops when they leave the
// song.

#include <cstdint>
#include <vector>

#include "editing/selection_summary.h"
#include "editors/lane_area_paint.h"
#include "editors/part_editor_view.h"
#include "engine/comp_panel.h"

struct CAudioDrop;
class CButton;
class CCanvas;
class CComboBox;
class CControllerLane;
struct CDragEntry;
class CEditState;
class CEditorComp;
class CEditorZoomControl;
struct CEventNode;
class CEventListView;
class CKeyCommand;
class CLane;
class CMenu;
class CObjectBar;
class CPart;
class CPartEditActions;
class CPaintRecord;
class CScrollBar;
class CSound;
class CSequencer;
class CSplitter;
class CTimeScale;
class CTimeRuler;
class CTrack;

class CPartEditor : public CCompPanel {
public:
    CPartEditor(CEditorComp* comp, CApp* app, CWindow* parent, int32_t flags, CStr title, CRect r);
    ~CPartEditor() override;

    void resize() override;
    void idle() override;
    void storeRect() override;
    void close() override;
    CStr getTitle() override { return CStr("Test editor"); }
    // The editor's commands by name in the order of editor_command_table.h;
    // false for any other name. The song view's commands ("loop", the
    // locators, "playselection") are passed on when the song view is open.
    bool runEditorCommand(const char* command);
    bool runCommand(CKeyCommand* command) override;
    // The editor's own keys before the key commands (editor_keys.h).
    bool editorKeyDown(CControl* sender, int* key, int modifiers);
    bool editorKeyUp(CControl* sender, int* key, int modifiers);
    // A move of notes, which a modifier key pressed switches at once.
    bool noteMoveRunning() const;

    // Menus: "Edit", "Part", "Options" in the window's bar and in the main
    // window's (CMenuTitle); fillMenu fills one by its kind (the tag).
    void buildMenuBar();
    void addMenuTitles(CList* titles) override;
    void addMainMenuTitles(CList* titles) override;
    void fillMenu(CMenu* menu) override;
    void contextMenu(CMenu* menu);
    void onMenuOpen(CControl* menu);
    void onMenuCommand(CControl* item);
    // Toolbar: view, snap and zoom groups.
    void buildToolbar();
    void buildSnapBar();
    void buildZoomBar();
    void paintToolGroup(CControl* group, CCanvas* canvas, CRect r);
    void paintToolButton(CControl* button, CCanvas* canvas, CRect r);
    void toolButtonClick(CControl* button);
    void toolButtonDown(CControl* button, int x, int y, int flags);
    void zoomButtonDrag(CControl* button, int x, int y, int flags);
    void toggleSnap();
    void onGridChange(CControl* list);
    void cycleGrid(int32_t direction);
    // The clipboard commands on the edited part's selection; paste lands
    // where the pointer is over the lanes.
    void cutSelection();
    void copySelection();
    void pasteAtMouse();
    void togglePreviewNote();
    void selectAll();

    // Keys, step cursor and view follow.
    void setNoteHeight(int32_t height);
    void scrollToFirstNote();
    void followStepCursor();
    void insertAtStepCursor();
    // Scrolls sideways so that the event (of the edited part) is in view,
    // centred when it was outside; the key rows stay where they are.
    void scrollToEvent(CEventNode* event);
    // The step-record part when the sequencer still holds it; step
    // recording ends when it left the song.
    CPart* stepRecordPart();

    // Keyboard column input.
    void keyboardMouseDown(CControl* sender, int x, int y, int flags);
    void keyboardMouseUp(CControl* sender, int x, int y, int flags);
    bool keyboardWheel(CControl* sender, int x, int y, int modifiers, int delta, int extra);
    void onDrumRowParamChosen(CControl* item);
    // The keys the column asked the track to sound are released.
    void releasePlayedKeys();

    // Controller lane and its header.
    CControllerLane* currentControllerLane();
    void buildControllerLaneHeader();
    void onControllerLaneChosen(CControl* list);
    // The "+" button: the song view's lane menu for the track.
    void onAddControllerLane(CControl* button);
    void paintHeaderBackground(CControl* sender, CCanvas* canvas, CRect r);
    void paintControllerLane(CControl* sender, CCanvas* canvas, CRect r);
    void controllerLaneMouseDown(CControl* sender, int x, int y, int flags);
    void controllerLaneMouseMove(CControl* sender, int x, int y, int flags);
    void controllerLaneMouseUp(CControl* sender, int x, int y, int flags);
    // The song view's drop handler for a lane (the items at a song tick,
    // the drop's modifier flags), filled in with the window's registration;
    // what is dropped on the lanes of a MIDI or drum part goes to it. An
    // audio part takes only audio as its clips.
    typedef void (*LaneDrop)(CPartEditor* editor, CLane* lane, int32_t tick, const std::vector<CDragEntry>& items,
                             int32_t modifiers);
    static LaneDrop laneDrop;
    void dropOnLanes(CControl* sender, int x, int y, int flags);
    // Audio dropped on the edited audio part at lane x: its clips at the
    // grid step nearest the tick there, in one "Drop" step.
    void dropOnPart(const std::vector<CAudioDrop>& items, int x);

    CPart* editedPart();
    CTrack* editedTrack();
    // The edited part while the song holds it, else null: what every
    // command acts on. An undo may have taken the part out before the idle
    // lets go of it; a step then committed drops the redo tail that holds it.
    CPart* heldPart();

    void setZoom(float zoom, bool repaintNow);
    void zoomAround(int32_t x, float zoom);
    void zoomTo(float zoom);
    bool laneWheel(CControl* sender, int x, int y, int modifiers, int delta, int extra);
    void onHScroll(CControl* bar);
    void onVScroll(CControl* bar);
    void onListSplitter(CControl* splitter);
    void onControllerSplitter(CControl* splitter);
    void onNoteHeight(CControl* control);
    // The song position line, x of the position relative to the part.
    void drawPlayCursor(CCanvas* canvas, double position);
    // The grey line in XOR at a column of the lanes (none for -1).
    void xorPlayCursor(CCanvas* canvas, int32_t x);

    void paintLanes(CControl* sender, CCanvas* canvas, CRect r);
    void paintKeyColumn(CControl* sender, CCanvas* canvas, CRect r);
    void paintWindowBackground(CControl* sender, CCanvas* canvas, CRect r);
    void laneMouseDown(CControl* sender, int x, int y, int flags);
    void laneMouseMove(CControl* sender, int x, int y, int flags);
    void laneMouseUp(CControl* sender, int x, int y, int flags);
    void onRulerMouseUp(CControl* sender, int x, int y, int flags);

    // Delete of the selection or the edit range; Cut passes the part.
    void deleteSelection(CPart* target);
    void deleteFromList(CControl*) { deleteSelection(nullptr); }
    void laneMenu(int32_t x, int32_t y);
    void invertSelection();
    void quantize();
    void toggleObjectBar();
    void toggleEventList();
    void toggleAutoscroll();
    void toggleNoteNames();
    void toggleRememberNoteSettings();
    void toggleStepRecord();
    void splitAtCursor();
    void octaveDown();
    void octaveUp();
    void onMenuItem(CControl* item);

    // The song view's entries of the lane menu's sub-menus ("Process" of a
    // MIDI or an audio part, "Add chord"), by the entry's id.
    typedef void (*SubMenuFiller)(CMenu* menu, int32_t id, CPartEditor* editor);
    static SubMenuFiller subMenuFiller;

    CEditorComp* comp;
    CEditState* editState;
    int32_t noteHeight;
    int32_t eventListRemembered = 0;
    CPanel* spacer = nullptr;
    CObjectBar* objectBar = nullptr;
    CComboBox* gridList = nullptr;
    CPanel* snapGroup = nullptr;
    CComboBox* laneChooser = nullptr;
    int32_t zoomDragX = 0;
    CTrack* playedTrack = nullptr;  // the track the keyboard column sounds
    int32_t headerLaneCount = -1;
    CSound* paramMenuPad = nullptr;  // the drum row whose parameter menu is open   // the controller lanes the header lists
    CTimeRuler* timeRuler = nullptr;
    CControl* rulerCorner = nullptr;
    CEventListView* eventList = nullptr;
    CSplitter* listSplitter = nullptr;
    CControl* keyColumn = nullptr;
    CControl* laneArea = nullptr;
    CPanel* controllerHeader = nullptr;
    CPanel* controllerArea = nullptr;
    CSplitter* controllerSplitter = nullptr;
    CControl* controllerCorner = nullptr;
    CScrollBar* hScroll = nullptr;
    CScrollBar* vScroll = nullptr;
    CEditorZoomControl* noteHeightControl = nullptr;
    CControl* sizeGrip = nullptr;
    int32_t lineX = -1;  // the song position line last drawn in the lanes
    int32_t lastMouseFlags = 0;
    CPoint lastMouse = {0, 0};
    CPoint scrollPress = {0, 0};
    int32_t dragScrollSeen = 0;  // the horizontal scroll a drag's last idle saw

    // The scroll bars' ranges from the part, the zoom and the lane area.
    void updateScrollRanges();

    // Change bits on the sequencer and on the editor component (which the
    // song window would forward otherwise).
    void raiseChanges(int32_t bits);
    void refreshObjectBar();
    // What the lane painters need of the editor, for the lanes or the
    // controller lane (scroll taken from the bars).
    CLaneAreaView laneView(CControl* area);
    // A drag or drawing under way is ended as its release would end it.
    void finishRunningEdit();
    CSelectionSummary barSummary;
    // What a paint draws, recorded under the model lock and drawn after it
    // is let go: steps never wait for the canvas.
    CPaintRecord* paintRecord;
    // Draws the record onto the canvas within its clip rectangle.
    void replayRecord(CCanvas* canvas);

private:
    void setTitleText(const CStr& text);
    void onEditBegin(CTimeScale* state);
    void autoScrollDuringDrag();
    void followSongPosition();
    void dropLostPart();

    void repaintLanes();
    CPartEditActions* actions();
    CPartEditActions* editActions = nullptr;
};

// Registers the window as the editor component's.
void registerPartEditor();
