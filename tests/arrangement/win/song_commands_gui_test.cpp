// The song window's key commands and menus under Xvfb: keys pressed on the
// window reach its command table through the project's key commands, every
// table name answers in order, the menus offer what the selection allows
// with their exact texts, and their entries run the commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/win/song_view.h"
#include "editing/menu_title.h"
#include "engine/cable.h"
#include "engine/engine_links.h"
#include "engine/list_items.h"
#include "framework/gui/app.h"
#include "framework/gui/look.h"
#include "framework/gui/menu.h"
#include "framework/gui/message_box.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/view_look_elements.h"
#include "song_window_fixture.h"

using namespace edtest;

namespace {

// Runs the song window's commands by name, by key press and through menu entries, and compares the
// results with exact texts, tick positions and undo steps. The tests add their own tracks, open
// the window, and then fill menus or run commands against whatever parts and tracks are flagged as
// selected. A log shared by the whole program run records which command hook fired. Hooks and log
// are static, so the fixture clears the log before each test and resets the hooks afterwards.
// Effects that the window puts off until its idle are checked only after idle().
std::vector<int32_t>& hookLog() {
    static std::vector<int32_t> log;
    return log;
}

// A hook is a plain function pointer that receives only the view, so it cannot be told which slot
// called it. Making one function per index builds the slot number into the function itself.
template <int32_t N>
void logHook(CSongView*) {
    hookLog().push_back(N);
}

// The fold over the comma operator writes one slot per index, so for 0, 1, 2 it sets
// commandHooks[0] to logHook<0>, commandHooks[1] to logHook<1> and commandHooks[2] to logHook<2>.
template <int32_t... I>
void installLogHooks(std::integer_sequence<int32_t, I...>) {
    ((CSongView::commandHooks[I] = &logHook<I>), ...);
}

class SongMenuTest : public SongWindowTest {
protected:
    void SetUp() override {
        SongWindowTest::SetUp();
        // Logs -1, which no command index can equal, so a message that goes through the
        // sequencer's hook stands out from a command that ran.
        CSequencer::messageHook = [](CSequencer*, const CStr& caption, const CStr& text) {
            hookLog().push_back(-1);
            (void)caption;
            (void)text;
        };
        hookLog().clear();
    }
    void TearDown() override {
        CSequencer::messageHook = nullptr;
        // The loop variable must be a reference, otherwise only copies would be nulled and the
        // logging hooks would still swallow commands in later tests.
        for (auto& h : CSongView::commandHooks) h = nullptr;
    }
    void open() {
        // The numbers are corners, not sizes: the window is 900 wide and 400 high.
        openAt(makeRect(20, 20, 920, 420));
    }
    // The tag picks which menu fillMenu builds: 2 is Edit, 5 Track, 6 Part, 8 Options and 11 Song,
    // the same numbers the titles carry as menuKind. The menu is local, so its texts are copied
    // out before it goes. Sub-menus appear only by their own entry.
    std::vector<std::string> texts(int32_t tag) {
        CMenu menu(&app, view);
        menu.tag = tag;
        view->fillMenu(&menu);
        std::vector<std::string> v;
        for (int i = 0; menu.itemAt(i); ++i)
            v.push_back(menu.itemAt(i)->itemKind == menuItemSeparator ? "---" : menu.itemAt(i)->text.text());
        return v;
    }
    // Compares whole texts, so "Undo" would not find "Undo Insert bars".
    static bool has(const std::vector<std::string>& v, const std::string& s) {
        for (const std::string& t : v)
            if (t == s) return true;
        return false;
    }

};

}  // namespace

TEST_F(SongMenuTest, EveryTableNameAnswersTrueInOrderAndOthersFalse) {
    open();
    installLogHooks(std::make_integer_sequence<int32_t, kSongActionCount>());
    for (int32_t i = 0; i < kSongCommandCount; ++i) {
        // The command carries no key, which shows that runCommand goes by the name alone.
        CKeyCommand k(CStr(songCommandName(i)), CStr(), 0, 0, 4);
        EXPECT_TRUE(view->runCommand(&k)) << songCommandName(i);
    }
    std::vector<int32_t> order;
    for (int32_t i = 0; i < kSongCommandCount; ++i) order.push_back(i);
    // Comparing the whole log catches a name that ran the wrong hook, ran two or ran none, and
    // also a stray message, which would add a -1.
    EXPECT_EQ(hookLog(), order);
    // "Insertbars" differs from a real name only in its capital, so the lookup must respect case.
    for (const char* other : {"Insertbars", "save", "priorpage", ""}) {
        CKeyCommand k{CStr(other), CStr(), 0, 0, 4};
        EXPECT_FALSE(view->runCommand(&k)) << other;
    }
    EXPECT_FALSE(view->runCommand(nullptr));

    // Without hooks "controlmap" is accepted and changes nothing.
    for (auto& h : CSongView::commandHooks) h = nullptr;
    uint8_t before[32];
    // All 32 option bytes are kept, so a command that switched some other option would be noticed
    // too.
    std::memcpy(before, song.seq->options, 32);
    CKeyCommand map(CStr("controlmap"), CStr(), 0, 0, 4);
    EXPECT_TRUE(view->runCommand(&map));
    EXPECT_EQ(std::memcmp(before, song.seq->options, 32), 0);
    EXPECT_EQ(song.root->undoList.count, 0);
}

TEST_F(SongMenuTest, KeysReachTheCommandsThroughTheProjectsTable) {
    CTrack* t = song.addTrack(kTrackInstrument);
    // The part runs across tick 3840, where the bars go in later, so the insert has to split it.
    song.part<CMidiPart>(t, 0, 5760);
    // Modifier 32 is matched while Ctrl is held, and 0 while no modifier is.
    song.root->keyCommands.add(new CKeyCommand(CStr("insertbars"), CStr("Insert bars"), 'I', 32, 4));
    song.root->keyCommands.add(new CKeyCommand(CStr("nextbeat"), CStr("Next beat"), 'B', 0, 4));
    song.root->keyCommands.add(new CKeyCommand(CStr("priorbeat"), CStr("Prior beat"), 'V', 0, 4));
    open();
    // Equal locators: the message in the window's box, no step.
    song.seq->setLocators(3840, 3840);
    std::string said;
    // Set up before the key is sent, because the box has to be read and closed with Return while
    // it is on the screen.
    CWhenReady box(&app, [this] { return dynamic_cast<CMessageBox*>(lastShownWindow(&app)) != nullptr; },
                   [&] {
                       CMessageBox* m = static_cast<CMessageBox*>(lastShownWindow(&app));
                       said = m->message.text();
                       sendKeyDown(m, VK_RETURN);
                   });
    CLoopWatchdog guard(&app, 8000);
    holdKeys({VK_CONTROL});
    sendKeyDown(view, 'I');
    holdKeys({});
    pumpPending();
    EXPECT_TRUE(box.done);
    EXPECT_EQ("Please set left and right locators", said);
    // An empty log proves the text came up in the window's own box and not through the sequencer's
    // message hook.
    EXPECT_TRUE(hookLog().empty());
    EXPECT_EQ(song.root->undoList.count, 0);
    song.seq->setLocators(3840, 7680);
    holdKeys({VK_CONTROL});
    sendKeyDown(view, 'I');
    holdKeys({});
    EXPECT_STREQ(song.root->undoName().text(), "Insert bars");
    // The locators span 3840 ticks. The part from 0 to 5760 is cut at 3840: the first piece keeps
    // 3840 ticks, and the rest moves from 3840 to 3840 + 3840 = 7680.
    ASSERT_EQ(song.lane(t)->parts.count, 2);
    EXPECT_EQ(static_cast<CPart*>(song.lane(t)->parts.getAt(0))->length, 3840);
    EXPECT_EQ(static_cast<CPart*>(song.lane(t)->parts.getAt(1))->start, 7680);

    // Beats lie 960 ticks apart, so the next one after 1000 is 1920.
    song.seq->setPosition(1000);
    sendKeyDown(view, 'B');
    EXPECT_EQ(static_cast<double>(song.seq->currentProgram()->position), 1920.0);
    // Standing exactly on a beat, the command must go back a whole beat to 0 and not stay at 960.
    song.seq->setPosition(960);
    sendKeyDown(view, 'V');
    EXPECT_EQ(static_cast<double>(song.seq->currentProgram()->position), 0.0);
    idle();
    saveScreenshot(view, "song_commands_after_insert_bars");
}

TEST_F(SongMenuTest, MenusOfferWhatTheSelectionAllows) {
    CTrack* inst = song.addTrack(kTrackInstrument);
    CTrack* audio = song.addTrack(kTrackAudio);
    CMidiPart* notes = song.part<CMidiPart>(inst, 0, 1920);
    CAudioPart* clip = song.part<CAudioPart>(audio, 0, 1920);
    open();
    song.seq->setLocators(0, 3840);
    CKeyCommand insert(CStr("insertbars"), CStr(), 0, 0, 4);
    // Run only to leave an undo step behind, so that the Edit menu has a name to show after
    // "Undo". Nothing has been undone, so "Redo " ends at its space.
    view->runCommand(&insert);
    std::vector<std::string> edit = texts(2);
    ASSERT_GE(edit.size(), 2u);
    EXPECT_EQ(edit[0], "Undo Insert bars");
    EXPECT_EQ(edit[1], "Redo ");
    EXPECT_EQ(edit, (std::vector<std::string>{"Undo Insert bars", "Redo ", "---", "Select All", "Invert selection",
                                              "---", "Delete"}));

    // "Process" only when every selected part is an audio part.
    clip->flags |= kPartSelected;
    EXPECT_TRUE(has(texts(6), "Process"));
    // With a MIDI part and an audio part selected together, neither "Process" nor "Step record"
    // may be offered.
    notes->flags |= kPartSelected;
    EXPECT_FALSE(has(texts(6), "Process"));
    EXPECT_FALSE(has(texts(6), "Step record"));
    clip->flags &= ~kPartSelected;
    EXPECT_TRUE(has(texts(6), "Step record"));

    std::vector<std::string> song11 = texts(11);
    EXPECT_EQ(song11, (std::vector<std::string>{"Insert bars", "Remove bars", "---", "Zoom selection", "---",
                                                "Bounce to new track..."}));
    std::vector<std::string> options = texts(8);
    EXPECT_EQ(options[0], "Auto quantize");
    EXPECT_TRUE(has(options, "Show Time Signature Track"));
    EXPECT_TRUE(has(options, "Show Marker/Pattern Track"));

    // An instrument and an audio track: no routing sub-menus, no "Show".
    inst->flags |= kTrackSelected;
    audio->flags |= kTrackSelected;
    // The flags were set directly on the tracks, so the track list is rebuilt before the menu is
    // filled from the selection.
    view->rebuildTrackList();
    std::vector<std::string> track = texts(5);
    ASSERT_GE(track.size(), 3u);
    EXPECT_EQ(track[0], "Add...");
    EXPECT_EQ(track[1], "---");
    EXPECT_EQ(track[2], "Freeze");
    EXPECT_FALSE(has(track, "Input"));
    EXPECT_FALSE(has(track, "Output"));
    EXPECT_TRUE(has(track, "Duplicate"));
    EXPECT_FALSE(has(track, "Save as..."));
    // One instrument track: its input and output sub-menus and "Save as...".
    audio->flags &= ~kTrackSelected;
    view->rebuildTrackList();
    track = texts(5);
    EXPECT_TRUE(has(track, "Input"));
    EXPECT_TRUE(has(track, "Output"));
    EXPECT_TRUE(has(track, "Save as..."));
    {
        // "Output": "Add New", a separator, the MIDI targets (none here), a
        // separator, then the audio and drum tracks to send into.
        CMenu menu(&app, view);
        menu.tag = 5;
        view->fillMenu(&menu);
        CMenuItem* output = nullptr;
        // The block keeps the menu alive while the entry and its sub-menu are read, since both
        // pointers lead into it.
        for (int i = 0; menu.itemAt(i); ++i)
            if (menu.itemAt(i)->text == "Output") output = menu.itemAt(i);
        ASSERT_TRUE(output && output->subMenu);
        // The empty group of MIDI targets still keeps its separator, hence two in a row.
        EXPECT_EQ("Add New|---|---|" + std::string(audio->getName().text()), menuItemTexts(output->subMenu));
    }

    // The titles the main window's bar shows while this page is up.
    CList titles;
    view->addMainMenuTitles(&titles);
    std::string names;
    for (CMenuTitle* t : listItems<CMenuTitle>(titles)) {
        names += std::string(t->title().text()) + ":" + std::to_string(t->menuKind) + " ";
        // The caller has to delete the titles it was given, and each one only after its text and
        // kind have been read.
        delete t;
    }
    EXPECT_EQ(names, "Edit:2 Song:11 Track:5 Part:6 Options:8 ");

    // The track menu shown, looked at.
    CMenu* menu = new CMenu(&app, view);
    menu->tag = 5;
    view->fillMenu(menu);
    menu->move(200, 120);
    menu->show(false);
    pumpPending();
    saveScreenshot(menu, "song_track_menu");
    menu->close();
    delete menu;
}

// The track menu's "Freeze" shows no key while Ctrl+F runs "find", which
// comes first in the table; once freeze has a key of its own it shows it.
TEST_F(SongMenuTest, TrackOutputListsTheFxBusesAfterTheComponentsForInstrumentTracks) {
    CTrack* inst = song.addTrack(kTrackInstrument);
    CTrack* audio = song.addTrack(kTrackAudio);
    CComp* synth = new CComp(song.root);
    synth->name = "Synth";
    // The MIDI input is what gets a component listed as a target; "FX 2" below goes without one
    // and must be missing.
    synth->addMidiInput();
    song.root->children.add(synth);
    CComp* fx = new CComp(song.root);
    fx->name = "FX 1";
    fx->addMidiInput();
    song.root->buses.add(fx);
    CComp* audioOnly = new CComp(song.root);  // no MIDI input: not offered
    audioOnly->name = "FX 2";
    song.root->buses.add(audioOnly);
    // The cable leads from the track's output to the bus's input. Creating it does not connect it:
    // it has to be added to the receiving component's own list as well.
    CMidiCable* cable = fx->newMidiCable(fx, inst->firstMidiOutput(), fx->firstMidiInput());
    fx->midiCables.add(cable);
    open();
    inst->flags |= kTrackSelected;
    view->rebuildTrackList();
    CMenu menu(&app, view);
    menu.tag = 5;
    view->fillMenu(&menu);
    CMenuItem* output = nullptr;
    for (int i = 0; menu.itemAt(i); ++i)
        if (menu.itemAt(i)->text == "Output") output = menu.itemAt(i);
    ASSERT_TRUE(output && output->subMenu);
    // "Add New", the components' MIDI inputs, the FX buses after a
    // separator (ticked where a cable runs), then the song's tracks.
    EXPECT_EQ("Add New|---|Synth|---|FX 1|---|" + std::string(audio->getName().text()), menuItemTexts(output->subMenu));
    // Gathers every ticked entry, so the comparison also fails if "Synth" or the audio track is
    // ticked without a cable.
    std::string ticked;
    for (int i = 0; output->subMenu->itemAt(i); ++i)
        if (output->subMenu->itemAt(i)->checkMark) ticked += output->subMenu->itemAt(i)->text.text();
    EXPECT_EQ(ticked, "FX 1");
}

namespace {

// A device that counts how often its window was asked for.
struct CountedDevice : CComp {
    explicit CountedDevice(CProject* p) : CComp(p) { addMidiInput(); }
    void openEditor(int) override { ++opened; }
    int opened = 0;
};

}  // namespace

TEST_F(SongMenuTest, OpenComponentsOpensWhatTheShownSelectedTracksPlay) {
    CTrack* shown = song.addTrack(kTrackInstrument);
    CTrack* folder = song.addTrack(kTrackFolder);
    CTrack* hidden = song.addTrack(kTrackInstrument);
    hidden->folder = folder;
    // Clearing this flag closes the folder, which takes the track inside it out of the list.
    folder->flags &= ~kTrackRowsOpen;
    CountedDevice* played = new CountedDevice(song.root);
    CountedDevice* playedHidden = new CountedDevice(song.root);
    song.root->children.add(played);
    song.root->children.add(playedHidden);
    played->midiCables.add(played->newMidiCable(played, shown->firstMidiOutput(), played->firstMidiInput()));
    playedHidden->midiCables.add(
        playedHidden->newMidiCable(playedHidden, hidden->firstMidiOutput(), playedHidden->firstMidiInput()));
    shown->flags |= kTrackSelected;
    // Both tracks are selected and both feed a device, so being out of sight is the only thing
    // that can keep the second device shut.
    hidden->flags |= kTrackSelected;
    open();
    CKeyCommand openComp(CStr("opencomp"), CStr(), 0, 0, 4);
    EXPECT_TRUE(view->runCommand(&openComp));
    EXPECT_EQ(played->opened, 1);
    // The track in the closed folder is out of sight: its device stays shut.
    EXPECT_EQ(playedHidden->opened, 0);
}

TEST_F(SongMenuTest, MenuEntriesShowOnlyTheKeysThatRunThem) {
    CTrack* inst = song.addTrack(kTrackInstrument);
    song.root->keyCommands.add(new CKeyCommand(CStr("find"), CStr("Find"), 'f', 32, 0));
    song.root->keyCommands.add(new CKeyCommand(CStr("editinplace"), CStr("Edit in-place"), 'e', 0, 0));
    CKeyCommand* freeze = new CKeyCommand(CStr("freeze"), CStr("Freeze"), 'f', 32, 4);
    // Added after "find", which has the same key and modifier. The order matters, because the
    // earlier command gets the key.
    song.root->keyCommands.add(freeze);
    open();
    inst->flags |= kTrackSelected;
    view->rebuildTrackList();
    // Fills a new menu on each call, so a change to a key command shows up in the next result.
    auto keys = [this] {
        CMenu menu(&app, view);
        menu.tag = 5;
        view->fillMenu(&menu);
        std::string v;
        for (int i = 0; menu.itemAt(i); ++i)
            if (menu.itemAt(i)->text == "Freeze" || menu.itemAt(i)->text == "Edit")
                v += std::string(menu.itemAt(i)->text.text()) + "=" + menu.itemAt(i)->shortcutText.text() + " ";
        return v;
    };
    EXPECT_EQ(keys(), "Freeze= Edit=E ");
    // 48 is 32 for Ctrl plus 16 for Shift. That no longer clashes with "find" at 32, so the entry
    // now shows its key.
    freeze->modifiers = 48;
    EXPECT_EQ(keys(), "Freeze=CTRL+SHIFT+F Edit=E ");
}

TEST_F(SongMenuTest, NewFolderFromTheTrackMenuIsOneStep) {
    std::vector<CTrack*> t;
    for (int k = 0; k < 6; ++k) t.push_back(song.addTrack(kTrackInstrument));
    open();
    // The two tracks are not neighbours, so the folder has to gather them from separate places in
    // the list.
    t[2]->flags |= kTrackSelected;
    t[5]->flags |= kTrackSelected;
    view->rebuildTrackList();
    CMenu menu(&app, view);
    menu.tag = 5;
    view->fillMenu(&menu);
    CMenu* folders = nullptr;
    for (int i = 0; menu.itemAt(i); ++i)
        if (menu.itemAt(i)->text == CStr("Move To Folder")) folders = menu.itemAt(i)->subMenu;
    ASSERT_NE(folders, nullptr);
    CMenuItem* newFolder = nullptr;
    for (int i = 0; folders->itemAt(i); ++i)
        if (folders->itemAt(i)->text == CStr("New folder")) newFolder = folders->itemAt(i);
    ASSERT_NE(newFolder, nullptr);
    // Fires the entry's own handler directly, without showing the menu or clicking in it.
    newFolder->onChange->fire(newFolder);
    ASSERT_EQ(song.seq->trackCount(), 7);
    // The folder takes the place of the first selected track, index 2, and brings the count from 6
    // to 7.
    CTrack* f = song.seq->trackAt(2);
    EXPECT_EQ(f->trackType, kTrackFolder);
    EXPECT_EQ(t[2]->folder, f);
    EXPECT_EQ(t[5]->folder, f);
    idle();
    saveScreenshot(view, "song_commands_new_folder");
    // A single undo must both remove the folder and release its tracks; if these were separate
    // steps, one of the two checks below would fail.
    song.root->undo();
    EXPECT_EQ(song.seq->trackCount(), 6);
    EXPECT_EQ(t[5]->folder, nullptr);
}

TEST_F(SongMenuTest, ZoomSelectionFillsTheGrid) {
    CTrack* t = song.addTrack(kTrackInstrument);
    song.part<CMidiPart>(t, 3840, 3840)->flags |= kPartSelected;
    // Not selected, so it must not count. If it did, the range would run from 3840 to 16320, which
    // is 13 beats and not 4.
    song.part<CMidiPart>(t, 15360, 960);
    open();
    CKeyCommand zoom(CStr("zoomselection"), CStr(), 0, 0, 4);
    EXPECT_TRUE(view->runCommand(&zoom));
    // Zoom is pixels per beat of 960 ticks. The selected part is 3840 ticks, or 4 beats, long and
    // gets the grid's width less 8 pixels at each side. A grid 816 wide would give 800 / 4 = 200.
    const float expected = (view->gridWidth() - 16) / 4.0f;
    EXPECT_FLOAT_EQ(view->editState->zoom, expected);
    // The part starts at beat 4, so its left edge is at 4 times the zoom, rounded to a whole
    // pixel, less the 8 pixel margin. At zoom 200 that is 792.
    EXPECT_EQ(view->editState->scroll.x, static_cast<int32_t>(std::floor(4 * expected + 0.5)) - 8);
    idle();
    saveScreenshot(view, "song_commands_zoom_selection");
}

TEST_F(SongMenuTest, ZoomSelectionWithNothingSelectedTakesThePartsTheTrackListShows) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CTrack* folder = song.addTrack(kTrackFolder);
    CTrack* hidden = song.addTrack(kTrackInstrument);
    hidden->folder = folder;
    folder->flags &= ~kTrackRowsOpen;
    // Together the two visible parts cover 3840 to 7680, the same four beats from beat 4 as in the
    // test above, so the same zoom and scroll are expected.
    song.part<CMidiPart>(t, 3840, 1920);
    song.part<CMidiPart>(t, 5760, 1920);
    song.part<CMidiPart>(hidden, 0, 96000);  // in the closed folder: not zoomed to
    open();
    CKeyCommand zoom(CStr("zoomselection"), CStr(), 0, 0, 4);
    EXPECT_TRUE(view->runCommand(&zoom));
    const float expected = (view->gridWidth() - 16) / 4.0f;
    EXPECT_FLOAT_EQ(view->editState->zoom, expected);
    EXPECT_EQ(view->editState->scroll.x, static_cast<int32_t>(std::floor(4 * expected + 0.5)) - 8);
}

TEST_F(SongMenuTest, APartThatAsksToBeShownIsScrolledToByTheIdle) {
    CTrack* t = song.addTrack(kTrackInstrument);
    open();
    CMidiPart* distant = new CMidiPart;
    distant->start = 96000;  // 6400 pixels at zoom 64
    distant->length = 960;
    distant->flags |= kPartScrollIntoView;
    // The part goes in through an undo step, because committing the step is what picks up its
    // request to be shown.
    CUndoAction* step = song.root->beginUndoStep(CStr("Add"), song.seq, 0x80);
    step->recordInsert(distant, &song.lane(t)->parts, -1);
    song.root->commitUndoStep(step, true);
    // The step only asked; the window scrolls at its idle.
    EXPECT_EQ(view->hScroll->position, 0);
    // The flag is already gone once the step is committed, although the window has not scrolled
    // yet.
    EXPECT_FALSE(distant->flags & kPartScrollIntoView);
    idle();
    const int32_t w = view->gridWidth();
    // Centred: the scroll range grows past the song's end (6464 pixels)
    // when it must.
    EXPECT_EQ(view->hScroll->position, 6400 - w + w / 2);
    EXPECT_EQ(view->editState->scroll.x, view->hScroll->position);
    saveScreenshot(view, "song_commands_scrolled_to_part");
}

TEST_F(SongMenuTest, TheIdleStepsThePartSelection) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.part<CMidiPart>(t, 0, 960);
    CMidiPart* b = song.part<CMidiPart>(t, 1920, 960);
    a->flags |= kPartSelected;
    open();
    // This change bit moves the selection on to the next part, and 0x800000 below moves it back.
    // Raising it only leaves a request, which the window carries out at its idle.
    song.seq->raiseChange(0x1000000);
    idle();
    EXPECT_FALSE(a->flags & kPartSelected);
    EXPECT_TRUE(b->flags & kPartSelected);
    song.seq->raiseChange(0x800000);
    idle();
    EXPECT_TRUE(a->flags & kPartSelected);
    EXPECT_FALSE(b->flags & kPartSelected);
}
