// The song window's rows above the ruler and what else its layout holds,
// under Xvfb: the marker, time-signature and tempo rows show their buttons
// over the track list column and their strips along the grid, scrolled with
// it; pattern mode gives the marker row its pattern row; the pattern
// splitter stores its width; an in-track note drag below its track scrolls
// the note view; the window's own menu bar; the other windows' open flags.
#include <gtest/gtest.h>

#include <functional>

#include "editing/win/time_ruler.h"
#include "engine/comp_panel.h"
#include "engine/list_items.h"
#include "engine/project_options.h"
#include "framework/gui/button.h"
#include "framework/gui/menu.h"
#include "framework/gui/menu_bar.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/splitter.h"
#include "mixer/win/track_window.h"
#include "sequencer/model/marker_panel.h"
#include "sequencer/model/song_change_panels.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/tempo_changes.h"
#include "arrangement/song_look_elements.h"
#include "song_view_fixture.h"

using namespace edtest;

namespace {

float srAnsweredBpm = 0.0f;
bool srTempoAnswer(CWindow*, float* bpm) {
    *bpm = srAnsweredBpm;
    return true;
}

class SongSideRowsTest : public SongViewFixture {
protected:
    void TearDown() override {
        tempoDialog = savedTempoDialog;
        SongViewFixture::TearDown();
    }
    CTempoPart* tempoAt(int32_t tick, float bpm) {
        CTempoPart* t = new CTempoPart;
        t->start = tick;
        t->bpm = bpm;
        song.seq->currentProgram()->tempos.add(t);
        return t;
    }
    void clickControl(CControl* c) {
        const CRect r = c->getRectInWindow();
        clickAt(view, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        pumpPending();
    }
    TempoDialogHook savedTempoDialog = tempoDialog;
};

}  // namespace

TEST_F(SongSideRowsTest, TheMarkerTimeSignatureAndTempoRowsRunAlongTheGridAndScrollWithIt) {
    song.part<CMidiPart>(song.addTrack(kTrackInstrument), 0, 20 * 3840);  // a song to scroll along
    tempoAt(3840, 90.0f);
    uint8_t* o = song.seq->options;
    o[kOptMarkerTrack] = o[kOptTimeSigTrack] = o[kOptTempoTrack] = 1;
    open();
    const CRect grid = view->grid->getRectInWindow(), ruler = view->timeRuler->getRectInWindow();
    const CRect list = view->trackList->getRectInWindow();
    // Marker, then time signature, then tempo, each 24 high, ending at the ruler.
    const CRect marker = view->markerPanel->getRectInWindow(), sig = view->timeSigPanel->getRectInWindow(),
                tempo = view->tempoPanel->getRectInWindow();
    EXPECT_EQ((std::vector<int>{24, 24, 24}), (std::vector<int>{marker.bottom - marker.top, sig.bottom - sig.top,
                                                                tempo.bottom - tempo.top}));
    EXPECT_EQ(marker.bottom, sig.top);
    EXPECT_EQ(sig.bottom, tempo.top);
    EXPECT_EQ(tempo.bottom, ruler.top);
    // The buttons over the track list column, the strips exactly over the grid.
    for (CControl* strip : {static_cast<CControl*>(view->markerPanel->markerStrip),
                            static_cast<CControl*>(view->timeSigPanel->strip),
                            static_cast<CControl*>(view->tempoPanel->strip)}) {
        const CRect r = strip->getRectInWindow();
        EXPECT_EQ(grid.left, r.left);
        EXPECT_EQ(grid.right, r.right);
    }
    const CRect plus = view->tempoPanel->addButton->getRectInWindow();
    EXPECT_GE(plus.left, list.left);
    EXPECT_LE(plus.right, list.right);
    // The tempo change's mark lies over its tick on the grid, scrolled with it.
    saveScreenshot(view, "song_side_rows");
    auto markAt = [&](int32_t x) {
        CBitmap* shot = captureWindow(view);
        const Color c = pixelAt(*shot, x, tempo.top + 12);
        delete shot;
        return c;
    };
    const Color ink = lookListBox.textColor;
    EXPECT_EQ(ink, markAt(grid.left + 256));
    view->hScroll->setPosition(100);
    ASSERT_EQ(100, view->hScroll->position);
    view->onHScroll(view->hScroll);
    pumpPending();
    EXPECT_EQ(ink, markAt(grid.left + 156));
    EXPECT_NE(ink, markAt(grid.left + 256));
    // The row's "+" adds a tempo change at the song position.
    savedTempoDialog = tempoDialog;
    tempoDialog = &srTempoAnswer;
    srAnsweredBpm = 100.0f;
    song.seq->setPosition(1920);
    clickControl(view->tempoPanel->addButton);
    ASSERT_EQ(2, song.seq->currentProgram()->tempos.count);
    EXPECT_STREQ("Add", song.root->undoName().text());
}

TEST_F(SongSideRowsTest, PatternModeGivesTheMarkerRowItsPatternRowAndThePatternWidthIsStored) {
    uint8_t* o = song.seq->options;
    o[kOptMarkerTrack] = 1;
    open();
    EXPECT_EQ(24, view->markerPanel->height);
    EXPECT_FALSE(view->markerPanel->patternList->visible);
    clickControl(view->markerPanel->patternModeButton);
    idle();
    EXPECT_TRUE(song.seq->isPatternMode());
    EXPECT_EQ(48, view->markerPanel->height);
    EXPECT_TRUE(view->markerPanel->patternList->visible);
    EXPECT_EQ(view->markerPanel->patternList->y + 24, view->markerPanel->markerStrip->y);
    // The pattern list beside the track list stays hidden; its splitter
    // still keeps the width with the song.
    EXPECT_FALSE(view->patternPanel->visible);
    EXPECT_FALSE(view->patternSplitter->visible);
    view->patternSplitter->setTargetWidth(200);
    EXPECT_EQ(200, lookupViewValue(song.root, "patterns-width", 128));
}

TEST_F(SongSideRowsTest, ANoteDraggedBelowItsOpenTrackScrollsTheNoteViewEachIdle) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* part = song.part<CMidiPart>(t, 0, 3840);
    t->flags |= kTrackRowsOpen;
    t->noteViewHeight = 160;
    t->setNoteRowHeight(8);
    song.note(part, 0, 60, 100, 480);
    open();
    t->setNoteScroll(67 * 8 - 80);
    idle();
    const CRect g = view->grid->getRectInWindow();
    const int32_t top = view->rows.trackRowOf(song.lane(t))->top;
    // Key 60's row in the open area.
    const int32_t keyY = top + 20 + (127 - 60) * 8 - t->noteScroll() + 4;
    ASSERT_GT(keyY, top + 20);
    ASSERT_LT(keyY, top + t->noteViewHeight);
    sendMouse(view, WM_LBUTTONDOWN, g.left + 10, g.top + keyY, MK_LBUTTON);
    EXPECT_EQ(part, view->autoScrollPart);
    const int32_t before = t->noteScroll();
    sendMouse(view, WM_MOUSEMOVE, g.left + 10, g.top + top + t->noteViewHeight + 30, MK_LBUTTON);
    idle();
    idle();
    EXPECT_GT(t->noteScroll(), before) << "the keys below come into view";
    sendMouse(view, WM_LBUTTONUP, g.left + 10, g.top + top + t->noteViewHeight + 30, 0);
    EXPECT_EQ(nullptr, view->autoScrollPart);
}

// A locator range dragged on the ruler and a time-signature change dragged
// in its row, both held past the grid's right edge: the horizontal bar
// repeats to the right each idle, and stops when the button is let go.
TEST_F(SongSideRowsTest, RulerAndTimeSignatureDragsPastTheGridScrollItAndStopOnRelease) {
    song.part<CMidiPart>(song.addTrack(kTrackInstrument), 0, 20 * 3840);
    CTimeSigPart* change = new CTimeSigPart;
    change->start = 3840;
    change->numerator = 3;
    change->denominator = 4;
    song.seq->currentProgram()->timeSigs.add(change);
    song.seq->options[kOptTimeSigTrack] = 1;
    open();
    song.seq->editState->zoom = 64.0f;  // 3840 ticks at 256 pixels
    const CRect grid = view->grid->getRectInWindow();
    struct Case {
        const char* what;
        CControl* pressed;
        int32_t x;      // of the press, from the control's left
        int32_t moveX;  // a first move that starts the drag
    } cases[] = {
        {"locator range on the ruler", view->timeRuler, 100, 160},
        {"time-signature change", view->timeSigPanel->strip, 256 + 3, 256 + 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->hScroll->setPosition(0);
        view->onHScroll(view->hScroll);
        const CRect r = c.pressed->getRectInWindow();
        const int32_t y = (r.top + r.bottom) / 2;
        sendMouse(view, WM_LBUTTONDOWN, r.left + c.x, y, MK_LBUTTON);
        ASSERT_EQ(c.pressed, view->pressed);
        sendMouse(view, WM_MOUSEMOVE, r.left + c.moveX, y, MK_LBUTTON);
        ASSERT_EQ(kEditLocators, song.seq->editState->dragKind);
        const int32_t outside = grid.right + 30;
        sendMouse(view, WM_MOUSEMOVE, outside, y, MK_LBUTTON);
        // What the drag reaches goes on with the view as it scrolls, the
        // mouse held still: the range's end, the change's start.
        CChangeStrip* strip = view->timeSigPanel->strip;
        auto reach = [&] {
            return c.pressed == strip ? strip->drag.currentStart : song.seq->editState->currentPoint.x;
        };
        const int32_t before = reach();
        view->hScroll->setPosition(128);
        view->onHScroll(view->hScroll);
        song.seq->idle();
        EXPECT_EQ(scrollPageForward, view->hScroll->repeatKind);
        EXPECT_GT(reach(), before);
        sendMouse(view, WM_LBUTTONUP, outside, y, 0);
        EXPECT_EQ(scrollNone, view->hScroll->repeatKind);
        pumpPending();
    }
}

TEST_F(SongSideRowsTest, TheFloatingWindowHasItsOwnMenuBarAndStoresItsOtherWindowsOpenFlags) {
    registerTrackWindow();
    CTrack* drums = song.addTrack(kTrackDrum);
    song.part<CMidiPart>(song.addTrack(kTrackInstrument), 0, 1920)->flags |= kPartSelected;
    open();
    CMenuBar* bar = dynamic_cast<CMenuBar*>(view->menuBar);
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->visible);
    std::string titles;
    for (int i = 0; bar->itemAt(i); ++i) titles += std::string(i ? "|" : "") + bar->itemAt(i)->caption.text();
    EXPECT_EQ("Edit|Song|Track|Part|Options", titles);
    // "Part" opens the part menu.
    std::string texts;
    CWhenReady ready(&app, [this] { return shownPopup(&app) != nullptr; },
                     [&] {
                         CMenu* m = static_cast<CMenu*>(shownPopup(&app));
                         texts = menuItemTexts(m);
                         m->close();
                     });
    CLoopWatchdog guard(&app, 8000);
    const CRect part = bar->itemAt(3)->getRectInWindow();
    clickAt(view, part.left + 4, part.top + 4);
    pumpPending();
    EXPECT_TRUE(ready.done);
    EXPECT_EQ(0u, texts.find("Quantize|")) << texts;
    // The drum window's open flag goes with the song.
    song.root->mainWindow = view;
    drums->openEditor(1);
    pumpPending();
    view->storeRect();
    EXPECT_EQ(1, drums->editorRect.open);
    drums->editor->close();
    pumpPending();
    view->storeRect();
    EXPECT_EQ(0, drums->editorRect.open);
    song.root->mainWindow = nullptr;
}

TEST_F(SongSideRowsTest, ATrackNameLongerThanItsRowRunsOnToTheRowsEdge) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->setName("a very long name for a track");
    open();
    const CRect list = view->trackList->getRectInWindow();
    const CTrackRowInfo* row = view->rows.trackRowOf(song.lane(t));
    const int32_t right = list.left + row->indent + (list.right - list.left - row->indent);
    CBitmap* shot = captureWindow(view);
    saveScreenshot(view, "song_side_rows_long_name");
    const Color fill = (t->flags & kTrackSelected ? lookTrackSel : lookTrack).fillColor;
    auto inkIn = [&](int32_t x0, int32_t x1) {
        int n = 0;
        for (int32_t x = x0; x < x1; ++x)
            for (int32_t y = list.top + row->top + 2; y < list.top + row->top + 18; ++y) n += pixelAt(*shot, x, y) != fill;
        return n;
    };
    // The name is cut only by the row's edge: its ink reaches the lamp.
    EXPECT_GT(inkIn(right - 15, right - 13), 0);
    EXPECT_GT(inkIn(right - 30, right - 15), 0);
    delete shot;
}
