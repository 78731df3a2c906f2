// The song window's grid and track list driven by real messages under
// Xvfb: the object-bar follows a drag from its start, the wheel scrolls
// the track list, a controller lane's header field paints in the track
// controls' colours.
#include <gtest/gtest.h>

#include <vector>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "arrangement/win/song_object_bar.h"
#include "arrangement/win/song_view.h"
#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "processors/win/processor_panel.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/look_elements.h"
#include "arrangement/song_look_elements.h"
#include "framework/gui/view_look_elements.h"
#include "song_window_fixture.h"

using namespace edtest;

namespace {

// Drives a song view with real window messages and key calls, then compares the song model, the
// edit state, the widgets and captured pixels with what the input should have caused. A test first
// builds tracks, parts and lanes in the song, then calls open(), and turns row and grid offsets
// into window coordinates before it sends a click. Drags are read in two stages: the edit state
// while the button is down, and again after the release. Where a result arrives later, idle() runs
// before the check.
class GridInputTest : public SongWindowTest {
protected:
    void SetUp() override {
        SongWindowTest::SetUp();
        holdKeys({});
        // 70000 is the starting time; the double-click test counts on from the same value.
        setTestClock(gridInputClock);
    }
    void TearDown() override {
        holdKeys({});
        restoreClock();
    }
    void open(int width = 900, int height = 420) {
        // The stored rectangle holds position and size, while openAt takes edges: a width of 900
        // gives a right edge of 930.
        song.seq->editorRect = CEditorRect{30, 30, width, height, 0, 0, -1, -1, {0, 0, 0}};
        openAt(makeRect(30, 30, 30 + width, 30 + height));
    }
    // Adds no scroll offset, so a caller whose y comes from a row's top must subtract the scroll
    // position itself once the view can be scrolled.
    CPoint inGrid(int x, int y) {
        const CRect r = view->grid->getRectInWindow();
        return makePoint(r.left + x, r.top + y);
    }
    uint32_t gridInputClock = 70000;
};

}  // namespace

TEST_F(GridInputTest, ADragThatStartsRebuildsTheObjectBarAtOnce) {
    song.seq->options[kOptObjectBar] = 1;
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags &= ~kTrackSelected;
    // At 64 pixels per 960 ticks the part covers grid pixels 64 to 320, so a press at x 100 lands
    // inside it.
    CMidiPart* p = song.part<CMidiPart>(t, 960, 3840);
    open();
    ASSERT_EQ(view->objectBar->kind, CBarKind::kTracks);
    const int32_t rebuilds = view->objectBar->rebuilds;
    // The press selects the part and starts its move: the bar shows the
    // part before any idle runs.
    const CPoint at = inGrid(100, view->rows.trackRowOf(song.lane(t))->top + 10);
    sendMouse(view, WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
    EXPECT_EQ(song.seq->editState->dragKind, kEditMove);
    EXPECT_TRUE(p->flags & kPartSelected);
    // Compared with the count from before the press, since opening the window may already have
    // rebuilt the bar; more than one rebuild is accepted.
    EXPECT_GT(view->objectBar->rebuilds, rebuilds);
    EXPECT_EQ(view->objectBar->kind, CBarKind::kParts);
    // The release comes last because the checks above need the move still under way.
    sendMouse(view, WM_LBUTTONUP, at.x, at.y, 0);
}

namespace {

// The part editor's window as the editors library opens it: the component
// window toggled (a plain panel stands in for the editor).
CCompPanel* makeStandInEditor(CComp* comp, CApp* app, CWindow* parent) {
    return new CCompPanel(comp, app, parent, windowCaption, CStr("Editor"), 60, 60, 300, 200);
}
void openStandInEditor(CEditorComp* comp, int how) { toggleComponentWindow(comp, how, makeStandInEditor); }

}  // namespace

TEST_F(GridInputTest, ADoubleClickOnAPartOpensItAndKeepsAShownEditorOpen) {
    // The opener is a static shared by all editor components, so a destructor resets it even when
    // a failed ASSERT leaves the test early.
    struct Opener {
        Opener() { CEditorComp::editorOpener = &openStandInEditor; }
        ~Opener() { CEditorComp::editorOpener = nullptr; }
    } opener;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* first = song.part<CMidiPart>(t, 0, 1920);
    // The parts cover grid pixels 0 to 128 and 256 to 384, so x 60 hits the first and 60 + 256 =
    // 316 the second.
    CMidiPart* second = song.part<CMidiPart>(t, 3840, 1920);
    open();
    const int32_t y = view->rows.trackRowOf(song.lane(t))->top + 10;
    uint32_t clock = gridInputClock;
    // Sends two plain presses and no WM_LBUTTONDBLCLK, so the pair has to be recognised by its
    // timing. The first call presses at 71000 and 71050, the second at 72050 and 72100: the 1000
    // keeps a new pair apart from the one before, the 50 keeps its two presses together.
    auto doubleClick = [&](CPoint p) {
        setTestClock(clock += 1000);
        sendMouse(view, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        sendMouse(view, WM_LBUTTONUP, p.x, p.y, 0);
        setTestClock(clock += 50);
        sendMouse(view, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        sendMouse(view, WM_LBUTTONUP, p.x, p.y, 0);
        idle();
    };
    CEditorComp* editor = song.seq->editorComp;
    editor->editorParent = view;
    doubleClick(inGrid(60, y));
    EXPECT_EQ(static_cast<CPart*>(first), editor->editedPart);
    ASSERT_NE(nullptr, editor->editor);
    EXPECT_TRUE(editor->editor->isShown());
    // The editor shows: a double click on another part opens that one in it.
    doubleClick(inGrid(60 + 256, y));
    EXPECT_EQ(static_cast<CPart*>(second), editor->editedPart);
    // The window opens through a toggle, so this catches a second double click that would close
    // it.
    EXPECT_TRUE(editor->editor->isShown());
}

TEST_F(GridInputTest, TheWheelOverTheTrackListScrollsItVertically) {
    // Thirty tracks make the list taller than the window; without that the scroll position could
    // not leave 0.
    for (int i = 0; i < 30; ++i) song.addTrack(kTrackInstrument);
    open(700, 360);
    ASSERT_EQ(view->vScroll->position, 0);
    const CRect list = view->trackList->getRectInWindow();
    sendWheel(view, list.left + 30, list.top + 60, -120);  // a notch towards the user
    // The scroll bar, the list and the stored edit state each keep the offset, and all three must
    // agree after a notch.
    EXPECT_EQ(view->vScroll->position, 32);
    EXPECT_EQ(view->trackList->scrollY, 32);
    EXPECT_EQ(song.seq->editState->scroll.y, 32);
    sendWheel(view, list.left + 30, list.top + 60, 120);
    EXPECT_EQ(view->vScroll->position, 0);
}

TEST_F(GridInputTest, AControllerLanesValueFieldPaintsInTheTrackControlsColours) {
    CTrack* voice = song.addTrack(kTrackAudio);
    CChannel* ch = voice->firstOutputChannel();
    ASSERT_NE(ch, nullptr);
    CControllerLane* pan = new CControllerLane;
    pan->laneKind = kKindParam;
    pan->number = 1;
    pan->shown = 1;
    pan->target = reinterpret_cast<CComp*>(ch);
    voice->controllerLanes.add(pan);
    // Both this flag and the lane's shown field are set before the window opens, so that the
    // lane's header is there to collect.
    voice->flags |= kTrackRowsOpen;
    open(900, 500);
    const Color controls = lookTrackControls.fillColor;
    // If the two looks shared a fill, the pixel checks could not tell which one was painted.
    ASSERT_NE(controls, lookValue.fillColor);
    std::vector<CHeaderValueBox*> boxes;
    collect(view->trackList, boxes);
    ASSERT_EQ(boxes.size(), 1u);
    for (int i = 0; i < 5; ++i) idle();
    const CRect r = boxes[0]->getRectInWindow();
    CBitmap* shot = captureWindow(view);
    ASSERT_NE(shot, nullptr);
    // Right and bottom lie one past the last pixel, so + 1 and - 2 both probe one pixel inside the
    // edge, at opposite corners.
    EXPECT_EQ(pixelAt(*shot, r.left + 1, r.top + 1), controls);
    EXPECT_EQ(pixelAt(*shot, r.right - 2, r.bottom - 2), controls);
    delete shot;
}

TEST_F(GridInputTest, AReleaseInsideATrackForgetsTheControllerLaneItEdited) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    keys->flags |= kTrackRowsOpen;
    // The press below goes 230 pixels under the row's top: past the 200 of the note view and into
    // the 60 of the lane.
    keys->noteViewHeight = 200;
    keys->laneStacking = 1;
    keys->laneOverlay = 0;
    CControllerLane* cc = new CControllerLane;
    cc->shown = 1;
    cc->laneKind = kKindControlChange;
    cc->number = 7;
    cc->height = 60;
    keys->controllerLanes.add(cc);
    CMidiPart* p = song.part<CMidiPart>(keys, 0, 3840);
    // A control change for controller 7, the lane's own number, with value 5 at the part's start;
    // the press at x 2 falls about 30 ticks after it.
    song.message(p, 0, packMidi(0xB0, 7, 5));
    open(900, 500);
    const int32_t top = view->rows.trackRowOf(song.lane(keys))->top;
    // Row tops count from the top of the whole list, hence the subtracted scroll position.
    const CPoint at = inGrid(2, top + 230 - view->vScroll->position);
    sendMouse(view, WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
    EXPECT_EQ(song.seq->editState->dragKind, kEditDraw);
    EXPECT_EQ(song.seq->editState->controllerLane, cc);
    sendMouse(view, WM_LBUTTONUP, at.x, at.y, 0);
    EXPECT_EQ(song.seq->editState->dragKind, kEditNone);
    // The edit state must not keep pointing at a lane once the drag is over, as the lane may be
    // gone by the next one.
    EXPECT_EQ(song.seq->editState->controllerLane, nullptr);
    EXPECT_STREQ(song.root->undoName().text(), "Edit CC7");
}

TEST_F(GridInputTest, AnEventOutOfViewScrollsIntoTheMiddle) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 960, 38400);
    p->offset = 480;
    song.note(p, 0, 60, 100, 240);
    CMidiEvent* distant = song.note(p, 18000, 62, 100, 240);
    open(700, 360);
    ASSERT_EQ(view->hScroll->position, 0);
    // Song time 960 + 480 + 18000 = 19440 ticks: 1296 pixels at 64.
    view->scrollToEvent(p, distant);
    const int32_t w = view->grid->width;
    // The event has to start beyond the right edge, or no scroll would be due.
    ASSERT_LT(w, 1296);
    // Written in this form to keep the rounding for odd widths: with w = 501 it gives 1296 - 501 +
    // 250 = 1045, whereas 1296 - w / 2 would give 1046.
    EXPECT_EQ(view->hScroll->position, 1296 - w + w / 2);
    EXPECT_EQ(song.seq->editState->scroll.x, view->hScroll->position);
    // In view now: it stays.
    const int32_t at = view->hScroll->position;
    view->scrollToEvent(p, distant);
    EXPECT_EQ(view->hScroll->position, at);
}

TEST_F(GridInputTest, TrackRowsAreTheTrackElementAndLaneRowsItsFill) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    // The colours are checked on an unselected track.
    keys->flags &= ~kTrackSelected;
    CControllerLane* cc = new CControllerLane;
    cc->shown = 1;
    cc->laneKind = kKindControlChange;
    cc->number = 7;
    cc->height = 40;
    keys->controllerLanes.add(cc);
    keys->laneStacking = 1;
    keys->laneOverlay = 0;
    keys->flags |= kTrackRowsOpen;
    open(900, 500);
    ASSERT_NE(lookTrack.frameColor, lookTrack.fillColor);
    std::vector<CTrackRow*> rows;
    collect(view->trackList, rows);
    CTrackRow* trackRow = nullptr;
    CTrackRow* laneRow = nullptr;
    for (CTrackRow* r : rows) {
        // A row's item tells the two apart: the track itself for the track's row, the lane for the
        // lane's row.
        if (r->item == keys) trackRow = r;
        if (r->item == cc) laneRow = r;
    }
    ASSERT_NE(trackRow, nullptr);
    ASSERT_NE(laneRow, nullptr);
    for (int i = 0; i < 3; ++i) idle();
    CBitmap* shot = captureWindow(view);
    ASSERT_NE(shot, nullptr);
    const CRect t = trackRow->getRectInWindow();
    EXPECT_EQ(pixelAt(*shot, t.left, t.top + 30), lookTrack.frameColor);  // the element's frame
    EXPECT_EQ(pixelAt(*shot, t.left + 5, t.top), lookTrack.frameColor);
    const CRect l = laneRow->getRectInWindow();
    // Probes the left edge, where the track's row shows its frame colour.
    EXPECT_EQ(pixelAt(*shot, l.left, l.top + 20), lookTrack.fillColor);  // a lane's row: the fill only
    delete shot;
}

TEST_F(GridInputTest, ArrowsCommaAndPeriodWantTheKeyboardFocus) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 960, 3840);
    p->flags |= kPartSelected;
    song.seq->grid->snapOn = 1;
    song.seq->grid->setIndex(5);  // 960 ticks
    open();
    SetFocus(nullptr);
    int key = keyRight;
    // False means the key was not taken; the part's unchanged start is checked once for both
    // refused keys.
    EXPECT_FALSE(view->handleKeyDown(view, &key, modCtrl));
    key = '.';
    EXPECT_FALSE(view->handleKeyDown(view, &key, 0));
    EXPECT_EQ(p->start, 960);
    SetFocus(view->hwnd);
    key = keyRight;
    EXPECT_TRUE(view->handleKeyDown(view, &key, modCtrl));
    // One snap step to the right: 960 + 960.
    EXPECT_EQ(p->start, 1920);
    // Insert, Home, End and Backspace need no focus.
    SetFocus(nullptr);
    key = keyEnd;
    EXPECT_TRUE(view->handleKeyDown(view, &key, 0));
    // The end of the moved part: 1920 + 3840 = 5760.
    EXPECT_DOUBLE_EQ(static_cast<double>(song.seq->currentProgram()->position), 5760.0);
    SetFocus(view->hwnd);
}
