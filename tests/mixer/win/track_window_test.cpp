// The drum track window driven by real messages: the pad tiles, the keys,
// "mix" and the views, pads dragged onto others and audio files dropped,
// the pad boxes and the sound panel.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "../../processors/win/processor_gui.h"
#include "../../support/test_support.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"
#include "framework/gui/button.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/value_box.h"
#include "freed_memory.h"
#include "framework/gui/view_look_elements.h"
#include "engine/audio_file.h"
#include "engine/channel.h"
#include "engine/eq_band.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "engine/project.h"
#include "mixer/drum_row_edits.h"
#include "engine/undo.h"
#include "framework/gui/edit.h"
#include "framework/gui/file_window.h"
#include "mixer/kit_file.h"
#include "mixer/kit_steps.h"
#include "mixer/pad_edits.h"
#include "mixer/effect_insert.h"
#include "mixer/win/channel_strip_panel.h"
#include "mixer/win/slot_list.h"
#include "mixer/win/pad_grid.h"
#include "mixer/win/track_window.h"
#include "instruments/synth_program.h"
#include "mixer_fixture.h"
#include "sequencer/model/record_ring.h"

namespace {

class TrackWindowTest : public GuiTest {
protected:
    void SetUp() override {
        mixtest::mixerLookColours();
        lookDrumPad.setFillColor(rgbColor(60, 60, 70));
        lookDrumPad.setTextColor(rgbColor(210, 210, 210));
        lookDrumPadSelected.setTextColor(rgbColor(254, 127, 0));
        lookSamplerWave.setFillColor(rgbColor(30, 30, 30));
        lookSamplerWave.setSymbolColor(rgbColor(0, 220, 0));
        song = new edtest::Song;
        track = song->addTrack(kTrackDrum);
        song->addPads(track, 3);
        const char* names[] = {"kick.wav", "snare.wav", "hat.wav"};
        for (int i = 0; i < 3; ++i) kit()->soundAt(i)->name = names[i];
    }
    void TearDown() override {
        delete window;
        window = nullptr;
        GuiTest::TearDown();
        delete song;
    }
    CSynthLayer* kit() { return track->drumKitLayer(); }
    void open(int width = 430, int height = 400) {
        window = new CTrackWindow(track, &app, nullptr, windowCaption | windowResizable, CStr("Drums"), 10, 10, width,
                                  height);
        window->show(true);
        pumpPending();
        window->idle();
        pumpPending();
    }
    std::vector<CPadTile*> tiles() {
        std::vector<CPadTile*> out;
        for (CControl* c : mixtest::allNamed(window->strip, "tile")) out.push_back(static_cast<CPadTile*>(c));
        return out;
    }
    CPoint centreOf(CControl* c) {
        CPoint o = window->controlOrigin(c);
        return makePoint(o.x + c->width / 2, o.y + c->height / 2);
    }
    std::string padNames() {
        std::string s;
        for (CSound* p : listItems<CSound>(kit()->sounds)) s += std::string(p->name.text()) + "|";
        return s;
    }
    edtest::Song* song = nullptr;
    CTrack* track = nullptr;
    CTrackWindow* window = nullptr;
};

}  // namespace

TEST_F(TrackWindowTest, TilesFollowTheKitAndTheSoundPanelTheSelectedPad) {
    open();
    const std::vector<CPadTile*> t = tiles();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0]->pad, kit()->soundAt(0));
    CPadGridPanel* grid = window->strip->grid;
    ASSERT_NE(grid, nullptr);
    int h = 0;
    const std::vector<CPadTilePlace> places = padTileLayout(3, grid->grid->width, &h);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(t[i]->x, places[i].x) << i;
    EXPECT_EQ(grid->gridHeight, h);
    // The first pad is selected; the side strip and the sound panel show it.
    EXPECT_EQ(kit()->currentSound, kit()->soundAt(0));
    ASSERT_NE(window->strip->sideStrip, nullptr);
    EXPECT_NE(mixtest::findNamed(window->strip->sideStrip, "EQ section"), nullptr);
    CValueBox* group = dynamic_cast<CValueBox*>(mixtest::findNamed(window->strip, "Group box"));
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->valueText().text(), "None");
    kit()->soundAt(0)->chokeGroup = 3;
    window->strip->rebuild(kit());
    group = dynamic_cast<CValueBox*>(mixtest::findNamed(window->strip, "Group box"));
    EXPECT_STREQ(group->valueText().text(), "3");
    saveScreenshot(window, "drum_window_pads");
    // A press on the second tile's name selects it (and auditions).
    CPoint c = centreOf(tiles()[1]);
    clickAt(window, c.x, c.y);
    EXPECT_EQ(kit()->currentSound, kit()->soundAt(1));
}

TEST_F(TrackWindowTest, DigitKeysAuditionAndWhileRecordingRecordTheHit) {
    open();
    song->root->recording = 1;
    song->seq->currentProgram()->started = 1;
    int key = '2';
    EXPECT_TRUE(window->onKey(window, &key, 0));
    CRecordEntry e;
    ASSERT_TRUE(track->recordRing->take(&e));
    EXPECT_EQ(e.message, 0x90u | 37u << 8 | 100u << 16);
    track->recordRing->clear();
    key = '0';  // pad 10 of a kit of three: handled, nothing played
    EXPECT_TRUE(window->onKey(window, &key, 0));
    EXPECT_EQ(track->recordRing->waiting(), 0u);
    key = 'x';
    EXPECT_FALSE(window->onKey(window, &key, 0));
}

TEST_F(TrackWindowTest, MixTwiceKeepsTheWidthAndWaveShowsTheWaveform) {
    open();
    const int width = window->getSize().x;
    CPoint mix = centreOf(window->viewButtons[0]);
    clickAt(window, mix.x, mix.y);
    window->idle();
    EXPECT_EQ(window->getSize().x, width - 86);
    EXPECT_EQ(window->strip->sideStrip, nullptr);
    clickAt(window, mix.x, mix.y);
    window->idle();
    EXPECT_EQ(window->getSize().x, width);
    // The view group is painted as "toolbarcontrols"; "wave" is the arrow
    // glyph, in the pushed element's symbol colour while its view shows.
    lookToolBarControls.setFillColor(rgbColor(20, 40, 60));
    lookToolBarControls.setSymbolColor(rgbColor(0, 200, 255));
    lookToolBarControlsPushed.setSymbolColor(rgbColor(255, 128, 0));
    window->repaint();
    const CPoint cell = window->controlOrigin(window->viewButtons[2]);
    auto glyphAt = [&](int dx, int dy) {
        CBitmap* shot = captureWindow(window);
        const Color c = pixelAt(*shot, cell.x + 1 + dx, cell.y + 1 + dy);
        delete shot;
        return c;
    };
    // The triangle's columns (x+4 from y+4 to y+13 ... x+9 from y+7 to
    // y+10) and the line after it.
    for (CPoint p : {makePoint(4, 4), makePoint(4, 12), makePoint(6, 6), makePoint(7, 10), makePoint(9, 7),
                     makePoint(9, 9), makePoint(10, 8), makePoint(12, 8)})
        EXPECT_EQ(glyphAt(p.x, p.y), rgbColor(0, 200, 255)) << p.x << "," << p.y;
    EXPECT_EQ(glyphAt(-2, 0), rgbColor(20, 40, 60));    // between two buttons
    CPoint wave = centreOf(window->viewButtons[2]);
    clickAt(window, wave.x, wave.y);
    window->idle();
    pumpPending();
    EXPECT_EQ(glyphAt(4, 8), rgbColor(255, 128, 0));
    EXPECT_EQ(window->strip->view, 2);
    EXPECT_NE(mixtest::findNamed(window->strip, "wave"), nullptr);
    EXPECT_TRUE(tiles().empty());
    pumpPending();
    saveScreenshot(window, "drum_window_wave");
}

// The side strip's EQ, unfolded: its power button repaints the whole EQ
// section, so the band chooser lights the band's number at once; the band's
// controls sit on "FX" inset one pixel each side, and the response curve is
// drawn as "FX" up to two pixels short of the section's right edge.
TEST_F(TrackWindowTest, TheSideStripsEqPowerLightsTheChooserAtOnceAndItsBandAndCurveAreFX) {
    lookListBox.setFillColor(rgbColor(10, 10, 120));
    open();
    window->strip->sectionBits |= 1;
    window->strip->rebuild(kit());
    pumpPending();
    CPanel* eq = dynamic_cast<CPanel*>(mixtest::findNamed(window->strip->sideStrip, "EQ section"));
    ASSERT_NE(eq, nullptr);
    CControl* chooser = mixtest::findNamed(eq, "bands");
    CControl* power = mixtest::findNamed(eq, "power");
    CControl* band = mixtest::findNamed(eq, "band");
    ASSERT_NE(chooser, nullptr);
    ASSERT_NE(power, nullptr);
    ASSERT_NE(band, nullptr);
    const CPoint e = window->controlOrigin(eq);
    const CPoint b = window->controlOrigin(band);
    const Color fx = lookFX.fillColor, fxs = lookFXs.fillColor;
    CBitmap* shot = captureWindow(window);
    EXPECT_EQ(pixelAt(*shot, b.x, b.y + 30), fxs);
    EXPECT_EQ(pixelAt(*shot, b.x + 1, b.y + 30), fx);
    EXPECT_EQ(pixelAt(*shot, b.x + band->width - 2, b.y + 30), fx);
    EXPECT_EQ(pixelAt(*shot, b.x + band->width - 1, b.y + 30), fxs);
    // The curve: from x 1 to 2 pixels short of the right edge, 32 high.
    const int curveTop = b.y + band->height + 2;
    EXPECT_EQ(pixelAt(*shot, e.x + 1, curveTop + 1), fx);
    EXPECT_EQ(pixelAt(*shot, e.x + eq->width - 3, curveTop + 1), fx);
    EXPECT_EQ(pixelAt(*shot, e.x + eq->width - 2, curveTop + 1), fxs);
    delete shot;
    auto litInChooser = [&] {
        CBitmap* s = captureWindow(window);
        const CPoint c = window->controlOrigin(chooser);
        int lit = 0;
        for (int y = c.y; y < c.y + chooser->height; ++y)
            for (int x = c.x; x < c.x + chooser->width; ++x) lit += pixelAt(*s, x, y) == lookFXsHighlight.textColor;
        delete s;
        return lit;
    };
    EXPECT_EQ(litInChooser(), 0);
    const CPoint p = centreOf(power);
    clickAt(window, p.x, p.y);
    CDrumPad* pad = dynamic_cast<CDrumPad*>(kit()->soundAt(0));
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->channel->eq[3]->power, 1) << "band 1 is the channel's band entry 3";
    EXPECT_GT(litInChooser(), 0) << "before any idle";
    saveScreenshot(window, "drum_window_eq");
}

namespace {

// Pixels of a colour inside a control, as the window shows it now.
int trackWindowPixelsOf(CWindow* w, CControl* c, Color colour) {
    CBitmap* shot = captureWindow(w);
    const CPoint o = w->controlOrigin(c);
    int n = 0;
    for (int y = o.y; y < o.y + c->height; ++y)
        for (int x = o.x; x < o.x + c->width; ++x) n += pixelAt(*shot, x, y) == colour;
    delete shot;
    return n;
}

}  // namespace

// The side strip's insert list: a row's power button is the power glyph on
// "FX", lit in the "FXsHighlight" text colour while the insert is on; a click
// repaints the list, so it goes dark at once. A drag held below the rows
// draws the red end mark under the last row.
TEST_F(TrackWindowTest, TheSideStripsInsertPowerAndEndMark) {
    CDrumPad* pad = dynamic_cast<CDrumPad*>(kit()->soundAt(0));
    ASSERT_NE(pad, nullptr);
    CComp* fx = newEffectRack(track->project, CStr("Delay"), true);
    fx->allocPinBuffers(track->project->blockSize);
    pad->channel->inserts.add(fx);
    open();
    window->strip->sectionBits = 7;
    window->strip->rebuild(kit());
    pumpPending();
    CControl* list = nullptr;
    for (CControl* c : mixtest::allNamed(window->strip->sideStrip, "Inserts"))
        if (dynamic_cast<CSlotListPanel*>(c)) list = c;
    ASSERT_NE(list, nullptr);
    CControl* wet = mixtest::findNamed(static_cast<CPanel*>(list), "wet");
    ASSERT_NE(wet, nullptr);
    CControl* power = nullptr;
    for (CControl* c : listItems<CControl>(*wet->parent->children))
        if (dynamic_cast<CButton*>(c)) power = c;
    ASSERT_NE(power, nullptr);
    const Color lit = lookFXsHighlight.textColor, plain = lookFX.textColor;
    EXPECT_GT(trackWindowPixelsOf(window, power, lit), 0);
    EXPECT_GT(trackWindowPixelsOf(window, power, lookFX.fillColor), 0);
    const CPoint p = centreOf(power);
    clickAt(window, p.x, p.y);
    EXPECT_EQ(fx->power, 0);
    EXPECT_EQ(trackWindowPixelsOf(window, power, lit), 0) << "before any idle";
    EXPECT_GT(trackWindowPixelsOf(window, power, plain), 0);
    // A plug-in held below the row: the end mark lies under the row, across
    // the list.
    CControl* row = power->parent;
    const CPoint l = window->controlOrigin(list);
    const CPoint below = makePoint(l.x + 10, l.y + list->height - 3);
    sendMouse(window, WM_LBUTTONDOWN, below.x, below.y, MK_LBUTTON);
    app.beginDrag(list);
    CDropItem* item = new CDropItem;
    item->kind = 15;
    item->path = "C:\\plugins\\echo.dll";
    item->name = item->path;
    app.dragItems()->add(item);
    sendMouse(window, WM_MOUSEMOVE, below.x + 2, below.y, MK_LBUTTON);
    EXPECT_TRUE(static_cast<CSlotListPanel*>(list)->dropOffered);
    EXPECT_EQ(static_cast<CSlotListPanel*>(list)->dropRow, nullptr);
    const CPoint r = window->controlOrigin(row);
    CBitmap* shot = captureWindow(window);
    EXPECT_EQ(pixelAt(*shot, l.x + 2, r.y + row->height), rgbColor(255, 0, 0));
    EXPECT_EQ(pixelAt(*shot, l.x + list->width - 2, r.y + row->height), rgbColor(255, 0, 0));
    EXPECT_NE(pixelAt(*shot, l.x + 2, r.y + row->height - 1), rgbColor(255, 0, 0));
    delete shot;
    saveScreenshot(window, "drum_window_insert_drag");
    app.endDrag();
    sendMouse(window, WM_LBUTTONUP, below.x + 2, below.y, 0);
    EXPECT_EQ(pad->channel->inserts.count, 1);
}

// The "+" of the selected pad's "Inserts" in the side strip offers the
// add-effect menu; the effect chosen joins the pad's own channel.
TEST_F(TrackWindowTest, TheSideStripsPlusAddsTheChosenEffectToThePadsInserts) {
    const std::string ini = testTempDir() + "track_window_plus.ini";
    std::remove(ini.c_str());
    setSettingsFilePath(CStr(ini.c_str()));
    CDrumPad* pad = dynamic_cast<CDrumPad*>(kit()->soundAt(0));
    ASSERT_NE(pad, nullptr);
    open();
    window->strip->sectionBits = 7;
    window->strip->rebuild(kit());
    pumpPending();
    CSlotListPanel* list = nullptr;
    for (CControl* c : mixtest::allNamed(window->strip->sideStrip, "Inserts"))
        if (CSlotListPanel* l = dynamic_cast<CSlotListPanel*>(c)) list = l;
    ASSERT_NE(list, nullptr);
    CControl* header = static_cast<CControl*>(list->children->getAt(0));
    ASSERT_NE(header, nullptr);
    bool picked = false;
    auto pick = proctest::pickWhenShown(&app, "Delay", &picked);
    CLoopWatchdog watchdog(&app, 8000);
    const CPoint o = window->controlOrigin(header);
    clickAt(window, o.x + header->width - header->height / 2, o.y + header->height / 2);
    pumpPending();
    EXPECT_TRUE(picked);
    EXPECT_FALSE(watchdog.fired);
    ASSERT_EQ(pad->channel->inserts.count, 1);
    EXPECT_STREQ(static_cast<CComp*>(pad->channel->inserts.getAt(0))->getName().text(), "Delay");
    EXPECT_STREQ(track->project->undoName().text(), "Add");
    setSettingsFilePath(CStr());
}

#ifdef TONAVOQ_TEST_PLUGIN_DIR
// Plug-ins dropped on the side strip's insert list: one step "Drop" (not
// named after them), and the recent list of effects is left alone.
TEST_F(TrackWindowTest, PluginsDroppedOnTheSideStripAreOneStepDropAndNotRecent) {
    const std::string ini = testTempDir() + "track_window_drop.ini";
    std::remove(ini.c_str());
    setSettingsFilePath(CStr(ini.c_str()));
    CDrumPad* pad = dynamic_cast<CDrumPad*>(kit()->soundAt(0));
    ASSERT_NE(pad, nullptr);
    open();
    window->strip->sectionBits = 7;
    window->strip->rebuild(kit());
    pumpPending();
    CControl* list = nullptr;
    for (CControl* c : mixtest::allNamed(window->strip->sideStrip, "Inserts"))
        if (dynamic_cast<CSlotListPanel*>(c)) list = c;
    ASSERT_NE(list, nullptr);
    const std::string dir = testHostPath(TONAVOQ_TEST_PLUGIN_DIR);
    const CPoint c = centreOf(list);
    dropFiles(window, {dir + "\\tonavoq_test_effect.dll", dir + "\\tonavoq_test_effect_plain.dll"}, c.x, c.y);
    EXPECT_EQ(pad->channel->inserts.count, 2);
    EXPECT_STREQ(track->project->undoName().text(), "Drop");
    CIniFile f{CStr(ini.c_str())};
    CStrList lines;
    f.readSection(CStr("recent-effects"), &lines);
    EXPECT_EQ(lines.count(), 0);
    setSettingsFilePath(CStr());
}
#endif

TEST_F(TrackWindowTest, APadDraggedOntoAnotherMovesWithItsRows) {
    CPart* p = song->part<CDrumPart>(track, 0, 3840);
    for (int r = 0; r < 3; ++r) song->step(p, r * 240, r, 120);
    open();
    CPadLabel* third = static_cast<CPadLabel*>(mixtest::findNamed(tiles()[2], "pad name"));
    CPoint from = window->controlOrigin(third);
    from.x += 40;
    from.y += 30;
    const CPoint to = centreOf(tiles()[0]);
    sendMouse(window, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, from.x + 60, from.y + 40, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
    EXPECT_EQ(window->strip->grid->hover, tiles()[0]);
    saveScreenshot(window, "drum_window_pad_drag");
    sendMouse(window, WM_LBUTTONUP, to.x, to.y);
    EXPECT_EQ(padNames(), "hat.wav|kick.wav|snare.wav|");
    std::string rows;
    for (CEventNode* e = p->firstEvent(); e; e = e->next) rows += std::to_string(static_cast<CDrumEvent*>(e)->row);
    EXPECT_EQ(rows, "120");
    window->idle();
    EXPECT_EQ(tiles()[0]->pad, kit()->soundAt(0));
}

TEST_F(TrackWindowTest, AudioFilesDroppedOnATileReplaceItAndOnEmptySpaceAppend) {
    const std::string dir = testTempDir();
    {
        std::vector<int> samples(300, 2000);
        const audiotest::Bytes b = audiotest::wav16(1, 44100, samples);
        std::ofstream(dir + "tom.wav", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    }
    kit()->soundAt(1)->setVolume(0.4f);
    open();
    const std::string path = dir + "tom.wav";
    CPoint c = centreOf(tiles()[1]);
    dropFiles(window, {path}, c.x, c.y);
    ASSERT_EQ(kit()->sounds.count, 3);
    EXPECT_NE(std::string(kit()->soundAt(1)->name.text()).find("tom.wav"), std::string::npos);
    EXPECT_FLOAT_EQ(kit()->soundAt(1)->volume, 0.4f);
    window->idle();
    CPadGridPanel* grid = window->strip->grid;
    CPoint empty = window->controlOrigin(grid);
    dropFiles(window, {path}, empty.x + grid->width - 30, empty.y + grid->height - 10);
    EXPECT_EQ(kit()->sounds.count, 4);
    window->idle();
    EXPECT_EQ(tiles().size(), 4u);
    pumpPending();
    saveScreenshot(window, "drum_window_dropped");
}

// A pad made from a dropped audio file belongs to the kit like the others:
// a press on its tile selects it and the tile shows it selected.
TEST_F(TrackWindowTest, APadMadeFromADroppedFileShowsItselfSelected) {
    const std::string dir = testTempDir();
    {
        std::vector<int> samples(300, 2000);
        const audiotest::Bytes b = audiotest::wav16(1, 44100, samples);
        std::ofstream(dir + "clap.wav", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    }
    open();
    CPadGridPanel* grid = window->strip->grid;
    const CPoint empty = window->controlOrigin(grid);
    dropFiles(window, {dir + "clap.wav"}, empty.x + grid->width - 30, empty.y + grid->height - 10);
    ASSERT_EQ(kit()->sounds.count, 4);
    CSound* clap = kit()->soundAt(3);
    EXPECT_EQ(clap->layer, kit());
    window->idle();
    pumpPending();
    CPadTile* tile = tiles().at(3);
    ASSERT_EQ(tile->pad, clap);
    const CPoint c = centreOf(tile);
    clickAt(window, c.x, c.y);
    EXPECT_EQ(kit()->currentSound, clap);
    window->repaint();
    pumpPending();
    EXPECT_GT(trackWindowPixelsOf(window, tile, lookDrumPadSelected.textColor), 0);
}

// A tile scrolled up under the toolbar keeps lighting its lamp on every
// refresh: only inside the grid, never over the toolbar above it.
TEST_F(TrackWindowTest, ALampScrolledUnderTheToolbarPaintsNothingOverIt) {
    song->addPads(track, 9);  // four rows of tiles
    open(430, 300);
    CPadGridPanel* grid = window->strip->grid;
    CPadTile* first = tiles().at(0);
    CControl* lamp = nullptr;
    for (CControl* c : listItems<CControl>(*first->children))
        if (dynamic_cast<CPadLed*>(c)) lamp = c;
    ASSERT_NE(lamp, nullptr);
    // Scrolled so that the first tile's lamp starts 4 pixels above the grid.
    grid->scroll->setPosition(first->y + lamp->y + 4);
    grid->grid->scrollY = grid->scroll->position;
    window->repaint();
    pumpPending();
    const CPoint top = window->controlOrigin(grid->grid), at = window->controlOrigin(lamp);
    ASSERT_LT(at.y, top.y);
    CBitmap* before = captureWindow(window);
    kit()->soundAt(0)->meterL.set(1.0f);
    kit()->soundAt(0)->meterR.set(1.0f);
    window->idle();
    CBitmap* after = captureWindow(window);
    int changed = 0, lit = 0;
    for (int y = at.y; y < at.y + lamp->height; ++y)
        for (int x = at.x; x < at.x + lamp->width; ++x) {
            const bool differs = pixelAt(*after, x, y) != pixelAt(*before, x, y);
            if (y < top.y) changed += differs;
            else lit += differs;
        }
    EXPECT_EQ(changed, 0);
    EXPECT_GT(lit, 0) << "the lamp's part inside the grid lights";
    delete before;
    delete after;
}

// The pad sound panel's Coarse and Fine are value boxes: Ctrl and the wheel
// step them (with Shift by 10); the wheel alone goes on to the window, as
// for every value box.
TEST_F(TrackWindowTest, CoarseAndFineStepWithCtrlAndTheWheel) {
    open();
    CSound* pad = kit()->soundAt(0);
    CValueBox* coarse = dynamic_cast<CValueBox*>(mixtest::findNamed(window->strip, "Coarse box"));
    CValueBox* fine = dynamic_cast<CValueBox*>(mixtest::findNamed(window->strip, "Fine box"));
    ASSERT_NE(coarse, nullptr);
    ASSERT_NE(fine, nullptr);
    const CPoint c = centreOf(coarse), f = centreOf(fine);
    holdKeys({VK_CONTROL});
    sendWheel(window, c.x, c.y, 120, MK_CONTROL);
    EXPECT_EQ(coarse->value, 1);
    EXPECT_FLOAT_EQ(pad->coarse, 1.0f);
    holdKeys({VK_CONTROL, VK_SHIFT});
    sendWheel(window, f.x, f.y, -120, MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(fine->value, -10);
    EXPECT_FLOAT_EQ(pad->fine, -0.1f);
    holdKeys({});
    sendWheel(window, c.x, c.y, 120);
    EXPECT_EQ(coarse->value, 1);
}

// The volume box's value sits right of its bar glyph, not over it.
TEST_F(TrackWindowTest, APadsVolumeTextClearsItsGlyph) {
    const Color oldText = lookValue.textColor;
    lookValue.setTextColor(rgbColor(255, 255, 0));  // apart from the grey glyph and tile
    kit()->soundAt(0)->volume = 1.0f;
    open();
    std::vector<CControl*> volumes = mixtest::allNamed(window->strip, "pad volume");
    ASSERT_FALSE(volumes.empty());
    EXPECT_STREQ(static_cast<CPadVolumeBox*>(volumes[0])->valueText().text(), "100");
    const CPoint o = window->controlOrigin(volumes[0]);
    CBitmap* shot = captureWindow(window);
    int overGlyph = 0, beside = 0;
    for (int y = o.y; y < o.y + volumes[0]->height; ++y)
        for (int x = o.x; x < o.x + volumes[0]->width; ++x) {
            const Color c = pixelAt(*shot, x, y);
            if ((c & 0xFF) > 120 && ((c >> 16) & 0xFF) < 120) ++(x < o.x + 11 ? overGlyph : beside);  // yellowish ink
        }
    delete shot;
    lookValue.setTextColor(oldText);
    EXPECT_EQ(overGlyph, 0);
    EXPECT_GT(beside, 0);
}

TEST_F(TrackWindowTest, PadBoxesWriteVolumeAndPan) {
    open();
    std::vector<CControl*> volumes = mixtest::allNamed(window->strip, "pad volume");
    std::vector<CControl*> pans = mixtest::allNamed(window->strip, "pad pan");
    ASSERT_EQ(volumes.size(), 3u);
    CPadVolumeBox* v = static_cast<CPadVolumeBox*>(volumes[0]);
    v->value = 50;
    v->onChange->fire(v);
    EXPECT_FLOAT_EQ(kit()->soundAt(0)->volume, 0.5f);
    CPadVolumeBox* pan = static_cast<CPadVolumeBox*>(pans[0]);
    pan->value = -64;
    pan->onChange->fire(pan);
    EXPECT_FLOAT_EQ(kit()->soundAt(0)->pan, -1.0f);
    EXPECT_STREQ(pan->valueText().text(), "64");
    pan->value = 0;
    pan->onChange->fire(pan);
    EXPECT_FLOAT_EQ(kit()->soundAt(0)->pan, 0.0f);
    EXPECT_STREQ(pan->valueText().text(), "C");
}

// A new drum track's kit is named "program", as every new program: the
// selector shows the kit's name, then the name "Rename..." gives it.
TEST_F(TrackWindowTest, TheKitSelectorShowsTheKitsName) {
    CTrack* fresh = song->addTrack(kTrackDrum);
    EXPECT_STREQ(fresh->drumKitProgram()->getName().text(), "program");
    track->setName("Beats");
    open();
    EXPECT_STREQ(window->kitSelector->selectedText().text(), "program");
    bool picked = false, typed = false;
    auto pick = proctest::pickWhenShown(&app, "Rename...", &picked);
    CWhenReady type(
        &app, [&] { return dynamic_cast<CInputDialog*>(lastShownWindow(&app)) && isShown(lastShownWindow(&app)); },
        [&] {
            CInputDialog* d = static_cast<CInputDialog*>(lastShownWindow(&app));
            EXPECT_STREQ(d->edit->text.text(), "program");
            d->edit->text = "Rock kit";
            d->closeWithResult(1);
            typed = true;
        });
    CLoopWatchdog watchdog(&app, 8000);
    const CPoint o = window->controlOrigin(window->kitSelector);
    clickAt(window, o.x + 6, o.y + 9);  // the selector's "..." part
    pumpPending();
    EXPECT_TRUE(picked);
    EXPECT_TRUE(typed);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_STREQ(track->drumKitProgram()->getName().text(), "Rock kit");
    EXPECT_STREQ(window->kitSelector->selectedText().text(), "Rock kit");
    saveScreenshot(window, "drum_window_kit_named");
}

// The kit menu's "Save as..." writes the kit through the save window and
// "Open..." replaces the kit from it in one step; undo brings the old pads
// and the old kit name back.
TEST_F(TrackWindowTest, TheKitMenuSavesAndOpensKitsThroughTheFileWindows) {
    open();
    const std::string folder = testTempDir();
    song->root->presetFolder = CStr(folder.c_str());
    track->drumKitProgram()->setName("Saved kit");
    auto runMenu = [&](const char* item, const char* file) {
        bool picked = false, typed = false;
        auto pick = proctest::pickWhenShown(&app, item, &picked);
        auto type = proctest::typeFileWhenShown(&app, file, &picked, &typed);
        CLoopWatchdog watchdog(&app, 8000);
        const CPoint o = window->controlOrigin(window->kitSelector);
        clickAt(window, o.x + 6, o.y + 9);  // the selector's "..." part
        window->idle();
        pumpPending();
        EXPECT_TRUE(picked) << item;
        EXPECT_TRUE(typed) << item;
        EXPECT_FALSE(watchdog.fired);
    };
    const std::string path = folder + "window kit.qvs";
    std::remove(path.c_str());
    runMenu("Save as...", "window kit");
    ASSERT_TRUE(fileExists(CStr(path.c_str())));

    kit()->soundAt(0)->name = "changed";
    track->drumKitProgram()->setName("Other");
    runMenu("Open...", "window kit.qvs");
    EXPECT_EQ(padNames(), "kick.wav|snare.wav|hat.wav|");
    EXPECT_STREQ(track->drumKitProgram()->getName().text(), "Saved kit");
    EXPECT_STREQ(song->root->undoName().text(), "Replace");
    EXPECT_STREQ(window->kitSelector->selectedText().text(), "Saved kit");
    EXPECT_EQ(tiles().size(), 3u) << "the open window shows the new kit";
    EXPECT_EQ(tiles()[0]->pad, kit()->soundAt(0));
    saveScreenshot(window, "drum_window_kit_opened");
    song->root->undo();
    window->idle();
    pumpPending();
    EXPECT_EQ(padNames(), "changed|snare.wav|hat.wav|");
    EXPECT_STREQ(track->drumKitProgram()->getName().text(), "Other");
    EXPECT_EQ(tiles()[0]->pad, kit()->soundAt(0));
}

namespace {

// What the sequencer would have shown the user during a test.
std::vector<std::string>& trackWindowMessages() {
    static std::vector<std::string> m;
    return m;
}

}  // namespace

// An audio file dragged over the grid's empty space marks the first free
// cell at once (nothing is hovered, yet the window repaints); an audio pool
// entry whose file is gone is passed over without a word.
TEST_F(TrackWindowTest, AFileDraggedOverEmptySpaceMarksTheFirstFreeCell) {
    const Color oldMark = lookSelection.frameColor;
    const Color mark = rgbColor(255, 0, 255);
    lookSelection.frameColor = mark;
    open();
    CPadGridPanel* grid = window->strip->grid;
    ASSERT_NE(grid, nullptr);
    int h = 0;
    const std::vector<CPadTilePlace> places = padTileLayout(4, grid->grid->width, &h);
    const CPoint g = window->controlOrigin(grid->grid);
    const CPoint cell = makePoint(g.x + places[3].x, g.y + places[3].y);
    const CPoint o = window->controlOrigin(grid);
    const CPoint empty = makePoint(o.x + grid->width - 30, o.y + grid->height - 10);
    // A drag runs while a press holds the mouse.
    sendMouse(window, WM_LBUTTONDOWN, empty.x, empty.y, MK_LBUTTON);
    app.beginDrag(grid->grid);
    CDropItem* item = new CDropItem;
    item->path = "C:\\samples\\tom.wav";
    item->name = item->path;
    app.dragItems()->add(item);
    sendMouse(window, WM_MOUSEMOVE, empty.x - 4, empty.y - 2, MK_LBUTTON);
    EXPECT_EQ(grid->hover, nullptr);
    CBitmap* shot = captureWindow(window);
    EXPECT_EQ(pixelAt(*shot, cell.x - 2, cell.y + kPadTileHeight / 2), mark);
    EXPECT_EQ(pixelAt(*shot, cell.x + kPadTileWidth + 1, cell.y + kPadTileHeight / 2), mark);
    delete shot;
    saveScreenshot(window, "drum_window_file_drag");
    // Dropped, a pool entry whose file is gone makes nothing and says nothing.
    CAudioFile gone;
    gone.path = "C:\\samples\\gone.wav";
    item->kind = 10;
    item->object = &gone;
    trackWindowMessages().clear();
    CSequencer::messageHook = [](CSequencer*, const CStr& caption, const CStr& text) {
        trackWindowMessages().push_back(std::string(caption.text()) + ": " + text.text());
    };
    sendMouse(window, WM_LBUTTONUP, empty.x - 4, empty.y - 2, 0);
    CSequencer::messageHook = nullptr;
    EXPECT_EQ(kit()->sounds.count, 3);
    EXPECT_TRUE(trackWindowMessages().empty());
    lookSelection.frameColor = oldMark;
}

// A kit file, a loop or a sound file dropped on the grid replaces the kit
// in one step "Replace" (the extension in any case); a synthesizer's sound
// file is refused.
TEST_F(TrackWindowTest, AKitFileDroppedOnTheGridReplacesTheKit) {
    const std::string dir = testTempDir();
    const std::string kitPath = dir + "dropped kit.QVD";
    std::remove(kitPath.c_str());
    track->drumKitProgram()->setName("Dropped");
    ASSERT_EQ(saveDrumKit(CStr(kitPath.c_str()), track), saveDone);
    kit()->soundAt(0)->name = "changed";
    track->drumKitProgram()->setName("Before");
    // A synthesizer sound file: the "filetype" block holds 3.
    const std::string synthPath = dir + "synth sound.qvs";
    {
        std::ofstream f(synthPath, std::ios::binary);
        auto putInt = [&f](int32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        putInt(8);
        f.write("filetype", 8);
        putInt(4);
        putInt(3);
    }
    open();
    CPadGridPanel* grid = window->strip->grid;
    const CPoint g = window->controlOrigin(grid);
    const CStr undoBefore = song->root->undoName();
    dropFiles(window, {synthPath}, g.x + 40, g.y + 30);
    EXPECT_EQ(song->root->undoName(), undoBefore);
    EXPECT_EQ(padNames(), "changed|snare.wav|hat.wav|");

    dropFiles(window, {kitPath}, g.x + 40, g.y + 30);
    EXPECT_EQ(padNames(), "kick.wav|snare.wav|hat.wav|");
    EXPECT_STREQ(song->root->undoName().text(), "Replace");
    EXPECT_STREQ(track->drumKitProgram()->getName().text(), "Dropped");
    window->idle();
    pumpPending();
    ASSERT_EQ(tiles().size(), 3u) << "the window shows the new kit";
    EXPECT_EQ(tiles()[0]->pad, kit()->soundAt(0));
    song->root->undo();
    window->idle();
    EXPECT_EQ(padNames(), "changed|snare.wav|hat.wav|");
}

TEST_F(TrackWindowTest, ARebuildAskedWhileAControlIsHeldWaitsForTheRelease) {
    open();
    ASSERT_FALSE(tiles().empty());
    tiles()[0]->name = "before the rebuild";
    const CPoint c = centreOf(tiles()[1]);
    sendMouse(window, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    ASSERT_NE(window->pressed, nullptr);
    track->raiseChange(0x40000);
    window->idle();
    // Held: the controls stay, and so does the request.
    EXPECT_NE(mixtest::findNamed(window->strip, "before the rebuild"), nullptr);
    EXPECT_TRUE(track->changeFlags.load() & 0x40000);
    sendMouse(window, WM_LBUTTONUP, c.x, c.y, 0);
    window->idle();
    EXPECT_EQ(mixtest::findNamed(window->strip, "before the rebuild"), nullptr);
    EXPECT_FALSE(track->changeFlags.load() & 0x40000);
}

// Another thread changes the kit through undo steps (each whole under the
// engine guard, as the GUI thread alone does in the program while audio is
// stopped): pads arrive from a file, move, leave, are undone and redone,
// while this thread's idles rebuild the grid, poll its lamps and paint.
TEST_F(TrackWindowTest, TheGridRebuildsAndPaintsWhileKitStepsRunOnAnotherThread) {
    const std::string wav = testTempDir() + "stress pad.wav";
    {
        std::vector<int> samples(200, 3000);
        const audiotest::Bytes b = audiotest::wav16(1, 44100, samples);
        std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    }
    open();
    CSequencer* seq = track->sequencer;
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread editor([&] {
        unsigned n = 3;
        while (!stop.load()) {
            n = n * 1103515245u + 12345u;
            {
                CProjectLock lock(song->root);
                // New steps only while nothing waits for a redo: a commit then
                // would free what the undone steps hold, which only the GUI
                // thread does in the program.
                const bool mayCommit = song->root->undoIndex + 1 >= song->root->undoList.count;
                const int count = kit()->sounds.count;
                CSound* a = count ? kit()->soundAt(static_cast<int>((n >> 8) % count)) : nullptr;
                CSound* b = count ? kit()->soundAt(static_cast<int>((n >> 12) % count)) : nullptr;
                switch ((n >> 16) % 5) {
                case 0:
                    if (mayCommit) movePad(seq, track, a, b);
                    break;
                case 1:
                    if (mayCommit && count < 12)
                        addPadsFromFiles(seq, track, {CStr(wav.c_str())}, (n & 1) ? a : nullptr);
                    break;
                case 2:
                    if (mayCommit && count > 1) deleteDrumSound(seq, a);
                    break;
                case 3: song->root->undo(); break;
                default: song->root->redo(); break;
                }
            }
            steps.fetch_add(1);
            std::this_thread::yield();
        }
    });
    int frames = 0;
    while (frames < 150 || steps.load() < 150) {
        window->idle();
        if (frames % 4 == 0) {
            window->repaint();
            pumpPending();
        }
        if (++frames > 5000) break;
    }
    stop.store(true);
    editor.join();
    window->idle();
    pumpPending();
    EXPECT_GE(steps.load(), 150);
    EXPECT_TRUE(window->strip->matchesKit());
    EXPECT_EQ(tiles().size(), static_cast<size_t>(kit()->sounds.count));
}

// A pad's menu and its Rename dialog run loops that tick the idles: the
// tiles rebuilt meanwhile (the kit changed) must not take the label whose
// handler runs, and a pad that left the kit meanwhile is not renamed.
TEST_F(TrackWindowTest, APadsMenuAndRenameOutliveARebuildOfTheTilesAndLetGoOfAPadThatLeft) {
    PoisonedFrees poisoned;
    open();
    auto rightClickLabel = [&](int i) {
        CControl* label = mixtest::findNamed(tiles()[static_cast<size_t>(i)], "pad name");
        ASSERT_NE(label, nullptr);
        const CPoint at = centreOf(label);
        sendMouse(window, WM_RBUTTONDOWN, at.x, at.y, MK_RBUTTON);
        sendMouse(window, WM_RBUTTONUP, at.x, at.y);
    };
    auto clickRename = [&] {
        CMenu* m = static_cast<CMenu*>(shownPopup(&app));
        CMenuItem* item = m->itemAt(2);
        ASSERT_EQ(item->text, CStr("Rename..."));
        const LPARAM at = MAKELPARAM(m->client->x + item->x + 8, m->client->y + item->y + 8);
        PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, at);
        PostMessageA(m->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(m->hwnd, WM_LBUTTONUP, 0, at);
    };
    auto dialogShown = [&] {
        return dynamic_cast<CInputDialog*>(lastShownWindow(&app)) && isShown(lastShownWindow(&app));
    };
    int rebuilt = 0;
    auto rebuildTiles = [&] {
        track->raiseChange(0x40000);
        window->idle();
        ++rebuilt;
    };
    {
        CWhenReady pick(&app, [&] { return shownPopup(&app) != nullptr; }, [&] {
            rebuildTiles();
            clickRename();
        });
        CWhenReady type(&app, dialogShown, [&] {
            rebuildTiles();
            CInputDialog* d = static_cast<CInputDialog*>(lastShownWindow(&app));
            d->edit->text = "clap";
            d->closeWithResult(1);
        });
        CLoopWatchdog watchdog(&app, 8000);
        rightClickLabel(2);
        EXPECT_TRUE(pick.done);
        EXPECT_TRUE(type.done);
        EXPECT_FALSE(watchdog.fired);
    }
    EXPECT_EQ(rebuilt, 2);
    EXPECT_EQ(padNames(), "kick.wav|snare.wav|clap.wav|");
    EXPECT_EQ(window->retiredCount(), 0);
    window->idle();
    CSound* kick = kit()->soundAt(0);
    {
        CWhenReady pick(&app, [&] { return shownPopup(&app) != nullptr; }, clickRename);
        CWhenReady type(&app, dialogShown, [&] {
            // The pad is deleted while the dialog is open.
            CUndoAction* step = song->root->beginUndoStep(CStr("Delete"), song->seq, 0x40000);
            step->recordRemove(kick, &kit()->sounds);
            song->root->commitUndoStep(step, false);
            CInputDialog* d = static_cast<CInputDialog*>(lastShownWindow(&app));
            d->edit->text = "boom";
            d->closeWithResult(1);
        });
        CLoopWatchdog watchdog(&app, 8000);
        rightClickLabel(0);
        EXPECT_TRUE(type.done);
        EXPECT_FALSE(watchdog.fired);
    }
    EXPECT_EQ(kick->name, CStr("kick.wav"));
    EXPECT_EQ(padNames(), "snare.wav|clap.wav|");
}

// The wave view of a pad: the start flag dragged is one undo step of the
// track's project, stored in the pad's zone.
TEST_F(TrackWindowTest, ThePadsWaveViewStoresADraggedFlagAsAStep) {
    const std::string path = testTempDir() + "long.wav";
    {
        std::vector<int> samples(10000, 3000);
        const audiotest::Bytes b = audiotest::wav16(1, 44100, samples);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    }
    CSampleZone* zone = new CSampleZone;
    ASSERT_TRUE(zone->open(path.c_str()));
    zone->startFrame = 2000;
    song->seq->samplePool.add(zone);
    CDrumPad* pad = static_cast<CDrumPad*>(kit()->soundAt(0));
    pad->addZone(zone, 60);
    open();
    CPoint waveButton = centreOf(window->viewButtons[2]);
    clickAt(window, waveButton.x, waveButton.y);
    window->idle();
    pumpPending();
    CControl* view = mixtest::findNamed(window->strip, "wave");
    ASSERT_NE(view, nullptr);
    const CPoint o = window->controlOrigin(view);
    const int xs = static_cast<int>((view->width - 1) / 10000.0 * 2000);
    sendMouse(window, WM_LBUTTONDOWN, o.x + xs + 4, o.y + 5, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, o.x + xs - 300, o.y + 5, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, o.x + xs - 300, o.y + 5, 0);
    EXPECT_EQ(zone->startFrame, 0);
    EXPECT_STREQ(song->root->undoName().text(), "Sample start");
    song->root->undo();
    EXPECT_EQ(zone->startFrame, 2000);
}

// A pad's volume box held while an undo takes another pad away and the
// next step frees it: the panel takes no input from then on, and the next
// idle lets go of the press and builds the tiles again.
TEST_F(TrackWindowTest, AHeldPadBoxLetsGoWhenTheStepsFreeAPad) {
    PoisonedFrees poisoned;
    CDrumPad* tom = newKitPad(track);
    tom->setName("tom.wav");
    CUndoAction* add = song->root->beginUndoStep(CStr("Drop"), song->seq, 0x40000);
    add->recordInsert(tom, &kit()->sounds, -1);
    if (track->padStrip) add->recordInsert(tom->channel, &track->padStrip->outputChannels, -1)->ownsHeld = 0;
    song->root->commitUndoStep(add, false);
    open();
    ASSERT_EQ(tiles().size(), 4u);
    CControl* volume = mixtest::allNamed(window->strip, "pad volume")[0];
    const CPoint c = centreOf(volume);
    setTestClock(1000);
    sendMouse(window, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    ASSERT_EQ(window->pressed, volume);
    song->root->undo();
    window->idle();
    ASSERT_EQ(window->pressed, volume) << "an undo alone frees nothing: the press goes on";
    // Any step now drops the redo tail with the new pad.
    CUndoAction* other = song->root->beginUndoStep(CStr("Rename"), song->seq, 0);
    other->setName(kit()->soundAt(1), CStr("rim.wav"));
    song->root->commitUndoStep(other, false);
    EXPECT_FALSE(controlUsable(volume));
    sendMouse(window, WM_MOUSEMOVE, c.x, c.y - 30, MK_LBUTTON);
    window->idle();
    pumpPending();
    EXPECT_EQ(window->pressed, nullptr);
    ASSERT_EQ(tiles().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(tiles()[i]->pad, kit()->soundAt(static_cast<int>(i)));
    sendMouse(window, WM_LBUTTONUP, c.x, c.y - 30, 0);
}

// An insert added to or taken from the selected pad's channel, and nothing
// else: the side strip shows it at the next idle.
TEST_F(TrackWindowTest, TheSideStripFollowsAStepThatOnlyChangesThePadsInserts) {
    open();
    ASSERT_NE(window->strip->sideStrip, nullptr);
    CChannel* channel = static_cast<CDrumPad*>(kit()->currentSound)->channel;
    auto shownInserts = [&] {
        CSlotListPanel* list = nullptr;
        for (CControl* c : mixtest::allNamed(window->strip->sideStrip, "Inserts"))
            if (CSlotListPanel* l = dynamic_cast<CSlotListPanel*>(c)) list = l;
        return list ? static_cast<int>(list->shownItems.size()) : -1;
    };
    ASSERT_EQ(shownInserts(), 0);
    addEffectToList(song->root, &channel->inserts, CStr("Delay"), CStr(), true);
    ASSERT_EQ(channel->inserts.count, 1);
    window->idle();
    EXPECT_EQ(shownInserts(), 1);
    song->root->undo();
    window->idle();
    EXPECT_EQ(shownInserts(), 0);
}

// "Open..." of the kit menu: the file window's name field holds the kinds
// it opens.
TEST_F(TrackWindowTest, TheKitOpenWindowPresetsItsNameFieldWithTheKinds) {
    open();
    song->root->presetFolder = CStr(testTempDir().c_str());
    bool picked = false;
    std::string preset;
    auto pick = proctest::pickWhenShown(&app, "Open...", &picked);
    CWhenReady read(
        &app, [&] { return picked && dynamic_cast<CFileWindow*>(lastShownWindow(&app)) && isShown(lastShownWindow(&app)); },
        [&] {
            CFileWindow* f = static_cast<CFileWindow*>(lastShownWindow(&app));
            preset = f->nameField->text.text();
            postKey(f, VK_ESCAPE);
        },
        [&] {
            if (CWindow* f = lastShownWindow(&app)) postKey(f, VK_ESCAPE);
        });
    CLoopWatchdog watchdog(&app, 8000);
    const CPoint o = window->controlOrigin(window->kitSelector);
    clickAt(window, o.x + 6, o.y + 9);
    pumpPending();
    EXPECT_TRUE(read.done);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(preset, ".qvs|.qvd|.rex|.rx2");
}
