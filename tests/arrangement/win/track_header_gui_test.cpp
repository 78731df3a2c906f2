// The track headers under Xvfb, driven by real mouse messages: hints that
// name the keys of their commands, links as wide as their text, the hover
// of the lane toggle and the drum-row glyphs, what stacked lanes leave out,
// the mute-all button following a row's M at once, and the note-height
// handle's double click, and no hint on the note-height control.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "arrangement/glyph_faces.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/win/song_view.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/engine_links.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/project_options.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/splitter.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/view_look_elements.h"
#include "instruments/sound.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"
#include "song_window_fixture.h"

using namespace edtest;

namespace {

// Fixture for tests that press and read the track headers of a real song window. It adds to the
// song window a clock the test moves by hand, lookups from a track or lane to its widgets, and
// reads of the painted pixels. A test fills the song first and then calls open() or openAt(),
// which create the view; the lookups and pixel reads go through that view, so they may be used
// only afterwards.
class TrackHeaderGuiTest : public SongWindowTest {
protected:
    void SetUp() override {
        SongWindowTest::SetUp();
        holdKeys({});
        // The clock stands still between the calls that set it: a test adds to thClock and passes
        // the new value on, so the time between two clicks is exact.
        setTestClock(thClock);
    }
    void TearDown() override {
        // The held keys and the clock are set through free functions, not members of the fixture,
        // so they are put back here for the next test.
        holdKeys({});
        restoreClock();
    }
    void open() { openAt(makeRect(30, 30, 930, 530)); }
    // Finds the row by the identity of the item it stands for, which may be a track or a
    // controller lane. The answer is null while the item has no row, such as a track inside a
    // closed folder. Rows can be rebuilt in an idle, so look the row up again after one instead of
    // keeping the pointer.
    CTrackRow* rowOf(CBase* item) {
        std::vector<CTrackRow*> rows;
        collect(view->trackList, rows);
        for (CTrackRow* r : rows)
            if (r->item == item) return r;
        return nullptr;
    }
    // Gathers the widgets of type T under the item's row. An item without a row gives an empty
    // list, the same answer as a row that has no such widget.
    template <typename T>
    std::vector<T*> widgets(CBase* item) {
        std::vector<T*> out;
        if (CTrackRow* r = rowOf(item)) collect(r, out);
        return out;
    }
    // Returns the first match in the order they are collected. A drum track's row can hold the
    // same glyph once per pad, so with two pads this finds only one of the two.
    CGlyphButton* glyph(CBase* item, int32_t number) {
        for (CGlyphButton* g : widgets<CGlyphButton>(item))
            if (g->glyph == number) return g;
        return nullptr;
    }
    // The point is in window coordinates, the same ones sendMouse and pixel() take here.
    CPoint centreOf(CControl* c) {
        const CRect r = c->getRectInWindow();
        return makePoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // How many pixels of the control's face have the colour.
    int countColour(CControl* c, Color colour) {
        CBitmap* b = captureWindow(view);
        const CRect r = c->getRectInWindow();
        int n = 0;
        // The test of b in the loop condition makes a failed capture count 0 pixels, and deleting
        // null is harmless. The right and bottom edges are left out, so a control of 16 by 16 can
        // give at most 256.
        for (int y = r.top; b && y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += pixelAt(*b, x, y) == colour ? 1 : 0;
        delete b;
        return n;
    }
    Color pixel(CPoint p) {
        CBitmap* b = captureWindow(view);
        // A failed capture gives -1 in place of a colour, so the caller needs no null check.
        const Color c = b ? pixelAt(*b, p.x, p.y) : -1;
        delete b;
        return c;
    }
    void addKey(const char* command, int key, int modifiers) {
        song.root->keyCommands.add(new CKeyCommand(CStr(command), CStr(command), key, modifiers, 4));
    }
    // Expected hints are built from the command table through keyCommandName, so the tests check
    // which command a hint names and do not fix how its keys are spelled.
    std::string keysOf(const char* command) {
        return keyCommandName(song.root->findCommand(CStr(command)), " + ").text();
    }
    uint32_t thClock = 70000;
};

}  // namespace

TEST_F(TrackHeaderGuiTest, HintsNameTheKeysOfTheirCommandsAndLinksAreAsWideAsTheirText) {
    addKey("mute", 'M', 0);
    addKey("solo", 'S', 0);
    addKey("editinplace", 'E', 0);
    addKey("opencomp", ' ', 32);
    addKey("showparams", 'P', 16);
    CTrack* keys = song.addTrack(kTrackInstrument);
    CMidiOut* out = new CMidiOut(song.root);
    out->createPorts();
    out->setName(CStr("Keys"));
    song.root->children.add(out);
    // The cable runs from the track's MIDI output to the port's input. The link checked below
    // reads "Keys - 1": the name given to this port, then a number.
    out->midiCables.add(out->newMidiCable(out, keys->firstMidiOutput(), out->firstMidiInput()));
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 1);
    drumPadAt(drums, 0)->setName(CStr("kick.wav"));
    CTrack* open_ = song.addTrack(kTrackInstrument);
    open_->flags |= kTrackRowsOpen;
    CControllerLane* velocity = new CControllerLane;
    velocity->laneKind = kKindVelocity;
    velocity->shown = 1;
    open_->controllerLanes.add(velocity);
    open();
    // The expected hints are made with keysOf themselves, so an empty name could match an equally
    // empty hint. This check makes sure the table really gives a text.
    ASSERT_FALSE(keysOf("opencomp").empty());
    EXPECT_EQ("Mute [ " + keysOf("mute") + " ]", std::string(glyph(keys, kGlyphMute)->hint.text()));
    EXPECT_EQ("Solo [ " + keysOf("solo") + " ]", std::string(glyph(keys, kGlyphSolo)->hint.text()));
    EXPECT_EQ("Open in-track editor [ " + keysOf("editinplace") + " ]",
              std::string(glyph(keys, kGlyphOpenLanes)->hint.text()));
    EXPECT_EQ("Show/hide all controllers [ " + keysOf("showparams") + " ]",
              std::string(glyph(open_, kGlyphShowLanes)->hint.text()));
    // A command the table does not bind leaves the hint alone.
    EXPECT_STREQ("Add/remove controller", glyph(open_, kGlyphAddLane)->hint.text());
    // The note-height control has no hint of its own.
    const std::vector<CTrackZoomControl*> zoom = widgets<CTrackZoomControl>(open_);
    ASSERT_EQ(1u, zoom.size());
    EXPECT_STREQ("", zoom[0]->hint.text());
    const std::vector<CDeviceLabel*> links = widgets<CDeviceLabel>(keys);
    ASSERT_EQ(1u, links.size());
    EXPECT_STREQ("Keys - 1", links[0]->text.text());
    EXPECT_EQ("Edit Keys - 1 [ " + keysOf("opencomp") + " ]", std::string(links[0]->hint.text()));
    // The width is compared with what the view's own canvas measures, not with a number of pixels,
    // so the check holds for whatever font is in use.
    EXPECT_EQ(view->canvas->textWidth(links[0]->text), links[0]->width);
    const std::vector<CDeviceLabel*> sampler = widgets<CDeviceLabel>(drums);
    ASSERT_EQ(1u, sampler.size());
    EXPECT_EQ("Edit Drum Sampler [ " + keysOf("opencomp") + " ]", std::string(sampler[0]->hint.text()));
    EXPECT_EQ(view->canvas->textWidth(CStr("Drum Sampler")), sampler[0]->width);
    // An open drum track's pad name: its text without the extension, + 4.
    drums->flags |= kTrackRowsOpen;
    // The flag was written straight into the track after the window opened. The change is
    // therefore raised by hand, and the idle lets the window act on it before the pad's glyph is
    // looked up.
    song.seq->raiseChange(0x10);
    idle();
    CGlyphButton* name = glyph(drums, kGlyphPadName);
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("kick", name->caption.text());
    EXPECT_EQ(view->canvas->textWidth(CStr("kick")) + 4, name->width);
    saveScreenshot(view, "track_header_links");
}

TEST_F(TrackHeaderGuiTest, LongLinksAndPadNamesKeepTheirWholeTextAndLaneNamesPaintLikeTrackNames) {
    CTrack* lanes = song.addTrack(kTrackInstrument);
    lanes->flags |= kTrackRowsOpen;
    lanes->noteViewHeight = 60;
    CControllerLane* velocity = new CControllerLane;
    velocity->laneKind = kKindVelocity;
    velocity->shown = 1;
    lanes->controllerLanes.add(velocity);
    CTrack* keys = song.addTrack(kTrackInstrument);
    CMidiOut* out = new CMidiOut(song.root);
    out->createPorts();
    out->setName(CStr("A rather long name of a MIDI output port"));
    song.root->children.add(out);
    out->midiCables.add(out->newMidiCable(out, keys->firstMidiOutput(), out->firstMidiInput()));
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 1);
    drumPadAt(drums, 0)->setName(CStr("a long sample name of the kick drum.wav"));
    drums->flags |= kTrackRowsOpen;
    open();
    const std::vector<CDeviceLabel*> links = widgets<CDeviceLabel>(keys);
    ASSERT_EQ(1u, links.size());
    EXPECT_EQ(view->canvas->textWidth(links[0]->text), links[0]->width);
    CGlyphButton* pad = glyph(drums, kGlyphPadName);
    ASSERT_NE(nullptr, pad);
    EXPECT_STREQ("a long sample name of the kick drum", pad->caption.text());
    EXPECT_EQ(view->canvas->textWidth(pad->caption) + 4, pad->width);
    // A sub-row's name: 4 pixels in, in the track text colour, or the
    // selected one while its lane is selected.
    const std::vector<CLabel*> names = widgets<CLabel>(velocity);
    ASSERT_EQ(1u, names.size());
    // Counts the label's pixels of one colour and sets left to the column of the leftmost,
    // measured from the label's edge: a label at x 40 with its first ink at 44 gives 4. Without a
    // match left keeps r.right, which would pass a check for 4 or more, so left means something
    // only when the count is above 0.
    auto ink = [&](Color colour, int* left) {
        CBitmap* b = captureWindow(view);
        const CRect r = names[0]->getRectInWindow();
        int n = 0;
        *left = r.right;
        for (int y = r.top; b && y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (pixelAt(*b, x, y) == colour) {
                    ++n;
                    *left = std::min(*left, x - r.left);
                }
        delete b;
        return n;
    };
    int left = 0;
    EXPECT_GT(ink(lookTrack.textColor, &left), 0);
    EXPECT_GE(left, 4);
    velocity->flags |= 1;
    // A repaint is enough for the new colour. The label in names[0] is read again below, so the
    // rows must not be rebuilt between the two readings.
    view->repaint();
    pumpPending();
    EXPECT_GT(ink(lookTrackSel.textColor, &left), 0);
    saveScreenshot(view, "track_header_long_texts");
}

TEST_F(TrackHeaderGuiTest, ADeviceLinkKeepsItsMixedColourUnderThePointer) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    // The row must be unselected, since the counts below look for the text colour of lookTrack and
    // a selected row has a look of its own.
    keys->flags &= ~kTrackSelected;
    CMidiOut* out = new CMidiOut(song.root);
    out->createPorts();
    out->setName(CStr("Keys"));
    song.root->children.add(out);
    out->midiCables.add(out->newMidiCable(out, keys->firstMidiOutput(), out->firstMidiInput()));
    open();
    const std::vector<CDeviceLabel*> links = widgets<CDeviceLabel>(keys);
    ASSERT_EQ(1u, links.size());
    const int before = countColour(links[0], lookTrack.textColor);
    const CPoint p = centreOf(links[0]);
    sendMouse(view, WM_MOUSEMOVE, p.x, p.y, 0);
    pumpPending();
    // Without this the equal counts could simply mean that the pointer missed the link and nothing
    // was hovered.
    ASSERT_EQ(links[0], app.hovered);
    EXPECT_EQ(before, countColour(links[0], lookTrack.textColor));
    EXPECT_EQ(0, before) << "the text colour mixed with the fill";
    sendMouse(view, WM_MOUSEMOVE, p.x + 300, p.y, 0);
}

TEST_F(TrackHeaderGuiTest, TheLaneToggleAndTheDrumRowGlyphsFollowThePointer) {
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 2);
    drumPadAt(drums, 0)->setName(CStr("kick.wav"));
    drums->flags |= kTrackRowsOpen;
    open();
    for (int32_t number : {kGlyphCloseLanes, kGlyphPadRow, kGlyphPadName}) {
        CGlyphButton* g = glyph(drums, number);
        ASSERT_NE(nullptr, g) << number;
        const CPoint p = centreOf(g);
        sendMouse(view, WM_MOUSEMOVE, p.x, p.y, 0);
        EXPECT_EQ(g, app.hovered) << number;
        // Moving 300 pixels to the right takes the pointer off the glyph, so the next round starts
        // with this one no longer hovered.
        sendMouse(view, WM_MOUSEMOVE, p.x + 300, p.y, 0);
        EXPECT_NE(g, app.hovered) << number;
    }
    // The arrow of a pad row draws in the track's symbol colour under the
    // pointer and in the window background's fill colour otherwise.
    CGlyphButton* arrow = glyph(drums, kGlyphPadRow);
    // One pixel stands for the whole arrow, so the centre must be a point that the drawing covers.
    const CPoint p = centreOf(arrow);
    sendMouse(view, WM_MOUSEMOVE, p.x, p.y, 0);
    pumpPending();
    EXPECT_EQ(lookTrack.symbolColor, pixel(p));
    sendMouse(view, WM_MOUSEMOVE, p.x + 300, p.y, 0);
    pumpPending();
    EXPECT_EQ(lookWinBkgnd.fillColor, pixel(p));
}

TEST_F(TrackHeaderGuiTest, StackedLanesLeaveOutTheLampTheKeysAndTheLinksButNotTheNoteHeight) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiOut* out = new CMidiOut(song.root);
    out->createPorts();
    song.root->children.add(out);
    out->midiCables.add(out->newMidiCable(out, t->firstMidiOutput(), out->firstMidiInput()));
    CTrack* plain = song.addTrack(kTrackInstrument);
    t->laneStacking = 1;
    t->laneOverlay = 1;
    open();
    // Closed: the plain track has its lamp and link, the stacked one only the link.
    EXPECT_EQ(1u, widgets<CHeaderIndicator>(plain).size());
    EXPECT_EQ(0u, widgets<CHeaderIndicator>(t).size());
    EXPECT_EQ(1u, widgets<CDeviceLabel>(t).size());
    // Open: no keyboard strip and no links, but the note-height control.
    t->flags |= kTrackRowsOpen;
    song.seq->raiseChange(0x10);
    idle();
    EXPECT_EQ(0u, widgets<CDeviceLabel>(t).size());
    bool keyStrip = false;
    // The keyboard strip is recognised by its control name, which has nothing to do with a track's
    // name, and is looked for only among the row's direct children.
    for (CControl* k : listItems<CControl>(*rowOf(t)->children)) keyStrip |= k->name == "keys";
    EXPECT_FALSE(keyStrip);
    const std::vector<CTrackZoomControl*> zooms = widgets<CTrackZoomControl>(t);
    ASSERT_EQ(1u, zooms.size());
    // That is 48 pixels from the right edge, 152 in a row 200 wide. A row that does show the
    // keyboard strip has the control at the same place, so leaving the strip out does not shift
    // it.
    EXPECT_EQ(rowOf(t)->width - 16 - 32, zooms[0]->x);
    EXPECT_EQ(16, zooms[0]->width);
    EXPECT_EQ(56, zooms[0]->height);
}

TEST_F(TrackHeaderGuiTest, ARowsMuteButtonRepaintsTheMuteAllButtonAtOnce) {
    CTrack* t = song.addTrack(kTrackInstrument);
    open();
    CGlyphButton* all = nullptr;
    std::vector<CGlyphButton*> bar;
    collect(view->muteSoloBar, bar);
    for (CGlyphButton* g : bar)
        if (g->glyph == kGlyphMuteAll) all = g;
    ASSERT_NE(nullptr, all);
    const CRect a = all->getRectInWindow();
    // A point 3 pixels in from the corner is read for the button's fill, away from the drawing in
    // the middle.
    const CPoint face = makePoint(a.left + 3, a.top + 3);
    EXPECT_EQ(lookTrackControls.fillColor, pixel(face));
    const CPoint m = centreOf(glyph(t, kGlyphMute));
    sendMouse(view, WM_LBUTTONDOWN, m.x, m.y, MK_LBUTTON);
    sendMouse(view, WM_LBUTTONUP, m.x, m.y, 0);
    pumpPending();  // no idle: only what the click asked to repaint
    // Checked first, so that a wrong colour on the next line points to the repaint and not to a
    // click that failed to mute the lane.
    ASSERT_TRUE(song.lane(t)->readFlags() & kLaneMuted);
    EXPECT_EQ(lookTrackControlsPushed.fillColor, pixel(face));
}

TEST_F(TrackHeaderGuiTest, ADoubleClickOnTheNoteHeightHandleTakesTheSongsDefault) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;
    open();
    const std::vector<CTrackZoomControl*> zooms = widgets<CTrackZoomControl>(t);
    ASSERT_EQ(1u, zooms.size());
    // A new track has note height 8. Four steps make it 12, setAsDefault keeps 12 as the song's
    // default, and restore brings the track back to 8. The two values now differ, so the double
    // click can be seen to take the default.
    zooms[0]->step(4);
    zooms[0]->setAsDefault();
    zooms[0]->restore();
    ASSERT_EQ(8, t->noteRowHeight);
    const CRect r = zooms[0]->getRectInWindow();
    const CPoint handle = makePoint(r.left + 8, r.top + 25);
    for (int i = 0; i < 2; ++i) {
        // The first press comes at 71000 and the second at 71050. The gap of 50 makes them a
        // double click, while the 1000 before the first keeps it apart from anything earlier.
        setTestClock(thClock += i ? 50 : 1000);
        sendMouse(view, WM_LBUTTONDOWN, handle.x, handle.y, MK_LBUTTON);
        sendMouse(view, WM_LBUTTONUP, handle.x, handle.y, 0);
    }
    EXPECT_EQ(12, t->noteRowHeight);
    EXPECT_EQ(12, findNamedValue(&song.root->options, CStr("track-noteh"))->value);
}

// Dragging the handle steps the note height once per 12 pixels, down for
// taller rows and up for lower ones, as the part editor's control does.
TEST_F(TrackHeaderGuiTest, DraggingTheNoteHeightHandleStepsEveryTwelvePixels) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;
    open();
    const std::vector<CTrackZoomControl*> zooms = widgets<CTrackZoomControl>(t);
    ASSERT_EQ(1u, zooms.size());
    ASSERT_EQ(8, t->noteRowHeight);
    const CRect r = zooms[0]->getRectInWindow();
    const int x = r.left + 8, y = r.top + 25;
    // Time moves on first, so that the press starts a drag and is not taken as the second half of
    // a double click.
    setTestClock(thClock += 1000);
    sendMouse(view, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    // Distances are from the press, but the heights are not simply dy / 12: at 11 that would give
    // 8, not 9. They fit a reference point that moves 12 with each step. 13 moves it to 12 and 26
    // to 24; 30 is only 6 further. Back at 11 it is 13 behind, so one step down puts it at 12. At
    // -11 it is 23 behind, still one step, to 0. The same position again changes nothing, and -13
    // gives the last step, to 7.
    const struct {
        int dy, height;
    } moves[] = {{5, 8}, {13, 9}, {26, 10}, {30, 10}, {11, 9}, {-11, 8}, {-11, 8}, {-13, 7}};
    for (const auto& m : moves) {
        // The button stays down in each move, so the whole table is one drag and each expected
        // height builds on the one before.
        sendMouse(view, WM_MOUSEMOVE, x, y + m.dy, MK_LBUTTON);
        EXPECT_EQ(m.height, t->noteRowHeight) << m.dy;
    }
    sendMouse(view, WM_LBUTTONUP, x, y - 13, 0);
    EXPECT_EQ(7, t->noteRowHeight);  // released off the handle: no button step
}

TEST_F(TrackHeaderGuiTest, CaptionsAndDrawingsAreInTheSymbolColourAndAnUnknownGlyphInTheLineColour) {
    CTrack* t = song.addTrack(kTrackInstrument);
    // Set before the window opens, so the rows are already built under this mode when the monitor
    // glyph is looked up.
    song.seq->options[kOptThruMode] = kModeManual;
    open();
    // If the two colours were equal, the loop below could not hold: it wants some pixels of the
    // one and none of the other.
    ASSERT_NE(lookTrackControls.symbolColor, lookTrackControls.textColor);
    saveScreenshot(view, "track_header_captions");
    for (int32_t number : {kGlyphMute, kGlyphSolo, kGlyphMonitor}) {
        CGlyphButton* g = glyph(t, number);
        ASSERT_NE(nullptr, g) << number;
        EXPECT_GT(countColour(g, lookTrackControls.symbolColor), 0) << number;
        EXPECT_EQ(0, countColour(g, lookTrackControls.textColor)) << number;
    }
    // Muted: the pushed element, its symbol colour lights the letter.
    song.lane(t)->setFlags(kLaneMuted);
    view->repaint();
    pumpPending();
    EXPECT_GT(countColour(glyph(t, kGlyphMute), lookTrackControlsPushed.symbolColor), 0);
    // 99 serves as a glyph number the painter does not know. The button is put into the bar by
    // hand and painted by the same paintGlyph, which should fill its face: 16 * 16 = 256 pixels,
    // each in the line colour.
    CGlyphButton* odd = new CGlyphButton(view, 99);
    odd->setBounds(2, 2, 16, 16);
    odd->onPaint = new CPaintDelegate(view, &CSongView::paintGlyph);
    view->muteSoloBar->addChild(odd);
    view->repaint();
    pumpPending();
    EXPECT_EQ(16 * 16, countColour(odd, lookLineColor));
}

// The tracks are chosen so that the different right-hand widgets are present together: the lamp of
// a closed track, the strip and note-height control of an open one, the spin box, wave and meter
// of an expanded pad, and the level of a controller lane.
TEST_F(TrackHeaderGuiTest, WidgetsAtTheRightEdgeFollowTheListWhenItsSplitterWidensIt) {
    CTrack* closed = song.addTrack(kTrackInstrument);
    CTrack* keys = song.addTrack(kTrackInstrument);
    keys->flags |= kTrackRowsOpen;
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 1);
    // The flag is added to the ones the pad already has, since setPadFlags is given the whole
    // value.
    setPadFlags(drumPadAt(drums, 0), padFlags(drumPadAt(drums, 0)) | kPadRowExpanded);
    drums->flags |= kTrackRowsOpen;
    CTrack* voice = song.addTrack(kTrackAudio);
    CControllerLane* pan = new CControllerLane;
    pan->laneKind = kKindParam;
    pan->number = 1;
    pan->shown = 1;
    pan->target = reinterpret_cast<CComp*>(voice->firstOutputChannel());
    voice->controllerLanes.add(pan);
    voice->flags |= kTrackRowsOpen;
    voice->laneStacking = 1;
    openAt(makeRect(30, 30, 930, 730));
    const int32_t before = view->trackList->width;
    const CRect sp = view->trackSplitter->getRectInWindow();
    const CPoint at = makePoint((sp.left + sp.right) / 2, (sp.top + sp.bottom) / 2);
    sendMouse(view, WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
    sendMouse(view, WM_MOUSEMOVE, at.x + 30, at.y, MK_LBUTTON);
    sendMouse(view, WM_MOUSEMOVE, at.x + 60, at.y, MK_LBUTTON);
    sendMouse(view, WM_LBUTTONUP, at.x + 60, at.y, 0);
    // Only pending messages are handled, with no song idle, so the widgets must have reached their
    // new places without waiting for one.
    pumpPending();
    // The drag covers 60 pixels, but more than 30 of growth is enough here. The checks below would
    // prove nothing if the list had kept its width.
    ASSERT_GT(view->trackList->width, before + 30);
    // Each row reaches the list's edge, and so do its right-hand widgets.
    CTrackRow* row = rowOf(closed);
    EXPECT_EQ(view->trackList->width, row->x + row->width);
    const std::vector<CHeaderIndicator*> lamp = widgets<CHeaderIndicator>(closed);
    ASSERT_EQ(1u, lamp.size());
    EXPECT_EQ(row->width - 13, lamp[0]->x);
    row = rowOf(keys);
    CControl* strip = nullptr;
    for (CControl* k : listItems<CControl>(*row->children))
        if (k->name == "keys") strip = k;
    ASSERT_NE(nullptr, strip);
    EXPECT_EQ(row->width - 22, strip->x);
    const std::vector<CTrackZoomControl*> zoom = widgets<CTrackZoomControl>(keys);
    ASSERT_EQ(1u, zoom.size());
    // The control is 16 wide, so from 48 off the edge it ends at 32 off, leaving 10 pixels before
    // the strip, which starts at 22 off.
    EXPECT_EQ(row->width - 48, zoom[0]->x);
    row = rowOf(drums);
    const std::vector<CComboBox*> spin = widgets<CComboBox>(drums);
    ASSERT_EQ(1u, spin.size());
    EXPECT_EQ(row->width - 80, spin[0]->x);
    CControl* wave = nullptr;
    for (CControl* k : listItems<CControl>(*row->children))
        if (k->name == "padwave") wave = k;
    ASSERT_NE(nullptr, wave);
    // The wave is checked by its right end, not its start. In a row 200 wide it ends at 186, and
    // the pad's meter, checked next, starts at 187.
    EXPECT_EQ(row->width - 14, wave->x + wave->width);
    const std::vector<CHeaderIndicator*> padMeter = widgets<CHeaderIndicator>(drums);
    ASSERT_EQ(1u, padMeter.size());
    EXPECT_EQ(row->width - 13, padMeter[0]->x);
    row = rowOf(pan);
    // A shown controller lane has a row of its own, found by the lane and not by its track. Its
    // width is read below, so a missing row must stop the test here.
    ASSERT_NE(nullptr, row);
    const std::vector<CHeaderIndicator*> level = widgets<CHeaderIndicator>(pan);
    ASSERT_EQ(1u, level.size());
    EXPECT_EQ(row->width - 13, level[0]->x);
    saveScreenshot(view, "track_header_wide_list");
}

TEST_F(TrackHeaderGuiTest, AnOpenFoldersToggleOffersToCloseItAndAClickHidesWhatItHolds) {
    CTrack* folder = song.addTrack(kTrackFolder);
    CTrack* inside = song.addTrack(kTrackInstrument);
    CTrack* after = song.addTrack(kTrackAudio);
    inside->folder = folder;
    folder->flags |= kTrackRowsOpen;
    open();
    // The toggle is one of two glyphs, depending on whether the rows are open, so an open folder
    // must not show the opening one.
    EXPECT_EQ(nullptr, glyph(folder, kGlyphOpenLanes));
    CGlyphButton* toggle = glyph(folder, kGlyphCloseLanes);
    ASSERT_NE(nullptr, toggle);
    EXPECT_STREQ("Close in-track editor", toggle->hint.text());
    ASSERT_NE(nullptr, rowOf(inside));
    // The folder, the track inside it and the audio track after it. Closing the folder takes away
    // only the one inside, which leaves 2.
    EXPECT_EQ(3, song.seq->currentLanes().count);
    const CPoint p = centreOf(toggle);
    sendMouse(view, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    sendMouse(view, WM_LBUTTONUP, p.x, p.y, 0);
    // Closed at once: the current lanes lose the folder's track, and the
    // next idle's rebuild its row.
    EXPECT_FALSE(folder->flags & kTrackRowsOpen);
    EXPECT_EQ(2, song.seq->currentLanes().count);
    idle();
    EXPECT_EQ(nullptr, rowOf(inside));
    // The track outside the folder must still have its row. Otherwise the missing row above could
    // also come from a list that lost them all.
    ASSERT_NE(nullptr, rowOf(after));
    // The toggle is looked up afresh, because the pointer taken before the click may belong to a
    // row that the idle has replaced.
    ASSERT_NE(nullptr, glyph(folder, kGlyphOpenLanes));
    EXPECT_STREQ("Open in-track editor", glyph(folder, kGlyphOpenLanes)->hint.text());
}
