#pragma once
// The part editor window: one part of the song as a piano roll, a drum
// grid or a clip view, with the event list, the keyboard column, the lane
// area, the controller area (empty until its lanes come), scroll bars and
// the note-height control. The window of the sequencer's editor component;
// it refreshes from the component's change word in its idle and reads the
// part and lane the component names, which it drops when they leave the
// song.

#include <cstdint>

#include "editors/window/part_editor_view.h"
#include "engine/comp_panel.h"

class CCanvas;
class CEditState;
class CEditorComp;
class CEditorZoomControl;
class CEventListView;
class CMenu;
class CPart;
class CPartEditActions;
class CScrollBar;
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
    // The editor's commands by name ("selectInvert", "quantize", "objectbar",
    // "autoscroll", "steprec", "splitatcursor", "octdown", "octup",
    // "delete", "zoomin", "zoomout"); false for any other.
    bool runEditorCommand(const char* command);

    CPart* editedPart();
    CTrack* editedTrack();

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
    CPanel* objectBar = nullptr;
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

    // The scroll bars' ranges from the part, the zoom and the lane area.
    void updateScrollRanges();

private:
    void setTitleText(const CStr& text);
    void onEditBegin(CTimeScale* state);
    void autoScrollDuringDrag();
    void followSongPosition();
    void dropLostPart();
    void finishRunningEdit();
    void repaintLanes();
    int32_t laneTopY() const;
    CPartEditActions* actions();
    CPartEditActions* editActions = nullptr;
};

// Registers the window as the editor component's.
void registerPartEditor();
