// The song window under Xvfb: the grid painted from the song (probed pixel
// by pixel and saved as screenshots), the track list driven by real mouse
// messages, glyph faces that follow the model, the idle's refreshes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../editors/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/win/song_view.h"
#include "arrangement/win/program_tabs.h"
#include "editors/win/time_ruler.h"
#include "engine/device_components.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "framework/gui/app.h"
#include "framework/gui/look.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/view_look_elements.h"
#include "sequencer/files/song_blocks.h"
#include "engine/project_options.h"

using namespace edtest;

namespace {

class SongViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        holdKeys({});
        setTestClock(clock);
    }
    void open(int width = 900, int height = 420) {
        song.seq->editorRect.x = 30;
        song.seq->editorRect.y = 30;
        song.seq->editorRect.width = width;
        song.seq->editorRect.height = height;
        view = new CSongView(song.seq, &app, nullptr, windowNoFrame, CStr("Song"), makeRect(30, 30, 30 + width, 30 + height));
        song.seq->editor = view;
        view->show(true);
        idle();
        const CPoint at = view->getPosition(false), size = view->getSize();
        RecordProperty("window", std::to_string(at.x) + "," + std::to_string(at.y) + " " + std::to_string(size.x) + "x" +
                                     std::to_string(size.y));
    }
    void TearDown() override {
        holdKeys({});
        restoreClock();
    }
    void idle() {
        song.seq->idle();
        view->repaint();
        pumpPending();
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

    CApp app;
    Song song;
    CSongView* view = nullptr;
    uint32_t clock = 50000;
};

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
    for (CGlyphButton* g : glyphs)
        if (g->glyph == 3) EXPECT_EQ(60, g->y);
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
    // The record-folder message is told once.
    struct Told {
        static void hook(CSequencer*, const CStr&, const CStr& text) { texts().push_back(text.text()); }
        static std::vector<std::string>& texts() {
            static std::vector<std::string> t;
            return t;
        }
    };
    CSequencer::messageHook = &Told::hook;
    song.seq->raiseChange(0x100);
    idle();
    idle();
    CSequencer::messageHook = nullptr;
    EXPECT_EQ(std::vector<std::string>({"Project must be saved before you can record audio"}), Told::texts());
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
