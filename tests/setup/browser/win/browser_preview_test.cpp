// The browser's previews and its "Audio pool" branch under Xvfb: a press on
// a sample plays it and the release stops it, the strip shows the player's
// info and the fader in dB, "Show preview" opens at 56 pixels, and the pool
// lists its files with their states and runs its commands, saying why one
// cannot run.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../audio_pool/pool_fixture.h"
#include "browser_fixture.h"
#include "engine/project.h"
#include "framework/gui/look_elements.h"
#include "setup/preview/preview_loader.h"
#include "setup/preview/preview_player.h"
#include "setup/audio_pool/win/audio_pool_branch.h"
#include "setup/preview/win/preview_strip.h"
#include "freed_memory.h"
#include "instruments/synth_layer.h"
#include "mixer/win/channel_strip_panel.h"
#include "mixer/win/pad_grid.h"
#include "mixer/win/track_window.h"
#include "sequencer/model/track.h"

namespace {

class CBvHost : public CBrowserHost {
public:
    void openProjectFile(const CStr&) override {}
};

struct BvAsked {
    std::string title, text;
};
std::vector<BvAsked> bvAsked;
int bvAnswer = 1;
int bvAsk(CWindow*, CStr title, CStr text, int) {
    bvAsked.push_back(BvAsked{title.text(), text.text()});
    return bvAnswer;
}
std::string bvReplacePath;
CStr bvChooseReplace(CWindow*) { return CStr(bvReplacePath.c_str()); }

class BrowserPreview : public BrowserTest {
protected:
    void SetUp() override {
        settings.reset(new CSetupSettings);
        settings->write("[browser]\npreviewHeight=120\n");
        song.reset(new pooltest::PoolSong);
        project = song->root;
        player = new CPreviewPlayer(project);
        project->previewPlayer = player;
        makeBrowser(project, &host, 220);
        pool.reset(new CAudioPoolBranch(project, browser));
        browser->pool = pool.get();
        showBrowser();
        bvAsked.clear();
        bvAnswer = 1;
        CAudioPoolBranch::ask = &bvAsk;
        CAudioPoolBranch::askReplacePath = &bvChooseReplace;
    }
    void TearDown() override {
        CAudioPoolBranch::ask = savedAsk;
        CAudioPoolBranch::askReplacePath = savedReplace;
        GuiTest::TearDown();
        pool.reset();
        song.reset();
        settings.reset();
    }
    void release(const char* text) {
        const CPoint p = rowPoint(browser->tabsTree, rowOf(browser->tabsTree, text));
        sendMouse(window, WM_LBUTTONUP, p.x, p.y);
        pumpPending();
    }
    // The root's idle and blocks as the program runs them, until done.
    void runUntil(std::function<bool()> done, int rounds = 5000) {
        std::vector<float> l(256), r(256), wl(256), wr(256);
        for (int i = 0; i < rounds && !done(); ++i) {
            player->poll();
            if (player->isPlaying()) player->render(l.data(), r.data(), wl.data(), wr.data(), 256, -1.0);
            browser->idle();
            pumpPending();
            Sleep(2);
        }
    }
    // The pool's change bit as the main window's idle takes it.
    void poolIdle() {
        if (project->changeFlags.load() & 0x400000) {
            project->changeFlags.fetch_and(~0x400000);
            browser->refreshCategory(browser->tabsTree->root, kNodePool);
        }
        pumpPending();
    }
    std::string stripInfo() {
        std::string s;
        for (int i = 0; i < player->info.count(); ++i) s += (i ? "|" : "") + std::string(player->info.getAt(i).text());
        return s;
    }

    std::unique_ptr<pooltest::PoolSong> song;
    std::unique_ptr<CAudioPoolBranch> pool;
    CProject* project = nullptr;
    CPreviewPlayer* player = nullptr;
    CBvHost host;
    int (*savedAsk)(CWindow*, CStr, CStr, int) = CAudioPoolBranch::ask;
    CStr (*savedReplace)(CWindow*) = CAudioPoolBranch::askReplacePath;
};

}  // namespace

TEST_F(BrowserPreview, HoldingTheButtonOnASamplePlaysItAndTheReleaseStopsIt) {
    disk.folder("s");
    previewtest::monoWav(disk.path("s/kick.wav"), 44100, 44100 * 4, [](int i) { return (i % 100) / 100.0f; });
    settings->write("[SampleFolders]\n" + disk.path("s") + "=S\n");
    pressRow(browser->tabsTree, "Samples", true);
    pressRow(browser->tabsTree, "kick.wav", false);
    runUntil([&] { return player->getSound() != nullptr; });
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(stripInfo(), "kick.wav|44100Hz 32bit Mono ");
    browser->idle();  // the strip rebuilds with the new lines
    browser->repaint();
    pumpPending();
    saveScreenshot(window, "browser_preview_strip");
    release("kick.wav");
    runUntil([&] { return !player->isPlaying(); });
    EXPECT_FALSE(player->isPlaying());
    // A release before the idle took the file up drops it.
    pressRow(browser->tabsTree, "kick.wav", true);
    runUntil([&] { return false; }, 20);
    EXPECT_FALSE(player->isPlaying());
    // Escape stops; Up and Down preview the row they reach.
    pressRow(browser->tabsTree, "kick.wav", false);
    runUntil([&] { return player->isPlaying(); });
    sendKeyDown(window, VK_ESCAPE);
    runUntil([&] { return !player->isPlaying(); });
    EXPECT_FALSE(player->isPlaying());
    release("kick.wav");
}

TEST_F(BrowserPreview, WhatIsHandedToThePlayerGoesByTheUpperCasedExtension) {
    const std::string dir = disk.root;
    struct Case {
        const char* name;
        bool plays;
    };
    const Case cases[] = {{"a.MID", false}, {"b.QVS", false}, {"c.rx2", true}, {"noextension", true}, {"d.WaV", true}};
    for (const Case& c : cases) {
        disk.file(c.name, "x");
        player->stop();
        player->poll();
        player->info.clear();
        player->info.add(CStr("old"));
        CBrowserNode node(CStr(c.name), kNodeFile);
        node.path = CStr(disk.path(c.name).c_str());
        browser->previewItem(&node);
        player->poll();
        EXPECT_EQ(player->isPlaying(), c.plays) << c.name;
        if (!c.plays) {
            EXPECT_EQ(stripInfo(), "") << c.name;
        }
        std::vector<float> l(64), r(64), wl(64), wr(64);
        player->render(l.data(), r.data(), wl.data(), wr.data(), 64, -1.0);  // lets a running preview end
    }
}

TEST_F(BrowserPreview, TheFaderShowsTheVolumeSquaredInDecibelsOnTheSideAwayFromItsThumb) {
    CPreviewStrip* strip = browser->previewStrip;
    EXPECT_EQ(strip->height, 120);  // as stored
    struct Case {
        float volume;
        const char* text;
    };
    const Case cases[] = {{0.5f, "-12.04 dB"}, {1.0f, "0.00 dB"}, {0.0f, "-inf"}};
    for (const Case& c : cases) {
        player->volume = c.volume;
        browser->repaint();
        pumpPending();
        EXPECT_EQ(strip->slider->position, static_cast<int>(c.volume * 100)) << c.text;
        EXPECT_STREQ(strip->slider->text.text(), c.text);
        // The text's pixels lie beside the thumb, away from it.
        std::unique_ptr<CBitmap> shot(captureWindow(window));
        const CRect r = strip->slider->getRectInWindow();
        const int thumbLeft = r.left + strip->slider->thumbPos, thumbRight = thumbLeft + strip->slider->thumbLength;
        int textLeft = r.right, textRight = r.left;
        for (int x = r.left + 2; x < r.right - 2; ++x) {
            if (x >= thumbLeft && x < thumbRight) continue;
            for (int y = r.top + 3; y < r.bottom - 3; ++y)
                if (pixelAt(*shot, x, y) == lookTree.textColor) {
                    textLeft = std::min(textLeft, x);
                    textRight = std::max(textRight, x);
                }
        }
        ASSERT_LT(textLeft, textRight) << c.text;
        if (c.volume <= 0.5f) {
            EXPECT_GT(textLeft, thumbRight) << c.text;
        }
        else EXPECT_LT(textRight, thumbLeft) << c.text;
        saveScreenshot(window, std::string("browser_preview_fader_") + std::to_string(static_cast<int>(c.volume * 100)));
    }
    // Dragging the thumb to the right end sets the volume.
    player->volume = 0.0f;
    browser->repaint();
    pumpPending();
    const CRect r = strip->slider->getRectInWindow();
    const int y = (r.top + r.bottom) / 2;
    sendMouse(window, WM_LBUTTONDOWN, r.left + 5, y, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, r.right + 40, y, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, r.right + 40, y);
    pumpPending();
    EXPECT_FLOAT_EQ(static_cast<float>(player->volume), 1.0f);
}

TEST_F(BrowserPreview, TheFaderRebuiltWithNewInfoShowsTheVolumeRoundedAtItsNextPaint) {
    // volume x 100 in float lies just under 53 and 59 for these two.
    struct Case {
        float volume;
        int position;
        const char* text;
    };
    const Case cases[] = {{0.53f, 53, "-11.03 dB"}, {0.59f, 59, "-9.17 dB"}, {0.5f, 50, "-12.04 dB"}};
    disk.file("song.mid", "x");
    CBrowserNode node(CStr("song.mid"), kNodeFile);
    node.path = CStr(disk.path("song.mid").c_str());
    for (const Case& c : cases) {
        player->volume = c.volume;
        // A file that is not previewed clears the info, and the strip is made again.
        browser->previewItem(&node);
        browser->idle();
        browser->repaint();
        pumpPending();
        EXPECT_EQ(browser->previewStrip->slider->position, c.position) << c.text;
        EXPECT_STREQ(browser->previewStrip->slider->text.text(), c.text);
    }
}

TEST_F(BrowserPreview, ShowPreviewOpensTheStripAt56PixelsWhateverWasStored) {
    EXPECT_EQ(browser->previewStrip->height, 120);
    browser->togglePreview();
    EXPECT_EQ(browser->previewStrip->height, 0);
    browser->togglePreview();
    EXPECT_EQ(browser->previewStrip->height, 56);
    pumpPending();
    saveScreenshot(window, "browser_preview_56");
}

TEST_F(BrowserPreview, ThePoolListsItsFilesWithTheirStatesAndRunsItsCommands) {
    pooltest::PoolSong& s = *song;
    s.save();
    CAudioFile* used = s.file(s.folderPath("used.wav"));
    CAudioFile* spare = s.file(s.folderPath("spare.wav"));
    s.file(s.dir + "outside.wav");
    s.file(s.dir + "ram.wav", false);
    s.part(s.lane(kTrackAudio), 0, {used});
    pressRow(browser->tabsTree, "Audio pool", true);
    EXPECT_GE(rowOf(browser->tabsTree, "<used.wav>"), 0);
    EXPECT_GE(rowOf(browser->tabsTree, "<spare.wav (unused)>"), 0);
    EXPECT_GE(rowOf(browser->tabsTree, "outside.wav (unused)"), 0);
    EXPECT_GE(rowOf(browser->tabsTree, "ram.wav (RAM) (unused)"), 0);
    saveScreenshot(window, "browser_audio_pool");
    std::string texts;
    ASSERT_TRUE(withMenu("outside.wav (unused)", [&](CMenu* m) {
        texts = menuItemTexts(m);
        app.closePopups(nullptr);
    }));
    EXPECT_EQ(texts, "Replace...|---|Copy to Audio Folder|---|Copy All to Audio Folder|---|Remove|Show in folder|---|"
                     "Show preview");
    ASSERT_TRUE(withMenu("<spare.wav (unused)>", [&](CMenu* m) {
        texts = menuItemTexts(m);
        saveScreenshot(window, "browser_audio_pool_menu");
        postMenuPick(m, "Delete");
    }));
    EXPECT_EQ(texts, "Replace...|---|Copy All to Audio Folder|---|Delete|Show in folder|---|Show preview");
    ASSERT_EQ(bvAsked.size(), 1u);
    EXPECT_EQ(bvAsked[0].title, "Delete");
    EXPECT_EQ(bvAsked[0].text, "Are you sure?");
    EXPECT_LT(project->audioFiles.indexOf(spare), 0);
    poolIdle();
    EXPECT_EQ(rowOf(browser->tabsTree, "<spare.wav (unused)>"), -1);
    // "Remove unused" on the branch asks first and, answered OK, takes the other unused files.
    ASSERT_TRUE(withMenu("Audio pool", [&](CMenu* m) {
        texts = menuItemTexts(m);
        postMenuPick(m, "Remove unused");
    }));
    EXPECT_EQ(texts, "Remove unused|---|Show preview");
    EXPECT_EQ(bvAsked.back().title, "Remove unused");
    EXPECT_EQ(project->audioFiles.count, 1);
    poolIdle();
    EXPECT_GE(rowOf(browser->tabsTree, "<used.wav>"), 0);
    EXPECT_EQ(rowOf(browser->tabsTree, "outside.wav (unused)"), -1);
    // A pool file previews from its file's path; "Replace..." takes a file
    // that does not open all the same, and the pool lists it with " (?)".
    pressRow(browser->tabsTree, "<used.wav>", false);
    player->poll();
    EXPECT_STREQ(player->getPath().text(), s.folderPath("used.wav").c_str());
    release("<used.wav>");
    bvReplacePath = s.dir + "nothing.wav";
    previewtest::writeBytes(bvReplacePath, std::vector<uint8_t>(20, 1));
    const size_t asked = bvAsked.size();
    ASSERT_TRUE(withMenu("<used.wav>", [&](CMenu* m) { postMenuPick(m, "Replace..."); }));
    EXPECT_EQ(bvAsked.size(), asked);
    EXPECT_LT(project->audioFiles.indexOf(used), 0);
    EXPECT_STREQ(project->undoName().text(), "Replace");
    pressRow(browser->tabsTree, "Audio pool", true);  // folded
    pressRow(browser->tabsTree, "Audio pool", true);  // and read again
    EXPECT_GE(rowOf(browser->tabsTree, "nothing.wav (?)"), 0);
}

// "Copy to Audio Folder" of a project never saved has no folder to copy to:
// nothing happens. Once saved it copies; a copy that fails says so.
TEST_F(BrowserPreview, CopyToAudioFolderCopiesOnceSavedAndSaysWhenACopyFails) {
    pooltest::PoolSong& s = *song;
    CAudioFile* outside = s.file(s.dir + "take.wav");
    s.file(s.dir + "ram.wav", false);
    pressRow(browser->tabsTree, "Audio pool", true);
    ASSERT_TRUE(withMenu("take.wav (unused)", [&](CMenu* m) { postMenuPick(m, "Copy to Audio Folder"); }));
    EXPECT_TRUE(bvAsked.empty());
    EXPECT_STREQ(outside->path.text(), (s.dir + "take.wav").c_str());

    s.save();
    poolIdle();
    ASSERT_TRUE(withMenu("take.wav (unused)", [&](CMenu* m) { postMenuPick(m, "Copy to Audio Folder"); }));
    EXPECT_TRUE(bvAsked.empty());
    EXPECT_STREQ(outside->path.text(), s.folderPath("take.wav").c_str());
    poolIdle();
    EXPECT_GE(rowOf(browser->tabsTree, "<take.wav (unused)>"), 0);

    // The file held in memory leaves the disk while its menu is open.
    const std::string ram = s.dir + "ram.wav";
    ASSERT_TRUE(withMenu("ram.wav (RAM) (unused)", [&](CMenu* m) {
        DeleteFileA(ram.c_str());
        postMenuPick(m, "Copy to Audio Folder");
    }));
    ASSERT_EQ(bvAsked.size(), 1u);
    EXPECT_EQ(bvAsked[0].title, "Copy to Audio Folder");
    EXPECT_EQ(bvAsked[0].text, "Could not copy " + ram);
}

TEST_F(BrowserPreview, ANodeWhoseFileLeftThePoolReachesNothing) {
    pooltest::PoolSong& s = *song;
    s.save();
    CAudioFile* gone = s.file(s.dir + "gone.wav");
    pressRow(browser->tabsTree, "Audio pool", true);
    ASSERT_GE(rowOf(browser->tabsTree, "gone.wav (unused)"), 0);
    project->audioFiles.remove(gone);
    delete gone;
    pressRow(browser->tabsTree, "gone.wav (unused)", false);
    player->poll();
    EXPECT_FALSE(player->isPlaying());
    release("gone.wav (unused)");
    std::string texts;
    ASSERT_TRUE(withMenu("gone.wav (unused)", [&](CMenu* m) {
        texts = menuItemTexts(m);
        postMenuPick(m, "Replace...");
    }));
    EXPECT_EQ(texts, "Replace...|---|Show preview");
    EXPECT_TRUE(bvAsked.empty());
    EXPECT_TRUE(project->undoName().isEmpty());
}

// A pool file dragged from the browser onto a drum track's pad grid makes
// a pad. Freed while the drag runs (its step undone and dropped by the
// next one, or its file deleted from the audio folder), the release drops
// nothing and says nothing.
TEST_F(BrowserPreview, APoolFileFreedWhileDraggedDropsNothingOnThePadGrid) {
    pooltest::PoolSong& s = *song;
    s.save();
    PoisonedFrees poisoned;
    CTrack* drums = s.lane(kTrackDrum)->track;
    ASSERT_NE(drums, nullptr);
    CTrackWindow* pads = keep(new CTrackWindow(drums, &app, nullptr, windowCaption, CStr("Drums"), 420, 10, 430, 400));
    pads->show(true);
    pumpPending();
    pads->idle();
    pumpPending();
    static std::vector<std::string> messages;
    messages.clear();
    CSequencer::messageHook = [](CSequencer*, const CStr& caption, const CStr& text) {
        messages.push_back(std::string(caption.text()) + ": " + text.text());
    };
    auto padCount = [&] { return drums->drumKitLayer()->sounds.count; };
    // Presses the pool row, drags it out and lets go over the grid; between
    // the start and the release, meanwhile runs (and frees the file or not).
    auto dragToGrid = [&](const char* row, bool freed, std::function<void()> meanwhile) {
        pressRow(browser->tabsTree, "Audio pool", true);
        pressRow(browser->tabsTree, row, false);
        browser->onDragStart(browser->tabsTree);
        ASSERT_NE(app.dragItems(), nullptr) << row;
        meanwhile();
        CPadGridPanel* grid = pads->strip->grid;
        ASSERT_NE(grid, nullptr);
        const CPoint g = pads->controlOrigin(grid);
        const CPoint wp = pads->getPosition(false), sp = window->getPosition(false);
        const CPoint at = makePoint(wp.x + g.x + grid->width - 30 - sp.x, wp.y + g.y + grid->height - 10 - sp.y);
        SetCursorPos(at.x + sp.x, at.y + sp.y);
        sendMouse(window, WM_MOUSEMOVE, at.x, at.y, MK_LBUTTON);
        // A drag whose file was freed ends at the first move.
        EXPECT_EQ(inputState.dragSource == nullptr, freed) << row;
        sendMouse(window, WM_LBUTTONUP, at.x, at.y);
        pumpPending();
        EXPECT_EQ(inputState.dragSource, nullptr) << row;
        EXPECT_EQ(app.dragItems(), nullptr) << row;
        pressRow(browser->tabsTree, "Audio pool", true);  // folded
    };

    s.file(s.folderPath("kept.wav"));
    dragToGrid("<kept.wav (unused)>", false, [] {});
    ASSERT_EQ(padCount(), 1);
    EXPECT_TRUE(messages.empty());

    // The result of a function: undone, then freed by the next step.
    auto fileInStep = [&](const char* label, const char* name) {
        const std::string path = s.folderPath(name);
        previewtest::monoWav(path, 44100, 100, [](int) { return 0.5f; });
        CUndoAction* step = project->beginUndoStep(CStr(label), project, 0);
        CAudioFile* f = project->loadAudioFileInStep(CStr(path.c_str()), step);
        project->commitUndoStep(step, true);
        return f;
    };
    ASSERT_GE(project->audioFiles.indexOf(fileInStep("Function", "result.wav")), 0);
    dragToGrid("<result.wav (unused)>", true, [&] {
        project->undo();
        fileInStep("Next", "next.wav");
    });
    EXPECT_STREQ(project->undoName().text(), "Next");
    EXPECT_EQ(padCount(), 1);

    // A file deleted from the audio folder.
    CAudioFile* gone = s.file(s.folderPath("gone.wav"));
    dragToGrid("<gone.wav (unused)>", true, [&] { ASSERT_TRUE(project->deleteAudioFile(gone)); });
    EXPECT_EQ(padCount(), 1);
    EXPECT_TRUE(messages.empty());
    CSequencer::messageHook = nullptr;
}
