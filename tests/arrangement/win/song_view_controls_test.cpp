// The song window's time ruler, program selector, toolbar hints and the
// "edit" key under Xvfb, driven by real mouse and key messages: a click on
// the ruler moves the whole project, its locator edges show the sizing
// cursor; the selector's steps are named "Add" and "Delete" and its menu
// opens at the mouse; the toolbar's buttons name their keys; Ctrl+E opens
// the editor on the selected part of a closed track and does nothing
// without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arrangement/song_commands.h"
#include "arrangement/win/program_tabs.h"
#include "editing/win/time_ruler.h"
#include "engine/device_components.h"
#include "engine/engine_links.h"
#include "engine/metronome.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/message_box.h"
#include "framework/gui/scroll_bar.h"
#include "sequencer/model/time_sig_selector.h"
#include "song_view_fixture.h"

using namespace edtest;

namespace {

class SongViewControlsTest : public SongViewFixture {
protected:
    void SetUp() override {
        SongViewFixture::SetUp();
        // The keys of the song view's commands (the tempo track has none).
        const struct {
            const char* command;
            int32_t key, modifiers;
        } keys[] = {{"edit", 'e', 32},      {"chstrip", -21, 0},       {"objectbar", 'o', 0},   {"markers", 't', 0},
                    {"timesig", 'h', 0},    {"tempo-track", 0, 0},     {"snap", 'x', 0},        {"zoomout", '-', 0},
                    {"zoomin", '+', 0},     {"zoomselection", '+', 48}, {"addtrack", 'i', 32}};
        for (const auto& k : keys)
            song.root->keyCommands.add(new CKeyCommand(CStr(k.command), CStr(), k.key, k.modifiers, 4));
    }
    CPoint svcInRuler(int32_t x) {
        const CRect r = view->timeRuler->getRectInWindow();
        return makePoint(r.left + x, r.top + 8);
    }
    std::string svcLastStep() {
        return song.root->undoList.count ? static_cast<CUndoAction*>(song.root->undoList.getAt(song.root->undoList.count - 1))
                                               ->label.text()
                                         : std::string();
    }
    CGlyphButton* svcGlyph(int32_t glyph) {
        std::vector<CGlyphButton*> all;
        collect(view, all);
        for (CGlyphButton* b : all)
            if (b->glyph == glyph) return b;
        return nullptr;
    }
    std::string svcKeyOf(const char* command) {
        return keyCommandName(song.root->findCommand(CStr(command)), " + ").text();
    }
};

}  // namespace

TEST_F(SongViewControlsTest, ARulerClickMovesTheProjectAndTheMetronomeToTheGridLine) {
    song.addTrack(kTrackInstrument);
    open();
    view->setZoom(64.0, true);
    view->hScroll->setPosition(0);
    view->onHScroll(view->hScroll);
    song.seq->grid->setIndex(5);  // 960 ticks
    song.root->setPosition(480);
    ASSERT_NE(nullptr, song.root->metronome);
    ASSERT_DOUBLE_EQ(480.0, song.root->metronome->position);
    // x 123 is 1845 ticks: the grid line at 1920.
    const CPoint p = svcInRuler(123);
    sendMouse(view, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    sendMouse(view, WM_LBUTTONUP, p.x, p.y, 0);
    idle();
    EXPECT_DOUBLE_EQ(1920.0, song.seq->positionTicks());
    EXPECT_DOUBLE_EQ(1920.0, song.root->position);
    // On the beat: the click plays at once, not half a beat late.
    EXPECT_DOUBLE_EQ(0.0, song.root->metronome->position);
}

TEST_F(SongViewControlsTest, ALocatorEdgeUnderTheMouseShowsTheWestEastCursor) {
    song.addTrack(kTrackInstrument);
    open();
    view->setZoom(64.0, true);
    view->hScroll->setPosition(0);
    view->onHScroll(view->hScroll);
    song.seq->setLocators(960, 3840);  // x 64 and 256
    idle();
    const HCURSOR sizing = LoadCursorA(nullptr, IDC_SIZEWE), arrow = LoadCursorA(nullptr, IDC_ARROW);
    const struct {
        int32_t x;
        bool edge;
    } cases[] = {{66, true}, {150, false}, {254, true}, {300, false}};
    for (const auto& c : cases) {
        const CPoint p = svcInRuler(c.x);
        sendMouse(view, WM_MOUSEMOVE, p.x, p.y, 0);
        EXPECT_EQ(c.edge ? kRulerCursorWestEast : kRulerCursorArrow, view->timeRuler->cursor) << c.x;
        EXPECT_EQ(c.edge ? sizing : arrow, GetCursor()) << c.x;
    }
}

TEST_F(SongViewControlsTest, TheProgramSelectorsStepsAreAddAndDeleteAndItsMenuOpensAtTheMouse) {
    song.addTrack(kTrackInstrument);
    song.seq->currentProgram()->setName(CStr("Mix 1"));
    open();
    CProgramTabs* tabs = view->programTabs;
    ASSERT_NE(nullptr, tabs);
    // The "+" and the box lie wholly inside the selector's row.
    const CControl* row = tabs->plus->parent;
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(0, tabs->plus->y);
    EXPECT_EQ(16, tabs->plus->height);
    EXPECT_LE(tabs->plus->y + tabs->plus->height, row->height);
    EXPECT_EQ(0, tabs->box->y);
    EXPECT_EQ(row->height, tabs->box->height);
    // "+" draws its text and shows no hint.
    EXPECT_EQ(std::string("+"), tabs->plus->caption.text());
    EXPECT_EQ(std::string(""), tabs->plus->hint.text());
    const CRect plus = tabs->plus->getRectInWindow();
    clickAt(view, plus.left + 8, plus.top + 8);
    idle();
    ASSERT_EQ(2, song.seq->programs.count);
    EXPECT_EQ("Add", svcLastStep());
    EXPECT_STREQ("Add", song.root->undoName().text());
    // A right click near the box's left end: the menu's corner is at the
    // mouse, not under the box.
    const CRect box = tabs->box->getRectInWindow();
    const CPoint at = makePoint(box.left + 30, box.top + 9);
    CPoint menuAt = makePoint(-1, -1), mouse = makePoint(-2, -2);
    std::string items;
    CWhenReady ready(&app, [this] { return shownPopup(&app) != nullptr; },
                     [&] {
                         CMenu* m = static_cast<CMenu*>(shownPopup(&app));
                         menuAt = m->getPosition(false);
                         mouse = cursorPosition();
                         items = menuItemTexts(m);
                         postMenuPick(m, "Delete");
                     });
    CLoopWatchdog guard(&app, 8000);
    sendMouse(view, WM_RBUTTONDOWN, at.x, at.y, MK_RBUTTON);
    sendMouse(view, WM_RBUTTONUP, at.x, at.y, 0);
    pumpPending();
    ASSERT_TRUE(ready.done);
    EXPECT_FALSE(guard.fired);
    EXPECT_EQ("Add|Delete|---|Rename...", items);
    EXPECT_EQ(mouse.x, menuAt.x);
    EXPECT_EQ(mouse.y, menuAt.y);
    idle();
    EXPECT_EQ(1, song.seq->programs.count);
    EXPECT_EQ("Delete", svcLastStep());
}

TEST_F(SongViewControlsTest, ToolbarButtonsNameTheirKeysInTheirHints) {
    song.addTrack(kTrackInstrument);
    open();
    const struct {
        int32_t glyph;
        const char* hint;
        const char* command;
    } cases[] = {{32, "Show mixer strip", "chstrip"},     {33, "Show object-bar", "objectbar"},
                 {34, "Show Marker Track", "markers"},    {38, "Show Time Signature Track", "timesig"},
                 {20, "Snap to grid on/off", "snap"},     {-5, "Zoom Out", "zoomout"},
                 {-3, "Zoom In", "zoomin"},               {-6, "Zoom selection", "zoomselection"},
                 {35, "Add New Track", "addtrack"}};
    for (const auto& c : cases) {
        CGlyphButton* b = svcGlyph(c.glyph);
        ASSERT_NE(nullptr, b) << c.hint;
        const std::string key = svcKeyOf(c.command);
        ASSERT_FALSE(key.empty()) << c.command;
        EXPECT_EQ(std::string(c.hint) + " [ " + key + " ]", b->hint.text());
        // The pointer over it: the control whose hint shows carries it.
        const CRect r = b->getRectInWindow();
        sendMouse(view, WM_MOUSEMOVE, (r.left + r.right) / 2, (r.top + r.bottom) / 2, 0);
        EXPECT_EQ(static_cast<CControl*>(b), app.mouseControl) << c.hint;
    }
    // The tempo track has no key: its hint stays plain; one given in the
    // setup shows when the window shows again.
    CGlyphButton* tempo = svcGlyph(39);
    ASSERT_NE(nullptr, tempo);
    EXPECT_STREQ("Show Tempo Track", tempo->hint.text());
    CKeyCommand* k = song.root->findCommand(CStr("tempo-track"));
    ASSERT_NE(nullptr, k);
    k->key = 'y';
    view->close();
    view->show(true);
    EXPECT_EQ("Show Tempo Track [ " + svcKeyOf("tempo-track") + " ]", tempo->hint.text());
}

TEST_F(SongViewControlsTest, CtrlEOpensTheSelectedPartOfAClosedTrackAndDoesNothingWithoutOne) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* part = song.part<CMidiPart>(t, 0, 3840);
    t->flags &= ~kTrackRowsOpen;
    open();
    auto pressCtrlE = [this] {
        holdKeys({VK_CONTROL});
        sendKeyDown(view, 'E');
        sendKeyUp(view, 'E');
        holdKeys({});
    };
    // Nothing selected: the key does nothing, no message either.
    std::string said;
    CWhenReady box(&app, [this] { return dynamic_cast<CMessageBox*>(lastShownWindow(&app)) != nullptr; },
                   [&] {
                       CMessageBox* m = static_cast<CMessageBox*>(lastShownWindow(&app));
                       said = std::string(m->name.text()) + ": " + m->message.text();
                       sendKeyDown(m, VK_RETURN);
                   });
    CLoopWatchdog guard(&app, 8000);
    pressCtrlE();
    pumpPending();
    EXPECT_FALSE(box.done) << said;
    EXPECT_EQ(nullptr, song.seq->editorComp->editedPart);
    // Two parts selected: none of them is opened, silently as well.
    CMidiPart* other = song.part<CMidiPart>(t, 3840, 3840);
    part->flags |= kPartSelected;
    other->flags |= kPartSelected;
    pressCtrlE();
    pumpPending();
    EXPECT_FALSE(box.done) << said;
    EXPECT_EQ(nullptr, song.seq->editorComp->editedPart);
    other->flags &= ~kPartSelected;
    // The part selected on its closed track: the editor takes it, as a
    // double click on it would.
    part->flags |= kPartSelected;
    pressCtrlE();
    idle();
    EXPECT_EQ(static_cast<CPart*>(part), song.seq->editorComp->editedPart);
    EXPECT_EQ(song.lane(t), song.seq->editorComp->editedLane);
}

TEST_F(SongViewControlsTest, TheTimeSignatureDropDownsSetTheSongsMeter) {
    open();
    song.seq->options[kOptNumerator] = 4;
    song.seq->options[kOptDenominator] = 4;
    view->timeSigBoxes->show(4, 4);
    idle();
    CComboBox* boxes[2] = {view->timeSigBoxes->numeratorField, view->timeSigBoxes->denominatorField};
    CBitmap* shot = captureWindow(view);
    ASSERT_NE(nullptr, shot);
    saveScreenshot(view, "song_view_time_signature_boxes");
    for (CComboBox* b : boxes) {
        EXPECT_EQ(comboDropDown, b->mode);
        // The drop-down arrow in the column at the field's right.
        const CRect r = b->getRectInWindow();
        int arrowPixels = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.right - kTimeSigArrowColumn; x < r.right; ++x)
                arrowPixels += pixelAt(*shot, x, y) == lookDropDown.symbolColor;
        EXPECT_GE(arrowPixels, 3) << b->selectedText().text();
    }
    delete shot;
    // A press on a field (its arrow too) opens its list; the entry taken
    // there is the song's.
    CLoopWatchdog guard(&app, 4000);
    auto pickNext = [this](CComboBox* b) {
        const CRect r = b->getRectInWindow();
        CWhenReady pick(&app, [b] { return b->popup && isShown(b->popup); },
                        [b] {
                            postKey(b->popup, VK_DOWN);
                            postKey(b->popup, VK_RETURN);
                        });
        clickAt(view, r.right - 3, r.top + 4);
        idle();
        EXPECT_TRUE(pick.done);
    };
    pickNext(boxes[0]);
    EXPECT_EQ(5, song.seq->options[kOptNumerator]);
    pickNext(boxes[1]);
    EXPECT_EQ(8, song.seq->options[kOptDenominator]);
    EXPECT_FALSE(guard.fired);
}

TEST_F(SongViewControlsTest, ViewTogglesByKeyAskTheIdleForRowsOrAFullRefresh) {
    song.addTrack(kTrackInstrument);
    CMidiIn* in = new CMidiIn(song.root);
    song.root->children.add(in);
    open();
    // The mixer strip: the rows are rebuilt and the window laid out at the
    // next idle (bit 0x10), which also has the MIDI In window rebuilt.
    song.seq->options[kOptMixerStrip] = 0;
    song.seq->changeFlags.store(0);
    in->rebuildEditor = 0;
    ASSERT_TRUE(run("chstrip"));
    EXPECT_EQ(1, song.seq->options[kOptMixerStrip]);
    EXPECT_TRUE(song.seq->changeFlags.load() & changeSeqRedraw);
    idle();
    EXPECT_TRUE(view->mixerStrip->visible);
    EXPECT_EQ(1, in->rebuildEditor);
    // The object-bar: a full refresh (bit 0x1).
    song.seq->changeFlags.store(0);
    const uint8_t bar = song.seq->options[kOptObjectBar];
    ASSERT_TRUE(run("objectbar"));
    EXPECT_NE(bar, song.seq->options[kOptObjectBar]);
    EXPECT_TRUE(song.seq->changeFlags.load() & 0x1);
    idle();
    // A byte that is not 1 toggles to 1.
    song.seq->options[kOptMarkerTrack] = 2;
    ASSERT_TRUE(run("markers"));
    EXPECT_EQ(1, song.seq->options[kOptMarkerTrack]);
    idle();
    song.root->children.remove(in);
    delete in;
}

TEST_F(SongViewControlsTest, AProgramChangeClampsTheIndexAndForgetsTheRulersLine) {
    song.addTrack(kTrackInstrument);
    open();
    song.seq->currentProgram()->setName(CStr("Mix 1"));
    view->timeRuler->positionX = 40;
    song.seq->currentProgramIndex = 3;  // past the only program
    song.seq->raiseChange(changeSeqProgram);
    idle();
    EXPECT_EQ(0, song.seq->currentProgramIndex);
    EXPECT_EQ(-1, view->timeRuler->positionX);
    EXPECT_EQ(0, view->programCombo->selected);
    EXPECT_EQ(1, view->programCombo->count());
    EXPECT_STREQ("Mix 1", view->programTabs->box->selectedText().text());
}

TEST_F(SongViewControlsTest, BarsBetweenEqualLocatorsAskForThemInTheWindowsOwnBox) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* part = song.part<CMidiPart>(t, 0, 7680);
    open();
    song.seq->setLocators(3840, 3840);
    for (const char* command : {"insertbars", "removebars"}) {
        std::string said;
        CWhenReady box(&app, [this] { return dynamic_cast<CMessageBox*>(lastShownWindow(&app)) != nullptr; },
                       [&] {
                           CMessageBox* m = static_cast<CMessageBox*>(lastShownWindow(&app));
                           said = std::string(m->name.text()) + ": " + m->message.text();
                           sendKeyDown(m, VK_RETURN);
                       });
        CLoopWatchdog guard(&app, 8000);
        ASSERT_TRUE(run(command));
        pumpPending();
        ASSERT_TRUE(box.done) << command;
        EXPECT_EQ("Song: Please set left and right locators", said) << command;
        EXPECT_EQ(0, part->start);
        EXPECT_EQ(1, song.lane(t)->parts.count);
    }
}
