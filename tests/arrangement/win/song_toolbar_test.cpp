// The song window's toolbar under Xvfb: the view toggles, the snap bar's
// switches and quantization box, the time signature boxes and the zoom bar
// driven by real mouse and wheel messages, the faces looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "arrangement/glyph_faces.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/win/song_view.h"
#include "editing/win/time_ruler.h"
#include "engine/engine_links.h"
#include "framework/gui/app.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/view_look_elements.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/time_sig_selector.h"

using namespace edtest;

namespace {

class SongToolbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        holdKeys({});
        registerViewLookElements(app.look);
        registerSongLookElements(app.look);
        song.addTrack(kTrackInstrument);
        song.part<CMidiPart>(song.seq->trackAt(0), 0, 7680)->setName(CStr("Verse"));
        view = new CSongView(song.seq, &app, nullptr, windowNoFrame, CStr("Song"), makeRect(20, 20, 920, 420));
        song.seq->editor = view;
        view->show(true);
        idle();
    }
    void TearDown() override { holdKeys({}); }
    void idle() {
        song.seq->idle();
        view->repaint();
        pumpPending();
    }
    CControl* named(const char* name) {
        std::vector<CControl*> all;
        collect(view, all);
        for (CControl* c : all)
            if (c->name == CStr(name)) return c;
        return nullptr;
    }
    CPoint centre(CControl* c) {
        const CRect r = c->getRectInWindow();
        return makePoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void click(const char* name) {
        CControl* c = named(name);
        ASSERT_NE(c, nullptr) << name;
        const CPoint p = centre(c);
        sendMouse(view, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        sendMouse(view, WM_LBUTTONUP, p.x, p.y, 0);
        idle();
    }
    // Boxes step with Ctrl held.
    void wheel(CControl* c, int raw) {
        const CPoint p = centre(c);
        sendWheel(view, p.x, p.y, raw, MK_CONTROL);
        idle();
    }
    CApp app;
    Song song;
    CSongView* view = nullptr;
};

}  // namespace

TEST_F(SongToolbarTest, ButtonsSitWhereTheBarsSayAndTheGridStaysBelow) {
    // Group at x 2, the time signature at 112, the snap bar at 160, the
    // zoom bar at 288, all 2 pixels down in the 22-pixel bar.
    ASSERT_NE(view->toolbar, nullptr);
    EXPECT_EQ(view->toolbar->height, 22);
    EXPECT_EQ(view->snapBar->x, 160);
    EXPECT_EQ(view->zoomBar->x, 288);
    EXPECT_EQ(view->timeSigBoxes->x, 112);
    EXPECT_FALSE(view->programCombo->visible);
    for (const char* hint : {"Show mixer strip", "Show object-bar", "Show Marker Track", "Show Time Signature Track",
                             "Show Tempo Track", "Snap to grid on/off", "Triplet on/off", "Dotted on/off",
                             "Absolute/relative snap", "Quantization", "Zoom Out", "Zoom", "Zoom In", "Zoom selection"})
        EXPECT_NE(named(hint), nullptr) << hint;
    EXPECT_EQ(named("Zoom In")->x, 40);
    EXPECT_EQ(named("Absolute/relative snap")->x, 56);
    // The grid and the ruler start under the toolbar and stay inside the window.
    const CRect ruler = view->timeRuler->getRectInWindow();
    const CRect grid = view->grid->getRectInWindow();
    EXPECT_GE(ruler.top, 22);
    EXPECT_LE(grid.bottom, view->height - 16);
    saveScreenshot(view, "song_toolbar");
}

TEST_F(SongToolbarTest, SnapSwitchesTripletAndDottedExcludeEachOther) {
    CGrid* g = song.seq->grid;
    g->snapOn = 1;
    g->triplet = g->dotted = g->relativeSnap = 0;
    CBitmap* before = captureWindow(view);
    click("Snap to grid on/off");
    EXPECT_EQ(g->snapOn, 0);
    CBitmap* after = captureWindow(view);
    // The snap face changes with the switch.
    const CRect r = named("Snap to grid on/off")->getRectInWindow();
    int differing = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) differing += pixelAt(*before, x, y) != pixelAt(*after, x, y);
    EXPECT_GT(differing, 4);
    delete before;
    delete after;
    // The grid's step changes: the song-changed bit repaints what shows it,
    // the part editor too (the window's idle passes the bit on).
    CComp* editor = song.seq->editorComp;
    editor->changeFlags.fetch_and(~changeSeqParts);
    click("Dotted on/off");
    EXPECT_EQ(g->dotted, 1);
    EXPECT_TRUE(editor->changeFlags.load() & changeSeqParts);
    editor->changeFlags.fetch_and(~changeSeqParts);
    click("Triplet on/off");
    EXPECT_EQ(g->triplet, 1);
    EXPECT_EQ(g->dotted, 0);
    EXPECT_TRUE(editor->changeFlags.load() & changeSeqParts);
    click("Triplet on/off");
    EXPECT_EQ(g->triplet, 0);
    EXPECT_EQ(g->dotted, 0);
    click("Absolute/relative snap");
    EXPECT_EQ(g->relativeSnap, 1);
    saveScreenshot(view, "song_toolbar_snap_switches");
}

TEST_F(SongToolbarTest, QuantizationAndTimeSignatureFollowTheWheel) {
    CGrid* g = song.seq->grid;
    g->setIndex(3);
    CComboBox* q = view->quantizationBox;
    wheel(q, -120);  // towards the user: the next entry
    EXPECT_EQ(g->index(), 4);
    EXPECT_EQ(g->stepTicks(), 480);
    wheel(q, 120);
    wheel(q, 120);
    EXPECT_EQ(g->index(), 2);
    song.seq->options[kOptNumerator] = 4;
    song.seq->options[kOptDenominator] = 4;
    view->timeSigBoxes->show(4, 4);
    wheel(view->timeSigBoxes->numeratorField, 120);
    EXPECT_EQ(song.seq->options[kOptNumerator], 3);
    wheel(view->timeSigBoxes->denominatorField, -120);
    EXPECT_EQ(song.seq->options[kOptDenominator], 8);
    EXPECT_EQ(song.seq->options[kOptNumerator], 3);
    // The last unit is 32, and the box goes no further.
    wheel(view->timeSigBoxes->denominatorField, -120);
    wheel(view->timeSigBoxes->denominatorField, -120);
    EXPECT_EQ(song.seq->options[kOptDenominator], 32);
    wheel(view->timeSigBoxes->denominatorField, -120);
    EXPECT_EQ(song.seq->options[kOptDenominator], 32);
}

TEST_F(SongToolbarTest, SnapPriorAndNextWrapTheGridAndTheBoxShowsItAtOnce) {
    CGrid* g = song.seq->grid;
    g->setIndex(0);
    idle();
    CComboBox* q = view->quantizationBox;
    ASSERT_EQ(q->selected, 0);
    CKeyCommand prior(CStr("snapPrior"), CStr(), 0, 0, 4), next(CStr("snapNext"), CStr(), 0, 0, 4);
    ASSERT_TRUE(view->runCommand(&prior));
    EXPECT_EQ(g->index(), 6);
    EXPECT_EQ(q->selected, 6);
    ASSERT_TRUE(view->runCommand(&next));
    EXPECT_EQ(g->index(), 0);
    EXPECT_EQ(q->selected, 0);
}

TEST_F(SongToolbarTest, ViewTogglesLayTheWindowOut) {
    const int32_t rulerY = view->timeRuler->y;
    song.seq->options[kOptTimeSigTrack] = 0;
    click("Show Time Signature Track");
    EXPECT_EQ(song.seq->options[kOptTimeSigTrack], 1);
    EXPECT_EQ(view->timeRuler->y, rulerY + 24);
    click("Show Time Signature Track");
    EXPECT_EQ(view->timeRuler->y, rulerY);
    const uint8_t mixer = song.seq->options[kOptMixerStrip];
    click("Show mixer strip");
    EXPECT_NE(song.seq->options[kOptMixerStrip], mixer);
    const uint8_t bar = song.seq->options[kOptObjectBar];
    click("Show object-bar");
    EXPECT_NE(song.seq->options[kOptObjectBar], bar);
    click("Show Marker Track");
    EXPECT_EQ(song.seq->options[kOptMarkerTrack], 1);
    click("Show Tempo Track");
    EXPECT_EQ(song.seq->options[kOptTempoTrack], 1);
    saveScreenshot(view, "song_toolbar_views");
}

TEST_F(SongToolbarTest, ZoomButtonsAndTheZoomDrag) {
    song.seq->options[kOptAutoscroll] = 0;
    view->setZoom(64.0, true);
    view->hScroll->setPosition(0);
    view->onHScroll(view->hScroll);
    click("Zoom In");
    EXPECT_FLOAT_EQ(view->editState->zoom, 80.0f);
    EXPECT_EQ(view->hScroll->position, 0);  // a view at the start stays there
    click("Zoom Out");
    EXPECT_FLOAT_EQ(view->editState->zoom, 64.0f);
    // A drag of 10 pixels right on "Zoom": x 1.25; then 8 left: x 0.8.
    const CPoint p = centre(named("Zoom"));
    sendMouse(view, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    sendMouse(view, WM_MOUSEMOVE, p.x + 10, p.y, MK_LBUTTON);
    EXPECT_NEAR(view->editState->zoom, 80.0f, 0.001f);
    sendMouse(view, WM_MOUSEMOVE, p.x + 2, p.y, MK_LBUTTON);
    EXPECT_NEAR(view->editState->zoom, 64.0f, 0.001f);
    sendMouse(view, WM_LBUTTONUP, p.x + 2, p.y, 0);
    idle();
    // Zoomed out to the limit by clicks: it stops at 0.001.
    view->setZoom(0.0012, false);
    click("Zoom Out");
    EXPECT_FLOAT_EQ(view->editState->zoom, 0.001f);
    // "Zoom selection" on a part a bar long at 0 fills the grid with it.
    song.seq->trackAt(0)->flags |= 0;
    click("Zoom selection");
    EXPECT_GT(view->editState->zoom, 1.0f);
}

TEST_F(SongToolbarTest, WithAutoscrollAZoomCentresTheSongPosition) {
    // The song position 16 pixels left of the grid's middle: the view at
    // the start cannot centre it yet, the zoomed one can.
    song.part<CMidiPart>(song.seq->trackAt(0), 0, 960 * 400);
    song.seq->options[kOptAutoscroll] = 1;
    view->setZoom(64.0, true);
    view->hScroll->setPosition(0);
    view->onHScroll(view->hScroll);
    idle();
    const int32_t half = view->gridWidth() / 2;
    const double position = (half - 16) * 960.0 / 64.0;
    song.root->setPosition(position);
    click("Zoom In");
    EXPECT_FLOAT_EQ(view->editState->zoom, 80.0f);
    const int32_t line = static_cast<int32_t>(position * 80.0 / 960.0 + 0.5);
    EXPECT_EQ(view->hScroll->position, line - half);
    EXPECT_EQ(view->editState->scroll.x, line - half);
    // Exactly at the middle's left edge: the view at 0 stays there.
    view->setZoom(64.0, true);
    view->hScroll->setPosition(0);
    view->onHScroll(view->hScroll);
    song.root->setPosition(half * 960.0 / 64.0);
    click("Zoom In");
    EXPECT_EQ(view->hScroll->position, 0);
}

TEST_F(SongToolbarTest, EditKeysNudgePartsPageTheViewAndGoToTheEnd) {
    CMidiPart* p = static_cast<CMidiPart*>(song.lane(song.seq->trackAt(0))->parts.getAt(0));
    p->flags |= kPartSelected;
    song.seq->grid->snapOn = 1;
    song.seq->grid->setIndex(5);  // 960 ticks
    holdKeys({VK_CONTROL});
    sendKeyDown(view, VK_RIGHT);
    sendKeyUp(view, VK_RIGHT);
    holdKeys({});
    idle();
    EXPECT_EQ(p->start, 960);
    EXPECT_STREQ(song.root->undoName().text(), "Move");
    // Comma pages left while held, period right; the key-up stops it.
    sendKeyDown(view, VK_OEM_COMMA);
    EXPECT_EQ(view->hScroll->repeatKind, scrollPageBack);
    sendKeyUp(view, VK_OEM_COMMA);
    EXPECT_EQ(view->hScroll->repeatKind, scrollNone);
    sendKeyDown(view, VK_OEM_PERIOD);
    EXPECT_EQ(view->hScroll->repeatKind, scrollPageForward);
    sendKeyUp(view, VK_OEM_PERIOD);
    EXPECT_EQ(view->hScroll->repeatKind, scrollNone);
    // End: the song position to the end of the last part.
    sendKeyDown(view, VK_END);
    sendKeyUp(view, VK_END);
    EXPECT_DOUBLE_EQ(song.seq->currentProgram()->position, 960.0 + 7680.0);
}
