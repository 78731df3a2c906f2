// The File menu's MIDI file commands: their own open and save windows
// (".mid"), so that a MIDI file can be chosen and written and the project
// file can never be written over with MIDI data.
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/win/main_window_midi.h"
#include "framework/gui/edit.h"
#include "framework/gui/file_list.h"
#include "framework/gui/file_window.h"
#include "framework/gui/message_box.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "shell_fixture.h"

namespace {

std::string midiCmdRead(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void midiCmdWrite(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

// What the file window showed when it came up.
struct MidiCmdSeen {
    bool shown = false;
    bool saveWindow = false;
    std::string title, filter, name;
    std::vector<std::string> files;
};

CFileWindow* midiCmdFileWindow(CApp* app) {
    CFileWindow* f = dynamic_cast<CFileWindow*>(lastShownWindow(app));
    return f && isShown(f) ? f : nullptr;
}

// Once the file window shows, notes what it shows, then types the text
// into its name field (none: the name proposed stays) and presses Return.
std::unique_ptr<CWhenReady> midiCmdAnswer(CApp* app, MidiCmdSeen* seen, const std::string& typed) {
    return std::unique_ptr<CWhenReady>(new CWhenReady(
        app, [app] { return midiCmdFileWindow(app) != nullptr; },
        [app, seen, typed] {
            CFileWindow* f = midiCmdFileWindow(app);
            seen->shown = true;
            seen->saveWindow = dynamic_cast<CSaveFileWindow*>(f) != nullptr;
            seen->title = f->getName().text();
            seen->filter = f->filter.text();
            seen->name = f->nameField->text.text();
            for (int i = 0; i < f->list->itemCount(); ++i) seen->files.push_back(f->list->itemAt(i)->label.text());
            if (!typed.empty()) f->nameField->text = typed.c_str();
            postKey(f, VK_RETURN);
        },
        [app] {
            if (CWindow* f = lastShownWindow(app)) postKey(f, VK_ESCAPE);
        }));
}

class MainWindowMidiFiles : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        seq = new CSequencer(project);
        seq->createPorts();
        project->children.add(seq);
        songDir = dir + "songs\\";
        CreateDirectoryA(songDir.c_str(), nullptr);
        // The project's folder: the file windows open there, no folder
        // having been chosen in them before (the settings' first project
        // folder may lie anywhere).
        project->projectPath = CStr((songDir + "song.qv").c_str());
        window->projectFolder = CStr();
        midiCmdWrite(songDir + "song.qv", "the project");
        midiCmdWrite(songDir + "tune.mid", "");
        window->show(true);
        // A listing arrives before fillList returns, however slow the machine.
        savedListingWait = CFileList::listingWaitMs;
        CFileList::listingWaitMs = -1;
    }
    void TearDown() override {
        CFileList::listingWaitMs = savedListingWait;
        ShellFixture::TearDown();
    }
    int32_t savedListingWait = 0;
    CSequencer* seq = nullptr;
    std::string songDir;
};

}  // namespace

TEST_F(MainWindowMidiFiles, ExportAsksForAMidiFileNamedAfterTheProjectAndWritesIt) {
    CLane* lane = seq->linkTrack(kTrackInstrument, nullptr, -1);
    ASSERT_NE(lane, nullptr);
    MidiCmdSeen seen;
    std::unique_ptr<CWhenReady> answer = midiCmdAnswer(app, &seen, "");
    // Return on the proposed name: the project's name with ".mid".
    exportMidiFileCommand(window);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.saveWindow);
    EXPECT_EQ(seen.title, "Save as");
    EXPECT_EQ(seen.filter, ".mid");
    EXPECT_EQ(seen.name, "song");
    // The folder lists the MIDI files, not the project.
    EXPECT_NE(std::find(seen.files.begin(), seen.files.end(), "tune.mid"), seen.files.end());
    EXPECT_EQ(std::find(seen.files.begin(), seen.files.end(), "song.qv"), seen.files.end());
    EXPECT_EQ(midiCmdRead(songDir + "song.mid").substr(0, 4), "MThd");
    EXPECT_EQ(midiCmdRead(songDir + "song.qv"), "the project");
    EXPECT_TRUE(shownMessages.empty());
}

TEST_F(MainWindowMidiFiles, ExportNeverWritesOverTheProjectFile) {
    MidiCmdSeen seen;
    std::unique_ptr<CWhenReady> answer = midiCmdAnswer(app, &seen, songDir + "song.qv");
    std::string refusal;
    // The window refuses the name and stays; then it is cancelled.
    CWhenReady refused(app, [&] { return answer->done && dynamic_cast<CMessageBox*>(lastShownWindow(app)); }, [&] {
        CMessageBox* box = static_cast<CMessageBox*>(lastShownWindow(app));
        refusal = box->message.text();
        postKey(box, VK_RETURN);
    });
    CWhenReady cancel(app, [&] { return refused.done && midiCmdFileWindow(app); },
                      [&] { postKey(midiCmdFileWindow(app), VK_ESCAPE); });
    exportMidiFileCommand(window);
    EXPECT_EQ(refusal, "File extention does not match '.mid'");
    EXPECT_TRUE(cancel.done);
    EXPECT_EQ(midiCmdRead(songDir + "song.qv"), "the project");
}

TEST_F(MainWindowMidiFiles, ImportOpensAMidiFileIntoOneUndoStep) {
    // One note on a new instrument track.
    const std::string file = std::string("MThd\0\0\0\6\0\0\0\1\x03\xC0", 14) +
                             std::string("MTrk\0\0\0\x0B\0\x90\x3C\x64\x60\x3C\0\0\xFF\x2F\0", 19);
    midiCmdWrite(songDir + "tune.mid", file);
    MidiCmdSeen seen;
    std::unique_ptr<CWhenReady> answer = midiCmdAnswer(app, &seen, "tune");
    importMidiFileCommand(window);
    ASSERT_TRUE(seen.shown);
    EXPECT_FALSE(seen.saveWindow);
    EXPECT_EQ(seen.title, "Open");
    EXPECT_EQ(seen.filter, ".mid");
    EXPECT_NE(std::find(seen.files.begin(), seen.files.end(), "tune.mid"), seen.files.end());
    EXPECT_EQ(std::find(seen.files.begin(), seen.files.end(), "song.qv"), seen.files.end());
    ASSERT_EQ(seq->trackCount(), 1);
    EXPECT_EQ(project->undoName(), CStr("Import"));
}
