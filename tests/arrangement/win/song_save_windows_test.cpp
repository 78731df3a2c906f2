// The song view's "Save as..." of a part (a clip file) and of a track (a
// track preset): the save-file window asks for the name and the file is
// written where it says.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <memory>
#include <string>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "arrangement/song_commands.h"
#include "arrangement/win/song_view.h"
#include "framework/base/file_system.h"
#include "framework/gui/edit.h"
#include "framework/gui/file_list.h"
#include "framework/gui/file_window.h"
#include "sequencer/files/track_preset.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/track.h"
#include "song_view_fixture.h"
#include "test_preset_folder.h"
#include "test_support.h"

namespace {

struct SaveWindowSeen {
    bool shown = false;
    bool saveWindow = false;
    std::string title, filter, name;
};

// Once the save window shows, notes it and presses Return on the name it
// proposes (or on the typed one).
std::unique_ptr<CWhenReady> saveWindowTakesProposal(CApp* app, SaveWindowSeen* seen, const char* typed = nullptr) {
    return std::unique_ptr<CWhenReady>(new CWhenReady(
        app,
        [app] {
            CFileWindow* f = dynamic_cast<CFileWindow*>(lastShownWindow(app));
            return f && isShown(f);
        },
        [app, seen, typed] {
            CFileWindow* f = static_cast<CFileWindow*>(lastShownWindow(app));
            seen->shown = true;
            seen->saveWindow = dynamic_cast<CSaveFileWindow*>(f) != nullptr;
            seen->title = f->getName().text();
            seen->filter = f->filter.text();
            seen->name = f->nameField->text.text();
            if (typed) f->nameField->text = typed;
            postKey(f, VK_RETURN);
        },
        [app] {
            if (CWindow* f = lastShownWindow(app)) postKey(f, VK_ESCAPE);
        }));
}

bool saveWindowFileStarts(const std::string& path, const std::string& head) {
    std::ifstream f(path, std::ios::binary);
    std::string got(head.size(), '\0');
    return f.read(&got[0], static_cast<std::streamsize>(head.size())) && got == head;
}

class SongSaveWindows : public SongViewFixture {
protected:
    void SetUp() override {
        SongViewFixture::SetUp();
        folder = testTempDir() + "clips";
        CreateDirectoryA(folder.c_str(), nullptr);
        savedListingWait = CFileList::listingWaitMs;
        CFileList::listingWaitMs = -1;
    }
    void TearDown() override {
        CFileList::listingWaitMs = savedListingWait;
        saveNameAsker = nullptr;
        SongViewFixture::TearDown();
    }
    std::string folder;
    int32_t savedListingWait = 0;
};

}  // namespace

TEST_F(SongSaveWindows, SaveAsOfAPartWritesTheClipWhereTheWindowSays) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 960);
    p->setName("Riff.mid");
    p->flags |= kPartSelected;
    song.note(p, 0, 60, 100, 240);
    song.root->clipsFolder = CStr(folder.c_str());
    open();
    SaveWindowSeen seen;
    std::unique_ptr<CWhenReady> answer = saveWindowTakesProposal(&app, &seen);
    CSongView::commandHooks[kMenuSaveClip](view);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.saveWindow);
    EXPECT_EQ(seen.title, "Save (*.qvc)");
    EXPECT_EQ(seen.filter, ".qvc");
    EXPECT_EQ(seen.name, "Riff");  // the part's name without its extension
    // A clip is a plain sequence of blocks: the part's block comes first.
    EXPECT_TRUE(saveWindowFileStarts(folder + "\\Riff.qvc", std::string("\x04\0\0\0part", 8)));
    EXPECT_EQ(std::string(pathAddSlash(song.root->clipsFolder).text()), folder + "\\");
}

TEST_F(SongSaveWindows, SaveAsOfATrackWritesItsPreset) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->setName("Lead");
    t->flags |= kTrackSelected;
    TestPresetFolder presets(folder);
    makeFolder(CStr((folder + "\\tracks").c_str()));
    open();
    SaveWindowSeen seen;
    // An instrument track that plays nothing proposes no name.
    std::unique_ptr<CWhenReady> answer = saveWindowTakesProposal(&app, &seen, "Lead");
    CLoopWatchdog watchdog(&app, 8000);
    CSongView::commandHooks[kMenuSaveTrackPreset](view);
    EXPECT_FALSE(watchdog.fired);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Save (*.qvt)");
    EXPECT_EQ(seen.filter, ".qvt");
    EXPECT_EQ(seen.name, "");
    EXPECT_TRUE(fileExists(CStr((folder + "\\tracks\\Lead.qvt").c_str())));
}
