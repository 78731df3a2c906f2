// Drags out of the browser end to end under Xvfb: a sample dragged onto
// the song window's grid becomes an audio part, a plug-in dragged onto its
// track list a track.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../../arrangement/drop_test_files.h"
#include "../../../arrangement/win/song_window_fixture.h"
#include "../browser_folder_tree.h"
#include "../../setup_settings.h"
#include "engine/list_items.h"
#include "framework/gui/app.h"
#include "framework/gui/tree_view.h"
#include "framework/gui/window.h"
#include "processors/vst/vst_host_ui.h"
#include "processors/vst/vst_plugin.h"
#include "sequencer/model/sequencer.h"
#include "setup/browser/browser_node.h"
#include "setup/browser/win/browser.h"

namespace {

// The browser sits in a window of its own beside the song window, so a drag has to cross from one
// top-level window to the other. The helpers find tree rows by their text and send the mouse
// messages to the browser's window throughout.
class BrowserDrop : public SongWindowTest {
protected:
    void SetUp() override {
        SongWindowTest::SetUp();
        settings.reset(new CSetupSettings);
        source = new CWindow(&app, nullptr, windowNoFrame, "Browser", 0, 0, 220, 600);
        browser = new CBrowser(source, song.root, nullptr);
        browser->setBounds(0, 0, 200, 600);
        browser->setAnchors(anchorStretchY, 0, 0);
        source->addChild(browser);
        source->show(true);
        source->resize();
        pumpPending();
    }
    void TearDown() override {
        delete source;
        settings.reset();
    }
    // Rows are 16 pixels high and the 8 aims at the middle: row 2 gives a point 40 pixels below
    // the panel's top. No scroll offset is taken off, so the tree has to stand at its top.
    CPoint rowPoint(int row) {
        const CPoint o = source->controlOrigin(browser->tabsTree->rowPanel);
        return makePoint(o.x + 40, o.y + row * 16 + 8);
    }
    // nodeAt() takes a height in pixels and gives null below the last row, which ends the search.
    // The first match from the top wins.
    int rowOf(const char* text) {
        for (int i = 0; CTreeNode* n = browser->tabsTree->nodeAt(i * 16); ++i)
            if (n->text == text) return i;
        return -1;
    }
    void press(const char* text) {
        const int row = rowOf(text);
        ASSERT_GE(row, 0) << text;
        const CPoint p = rowPoint(row);
        // Each press comes a second after the last, so two never count as a double click.
        setTestClock(clock += 1000);
        sendMouse(source, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    }
    void click(const char* text) {
        press(text);
        const CPoint p = rowPoint(rowOf(text));
        sendMouse(source, WM_LBUTTONUP, p.x, p.y);
        pumpPending();
    }
    // Presses the row, drags it out and lets go over the point of the song
    // window (its window coordinates).
    void dragTo(const char* text, CPoint at) {
        press(text);
        // The button is still down from press(), and calling the handler starts the drag without a
        // first mouse move.
        browser->onDragStart(browser->tabsTree);
        ASSERT_NE(inputState.dragSource, nullptr);
        // The messages go to the window the drag began in, so the target is turned into its
        // coordinates: with the song window at 300,30 and the browser's at 0,0, the point 100,10
        // becomes 400,40.
        const CPoint wp = view->getPosition(false), sp = source->getPosition(false);
        SetCursorPos(wp.x + at.x, wp.y + at.y);
        sendMouse(source, WM_MOUSEMOVE, wp.x + at.x - sp.x, wp.y + at.y - sp.y, MK_LBUTTON);
        sendMouse(source, WM_LBUTTONUP, wp.x + at.x - sp.x, wp.y + at.y - sp.y);
        pumpPending();
        EXPECT_EQ(inputState.dragSource, nullptr);
    }

    std::unique_ptr<CSetupSettings> settings;
    CBrowserTestTree disk;
    CWindow* source = nullptr;
    CBrowser* browser = nullptr;
    uint32_t clock = 200000;
};

}  // namespace

TEST_F(BrowserDrop, ASampleDraggedOntoTheGridBecomesAnAudioPart) {
    disk.folder("s");
    writeDropTestWave(disk.path("s/loop.wav"), 22050);
    settings->write("[SampleFolders]\n" + disk.path("s") + "=S\n");
    CTrack* audio = song.addTrack(kTrackAudio);
    // Opened at x = 300, clear of the browser's window, which is 220 pixels wide.
    openAt(makeRect(300, 30, 1000, 430));
    click("Samples");
    const CRect grid = view->grid->getRectInWindow();
    dragTo("loop.wav", makePoint(grid.left + 100, grid.top + 10));
    ASSERT_EQ(song.lane(audio)->parts.count, 1);
    idle();
    saveScreenshot(view, "browser_drop_sample");
}

#ifdef TONAVOQ_TEST_PLUGIN_DIR
TEST_F(BrowserDrop, APluginDraggedOntoTheTrackListBecomesATrack) {
    settings->write(std::string("[VSTFolders]\n") + testHostPath(TONAVOQ_TEST_PLUGIN_DIR) + "=test\n");
    song.addTrack(kTrackInstrument);
    openAt(makeRect(300, 30, 1000, 430));
    click("Plugins");
    ASSERT_GE(rowOf("tonavoq_test_synth"), 0);
    const CRect list = view->trackList->getRectInWindow();
    // Twenty pixels below the last track the list is empty, so the drop adds a track instead of
    // landing on the existing one.
    dragTo("tonavoq_test_synth", makePoint(list.left + 40, list.top + view->trackList->contentHeight + 20));
    idle();
    ASSERT_EQ(song.seq->trackCount(), 2);
    // Its instrument is the plug-in, loaded from the plug-in folder.
    CVstPlugin* plugin = nullptr;
    for (CComp* c : listItems<CComp>(song.root->children))
        if (c->type == compPlugin) plugin = static_cast<CVstPlugin*>(c);
    ASSERT_NE(plugin, nullptr);
    EXPECT_NE(std::string(plugin->pluginPath.text()).find("tonavoq_test_synth"), std::string::npos);
}
#endif

#ifdef TONAVOQ_TEST_PLUGIN_DIR
namespace {
int bdAsked = 0;
// Plays the user who declines; the counter shows how often the question was put.
bool bdRefuseOutside(CVstPlugin*, const CStr&) {
    ++bdAsked;
    return false;
}
}  // namespace

TEST_F(BrowserDrop, ALibraryFromTheDisksLoadsOnlyWithTheUsersConsent) {
    settings->write("[VSTFolders]\n");
    song.addTrack(kTrackInstrument);
    openAt(makeRect(300, 30, 1000, 430));
    // A folder of the disks that is no plug-in folder, as "Disks" lists it.
    CBrowserNode* disks = findBrowserRoot(browser->tabsTree->root, kNodeDisks);
    // The folder node is added by hand with the plug-in directory as its path, so the click on
    // "vst" lists that directory. Files found this way keep their ".dll" in the row's text.
    CBrowserNode* folder = disks->addInheritingChild(CStr("vst"), kNodeFolder);
    folder->path = CStr(testHostPath(TONAVOQ_TEST_PLUGIN_DIR).c_str());
    click("Disks");
    click("vst");
    ASSERT_GE(rowOf("tonavoq_test_synth.dll"), 0);
    CVstHostUi ui;
    ui.askLoadOutside = bdRefuseOutside;
    setVstHostUi(ui);
    bdAsked = 0;
    const int components = song.root->children.count;
    const CRect list = view->trackList->getRectInWindow();
    dragTo("tonavoq_test_synth.dll", makePoint(list.left + 40, list.top + view->trackList->contentHeight + 20));
    idle();
    // The default hooks are put back so that the refusal does not outlive this test.
    setVstHostUi(CVstHostUi());
    EXPECT_EQ(bdAsked, 1);
    for (CComp* c : listItems<CComp>(song.root->children)) {
        if (c->type != compPlugin) continue;
        // A component may remain after the refusal, at most one as checked below; the null effect
        // is what shows that the library was not loaded.
        EXPECT_EQ(static_cast<CVstPlugin*>(c)->effect, nullptr) << "loaded without consent";
    }
    EXPECT_LE(song.root->children.count, components + 1);
}
#endif
