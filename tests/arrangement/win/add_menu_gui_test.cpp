// The song window's add menus under Xvfb, driven by real messages: a right
// click on the track list's empty area and the "Add New Track" button open
// them; the plug-in folders are listed from the disk (a folder of the test
// plug-ins with a sub-folder, filled when it first opens); every pick is
// one undo step. The track menu's "Add New" and its lane kinds.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/win/program_tabs.h"
#include "arrangement/win/song_view.h"
#include "engine/cable.h"
#include "engine/device_components.h"
#include "engine/list_items.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "framework/gui/menu.h"
#include "framework/gui/view_look_elements.h"
#include "sequencer/files/track_preset.h"
#include "song_window_fixture.h"
#include "test_support.h"

using namespace edtest;

namespace {

// The result ends in a backslash, so callers append a file or folder name directly. The static is
// set on the first call only, so every later call in the run gives the same folder.
std::string addMenuDir() {
    static const std::string dir = testTempDir() + "\\";
    return dir;
}

// Returns the first item whose text matches exactly, trailing blanks included. A null menu gives
// nullptr, so the sub-menu of a found item can be passed in without a test. Sub-menus are not
// searched.
CMenuItem* menuItem(CMenu* menu, const char* text) {
    for (int i = 0; menu && menu->itemAt(i); ++i)
        if (menu->itemAt(i)->text == text) return menu->itemAt(i);
    return nullptr;
}

// The pointer over an item (a sub-menu opens after its delay), or a click on it.
void postOver(CMenu* m, CMenuItem* item) {
    // Posted, not sent: the message waits in the queue until the popup's own loop takes it, after
    // the calling action has returned. The point lies 8 pixels inside the item, counted from the
    // menu window's corner through its client area.
    PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(m->client->x + item->x + 8, m->client->y + item->y + 8));
}
// Queues a whole click in the order a real mouse gives it: the move puts the pointer over the item
// before the press, and the release no longer carries MK_LBUTTON. The item must exist, since its
// position is read here.
void postPick(CMenu* m, CMenuItem* item) {
    const LPARAM at = MAKELPARAM(m->client->x + item->x + 8, m->client->y + item->y + 8);
    PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, at);
    PostMessageA(m->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(m->hwnd, WM_LBUTTONUP, 0, at);
}

// Gives each test an empty settings file and a song with an audio output for plug-ins to be cabled
// to. Tests write their settings and tracks first, then call open(), then drive the menus through
// withPopup() or through watchers of their own.
class AddMenuGuiTest : public SongWindowTest {
protected:
    void SetUp() override {
        holdKeys({});
        SongWindowTest::SetUp();
        ini = addMenuDir() + "add_menu_gui.ini";
        // Every test uses the same file name, so settings left by an earlier one are removed
        // before the path is set.
        std::remove(ini.c_str());
        setSettingsFilePath(CStr(ini.c_str()));
        audioOut = new CAudioOut(song.root);
        audioOut->createPorts();
        song.root->children.add(audioOut);
    }
    void TearDown() override {
        setSettingsFilePath(CStr());
        holdKeys({});
        // The undo history is cleared while the output is still in the song, and the output leaves
        // the child list before it is deleted, so the list never holds a pointer to a freed
        // object.
        song.root->clearUndoHistory();
        song.root->children.remove(audioOut);
        delete audioOut;
    }
    // What the key means depends on the section: for "VSTFolders" and "PresetFolders" it is the
    // folder's path and the value a label, while for "recent-instruments" it is the position, "0"
    // being the newest.
    void setting(const char* section, const std::string& key, const std::string& value) {
        CIniFile f{CStr(ini.c_str())};
        f.writeString(CStr(section), CStr(key.c_str()), CStr(value.c_str()));
    }
    void open() { openAt(makeRect(30, 30, 830, 430)); }
    // Runs the action on the popup shown over the window, from inside the
    // popup loop that the press starts.
    template <typename Press>
    bool withPopup(Press press, std::function<void(CMenu*)> action) {
        // The watcher has to exist before press() runs, because the popup's loop runs inside that
        // call and the action can only happen there.
        CWhenReady ready(
            &app, [this] { return shownPopup(&app) != nullptr; },
            [&] { action(static_cast<CMenu*>(shownPopup(&app))); });
        CLoopWatchdog guard(&app, 8000);
        press();
        pumpPending();
        // True needs both: the popup appeared and the action was run, and the loop ended without
        // the watchdog.
        return ready.done && !guard.fired;
    }
    // Valid only after open(), and only while the track rows do not reach down to the last 20
    // pixels of the list.
    CPoint emptyTrackListPoint() {
        const CRect r = view->trackList->getRectInWindow();
        return makePoint(r.left + 20, r.bottom - 20);
    }

    CAudioOut* audioOut = nullptr;
    std::string ini;
};

#ifdef TONAVOQ_TEST_PLUGIN_DIR
// A plug-in folder of the test plug-ins: the synthesizer at its top, the
// effect in "Effects", and a folder without libraries that is not listed.
std::string makePluginFolder() {
    const std::string vst = testHostPath(TONAVOQ_TEST_PLUGIN_DIR);
    const std::string top = addMenuDir() + "menu plugins";
    // The results are ignored on purpose: a folder that already exists makes the call fail
    // harmlessly, so more than one test can build the same tree. The copies below overwrite for
    // the same reason (FALSE).
    CreateDirectoryA(top.c_str(), nullptr);
    CreateDirectoryA((top + "\\Effects").c_str(), nullptr);
    CreateDirectoryA((top + "\\Empty").c_str(), nullptr);
    CopyFileA((vst + "\\tonavoq_test_synth.dll").c_str(), (top + "\\tonavoq_test_synth.dll").c_str(), FALSE);
    CopyFileA((vst + "\\tonavoq_test_effect.dll").c_str(), (top + "\\Effects\\tonavoq_test_effect.dll").c_str(), FALSE);
    // The file is created with no content. It makes the folder non-empty yet without a library, so
    // leaving it out of the menu depends on the libraries and not on the folder being bare.
    if (FILE* f = std::fopen((top + "\\Empty\\notes.txt").c_str(), "wb")) std::fclose(f);
    return top;
}
#endif

}  // namespace

TEST_F(AddMenuGuiTest, RightClickOnTheEmptyTrackListOffersTheKindsAndItsSynthesizerIsOneStep) {
    song.addTrack(kTrackAudio)->setName("voice");
    open();
    const int steps = song.root->undoList.count;
    std::string texts;
    const CPoint p = emptyTrackListPoint();
    auto rightClick = [&] {
        sendMouse(view, WM_RBUTTONDOWN, p.x, p.y, MK_RBUTTON);
        sendMouse(view, WM_RBUTTONUP, p.x, p.y);
    };
    ASSERT_TRUE(withPopup(rightClick,
                          [&](CMenu* m) {
                              // The texts are copied while the menu is open and compared after the
                              // loop has ended, when the menu may be gone.
                              texts = menuItemTexts(m);
                              saveScreenshot(m, "song_add_menu");
                              postPick(m, menuItem(m, "Synthesizer"));
                          }));
    EXPECT_EQ("Add...|---|Drum Sampler|Synthesizer|Audio recording |Guitar Amp |MIDI", texts);
    EXPECT_EQ(steps + 1, song.root->undoList.count);
    EXPECT_STREQ("Add", song.root->undoName().text());
    ASSERT_EQ(2, song.seq->tracks.count);
    CTrack* added = song.seq->trackAt(1);
    EXPECT_EQ(kTrackInstrument, added->trackType);
    // The pick appends its component to the song's children, so it is the last one, behind the
    // audio output added in SetUp.
    CComp* synth = static_cast<CComp*>(song.root->children.getAt(song.root->children.count - 1));
    EXPECT_EQ(compSynth, synth->type);
    EXPECT_EQ(32, synth->programCount());
    EXPECT_NE(nullptr, synth->findMidiCable(added->firstMidiOutput(), synth->firstMidiInput()));
    idle();
    saveScreenshot(view, "song_add_menu_synth");
    // The drum sampler from the same menu: a drum track with the built-in kit.
    ASSERT_TRUE(withPopup(rightClick,
                          [&](CMenu* m) { postPick(m, menuItem(m, "Drum Sampler")); }));
    ASSERT_EQ(3, song.seq->tracks.count);
    CTrack* drums = song.seq->trackAt(2);  // after the selected new track
    EXPECT_EQ(kTrackDrum, drums->trackType);
    EXPECT_GT(drums->drumKitLayer()->sounds.count, 0);
    // The two picks name their steps differently: "Add" for the synthesizer with its track, "Add
    // Track" for the drum track.
    EXPECT_STREQ("Add Track", song.root->undoName().text());
    // Steps are undone newest first: the drum track goes (3 to 2 tracks), then the synthesizer's
    // track together with its component (2 to 1).
    undoStep(song.root);
    undoStep(song.root);
    EXPECT_EQ(1, song.seq->tracks.count);
    EXPECT_EQ(-1, song.root->children.indexOf(synth));
}

#ifdef TONAVOQ_TEST_PLUGIN_DIR
TEST_F(AddMenuGuiTest, TheAddButtonListsThePluginFoldersFromTheDiskAndAPickedPluginGetsATrack) {
    const std::string top = makePluginFolder();
    setting("VSTFolders", top, "Test");
    // Seeds the recent list, so that the pick below has an entry to push from position 0 to 1.
    setting("recent-instruments", "0", "tonavoq_test_synth.dll");
    // Track presets below the first preset folder.
    CTrack* source = song.addTrack(kTrackAudio);
    source->setName("sung");
    const std::string presets = addMenuDir() + "menu presets";
    CreateDirectoryA(presets.c_str(), nullptr);
    CreateDirectoryA((presets + "\\tracks").c_str(), nullptr);
    ASSERT_TRUE(saveTrackPresetFile(song.seq, source, CStr((presets + "\\tracks\\Lead vocal.qvt").c_str())));
    setting("PresetFolders", presets, "Presets");
    open();
    CGlyphButton* add = view->addTrackButton;
    ASSERT_NE(add, nullptr);
    const CRect b = add->getRectInWindow();
    EXPECT_EQ(view->trackList->getRectInWindow().right - 30, b.right) << "kept at the right edge";
    std::string texts, effectsBefore, effectsAfter;
    CPoint menuAt = {0, 0};
    CMenu* effects = nullptr;
    // Second link of the chain: the action below sets the sub-menu pointer and hovers its folder,
    // and this watcher picks once the sub-menu shows. It is made first because it must work inside
    // withPopup()'s loop, and it tests for null because the pointer is still unset then.
    CWhenReady over(
        &app, [&] { return effects && effects->visible; },
        [&] {
            effectsAfter = menuItemTexts(effects);
            saveScreenshot(effects, "song_add_menu_plugins");
            postPick(effects, menuItem(effects, "tonavoq_test_effect"));
        });
    ASSERT_TRUE(withPopup([&] { clickAt(view, b.left + 4, b.top + 4); },
                          [&](CMenu* m) {
                              texts = menuItemTexts(m);
                              saveScreenshot(m, "song_add_menu_folders");
                              menuAt = m->getPosition(false);
                              CMenuItem* folder = menuItem(m, "Effects");
                              effects = folder ? folder->subMenu : nullptr;
                              effectsBefore = menuItemTexts(effects);
                              if (folder) postOver(m, folder);
                          }));
    // Checked on its own, since withPopup() reports only on the first menu's action.
    EXPECT_TRUE(over.done);
    EXPECT_EQ("Add...|---|Recent|Presets|---|Drum Sampler|Synthesizer|Audio recording |Guitar Amp |MIDI|---|Effects|"
              "tonavoq_test_synth",
              texts);
    // Below the button.
    const CPoint w = view->getPosition(false);
    // The button's rectangle is relative to the view, so the view's position is added before
    // comparing with the menu's.
    EXPECT_EQ(w.x + b.left, menuAt.x);
    EXPECT_EQ(w.y + b.bottom, menuAt.y);
    EXPECT_EQ("", effectsBefore) << "filled when it first opens";
    EXPECT_EQ("tonavoq_test_effect", effectsAfter);
    // The plug-in on a new track, cabled both ways, first in the recent list.
    ASSERT_EQ(2, song.seq->tracks.count);
    CTrack* added = song.seq->trackAt(1);
    CComp* plugin = static_cast<CComp*>(song.root->children.getAt(song.root->children.count - 1));
    EXPECT_EQ(compPlugin, plugin->type);
    EXPECT_NE(nullptr, plugin->findMidiCable(added->firstMidiOutput(), plugin->firstMidiInput()));
    // Cables are looked up at the receiving end: the plug-in holds the MIDI cable from the track,
    // the audio output the one from the plug-in.
    EXPECT_NE(nullptr, audioOut->findAudioCable(plugin->firstOutputChannel(), audioOut->firstAudioInput()));
    CIniFile f{CStr(ini.c_str())};
    EXPECT_STREQ("tonavoq_test_effect.dll", f.readString(CStr("recent-instruments"), CStr("0"), CStr()).text());
    EXPECT_STREQ("tonavoq_test_synth.dll", f.readString(CStr("recent-instruments"), CStr("1"), CStr()).text());
    EXPECT_STREQ("Add", song.root->undoName().text());
    idle();
    saveScreenshot(view, "song_add_menu_plugin_track");
    // The track preset from "Presets".
    CMenu* presetMenu = nullptr;
    CWhenReady presetOpen(
        &app, [&] { return presetMenu && presetMenu->visible; },
        [&] { postPick(presetMenu, menuItem(presetMenu, "Lead vocal")); });
    ASSERT_TRUE(withPopup([&] { clickAt(view, b.left + 4, b.top + 4); },
                          [&](CMenu* m) {
                              CMenuItem* item = menuItem(m, "Presets");
                              presetMenu = item ? item->subMenu : nullptr;
                              if (item) postOver(m, item);
                          }));
    EXPECT_TRUE(presetOpen.done);
    ASSERT_EQ(3, song.seq->tracks.count);
    EXPECT_EQ(kTrackAudio, song.seq->trackAt(2)->trackType);
    EXPECT_STREQ("Add", song.root->undoName().text());
    undoStep(song.root);
    undoStep(song.root);
    EXPECT_EQ(1, song.seq->tracks.count);
    EXPECT_EQ(-1, song.root->children.indexOf(plugin));
}

// The plug-in folders come in the order the settings list them (the order
// they were added), not sorted.
TEST_F(AddMenuGuiTest, ThePluginFoldersAreListedInTheOrderTheyWereAdded) {
    // The names are chosen so that sorting by folder or by file would put "able" first, the
    // reverse of the order written below.
    const std::string zeta = addMenuDir() + "zeta plugins", alpha = addMenuDir() + "alpha plugins";
    for (const std::string& folder : {zeta, alpha}) CreateDirectoryA(folder.c_str(), nullptr);
    // The libraries are empty files: nothing could be loaded from them, yet they are listed by
    // name.
    for (const std::string& file : {zeta + "\\zed.dll", alpha + "\\able.dll"})
        if (FILE* f = std::fopen(file.c_str(), "wb")) std::fclose(f);
    setting("VSTFolders", zeta, "Zeta");
    setting("VSTFolders", alpha, "Alpha");
    open();
    CMenu* menu = new CMenu(&app, view);
    view->fillAddMenu(menu, false, 1);
    const std::string texts = menuItemTexts(menu);
    // Searching for the adjacent pair checks the order without depending on the rest of the menu.
    EXPECT_NE(std::string::npos, texts.find("zed|able")) << texts;
    // This menu was never shown, so the test frees it itself; the tests that show theirs set
    // deleteOnClose instead.
    delete menu;
}

TEST_F(AddMenuGuiTest, TheTrackMenusAddNewPlaysTheChoiceFromTheSelectedTracks) {
    setting("VSTFolders", makePluginFolder(), "Test");
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    a->flags |= kTrackSelected;
    b->flags |= kTrackSelected;
    open();
    CMenu* menu = new CMenu(&app, view);
    menu->deleteOnClose = true;
    menu->tag = 5;  // the track menu
    view->fillMenu(menu);
    CMenuItem* output = menuItem(menu, "Output");
    ASSERT_NE(output, nullptr);
    CMenuItem* addNew = menuItem(output->subMenu, "Add New");
    ASSERT_NE(addNew, nullptr);
    EXPECT_EQ("Synthesizer|---|Effects|tonavoq_test_synth", menuItemTexts(addNew->subMenu));
    menu->move(100, 100);
    CMenu* outputMenu = output->subMenu;
    CMenu* addMenu = addNew->subMenu;
    // Three watchers walk the path, each waiting for what the one before opens: the menu,
    // "Output", then "Add New". All are set up before showPopup(), which does not return until the
    // menus close.
    CWhenReady first(&app, [&] { return shownPopup(&app) == menu; }, [&] { postOver(menu, output); });
    CWhenReady second(&app, [&] { return outputMenu->visible; }, [&] { postOver(outputMenu, addNew); });
    CWhenReady third(&app, [&] { return addMenu->visible; },
                     [&] {
                         saveScreenshot(addMenu, "song_track_menu_add_new");
                         postPick(addMenu, menuItem(addMenu, "tonavoq_test_synth"));
                     });
    CLoopWatchdog guard(&app, 8000);
    menu->showPopup();
    EXPECT_FALSE(guard.fired);
    EXPECT_TRUE(third.done);
    // No new track: both selected tracks play the new plug-in.
    EXPECT_EQ(2, song.seq->tracks.count);
    CComp* plugin = static_cast<CComp*>(song.root->children.getAt(song.root->children.count - 1));
    EXPECT_EQ(compPlugin, plugin->type);
    // One cable for each of the two selected tracks.
    EXPECT_EQ(2, plugin->midiCables.count);
    EXPECT_STREQ("Add", song.root->undoName().text());
}
#endif

TEST_F(AddMenuGuiTest, TheTrackMenusLaneKindsSetTheSelectedLane) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CControllerLane* lane = new CControllerLane;
    lane->laneKind = kKindVelocity;
    lane->flags |= 1;
    t->controllerLanes.add(lane);
    t->flags |= kTrackRowsOpen;
    open();
    CMenu* menu = new CMenu(&app, view);
    menu->deleteOnClose = true;
    menu->tag = 5;
    view->fillMenu(menu);
    CMenuItem* show = menuItem(menu, "Show");
    ASSERT_NE(show, nullptr) << menuItemTexts(menu);
    CMenuItem* velocity = menuItem(show->subMenu, "Velocity");
    ASSERT_NE(velocity, nullptr);
    EXPECT_TRUE(velocity->checkMark);
    menu->move(100, 100);
    CMenu* showMenu = show->subMenu;
    CWhenReady first(&app, [&] { return shownPopup(&app) == menu; }, [&] { postOver(menu, show); });
    CWhenReady pick(&app, [&] { return showMenu->visible; },
                    [&] { postPick(showMenu, menuItem(showMenu, "Pitch Wheel")); });
    // A check-style entry stays open when clicked: the test closes the menus.
    CWhenReady close(&app, [&] { return lane->laneKind == kKindPitchBend; }, [&] { app.closePopups(nullptr); });
    CLoopWatchdog guard(&app, 8000);
    menu->showPopup();
    EXPECT_FALSE(guard.fired);
    EXPECT_TRUE(pick.done);
    EXPECT_EQ(kKindPitchBend, lane->laneKind);
    EXPECT_STREQ("Output", song.root->undoName().text());
    undoStep(song.root);
    EXPECT_EQ(kKindVelocity, lane->laneKind);
}

TEST_F(AddMenuGuiTest, TheProgramBoxMenuOpensAtTheMouseAndAddsAProgram) {
    song.addTrack(kTrackInstrument);
    open();
    CProgramBox* box = view->programTabs->box;
    const CRect r = box->getRectInWindow();
    const int programs = song.seq->programs.count;
    std::string texts;
    // The two points start out different, so they can match only if the action filled them in.
    CPoint at = {0, 0}, mouse = {-1, -1};
    ASSERT_TRUE(withPopup(
        [&] {
            sendMouse(view, WM_RBUTTONDOWN, r.left + 30, r.top + 5, MK_RBUTTON);
            sendMouse(view, WM_RBUTTONUP, r.left + 30, r.top + 5);
        },
        [&](CMenu* m) {
            texts = menuItemTexts(m);
            at = m->getPosition(false);
            // Read in the same action as the menu's position; the menu is compared with the real
            // cursor, not with the coordinates in the sent messages.
            mouse = cursorPosition();
            postPick(m, menuItem(m, "Add"));
        }));
    EXPECT_EQ("Add|Delete|---|Rename...", texts);
    EXPECT_EQ(mouse.x, at.x);
    EXPECT_EQ(mouse.y, at.y);
    EXPECT_EQ(programs + 1, song.seq->programs.count);
    // Indexes count from 0, so the old count is the index of the program appended last: with 1
    // program before, the new one has index 1.
    EXPECT_EQ(programs, song.seq->currentProgramIndex);  // the new one is current
}
