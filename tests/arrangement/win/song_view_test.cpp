// The song window under Xvfb: the grid painted from the song (probed pixel
// by pixel and saved as screenshots), the track list driven by real mouse
// messages, glyph faces that follow the model, the idle's refreshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "arrangement/glyph_faces.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/tick_scale.h"
#include "arrangement/win/song_view.h"
#include "arrangement/win/program_tabs.h"
#include "arrangement/win/song_object_bar.h"
#include "editing/lane_captions.h"
#include "editing/win/time_ruler.h"
#include "engine/device_components.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "framework/gui/app.h"
#include "framework/gui/look.h"
#include "framework/gui/message_box.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/view_look_elements.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/model/sequencer_message_box.h"
#include "engine/project_options.h"
#include "engine/channel.h"
#include "framework/gui/combo_box.h"
#include "instruments/sound.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/record_ring.h"
#include "sequencer/playback/preview_queue.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/look_image.h"
#include "framework/gui/picture.h"
#include "song_window_fixture.h"
#include "test_support.h"

using namespace edtest;

namespace {

class SongViewTest : public SongWindowTest {
protected:
    // Tests register the looks they paint with themselves.
    void SetUp() override {
        holdKeys({});
        setTestClock(clock);
    }
    void open(int width = 900, int height = 420) {
        song.seq->editorRect.x = 30;
        song.seq->editorRect.y = 30;
        song.seq->editorRect.width = width;
        song.seq->editorRect.height = height;
        openAt(makeRect(30, 30, 30 + width, 30 + height));
        const CPoint at = view->getPosition(false), size = view->getSize();
        RecordProperty("window", std::to_string(at.x) + "," + std::to_string(at.y) + " " + std::to_string(size.x) + "x" +
                                     std::to_string(size.y));
    }
    void TearDown() override {
        holdKeys({});
        restoreClock();
    }
    // Window coordinates of a point of the grid or of a track row.
    CPoint inGrid(int x, int y) {
        const CRect r = view->grid->getRectInWindow();
        return makePoint(r.left + x, r.top + y);
    }
    CTrackRow* rowOf(CBase* item) {
        std::vector<CTrackRow*> rows;
        collect(view->trackList, rows);
        for (CTrackRow* r : rows)
            if (r->item == item) return r;
        return nullptr;
    }
    CPoint inRow(CTrackRow* row, int x, int y) {
        const CRect r = row->getRectInWindow();
        return makePoint(r.left + x, r.top + y);
    }
    void press(CPoint p, WPARAM keys = MK_LBUTTON) {
        setTestClock(clock += 1000);
        sendMouse(view, WM_LBUTTONDOWN, p.x, p.y, keys);
    }
    void release(CPoint p) { sendMouse(view, WM_LBUTTONUP, p.x, p.y, 0); }
    void click(CPoint p, WPARAM keys = MK_LBUTTON) {
        press(p, keys);
        release(p);
    }
    void doubleClick(CPoint p) {
        setTestClock(clock += 1000);
        sendMouse(view, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        sendMouse(view, WM_LBUTTONUP, p.x, p.y, 0);
        setTestClock(clock += 50);
        sendMouse(view, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        sendMouse(view, WM_LBUTTONUP, p.x, p.y, 0);
    }
    Color pixel(CPoint p) {
        CBitmap* b = captureWindow(view);
        const Color c = b ? pixelAt(*b, p.x, p.y) : -1;
        delete b;
        return c;
    }
    std::vector<std::string> trackNames() {
        std::vector<std::string> v;
        for (int i = 0; i < song.seq->trackCount(); ++i) v.push_back(song.seq->trackAt(i)->getName().text());
        return v;
    }

    uint32_t clock = 50000;
};

// The contrast ratio of two colours by their relative luminance (sRGB):
// 1 for equal colours, 21 for black on white; 3 is the least for text.
double svContrast(Color a, Color b) {
    auto luminance = [](Color c) {
        int ch[3];
        splitColor(c, &ch[0], &ch[1], &ch[2]);
        double l[3];
        for (int i = 0; i < 3; ++i) {
            const double v = ch[i] / 255.0;
            l[i] = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

TEST_F(SongViewTest, GridShowsPartsBarLinesAndThePositionLine) {
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* bass = song.addTrack(kTrackInstrument);
    CMidiPart* verse = song.part<CMidiPart>(keys, 0, 3840);
    verse->setName(CStr("Verse"));
    CMidiPart* muted = song.part<CMidiPart>(bass, 3840, 3840);
    muted->flags |= kPartMuted;
    CMidiPart* sel = song.part<CMidiPart>(bass, 9600, 1920);
    sel->flags |= kPartSelected;
    sel->colour = rgbColor(0, 160, 0);
    // Two aliases of one source (cut corners) and one of another (plain).
    CTrack* third = song.addTrack(kTrackInstrument);
    CMidiPart* shared = new CMidiPart;
    CMidiPart* single = new CMidiPart;
    shared->setName(CStr("Riff"));
    song.seq->partPool.add(shared);
    song.seq->partPool.add(single);
    song.part<CMidiPart>(third, 0, 1920)->aliasSource = shared;
    song.part<CMidiPart>(third, 3840, 1920)->aliasSource = shared;
    song.part<CMidiPart>(third, 7680, 1920)->aliasSource = single;
    open();
    saveScreenshot(view, "song_view_grid");
    EXPECT_EQ(lookGrid.fillColor, pixel(inGrid(257, 80)));  // a cut corner
    EXPECT_EQ(lookPart.frameColor, pixel(inGrid(259, 80)));
    EXPECT_EQ(lookPart.frameColor, pixel(inGrid(512, 80)));  // the plain one's square corner
    EXPECT_EQ(lookPart.frameColor, pixel(inGrid(513, 80)));
    // Zoom 64: a bar is 256 pixels; tracks are 40 pixels high.
    EXPECT_EQ(lookPart.fillColor, pixel(inGrid(100, 20)));
    EXPECT_EQ(lookPart.frameColor, pixel(inGrid(256, 20)));  // over the bar line
    EXPECT_EQ(lookPart.frameColor, pixel(inGrid(300, 40)));  // a muted part's dotted top
    EXPECT_EQ(lookGrid.fillColor, pixel(inGrid(301, 40)));
    EXPECT_EQ(lookGrid.fillColor, pixel(inGrid(300, 60)));   // muted: no body
    EXPECT_EQ(lookPartSel.fillColor, pixel(inGrid(660, 60))); // selected
    EXPECT_EQ(lookGridBeats.fillColor, pixel(inGrid(512, 150)));
    EXPECT_EQ(lookGrid.fillColor, pixel(inGrid(511, 150)));
    // The part under a point, from the painted snapshot.
    EXPECT_EQ(verse, view->partAtGridPoint(100, 20));
    EXPECT_EQ(sel, view->partAtGridPoint(660, 60));
    EXPECT_EQ(nullptr, view->partAtGridPoint(660, 20));
    // The position line moves in XOR without a repaint.
    song.seq->setPosition(1920);  // x 128
    idle();
    const Color under = lookPart.fillColor;
    const Color line = pixel(inGrid(128, 20));
    EXPECT_NE(under, line);
    EXPECT_EQ(128, view->lineX);
    song.seq->setPosition(1925);  // less than a pixel: nothing drawn
    song.seq->idle();
    pumpPending();
    EXPECT_EQ(line, pixel(inGrid(128, 20)));
    song.seq->setPosition(3840);
    song.seq->idle();
    pumpPending();
    EXPECT_EQ(under, pixel(inGrid(128, 20)));
    EXPECT_EQ(256, view->lineX);
    saveScreenshot(view, "song_view_position_line");
}

TEST_F(SongViewTest, StepRecordingKeepsTheStepInViewAndSelectsTheNotesUnderIt) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;  // the in-track note view
    CMidiPart* p = song.part<CMidiPart>(t, 0, 30720);
    CMidiEvent* under = song.note(p, 14320, 40, 100, 200);
    CMidiEvent* after = song.note(p, 15360, 40, 100, 100);
    CMidiEvent* other = song.note(p, 14400, 41, 100, 100, true);
    open();
    song.seq->grid->setIndex(5);  // quarter notes
    p->flags |= kPartSelected;
    song.seq->toggleStepRecording();
    ASSERT_EQ(song.seq->stepCursor.part(), p);
    song.seq->stepCursor.setNote(40);
    song.seq->stepCursor.setPosition(14400);
    ASSERT_EQ(view->hScroll->position, 0);
    idle();
    // The step (at 960 pixels, 64 to a quarter) is centred in the grid.
    ASSERT_LT(view->grid->width, 960);
    EXPECT_EQ(view->hScroll->position, 960 - view->grid->width / 2);
    EXPECT_EQ(song.seq->editState->scroll.x, view->hScroll->position);
    // Key 40's row is inside the in-track note view.
    const int32_t h = t->noteRowHeight;
    EXPECT_GE(87 * h, t->noteViewScroll);
    EXPECT_LE(88 * h, t->noteViewScroll + t->noteViewHeight - 20);
    EXPECT_TRUE(under->flags & kEventSelected);
    EXPECT_FALSE(after->flags & kEventSelected);
    EXPECT_FALSE(other->flags & kEventSelected);
    // Inside the view a step moves nothing.
    const int32_t scroll = view->hScroll->position;
    song.seq->stepCursor.setPosition(15360);
    idle();
    EXPECT_EQ(view->hScroll->position, scroll);
    EXPECT_TRUE(after->flags & kEventSelected);
    EXPECT_FALSE(under->flags & kEventSelected);
}

// The range set from the song ends with the last part (the scroll bar
// keeps 64 pixels of it when the song fits the grid); a position past it
// grows the range.
TEST_F(SongViewTest, TheScrollRangeEndsWithTheLastPartAndGrowsWithThePosition) {
    CTrack* t = song.addTrack(kTrackInstrument);
    song.part<CMidiPart>(t, 0, 7680);
    open();
    // 512 pixels at 64 to a quarter: the song fits the grid.
    ASSERT_GT(view->grid->width, 512);
    EXPECT_EQ(view->hScroll->maximum, 64);
    song.part<CMidiPart>(t, 26880, 3840);  // ends at 2048 pixels
    view->resize();
    EXPECT_EQ(view->hScroll->baseMaximum, 2048 - view->grid->width);
    EXPECT_EQ(view->hScroll->maximum, 2048 - view->grid->width);
    view->hScroll->setPosition(5000);
    EXPECT_EQ(view->hScroll->position, 5000);
    EXPECT_EQ(view->hScroll->maximum, 5000);
    // A layout keeps the position.
    view->resize();
    EXPECT_EQ(view->hScroll->position, 5000);
}

// A new song (no parts) still scrolls to the right, where parts are yet
// to be drawn, and the view follows a song position right of the window:
// the scroll range grows with the position past the song's end.
TEST_F(SongViewTest, AnEmptySongScrollsRightAndFollowsThePlayPosition) {
    song.addTrack(kTrackInstrument);
    open();
    idle();
    CScrollBar* bar = view->hScroll;
    ASSERT_GT(bar->maximum, bar->minimum);  // a thumb to move
    const CRect r = bar->getRectInWindow();
    for (int i = 0; i < 40; ++i) clickAt(view, r.right - 4, (r.top + r.bottom) / 2);
    EXPECT_GT(bar->position, 64);
    EXPECT_EQ(view->editState->scroll.x, bar->position);
    saveScreenshot(view, "song_view_empty_scrolled");
    bar->setPosition(0);
    view->onHScroll(bar);
    // 96000 ticks are 6400 pixels at 64 to a quarter.
    song.seq->setPosition(96000);
    song.seq->raiseChange(changeSeqPositionStopped);
    idle();
    EXPECT_EQ(bar->position, followScrollX(0, view->gridWidth(), 96000.0, 64.0f));
    EXPECT_GT(bar->position, 6000);
    EXPECT_EQ(view->editState->scroll.x, bar->position);
}

TEST_F(SongViewTest, FlattenWhileTheSongPlaysSaysSoInABoxTitledFlatten) {
    open();
    registerSequencerMessageBox();  // as the program does: the song's messages come in boxes
    std::string title, text;
    CWhenReady box(
        &app, [this] { return dynamic_cast<CMessageBox*>(lastShownWindow(&app)) != nullptr; },
        [&] {
            CMessageBox* b = static_cast<CMessageBox*>(lastShownWindow(&app));
            title = b->name.text();
            text = b->message.text();
            sendKeyDown(b, VK_RETURN);
        });
    CLoopWatchdog guard(&app, 8000);
    song.root->play();
    EXPECT_FALSE(song.seq->flattenCommand());
    song.root->stop();
    CSequencer::messageHook = nullptr;
    EXPECT_TRUE(box.done);
    EXPECT_FALSE(guard.fired);
    EXPECT_EQ(title, "Flatten");
    EXPECT_EQ(text, "Can't render while song is playing");
}

TEST_F(SongViewTest, APartialRepaintLeavesOneWholePositionLine) {
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    CTrack* keys = song.addTrack(kTrackInstrument);
    song.part<CMidiPart>(keys, 0, 7680);  // under both columns, rows 0 to 39
    open();
    song.seq->setPosition(1920);  // x 128
    idle();
    ASSERT_EQ(128, view->lineX);
    const Color under = pixel(inGrid(200, 20));
    const Color line = pixel(inGrid(128, 20));
    ASSERT_NE(under, line);
    // The song moves on; before the next idle two popups close over the
    // grid: one away from both columns, one over a piece of the old line.
    song.seq->setPosition(3840);  // x 256
    for (const CRect& g : {makeRect(10, 5, 60, 60), makeRect(100, 10, 150, 30)}) {
        const CPoint a = inGrid(g.left, g.top), b = inGrid(g.right, g.bottom);
        RECT r = {a.x, a.y, b.x, b.y};
        InvalidateRect(view->hwnd, &r, FALSE);
        UpdateWindow(view->hwnd);
    }
    song.seq->idle();
    pumpPending();
    // One line, whole, at the new column.
    for (int y : {20, 35}) {
        EXPECT_EQ(under, pixel(inGrid(128, y))) << y;
        EXPECT_EQ(line, pixel(inGrid(256, y))) << y;
    }
    EXPECT_EQ(256, view->lineX);
}

TEST_F(SongViewTest, TrackListRowsByRealClicks) {
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackAudio);
    CTrack* c = song.addTrack(kTrackDrum);
    CTrack* d = song.addTrack(kTrackInstrument);
    CMidiOut* out = new CMidiOut(song.root);
    out->createPorts();
    out->setName(CStr("MIDI Out"));
    song.root->children.add(out);
    out->midiCables.add(out->newMidiCable(out, a->firstMidiOutput(), out->firstMidiInput()));
    a->midiChannel = 3;
    open();
    ASSERT_TRUE(rowOf(a) && rowOf(d));
    std::vector<CDeviceLabel*> labels;
    collect(rowOf(a), labels);
    ASSERT_EQ(1u, labels.size());
    EXPECT_STREQ("MIDI Out - 4", labels[0]->text.text());
    // Click selects one track; Ctrl toggles; Shift reaches the nearest.
    click(inRow(rowOf(b), 100, 10));
    EXPECT_EQ(std::vector<int>({0, 1, 0, 0}), (std::vector<int>{a->flags & 1, b->flags & 1, c->flags & 1, d->flags & 1}));
    holdKeys({VK_CONTROL});
    click(inRow(rowOf(d), 100, 10), MK_LBUTTON | MK_CONTROL);
    holdKeys({});
    EXPECT_EQ(1, d->flags & 1);
    b->flags &= ~1;
    holdKeys({VK_SHIFT});
    click(inRow(rowOf(a), 100, 10), MK_LBUTTON | MK_SHIFT);
    holdKeys({});
    EXPECT_EQ(std::vector<int>({1, 1, 1, 1}), (std::vector<int>{a->flags & 1, b->flags & 1, c->flags & 1, d->flags & 1}));
    saveScreenshot(view, "song_view_track_list");
    // A press and a move under 9 pixels start no drag; 12 pixels do.
    song.seq->clearTrackSelection();
    const CPoint p = inRow(rowOf(c), 100, 10);
    press(p);
    sendMouse(view, WM_MOUSEMOVE, p.x, p.y + 5, MK_LBUTTON);
    EXPECT_FALSE(app.dragItems() && app.dragItems()->count > 0);
    sendMouse(view, WM_MOUSEMOVE, p.x, p.y + 12, MK_LBUTTON);
    ASSERT_TRUE(app.dragItems());
    ASSERT_EQ(1, app.dragItems()->count);
    EXPECT_EQ(c, static_cast<CDropItem*>(app.dragItems()->getAt(0))->object);
    release(makePoint(p.x, p.y + 12));
    app.endDrag();
}

// A left press on a track row, plain or with Shift, lets go of every part
// and of the events selected in them; with Ctrl the parts stay as they are.
TEST_F(SongViewTest, TrackRowPressesLetGoOfEveryPartAndItsEvents) {
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    CMidiPart* pa = song.part<CMidiPart>(a, 0, 3840);
    CMidiEvent* na = song.note(pa, 0, 60, 100, 480, true);
    CMidiPart* pb = song.part<CMidiPart>(b, 3840, 3840);
    CMidiEvent* nb = song.note(pb, 480, 62, 100, 480, true);
    open();
    struct Case {
        const char* what;
        int key;  // held during the press (0 none)
        WPARAM flags;
        bool letGo;
    } cases[] = {
        {"plain", 0, MK_LBUTTON, true},
        {"Shift", VK_SHIFT, MK_LBUTTON | MK_SHIFT, true},
        {"Ctrl", VK_CONTROL, MK_LBUTTON | MK_CONTROL, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        pa->flags |= kPartSelected;
        pb->flags |= kPartSelected;
        na->flags |= kEventSelected;
        nb->flags |= kEventSelected;
        a->flags |= kTrackSelected;
        if (k.key) holdKeys({k.key});
        click(inRow(rowOf(b), 100, 10), k.flags);
        holdKeys({});
        idle();
        const std::vector<bool> want(4, !k.letGo);
        EXPECT_EQ(want, (std::vector<bool>{(pa->flags & kPartSelected) != 0, (pb->flags & kPartSelected) != 0,
                                           (na->flags & kEventSelected) != 0, (nb->flags & kEventSelected) != 0}));
        EXPECT_TRUE(b->flags & kTrackSelected);
        song.seq->clearTrackSelection();
    }
}

// Controller-lane rows dragged within their track by real mouse messages:
// onto an unselected lane they move there; a selected lane under the
// pointer is no drop target.
TEST_F(SongViewTest, LaneRowsDraggedOntoAnUnselectedLaneMoveThereOnly) {
    CTrack* t = song.addTrack(kTrackInstrument);
    for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes)) l->shown = 0;
    CControllerLane* lanes[3];
    for (int i = 0; i < 3; ++i) {
        lanes[i] = new CControllerLane;
        lanes[i]->laneKind = kKindControlChange;
        lanes[i]->number = 7 + i;
        lanes[i]->shown = 1;
        lanes[i]->height = 40;
        t->controllerLanes.add(lanes[i]);
    }
    t->flags |= kTrackRowsOpen;
    t->laneStacking = 1;
    t->laneOverlay = 0;
    open(900, 560);
    auto order = [&] {
        std::string s;
        for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes)) {
            const auto at = std::find(std::begin(lanes), std::end(lanes), l);
            if (at != std::end(lanes)) s += static_cast<char>('a' + (at - std::begin(lanes)));
        }
        return s;
    };
    ASSERT_EQ("abc", order());
    // Press on c's row, drag it up onto a's row in steps, release there.
    auto drag = [&](CControllerLane* from, CControllerLane* onto) {
        ASSERT_TRUE(rowOf(from) && rowOf(onto));
        const CPoint p = inRow(rowOf(from), 60, 20), q = inRow(rowOf(onto), 60, 20);
        press(p);
        for (int y = p.y - 10; y > q.y; y -= 10) sendMouse(view, WM_MOUSEMOVE, p.x, y, MK_LBUTTON);
        sendMouse(view, WM_MOUSEMOVE, q.x, q.y, MK_LBUTTON);
        idle();
        sendMouse(view, WM_LBUTTONUP, q.x, q.y, 0);
        idle();
        EXPECT_EQ(nullptr, view->editState->dragTrack) << "the pressed row is let go after the drag";
        song.seq->clearTrackSelection();
    };
    drag(lanes[2], lanes[0]);
    EXPECT_EQ("cab", order()) << "before the unselected lane";
    song.root->undo();
    idle();
    ASSERT_EQ("abc", order());
    // a and c selected: both are dragged, onto a.
    lanes[0]->flags |= 1;
    lanes[2]->flags |= 1;
    drag(lanes[2], lanes[0]);
    EXPECT_EQ("abc", order()) << "onto a selected lane: nothing";
}

TEST_F(SongViewTest, DoubleClicksOpenRowsAndAddTracksAndHeightsKeepTheirMinimum) {
    open();
    // Empty list: a double click adds an instrument track, then another.
    const CRect list = view->trackList->getRectInWindow();
    doubleClick(makePoint(list.left + 40, list.top + 200));
    idle();
    doubleClick(makePoint(list.left + 40, list.top + 200));
    idle();
    EXPECT_EQ(std::vector<std::string>({"instrument", "instrument-1"}), trackNames());
    CTrack* t = song.seq->trackAt(1);
    EXPECT_EQ(1, t->flags & 1);
    // A double click on a row opens its lane area.
    doubleClick(inRow(rowOf(t), 100, 10));
    idle();
    ASSERT_TRUE(t->flags & kTrackRowsOpen);
    CTrackRow* row = rowOf(t);
    ASSERT_EQ(t->noteViewHeight, row->height);
    EXPECT_EQ(408, t->noteViewScroll);
    // The keyboard strip at the right edge, the note height left of it.
    std::vector<CTrackZoomControl*> zooms;
    collect(row, zooms);
    ASSERT_EQ(1u, zooms.size());
    CControl* keys = nullptr;
    for (CControl* k : listItems<CControl>(*row->children))
        if (k->name == "keys") keys = k;
    ASSERT_TRUE(keys);
    EXPECT_EQ(row->width - 22, keys->x);
    EXPECT_LT(zooms[0]->x + zooms[0]->width, keys->x);
    const CRect kr = keys->getRectInWindow();
    sendWheel(view, kr.left + 5, kr.top + 40, -120);
    EXPECT_NE(408, t->noteViewScroll);
    const CRect zr = zooms[0]->getRectInWindow();
    click(makePoint(zr.left + 8, zr.top + 45));  // the lower button: one more
    EXPECT_EQ(9, t->noteRowHeight);
    saveScreenshot(view, "song_view_key_strip");
    // The bottom edge dragged far up stops at 80 pixels.
    const CPoint edge = inRow(row, 100, row->height - 2);
    press(edge);
    sendMouse(view, WM_MOUSEMOVE, edge.x, edge.y - 60, MK_LBUTTON);
    EXPECT_EQ(196, t->noteViewHeight);
    sendMouse(view, WM_MOUSEMOVE, edge.x, edge.y - 400, MK_LBUTTON);
    EXPECT_EQ(80, t->noteViewHeight);
    release(makePoint(edge.x, edge.y - 400));
    // The "+" button follows the row's bottom.
    std::vector<CGlyphButton*> glyphs;
    collect(rowOf(t), glyphs);
    for (CGlyphButton* g : glyphs) {
        if (g->glyph == 3) {
            EXPECT_EQ(60, g->y);
        }
    }
    pumpPending();
    saveScreenshot(view, "song_view_open_row");
}

TEST_F(SongViewTest, UndoDuringARowHeightDragLeavesNothingToResize) {
    open();
    const CRect list = view->trackList->getRectInWindow();
    doubleClick(makePoint(list.left + 40, list.top + 200));
    idle();
    CTrack* t = song.seq->trackAt(0);
    t->flags |= kTrackRowsOpen;
    song.seq->raiseChange(0x10);
    idle();
    CTrackRow* row = rowOf(t);
    const CPoint edge = inRow(row, 100, row->height - 2);
    press(edge);
    ASSERT_NE(nullptr, song.seq->editState->resizeTrack);
    undoStep(song.root);  // the track goes while the drag runs
    idle();
    EXPECT_EQ(nullptr, song.seq->editState->resizeTrack);
    sendMouse(view, WM_MOUSEMOVE, edge.x, edge.y + 30, MK_LBUTTON);
    release(makePoint(edge.x, edge.y + 30));
    EXPECT_EQ(0, song.seq->trackCount());
}

// While a row's bottom edge is dragged, the list scrolls with it: the
// bottom kept in sight, up with a pointer above the list, back towards
// where the press found it; rows and grid scroll together.
TEST_F(SongViewTest, ARowHeightDragScrollsTheListWithTheRowsBottom) {
    open();
    std::vector<CTrack*> tracks;
    for (int i = 0; i < 21; ++i) tracks.push_back(song.addTrack(kTrackInstrument));
    CTrack* t = tracks[10];  // below ten closed rows of 40
    t->flags |= kTrackRowsOpen;
    t->noteViewHeight = 256;
    for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes)) l->shown = 0;
    song.seq->raiseChange(0x10);
    idle();
    const int32_t h = view->trackList->height;
    ASSERT_GT(h, 280);  // the cases below need a list of this range
    ASSERT_LT(h, 630);
    view->vScroll->setPosition(500);
    view->onScroll(view->vScroll);
    ASSERT_EQ(500, view->vScroll->position);
    CTrackRow* row = rowOf(t);
    ASSERT_EQ(400, row->y);
    const CPoint edge = inRow(row, 100, row->height - 2);  // content y 654
    press(edge);
    ASSERT_EQ(500, song.seq->editState->laneOriginY);
    struct Step {
        int dy;  // from the press
        int32_t height, scroll, origin;
    } steps[] = {
        // Up past the list's top: the scroll goes up by the move.
        {-200, 80, 300, 300},
        // Down inside the list: back towards the origin (580 - h), never
        // past it.
        {-100, 180, 300, 300},
        // The bottom past the list's lower edge: kept in sight.
        {300, 580, 980 - h, 300},
        // Up a little: the bottom is followed while above the origin.
        {250, 530, 930 - h, 300},
    };
    for (const Step& st : steps) {
        sendMouse(view, WM_MOUSEMOVE, edge.x, edge.y + st.dy, MK_LBUTTON);
        EXPECT_EQ(st.height, t->noteViewHeight) << st.dy;
        EXPECT_EQ(st.scroll, view->vScroll->position) << st.dy;
        EXPECT_EQ(st.origin, song.seq->editState->laneOriginY) << st.dy;
        EXPECT_EQ(view->vScroll->position, view->trackList->scrollY) << st.dy;
        EXPECT_EQ(view->vScroll->position, song.seq->editState->scroll.y) << st.dy;
    }
    release(makePoint(edge.x, edge.y + 250));
}

// A row's height has no cap a screen would set: a pad area the program
// grew past 4000 pixels is dragged further, and a rebuild keeps it.
TEST_F(SongViewTest, ARowDraggedPastFourThousandPixelsKeepsItsHeight) {
    open();
    CTrack* t = song.addTrack(kTrackDrum);
    t->noteViewHeight = 64;
    song.addPads(t, 70);
    for (int i = 0; i < 70; ++i) toggleDrumRowExpanded(drumPadAt(t, i), t, nullptr);
    t->flags |= kTrackRowsOpen;
    song.seq->raiseChange(0x10);
    idle();
    ASSERT_EQ(64 + 70 * 64, t->noteViewHeight);
    ASSERT_EQ(64 + 70 * 64, rowOf(t)->height);
    view->vScroll->setPosition(64 + 70 * 64 - 100);
    view->onScroll(view->vScroll);
    const CPoint edge = inRow(rowOf(t), 100, rowOf(t)->height - 2);
    press(edge);
    sendMouse(view, WM_MOUSEMOVE, edge.x, edge.y + 60, MK_LBUTTON);
    release(makePoint(edge.x, edge.y + 60));
    EXPECT_EQ(64 + 70 * 64 + 60, t->noteViewHeight);
    song.seq->raiseChange(0x10);
    idle();
    EXPECT_EQ(64 + 70 * 64 + 60, t->noteViewHeight);
    EXPECT_EQ(64 + 70 * 64 + 60, rowOf(t)->height);
}

// A drum track's open height dragged to its least with both pads expanded,
// then both pads collapsed: the height stops at the least a row keeps, so
// the drum row stays where clicks and the lane lookup find it, and the next
// row starts below it.
TEST_F(SongViewTest, CollapsingDrumRowsBelowADraggedHeightLeavesTheRowReachable) {
    open(900, 900);
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 2);
    t->flags |= kTrackRowsOpen;
    CTrack* u = song.addTrack(kTrackInstrument);
    song.seq->raiseChange(0x10);
    idle();
    auto padArrow = [&](int i) -> CGlyphButton* {
        std::vector<CGlyphButton*> glyphs;
        collect(rowOf(t), glyphs);
        for (CGlyphButton* g : glyphs)
            if (g->glyph == kGlyphPadRow && g->user2 == drumPadAt(t, i)) return g;
        return nullptr;
    };
    auto clickArrow = [&](int i) {
        CGlyphButton* g = padArrow(i);
        ASSERT_NE(nullptr, g) << "pad " << i;
        const CRect r = g->getRectInWindow();
        click(makePoint((r.left + r.right) / 2, r.top + 4));
        idle();
    };
    clickArrow(0);
    clickArrow(1);
    ASSERT_TRUE(padExpanded(drumPadAt(t, 0)) && padExpanded(drumPadAt(t, 1)));
    const CPoint edge = inRow(rowOf(t), 100, rowOf(t)->height - 2);
    press(edge);
    sendMouse(view, WM_MOUSEMOVE, edge.x, edge.y - 600, MK_LBUTTON);
    release(makePoint(edge.x, edge.y - 600));
    idle();
    ASSERT_EQ(80, t->noteViewHeight);
    // The first pad's arrow is still in the row; the second pad's row lies
    // below the dragged height, where the part editor's keyboard column
    // reaches it.
    clickArrow(0);
    EXPECT_EQ(36, t->noteViewHeight);
    toggleDrumRowExpanded(drumPadAt(t, 1), t, song.seq);
    idle();
    EXPECT_EQ(24, t->noteViewHeight);
    EXPECT_EQ(24, rowOf(t)->height);
    EXPECT_EQ(rowOf(t)->y + 24, rowOf(u)->y);
    EXPECT_EQ(song.lane(t), view->laneAtY(0));
    EXPECT_EQ(song.lane(u), view->laneAtY(24));
    // A click in the drum row selects its track.
    u->flags |= kTrackSelected;
    click(inRow(rowOf(t), 100, 10));
    EXPECT_TRUE(t->flags & kTrackSelected);
    EXPECT_FALSE(u->flags & kTrackSelected);
}

TEST_F(SongViewTest, GlyphFacesFollowTheModelAndButtonsToggleIt) {
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    CTrack* t = song.addTrack(kTrackInstrument);
    song.seq->options[kOptThruMode] = kModeManual;
    open();
    std::vector<CGlyphButton*> glyphs;
    collect(rowOf(t), glyphs);
    CGlyphButton* mute = nullptr;
    CGlyphButton* monitor = nullptr;
    for (CGlyphButton* g : glyphs) {
        if (g->glyph == 0) mute = g;
        if (g->glyph == 27) monitor = g;
    }
    ASSERT_TRUE(mute && monitor);
    const CRect m = mute->getRectInWindow();
    EXPECT_EQ(lookTrackControls.fillColor, pixel(makePoint(m.left + 2, m.top + 2)));
    // Muted from elsewhere: the next repaint shows it, without a rebuild.
    song.lane(t)->setFlags(kLaneMuted);
    view->repaint();
    pumpPending();
    EXPECT_EQ(lookTrackControlsPushed.fillColor, pixel(makePoint(m.left + 2, m.top + 2)));
    click(makePoint(m.left + 8, m.top + 8));
    pumpPending();
    EXPECT_FALSE(song.lane(t)->readFlags() & kLaneMuted);
    EXPECT_EQ(lookTrackControls.fillColor, pixel(makePoint(m.left + 2, m.top + 2)));
    // The monitor button is pushed while the track is not monitored.
    const CRect r = monitor->getRectInWindow();
    EXPECT_EQ(lookTrackControlsPushed.fillColor, pixel(makePoint(r.left + 1, r.top + 1)));
    click(makePoint(r.left + 8, r.top + 8));
    pumpPending();
    EXPECT_EQ(1, t->monitor);
    EXPECT_EQ(lookTrackControls.fillColor, pixel(makePoint(r.left + 1, r.top + 1)));
    saveScreenshot(view, "song_view_glyphs");
}

TEST_F(SongViewTest, LayoutFollowsOptionsAndTheViewStateIsStored) {
    song.seq->options[kOptMixerStrip] = 1;
    setOptionFloat(song.seq->options, kOptZoom, 0.0f);
    open();
    EXPECT_FLOAT_EQ(64.0f, song.seq->editState->zoom);
    EXPECT_EQ(86, view->mixerStrip->width);
    EXPECT_EQ(86, view->trackList->x);
    EXPECT_EQ(view->grid->x + view->grid->width, view->vScroll->x);
    song.seq->editState->zoom = 12.5f;
    view->hScroll->setPosition(0);
    view->storeRect();
    EXPECT_FLOAT_EQ(12.5f, optionFloat(song.seq->options, kOptZoom));
    // An edit that starts gets its limits over the shown lanes.
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 960, 960);
    p->flags |= kPartSelected;
    song.seq->raiseChange(0x10);
    idle();
    song.seq->editState->reset(kEditMove, 0, 0, kMouseLeft);
    EXPECT_EQ(-960, song.seq->editState->minDeltaTime);
    song.seq->editState->reset(0, 0, 0, 0);
    // The record-folder message is told once, under "Record", whenever the
    // window exists: also closed (hidden, as when another page shows), so a
    // recording started from the transport is never refused untold.
    struct Told {
        static void hook(CSequencer*, const CStr& caption, const CStr& text) {
            texts().push_back(std::string(caption.text()) + "|" + text.text());
        }
        static std::vector<std::string>& texts() {
            static std::vector<std::string> t;
            return t;
        }
    };
    CSequencer::messageHook = &Told::hook;
    song.seq->raiseChange(0x100);
    idle();
    idle();
    SendMessageA(view->hwnd, WM_CLOSE, 0, 0);
    ASSERT_FALSE(view->visible);
    song.seq->raiseChange(0x100);
    idle();
    idle();
    CSequencer::messageHook = nullptr;
    EXPECT_EQ(0, song.seq->changeFlags.load() & 0x100);
    EXPECT_EQ(std::vector<std::string>({"Record|Project must be saved before you can record audio",
                                        "Record|Project must be saved before you can record audio"}),
              Told::texts());
}

TEST_F(SongViewTest, SelectionBitWaitsForTheReleaseAndProgramIndexIsClamped) {
    CTrack* t = song.addTrack(kTrackInstrument);
    open();
    const CPoint p = inRow(rowOf(t), 100, 10);
    press(p);
    ASSERT_NE(nullptr, view->pressed);
    song.seq->raiseChange(changeSeqSelection);
    idle();
    EXPECT_TRUE(song.seq->changeFlags.load() & changeSeqSelection);
    release(p);
    idle();
    EXPECT_FALSE(song.seq->changeFlags.load() & changeSeqSelection);
    // A current program past the last one (a program was deleted).
    song.seq->currentProgramIndex = 4;
    song.seq->raiseChange(changeSeqProgram);
    idle();
    EXPECT_EQ(0, song.seq->currentProgramIndex);
    EXPECT_EQ(1u, view->rows.rows.size());
}

TEST_F(SongViewTest, PartsShowTheirNotesClosedCompressedAndOpenInKeyRows) {
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    lookEvent.setFillColor(rgbColor(255, 255, 0));
    CTrack* lead = song.addTrack(kTrackInstrument);
    CTrack* roll = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.part<CMidiPart>(lead, 0, 7680);
    for (int i = 0; i < 16; ++i) song.note(a, 480 * i, 48 + 2 * i, 127, 240);  // a rising line
    roll->flags |= kTrackRowsOpen;
    roll->noteRowHeight = 8;
    CMidiPart* b = song.part<CMidiPart>(roll, 0, 7680);
    b->flags |= kPartSelected;
    for (int i = 0; i < 8; ++i) song.note(b, 960 * i, 60 + (i % 3), 127, 480);
    open(900, 520);
    saveScreenshot(view, "song_view_part_content");
    // The closed row (40 pixels): key 48 at the box's bottom, key 78 higher.
    const Color ink = lookEvent.fillColor;
    const int32_t h = 37;  // rows 1..37 of the box
    auto keyY = [&](int key) { return 1 + (127 - key) * h / 128; };
    EXPECT_EQ(ink, pixel(inGrid(2, keyY(48))));
    EXPECT_EQ(ink, pixel(inGrid(32 * 15 + 2, keyY(78))));
    EXPECT_NE(ink, pixel(inGrid(32 * 15 + 2, keyY(48))));
    // The open row starts at 40; its note area at 60, key 60 in its middle.
    const int32_t rowTop = 40 + 20 + 67 * 8 - roll->noteScroll();
    EXPECT_EQ(ink, pixel(inGrid(2, rowTop + 3)));
    EXPECT_EQ(ink, pixel(inGrid(64 + 2, rowTop - 8 + 3)));  // key 61 one row up
    // Switched off from the song's options, the closed box shows no notes.
    song.seq->options[kOptPartContent] = 0;
    view->grid->repaint();
    pumpPending();
    EXPECT_NE(ink, pixel(inGrid(2, keyY(48))));
}

TEST_F(SongViewTest, ALaneCaptionUnderASelectedTrackReadsOnItsRowInTheLightColours) {
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    // The light look's track colours: a selected track is white on blue,
    // every other row black on light grey.
    const Color saved[4] = {lookTrack.fillColor, lookTrack.textColor, lookTrackSel.fillColor, lookTrackSel.textColor};
    lookTrack.setFillColor(rgbColor(0xC0, 0xC0, 0xC0));
    lookTrack.setTextColor(colorBlack);
    lookTrackSel.setFillColor(rgbColor(0x00, 0x7F, 0xFE));
    lookTrackSel.setTextColor(colorWhite);
    CTrack* keys = song.addTrack(kTrackInstrument);
    CControllerLane* velocity = new CControllerLane;
    velocity->laneKind = kKindVelocity;
    velocity->shown = 1;
    velocity->height = 40;
    keys->controllerLanes.add(velocity);
    keys->laneStacking = 1;
    keys->laneOverlay = 0;
    keys->flags |= kTrackRowsOpen | 1;  // open and selected; its lane is not
    open();
    CTrackRow* row = rowOf(velocity);
    ASSERT_NE(nullptr, row);
    std::vector<CLabel*> labels;
    collect(row, labels);
    ASSERT_EQ(1u, labels.size());
    EXPECT_STREQ("Velocity", labels[0]->caption.text());
    saveScreenshot(view, "song_view_lane_caption_light");
    CBitmap* shot = captureWindow(view);
    ASSERT_NE(nullptr, shot);
    // The word's first 40 pixels: the lane's own controls sit further right.
    const CRect r = labels[0]->getRectInWindow();
    const Color fill = pixelAt(*shot, r.left + 1, r.top + 1);
    EXPECT_EQ(lookTrack.fillColor, fill);
    double best = 1.0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.left + 40; ++x) best = std::max(best, svContrast(pixelAt(*shot, x, y), fill));
    delete shot;
    EXPECT_GE(best, 3.0) << "the caption's ink against its row";
    lookTrack.setFillColor(saved[0]);
    lookTrack.setTextColor(saved[1]);
    lookTrackSel.setFillColor(saved[2]);
    lookTrackSel.setTextColor(saved[3]);
}

TEST_F(SongViewTest, HeaderLampsMetersDrumRowsAndValueBoxesFollowTheModel) {
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* voice = song.addTrack(kTrackAudio);
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 3);
    setPadFlags(drumPadAt(drums, 1), padFlags(drumPadAt(drums, 1)) | kPadRowExpanded);
    drums->flags |= kTrackRowsOpen;
    // A pan lane of the audio track's channel, listed under its row.
    CChannel* ch = voice->firstOutputChannel();
    ASSERT_NE(nullptr, ch);
    CControllerLane* pan = new CControllerLane;
    pan->laneKind = kKindParam;
    pan->number = 1;
    pan->shown = 1;
    pan->target = reinterpret_cast<CComp*>(ch);
    voice->controllerLanes.add(pan);
    voice->flags |= kTrackRowsOpen;
    open(900, 560);
    // The closed instrument track: a lamp, dark until its lane sends MIDI.
    std::vector<CHeaderIndicator*> inds;
    collect(rowOf(keys), inds);
    ASSERT_EQ(1u, inds.size());
    CHeaderIndicator* lamp = inds[0];
    EXPECT_EQ(CHeaderIndicator::lamp, lamp->kind);
    EXPECT_EQ(rowOf(keys)->width - 13, lamp->x);
    const CRect lr = lamp->getRectInWindow();
    const CPoint centre = makePoint(lr.left + 5, lr.top + 5);
    const Color dark = pixel(centre);
    keys->midiOutBlocks.fetch_add(1);  // as the audio thread does
    idle();
    EXPECT_NE(dark, pixel(centre));
    // 0.15 lower each idle: still lit after six, dark at the seventh.
    for (int i = 0; i < 6; ++i) idle();
    EXPECT_NE(dark, pixel(centre));
    idle();
    EXPECT_EQ(dark, pixel(centre));
    // Drum rows at 20, 40 and 104 with a meter each; the expanded one has
    // a waveform and a step-parameter spin.
    CTrackRow* drumRow = rowOf(drums);
    inds.clear();
    collect(drumRow, inds);
    ASSERT_EQ(3u, inds.size());
    EXPECT_EQ(21, inds[0]->y);
    EXPECT_EQ(18, inds[0]->height);
    EXPECT_EQ(41, inds[1]->y);
    EXPECT_EQ(62, inds[1]->height);
    EXPECT_EQ(105, inds[2]->y);
    std::vector<CComboBox*> spins;
    collect(drumRow, spins);
    ASSERT_EQ(1u, spins.size());
    EXPECT_EQ(40 + 48, spins[0]->y);
    EXPECT_EQ(drumRow->width - 80, spins[0]->x);
    EXPECT_EQ(0, padStepParam(drumPadAt(drums, 1)));
    const CRect sr = spins[0]->getRectInWindow();
    click(makePoint(sr.right - 4, sr.top + 8));  // the right arrow: Pan
    EXPECT_EQ(1, padStepParam(drumPadAt(drums, 1)));
    EXPECT_EQ("Pan", std::string(spins[0]->getItem(spins[0]->selected).text()));
    EXPECT_TRUE(song.seq->changeFlags.load() & changeSeqRedraw);
    // A press on the expanded pad's waveform plays the pad.
    CControl* wave = nullptr;
    for (CControl* k : listItems<CControl>(*drumRow->children))
        if (k->name == "padwave") wave = k;
    ASSERT_NE(nullptr, wave);
    EXPECT_EQ(18, wave->x);
    EXPECT_EQ(40 + 20, wave->y);
    const CRect wr = wave->getRectInWindow();
    click(makePoint(wr.left + 10, wr.top + 10));
    CSound* played = nullptr;
    float gain = 0.0f;
    ASSERT_TRUE(song.seq->previews.pop(&played, &gain));
    EXPECT_EQ(drumPadAt(drums, 1), played);
    // A pad's meter shows its level as the voices raise it (the rows were
    // built again for the step parameter: its redraw flag).
    idle();
    inds.clear();
    collect(rowOf(drums), inds);
    ASSERT_EQ(3u, inds.size());
    drumPadAt(drums, 1)->meterL.set(1.0f);
    drumPadAt(drums, 1)->meterR.set(1.0f);
    idle();
    EXPECT_EQ(60, inds[1]->shown[0]);
    // The pan lane's sub-row: a value box that automation moves.
    CTrackRow* sub = rowOf(pan);
    ASSERT_NE(nullptr, sub);
    std::vector<CHeaderValueBox*> boxes;
    collect(sub, boxes);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(-64, boxes[0]->minValue);
    EXPECT_EQ(0, boxes[0]->value);
    ch->pan = 1.0f;  // as automation sets it
    idle();
    EXPECT_EQ(64, boxes[0]->value);
    // Dragged down in the box: the channel's pan follows. The track is
    // armed: the value is recorded on this thread, not into the ring the
    // audio thread fills.
    voice->armed.store(1);
    pan->automationList = 2;
    const CRect br = boxes[0]->getRectInWindow();
    press(makePoint(br.left + 40, br.top + 8));
    sendMouse(view, WM_MOUSEMOVE, br.left + 40, br.top + 8 + 60, MK_LBUTTON);
    release(makePoint(br.left + 40, br.top + 8 + 60));
    EXPECT_LT(boxes[0]->value, 64);
    EXPECT_NEAR(boxes[0]->value / 64.0f, ch->pan, 0.02f);
    // The lane sends the value its channel took at its next block.
    EXPECT_EQ(1, pan->manualPending.load());
    EXPECT_FLOAT_EQ(ch->getParam(1), pan->manualValue);
    EXPECT_EQ(0u, voice->recordRing->waiting());
    ASSERT_FALSE(voice->touchedValues.empty());
    const CRecordEntry& last = voice->touchedValues.back();
    EXPECT_EQ(kRecordParameter, last.kind);
    EXPECT_EQ(2, last.listIndex);
    EXPECT_FLOAT_EQ(ch->getParam(1), last.value);  // 0..1, as the channel takes it
    voice->armed.store(0);
    saveScreenshot(view, "song_view_header_widgets");
}

TEST_F(SongViewTest, ADragHeldBelowAndRightOfTheGridScrollsIt) {
    for (int i = 0; i < 20; ++i) song.part<CMidiPart>(song.addTrack(kTrackInstrument), 960 * i, 3840);
    open(700, 360);
    idle();
    const int32_t v0 = view->vScroll->position;
    // A part move pressed on the grid (the edit the grid's press starts).
    press(inGrid(100, 20));
    ASSERT_EQ(view->grid, view->pressed);
    CEditState* s = song.seq->editState;
    s->laneKind = kKindParts;
    s->reset(kEditMove, 100, 20, kMouseLeft);
    const CRect g = view->grid->getRectInWindow();
    sendMouse(view, WM_MOUSEMOVE, g.right + 30, g.bottom + 30, MK_LBUTTON);
    song.seq->idle();
    EXPECT_EQ(v0 + 16, view->vScroll->position);
    EXPECT_EQ(view->vScroll->position, s->scroll.y);
    EXPECT_EQ(scrollPageForward, view->hScroll->repeatKind);
    // Back inside: the repeat stops, the vertical bar stays.
    sendMouse(view, WM_MOUSEMOVE, g.left + 50, g.top + 50, MK_LBUTTON);
    song.seq->idle();
    EXPECT_EQ(scrollNone, view->hScroll->repeatKind);
    EXPECT_EQ(v0 + 16, view->vScroll->position);
    // With Alt a move follows no mouse outside the grid.
    s->reset(kEditMove, 100, 20, kMouseLeft | kMouseAlt);
    sendMouse(view, WM_MOUSEMOVE, g.left - 30, g.bottom + 30, MK_LBUTTON);
    song.seq->idle();
    EXPECT_EQ(v0 + 16, view->vScroll->position);
    EXPECT_EQ(scrollNone, view->hScroll->repeatKind);
    release(makePoint(g.left + 50, g.top + 50));
    s->reset(0, 0, 0, 0);
}

TEST_F(SongViewTest, ToolbarGlyphFacesShowTheSwitchesTheyToggle) {
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    lookToolBarControls.setSymbolColor(rgbColor(90, 90, 90));
    lookToolBarControlsPushed.setSymbolColor(rgbColor(255, 128, 0));
    open(700, 300);
    // Every toolbar and object-bar glyph in a row over the window.
    CPanel* bar = new CPanel(view);
    bar->background = lookWinBkgnd.fillColor;
    const int glyphs[] = {-6, -5, -4, -3, 11, 12, 13, 14, 20, 21, 22, 23, 25, 26, 32, 33, 34, 35, 38, 39, 41, 42, 43, 44};
    const int n = static_cast<int>(sizeof(glyphs) / sizeof(glyphs[0]));
    bar->setBounds(100, 100, 20 * n + 40, 20);
    view->addChild(bar);
    std::vector<CGlyphButton*> buttons;
    for (int i = 0; i < n; ++i) {
        CGlyphButton* b = new CGlyphButton(view, glyphs[i]);
        b->setBounds(4 + 20 * i, 2, glyphs[i] == 35 ? 32 : 16, 16);
        b->onPaint = new CPaintDelegate(view, &CSongView::paintGlyph);
        bar->addChild(b);
        buttons.push_back(b);
        if (glyphs[i] == 35) bar->width += 16;
    }
    auto at = [&](int glyph, int x, int y) {
        for (CGlyphButton* b : buttons)
            if (b->glyph == glyph) {
                const CRect r = b->getRectInWindow();
                return makePoint(r.left + x, r.top + y);
            }
        return makePoint(0, 0);
    };
    CGrid* grid = song.seq->grid;
    grid->snapOn = 1;
    grid->triplet = 0;
    song.seq->options[kOptMixerStrip] = 0;
    view->repaint();
    pumpPending();
    saveScreenshot(view, "song_view_toolbar_glyphs");
    EXPECT_EQ(lookToolBarControlsPushed.symbolColor, pixel(at(20, 4, 8)));  // a snap grid line
    EXPECT_EQ(lookToolBarControls.symbolColor, pixel(at(32, 2, 8)));      // the strip's frame
    grid->snapOn = 0;
    song.seq->options[kOptMixerStrip] = 1;
    bar->repaint();
    pumpPending();
    EXPECT_EQ(lookToolBarControls.symbolColor, pixel(at(20, 4, 8)));
    EXPECT_EQ(lookToolBarControlsPushed.symbolColor, pixel(at(32, 2, 8)));
    // The dotted switch: a 3 x 3 square at the centre.
    grid->dotted = 1;
    bar->repaint();
    pumpPending();
    EXPECT_EQ(lookToolBarControlsPushed.symbolColor, pixel(at(22, 8, 8)));
    EXPECT_NE(lookToolBarControlsPushed.symbolColor, pixel(at(22, 3, 3)));
    grid->dotted = 0;
}

TEST_F(SongViewTest, NoteHeightMenuEntriesKeepTheCentreKey) {
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    a->flags |= kTrackRowsOpen;
    open();
    std::vector<CTrackZoomControl*> zooms;
    collect(rowOf(a), zooms);
    ASSERT_EQ(1u, zooms.size());
    CTrackZoomControl* z = zooms[0];
    // Key 60 in the middle of the open area at 8 pixels a key.
    ASSERT_EQ(8, a->noteRowHeight);
    const int32_t centre = (a->noteViewScroll + a->noteViewHeight / 2) / a->noteRowHeight;
    z->step(+4);
    EXPECT_EQ(12, a->noteRowHeight);
    EXPECT_EQ(centre, (a->noteViewScroll + a->noteViewHeight / 2) / a->noteRowHeight);
    z->setAsDefault();
    EXPECT_EQ(12, findNamedValue(&song.root->options, CStr("track-noteh"))->value);
    z->applyToAll();
    EXPECT_EQ(12, b->noteRowHeight);
    z->restore();
    EXPECT_EQ(8, a->noteRowHeight);
    EXPECT_EQ(centre, (a->noteViewScroll + a->noteViewHeight / 2) / a->noteRowHeight);
    z->useDefault();
    EXPECT_EQ(12, a->noteRowHeight);
}

TEST_F(SongViewTest, StackedLanesGetASelectorThatChoosesTheOverlaidLane) {
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    CTrack* t = song.addTrack(kTrackInstrument);
    for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes)) l->shown = 0;
    CControllerLane* lanes[2];
    for (int i = 0; i < 2; ++i) {
        lanes[i] = new CControllerLane;
        lanes[i]->laneKind = kKindControlChange;
        lanes[i]->number = i == 0 ? 7 : 10;
        lanes[i]->shown = 1;
        t->controllerLanes.add(lanes[i]);
    }
    t->flags |= kTrackRowsOpen;
    t->laneStacking = 1;
    t->laneOverlay = 0;
    open(900, 520);
    // Listed: one sub-row each. The stack button puts them in one area.
    EXPECT_NE(nullptr, rowOf(lanes[0]));
    std::vector<CGlyphButton*> glyphs;
    collect(rowOf(t), glyphs);
    CGlyphButton* stack = nullptr;
    for (CGlyphButton* g : glyphs)
        if (g->glyph == 6) stack = g;
    ASSERT_NE(nullptr, stack);
    const CRect sr = stack->getRectInWindow();
    click(makePoint(sr.left + 8, sr.top + 8));
    idle();
    EXPECT_EQ(1, t->laneOverlay);
    EXPECT_EQ(nullptr, rowOf(lanes[0]));
    std::vector<CComboBox*> selectors;
    collect(rowOf(t), selectors);
    ASSERT_EQ(1u, selectors.size());
    EXPECT_EQ(2, selectors[0]->count());
    EXPECT_EQ(0, selectors[0]->selected);
    selectors[0]->selected = 1;
    selectors[0]->onChange->fire(selectors[0]);
    idle();
    EXPECT_EQ(1, t->currentLaneIndex);
    EXPECT_EQ(lanes[1], currentShownLane(t));
    selectors.clear();
    collect(rowOf(t), selectors);
    ASSERT_EQ(1u, selectors.size());
    EXPECT_EQ(1, selectors[0]->selected);
    saveScreenshot(view, "song_view_stacked_lanes");
}

TEST_F(SongViewTest, AnOpenDrumTrackTakesHitsByDoubleClickOrAltClickInItsPadRows) {
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 3);
    setPadFlags(drumPadAt(drums, 1), padFlags(drumPadAt(drums, 1)) | kPadRowExpanded);
    drums->flags |= kTrackRowsOpen;
    CDrumPart* part = song.part<CDrumPart>(drums, 0, 3840);
    open(700, 400);
    const int top = rowOf(drums)->getRectInWindow().top - view->grid->getRectInWindow().top;
    // Rows at 20 (20 high), 40 (64, expanded) and 104; 15 ticks a pixel,
    // snapped down to the 16th (240 ticks).
    auto hits = [&] {
        std::vector<std::pair<int32_t, int32_t>> v;  // (tick, row)
        int32_t tick = 0;
        for (CEventNode* e = part->firstEvent(); e; e = e->next) {
            tick += e->delta;
            v.push_back({tick, static_cast<CDrumEvent*>(e)->row});
        }
        return v;
    };
    // A single click on empty space of a row only starts a rubber band.
    click(inGrid(40, top + 30));
    EXPECT_TRUE(hits().empty());
    const int steps = song.root->undoList.count;
    doubleClick(inGrid(130, top + 110));  // row 2 at 1950 -> 1920
    holdKeys({VK_MENU});
    click(inGrid(40, top + 50));  // row 1 (its top 20 pixels) at 600 -> 480
    holdKeys({});
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{480, 1}, {1920, 2}}), hits());
    EXPECT_EQ(steps + 2, song.root->undoList.count);
    EXPECT_STREQ("Insert", song.root->undoName().text());
    // The part stays where it was: the presses edit inside it.
    EXPECT_EQ(0, part->start);
    song.root->undo();
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1920, 2}}), hits());
}

TEST_F(SongViewTest, FilesOverAnOpenDrumTrackMarkThePadRowInRed) {
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 3);
    setPadFlags(drumPadAt(drums, 1), padFlags(drumPadAt(drums, 1)) | kPadRowExpanded);
    drums->flags |= kTrackRowsOpen;
    open(700, 400);
    CEditState* s = song.seq->editState;
    s->hoverTrack = drums;
    s->hoverPadRow = drumPadAt(drums, 1);  // rows at 20, 40 (64 high), 104
    s->padDropMode = 3;
    view->trackList->repaint();
    pumpPending();
    const Color red = rgbColor(255, 0, 0);
    CTrackRow* row = rowOf(drums);
    EXPECT_EQ(red, pixel(inRow(row, 50, 40)));
    EXPECT_EQ(red, pixel(inRow(row, 10, 103)));  // left of the step-parameter spin
    EXPECT_NE(red, pixel(inRow(row, 50, 60)));
    saveScreenshot(view, "song_view_pad_drop");
    s->padDropMode = 5;  // after the last: a line at the row's bottom
    s->hoverPadRow = drumPadAt(drums, 2);
    view->trackList->repaint();
    pumpPending();
    EXPECT_EQ(red, pixel(inRow(row, 50, 123)));
    EXPECT_NE(red, pixel(inRow(row, 50, 40)));
    s->hoverTrack = nullptr;
    s->hoverPadRow = nullptr;
    view->trackList->repaint();
    pumpPending();
    EXPECT_NE(red, pixel(inRow(row, 50, 123)));
}

// A component held below the track list scrolls it each idle, whether the
// drag began on one of its rows or in another window (the browser's
// components), where this window holds no pressed control.
TEST_F(SongViewTest, AComponentDraggedBelowTheTrackListScrollsIt) {
    for (int i = 0; i < 20; ++i) song.addTrack(kTrackInstrument);
    open(700, 360);
    idle();
    const CRect list = view->trackList->getRectInWindow();
    const CPoint below = makePoint(list.left + 100, list.bottom + 20);
    struct Case {
        const char* from;
        bool otherWindow;
    } cases[] = {{"a row of the track list", false}, {"another window", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        view->vScroll->setPosition(0);
        view->onScroll(view->vScroll);
        CWindow* other = nullptr;
        if (c.otherWindow) {
            other = new CWindow(&app, nullptr, windowCaption, CStr("Browser"), 760, 30, 200, 200);
            other->show(false);
            pumpPending();
            sendMouse(other, WM_LBUTTONDOWN, 50, 50, MK_LBUTTON);
            app.beginDrag(other->pressed ? other->pressed : other);
            CDropItem* item = new CDropItem;
            item->object = song.seq->trackAt(5);  // a component
            item->name = "Piano";
            app.dragItems()->add(item);
            ASSERT_EQ(nullptr, view->pressed);
        } else {
            const CPoint p = inRow(rowOf(song.seq->trackAt(2)), 100, 10);
            press(p);
            sendMouse(view, WM_MOUSEMOVE, p.x, p.y + 12, MK_LBUTTON);  // the drag starts
        }
        ASSERT_TRUE(app.isDraggingType(1, 0));
        const CPoint at = view->getPosition(false);
        SetCursorPos(at.x + below.x, at.y + below.y);
        if (!c.otherWindow) sendMouse(view, WM_MOUSEMOVE, below.x, below.y, MK_LBUTTON);
        song.seq->idle();
        EXPECT_EQ(16, view->vScroll->position);
        EXPECT_EQ(view->vScroll->position, view->trackList->scrollY);
        // Let go without dropping anything.
        app.endDrag();
        if (other) {
            sendMouse(other, WM_LBUTTONUP, 50, 50, 0);
            delete other;
        } else {
            release(below);
        }
        pumpPending();
    }
}

TEST_F(SongViewTest, GridDragsPartsAcrossLanesAndAltRightClickSplits) {
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(a, 0, 1920);
    song.seq->grid->snapOn = 1;
    song.seq->grid->setIndex(5);  // 960 ticks, 64 px at zoom 64
    song.seq->currentProgram()->loopOn = 0;
    open();
    // Press in the body, drag one quarter right and one row down.
    const CPoint from = inGrid(60, 20);
    press(from);
    sendMouse(view, WM_MOUSEMOVE, from.x + 30, from.y + 20, MK_LBUTTON);
    sendMouse(view, WM_MOUSEMOVE, from.x + 66, from.y + 40, MK_LBUTTON);
    EXPECT_EQ(960, song.seq->editState->deltaTime);
    EXPECT_EQ(1, song.seq->editState->deltaValue);
    view->grid->repaint();
    pumpPending();
    saveScreenshot(view, "song_view_drag_preview");
    // The preview is painted at its target while the drag runs.
    EXPECT_EQ(p, view->partAtGridPoint(100, 60));
    release(makePoint(from.x + 66, from.y + 40));
    idle();
    EXPECT_EQ(song.lane(b)->parts.indexOf(p), 0);
    EXPECT_EQ(960, p->start);
    EXPECT_STREQ("Move", song.root->undoName().text());
    saveScreenshot(view, "song_view_after_move");
    // Alt+right-click on the part's start line splits nothing; inside it does.
    holdKeys({VK_MENU});
    const CPoint start = inGrid(64, 60);
    sendMouse(view, WM_RBUTTONDOWN, start.x, start.y, MK_RBUTTON);
    sendMouse(view, WM_RBUTTONUP, start.x, start.y, 0);
    EXPECT_EQ(1, song.lane(b)->parts.count);
    const CPoint inside = inGrid(130, 60);
    sendMouse(view, WM_RBUTTONDOWN, inside.x, inside.y, MK_RBUTTON);
    sendMouse(view, WM_RBUTTONUP, inside.x, inside.y, 0);
    holdKeys({});
    EXPECT_EQ(2, song.lane(b)->parts.count);
    EXPECT_STREQ("Split part", song.root->undoName().text());
    idle();
    saveScreenshot(view, "song_view_after_split");
    song.root->undo();
    song.root->undo();
    EXPECT_EQ(song.lane(a)->parts.indexOf(p), 0);
    EXPECT_EQ(0, p->start);
}

TEST_F(SongViewTest, CtrlWheelZoomsOutAroundTheMouseAndTheRulerSetsLocators) {
    song.addTrack(kTrackInstrument);
    open();
    const float before = song.seq->editState->zoom;
    const CPoint at = inGrid(200, 10);
    sendWheel(view, at.x, at.y, 120, MK_CONTROL);  // a notch away from the user
    EXPECT_FLOAT_EQ(before * 0.75f, song.seq->editState->zoom);
    song.seq->editState->zoom = 64.0f;
    view->hScroll->setPosition(0);
    view->onHScroll(view->hScroll);
    // Ctrl+click on the ruler right of the right locator moves both.
    song.seq->setLocators(0, 3840);
    const CRect r = view->timeRuler->getRectInWindow();
    press(makePoint(r.left + 400, r.top + 5), MK_LBUTTON | MK_CONTROL);
    release(makePoint(r.left + 400, r.top + 5));
    int l = 0, rr = 0;
    song.seq->getLocators(&l, &rr);
    EXPECT_EQ(5760, l);
    EXPECT_EQ(5760, rr);
    // A plain click moves the song position to the grid line.
    song.seq->grid->snapOn = 0;
    song.seq->grid->setIndex(5);
    click(makePoint(r.left + 100, r.top + 5));
    EXPECT_DOUBLE_EQ(1920.0, song.seq->positionTicks());
    idle();
    saveScreenshot(view, "song_view_ruler");
}

TEST_F(SongViewTest, BeatMarksStandInTheMiddleOfTheRulersWholeHeight) {
    song.addTrack(kTrackInstrument);
    open();
    song.seq->editState->zoom = 64.0f;  // a beat every 64 pixels
    view->hScroll->setPosition(0);
    view->onHScroll(view->hScroll);
    song.seq->setLocators(0, 0);
    idle();
    view->timeRuler->repaint();
    CBitmap* shot = captureWindow(view);
    ASSERT_NE(nullptr, shot);
    const CRect r = view->timeRuler->getRectInWindow();
    ASSERT_EQ(23, r.bottom - r.top);
    // The mark at the second beat runs from 11 - 2 to 11 + 3 (its last
    // pixel not drawn) on the 23-pixel ruler.
    const Color ground = pixelAt(*shot, r.left + 40, r.top + 11);
    std::string column;
    for (int y = 7; y <= 15; ++y) column += pixelAt(*shot, r.left + 64, r.top + y) == ground ? '.' : '|';
    delete shot;
    EXPECT_EQ("..|||||..", column);
}

TEST_F(SongViewTest, RulerNumbersReadOnTheRulerAndOverTheLoopRange) {
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    // A look whose ruler text is grey on light grey (the Light look had it)
    // and whose loop range is dark: the numbers read on both.
    static CLookElement meter, loop;
    app.look->addElement("meter", &meter, 0x24, 0, 0);
    meter.setFillColor(rgbColor(0xD0, 0xD0, 0xD0));
    meter.setTextColor(rgbColor(0x80, 0x80, 0x80));
    app.look->addElement("loop", &loop, 0x7, 0, 0);
    loop.setFillColor(rgbColor(0x50, 0x50, 0x50));
    song.addTrack(kTrackInstrument);
    open();
    song.seq->editState->zoom = 16.0f;  // 16 pixels a quarter: a bar every 64
    view->hScroll->setPosition(0);
    view->onHScroll(view->hScroll);
    song.seq->setLocators(3840 * 2, 3840 * 5);  // bars 3 to 5 (x 128 to 320) on the loop's fill
    idle();
    view->timeRuler->repaint();
    saveScreenshot(view, "song_view_ruler_contrast");
    CBitmap* shot = captureWindow(view);
    ASSERT_NE(nullptr, shot);
    const CRect r = view->timeRuler->getRectInWindow();
    // Around each bar number: the best ink against the ground it stands on.
    struct Span {
        int from, to;
        Color ground;
    } spans[] = {{64 - 8, 64 + 8, meter.fillColor},      // "2", centred on its bar line
                 {192 - 8, 192 + 8, loop.fillColor},     // "4"
                 {384 - 8, 384 + 8, meter.fillColor},    // "7"
                 // "6" stands across the range's right edge: each half reads on its ground.
                 {320 - 6, 320, loop.fillColor},
                 {320 + 1, 320 + 7, meter.fillColor}};
    for (const Span& sp : spans) {
        double best = 1.0;
        for (int y = r.top + 1; y < r.bottom - 4; ++y)
            for (int x = r.left + sp.from; x < r.left + sp.to; ++x) best = std::max(best, svContrast(pixelAt(*shot, x, y), sp.ground));
        EXPECT_GE(best, 4.5) << "the number at " << sp.from;
    }
    delete shot;
}

TEST_F(SongViewTest, ProgramSelectorAddsStepsAndDeletesPrograms) {
    song.addTrack(kTrackInstrument);
    song.seq->currentProgram()->setName(CStr("Mix 1"));
    open();
    CProgramTabs* tabs = view->programTabs;
    ASSERT_NE(nullptr, tabs);
    const CRect plus = tabs->plus->getRectInWindow();
    click(makePoint(plus.left + 8, plus.top + 8));
    ASSERT_EQ(2, song.seq->programs.count);
    EXPECT_EQ(1, song.seq->currentProgramIndex);
    EXPECT_STREQ("Mix 2", song.seq->currentProgram()->getName().text());
    idle();
    saveScreenshot(view, "song_view_program_selector");
    // The left arrow of the spin box steps back to "Mix 1".
    const CRect box = tabs->box->getRectInWindow();
    const int h = box.bottom - box.top;
    click(makePoint(box.right - 2 * h + 4, box.top + 4));
    EXPECT_EQ(0, song.seq->currentProgramIndex);
    // Ctrl+click deletes the current program without asking.
    press(makePoint(box.left + 10, box.top + 4), MK_LBUTTON | MK_CONTROL);
    sendMouse(view, WM_LBUTTONUP, box.left + 10, box.top + 4, MK_CONTROL);
    ASSERT_EQ(1, song.seq->programs.count);
    EXPECT_STREQ("Mix 2", song.seq->currentProgram()->getName().text());
    song.root->undo();
    EXPECT_EQ(2, song.seq->programs.count);
}

TEST_F(SongViewTest, MuteAllButtonMutesEveryLaneThenUnmutesThem) {
    registerViewLookElements(app.look);
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    open();
    std::vector<CGlyphButton*> glyphs;
    collect(view->muteSoloBar, glyphs);
    CGlyphButton* muteAll = nullptr;
    for (CGlyphButton* g : glyphs)
        if (g->glyph == 25) muteAll = g;
    ASSERT_NE(nullptr, muteAll);
    const CRect r = muteAll->getRectInWindow();
    click(makePoint(r.left + 8, r.top + 8));
    EXPECT_TRUE(song.lane(a)->readFlags() & kLaneMuted);
    EXPECT_TRUE(song.lane(b)->readFlags() & kLaneMuted);
    idle();
    saveScreenshot(view, "song_view_mute_all");
    song.lane(a)->clearFlags(kLaneMuted);
    click(makePoint(r.left + 8, r.top + 8));  // one still muted: all unmuted
    EXPECT_FALSE(song.lane(a)->readFlags() & kLaneMuted);
    EXPECT_FALSE(song.lane(b)->readFlags() & kLaneMuted);
}

TEST_F(SongViewTest, RowsAndPartsScrolledAboveTheListStayInsideIt) {
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    for (int i = 0; i < 20; ++i) {
        CTrack* t = song.addTrack(kTrackInstrument);
        t->setName(CStr("Track"));
        song.part<CMidiPart>(t, 0, 3840)->setName(CStr("Part"));
    }
    open(700, 360);
    // The band above the list and the grid: the bars and the ruler, which a vertical scroll leaves alone.
    const CRect list = view->trackList->getRectInWindow();
    const CRect grid = view->grid->getRectInWindow();
    auto band = [&] {
        std::vector<Color> v;
        CBitmap* b = captureWindow(view);
        if (!b) return v;
        for (int y = list.top - 24; y < list.top; ++y)
            for (int x = list.left; x < grid.right; ++x) v.push_back(pixelAt(*b, x, y));
        delete b;
        return v;
    };
    const std::vector<Color> before = band();
    ASSERT_FALSE(before.empty());
    view->vScroll->setPosition(12);  // the first row's name and part label cross the list's top
    view->onScroll(view->vScroll);
    idle();
    saveScreenshot(view, "song_view_scrolled_rows");
    EXPECT_TRUE(before == band());
}

// The bar under the toolbar that holds the learn strip and the object-bar
// paints itself with the "objectbar" element, seen where its rows leave
// it bare.
TEST_F(SongViewTest, TheStripBarPaintsItselfWithTheObjectBarElement) {
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    const CLookElement saved = lookObjectBar;
    lookObjectBar.fill = lookFillSolid;
    lookObjectBar.shape = 0;
    lookObjectBar.frame = 0;
    lookObjectBar.fillColor = rgbColor(10, 200, 30);
    song.addTrack(kTrackInstrument);
    song.seq->options[kOptObjectBar] = 1;
    open();
    idle();
    // The object-bar stands aside: what shows is the bar's own face.
    view->objectBar->visible = false;
    view->stripBar->repaint();
    idle();
    const CRect r = view->stripBar->getRectInWindow();
    ASSERT_GT(r.bottom - r.top, 10);
    const Color mid = pixel(makePoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    lookObjectBar = saved;
    EXPECT_EQ(rgbColor(10, 200, 30), mid);
}

// The grid's background, a selected part's body and the rubber band are
// painted as their look elements: a gradient shows as a gradient, laid out
// over the whole grid, body or band, also where only a piece is repainted.
TEST_F(SongViewTest, TexturedLookElementsPaintTheGridTheSelectedPartAndTheBandWhole) {
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    CLookElement* const elements[] = {&lookGrid, &lookPartSel, &lookSelection};
    std::vector<CLookSettings> saved;
    for (CLookElement* e : elements) saved.push_back(*e);
    lookGrid.setGradient(rgbColor(40, 40, 40), rgbColor(120, 120, 120), gradientTopBottom);
    lookPartSel.setGradient(rgbColor(0, 0, 160), rgbColor(0, 160, 255), gradientTopBottom);
    lookSelection.setGradient(rgbColor(200, 0, 0), rgbColor(255, 140, 140), gradientTopBottom);
    CTrack* keys = song.addTrack(kTrackInstrument);
    song.part<CMidiPart>(keys, 0, 3840)->flags |= kPartSelected;  // x 0..256, rows 0..39
    open();
    const int gridHeight = view->grid->height;
    ASSERT_GT(gridHeight, 200);
    struct Probe {
        const char* what;
        int x, top, bottom;  // grid pixels of one column, high and low in the element
    };
    const Probe probes[] = {{"selected part", 100, 3, 35}, {"grid", 600, 2, gridHeight - 3}};
    for (const Probe& p : probes)
        EXPECT_NE(pixel(inGrid(p.x, p.top)), pixel(inGrid(p.x, p.bottom))) << p.what;
    // A repaint of a small piece shows what the whole paint showed there.
    for (const Probe& p : probes) {
        const int y = (p.top + p.bottom) / 2;
        const Color before = pixel(inGrid(p.x, y));
        const CPoint a = inGrid(p.x - 10, y - 8), b = inGrid(p.x + 10, y + 8);
        RECT r = {a.x, a.y, b.x, b.y};
        InvalidateRect(view->hwnd, &r, FALSE);
        UpdateWindow(view->hwnd);
        EXPECT_EQ(before, pixel(inGrid(p.x, y))) << p.what;
    }
    // A rubber band over the empty grid below the track.
    press(inGrid(400, 60));
    sendMouse(view, WM_MOUSEMOVE, inGrid(500, 190).x, inGrid(500, 190).y, MK_LBUTTON);
    pumpPending();
    saveScreenshot(view, "song_view_textured_elements");
    const Color bandTop = pixel(inGrid(450, 62)), bandBottom = pixel(inGrid(450, 187));
    release(inGrid(500, 190));
    for (size_t i = 0; i < saved.size(); ++i) {
        static_cast<CLookSettings&>(*elements[i]) = saved[i];
        elements[i]->releaseCache();
    }
    EXPECT_NE(bandTop, bandBottom) << "rubber band";
}

// A selected part whose start lies far left of the view keeps its look
// element laid out over its whole body: a left-to-right gradient shows the
// shade of its place in the part, and an image its tiles counted from the
// part's start, so both move with the part as the view scrolls. A part of
// hundreds of thousands of pixels costs what the view shows of it.
TEST_F(SongViewTest, ASelectedPartPastTheViewsEdgeKeepsItsGradientAndImageInPlace) {
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    const CLookSettings saved = lookPartSel;
    CLookImage* image = new CLookImage;
    ASSERT_TRUE(image->loadFile(testDataPath("png/rgb8.png").c_str()));
    CPicture* pic = image->picture();
    ASSERT_TRUE(pic && pic->ok);
    CTrack* keys = song.addTrack(kTrackInstrument);
    CMidiPart* part = song.part<CMidiPart>(keys, 0, 960);
    part->flags |= kPartSelected;  // rows 0..39, 64 pixels to a quarter
    open();
    struct Case {
        int32_t length, scroll;  // ticks, and the part's start left of the grid in pixels
    };
    for (const Case& c : {Case{96000, 3000}, Case{4800000, 150000}}) {
        const int64_t width = int64_t(c.length) / 15 + 1;  // the body's pixels
        part->length = c.length;
        view->resize();
        view->hScroll->setPosition(c.scroll);
        view->onScroll(view->hScroll);
        idle();
        ASSERT_EQ(c.scroll, song.seq->editState->scroll.x);
        // The gradient: a pixel at x shows the shade of its place in the
        // body (the ramp's 256 steps and the stretch give a step or two).
        lookPartSel.setGradient(rgbColor(0, 0, 0), rgbColor(0, 0, 255), gradientLeftRight);
        view->grid->repaint();
        pumpPending();
        saveScreenshot(view, "song_view_long_part_gradient");
        for (int x : {5, 300}) {
            const int expected = static_cast<int>((x + c.scroll) * 255.0 / static_cast<double>(width));
            const Color colour = pixel(inGrid(x, 20));
            EXPECT_NEAR(expected, (colour >> 16) & 0xFF, 3) << c.length << " at " << x;
        }
        // The image: tiles from the part's start across, and from the
        // body's top (y 1) down.
        lookPartSel.cacheWidth = lookPartSel.cacheHeight = 0;  // the picture at its own size
        lookPartSel.setFillImage(image);
        view->grid->repaint();
        pumpPending();
        CBitmap* shot = captureWindow(view);
        ASSERT_NE(nullptr, shot);
        for (const CPoint& at : {makePoint(5, 25), makePoint(300, 30)}) {
            const uint32_t w = pic->pixelWord((at.x + c.scroll) % pic->width, (at.y - 1) % pic->height);
            const CPoint p = inGrid(at.x, at.y);
            EXPECT_EQ(rgbColor(w & 0xff, (w >> 8) & 0xff, (w >> 16) & 0xff), pixelAt(*shot, p.x, p.y))
                << c.length << " at " << at.x;
        }
        delete shot;
        lookPartSel.setFillImage(nullptr);
    }
    static_cast<CLookSettings&>(lookPartSel) = saved;
    lookPartSel.releaseCache();
    delete image;
}
