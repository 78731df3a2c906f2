// Where a project's audio folder lies: beside the project file, joined with
// the separator the project's own path uses.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "audio_test_util.h"
#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/recorder.h"
#include "framework/base/file_system.h"
#include "folder_entries.h"
#include "test_support.h"

TEST(ProjectAudioFolder, ANativeProjectGetsItsFolderBesideTheFileWithItsOwnSeparator) {
    const std::string dir = testTempDir();
    const std::string sep(1, testPathSep());
    CProject project(nullptr, true);
    project.projectPath = CStr((dir + "Song.qv").c_str());
    std::ofstream(dir + "Song.qv", std::ios::binary) << "x";

    EXPECT_EQ(std::string(project.audioFolder(false).text()), "");  // none named yet, none made
    const std::string folder = dir + "Song_audio";
    EXPECT_EQ(std::string(project.audioFolder(true).text()), folder);
    EXPECT_TRUE(isDirectory(CStr(folder.c_str())));
    EXPECT_EQ(std::string(project.audioFolderName.text()), "Song_audio");
    EXPECT_EQ(std::string(project.audioFolder(false).text()), folder);

    // A recording goes into that folder, not into one whose name holds a separator.
    int temporary = -1;
    EXPECT_EQ(std::string(project.newRecordingPath(CStr("take.wav"), &temporary).text()), folder + sep + "take.wav");
    EXPECT_EQ(temporary, 0);
    std::ofstream(folder + sep + "take.wav", std::ios::binary) << "x";
    EXPECT_EQ(std::string(project.newRecordingPath(CStr("take.wav"), &temporary).text()), folder + sep + "take1.wav");
}

TEST(ProjectAudioFolder, AWindowsProjectPathKeepsItsBackslashes) {
    struct Case {
        const char* projectPath;
        const char* folderName;
        const char* folder;
    };
    const Case cases[] = {
        {"C:\\Songs\\Live.qv", "Takes", "C:\\Songs\\Takes"},
        {"C:\\Songs\\Live.qv", "..\\elsewhere", "C:\\Songs\\Live_audio"},  // not a plain name
        {"D:\\Live.qv", "Live_audio", "D:\\Live_audio"},
        {"\\\\server\\share\\a b\\Set.qv", "Set_audio", "\\\\server\\share\\a b\\Set_audio"},
    };
    for (const Case& c : cases) {
        CProject project(nullptr, true);
        project.projectPath = CStr(c.projectPath);
        project.setAudioFolderName(CStr(c.folderName));
        EXPECT_EQ(std::string(project.audioFolder(false).text()), c.folder) << c.projectPath << " " << c.folderName;
    }
}

// A file copied into the audio folder is used from there; a copy that fails
// on the way (a source that opens but cannot be read, as a folder does
// natively) leaves the file where it was and nothing in the folder.
TEST(ProjectAudioFolder, OnlyAWholeCopyMovesAFileIntoTheAudioFolder) {
    const std::string dir = testTempDir();
    const std::string sep(1, testPathSep());
    CProject project(nullptr, true);
    project.projectPath = CStr((dir + "Copy.qv").c_str());
    const std::string folder = project.audioFolder(true).text();
    ASSERT_TRUE(isDirectory(CStr(folder.c_str())));
    std::ofstream(dir + "loop.wav", std::ios::binary) << std::string(70000, 'w');
    CAudioFile whole;
    whole.path = CStr((dir + "loop.wav").c_str());
    project.copyToAudioFolder(&whole);
    EXPECT_EQ(std::string(whole.path.text()), folder + sep + "loop.wav");

    const std::string unreadable = dir + "unreadable.wav";
    makeFolder(CStr(unreadable.c_str()));
    CAudioFile cut;
    cut.path = CStr(unreadable.c_str());
    project.copyToAudioFolder(&cut);
    EXPECT_EQ(std::string(cut.path.text()), unreadable);
    EXPECT_FALSE(fileExists(CStr((folder + sep + "unreadable.wav").c_str())));
}

// A saved project whose audio folder cannot be made (a file holds its name)
// gets no new file at all: takes, renders and processed copies never fall
// back to the temporary folder, whose path the save would then write into
// the project. An unsaved project keeps using the temporary folder.
TEST(ProjectAudioFolder, ASavedProjectWhoseAudioFolderCannotBeMadeGetsNoNewFile) {
    struct Case {
        const char* what;
        const char* folderName;  // as a project file names it; "" for a new project
        const char* blocker;     // the file in the folder's place
    };
    const Case cases[] = {
        {"new project", "", "Song_audio"},
        {"project read from its file", "Takes", "Takes"},
    };
    const audiotest::Bytes wave = audiotest::wav16(1, 44100, audiotest::tone16(440.0, 44100, 4410));
    for (const Case& c : cases) {
        const std::string dir = testTempDir();
        const std::string temp = testTempDir();
        std::ofstream(dir + "Song.qv", std::ios::binary) << "x";
        std::ofstream(dir + c.blocker, std::ios::binary) << "not a folder";
        CProject project(nullptr, true);
        project.tempAudioFolderSetting = CStr(temp.c_str());
        project.projectPath = CStr((dir + "Song.qv").c_str());
        if (*c.folderName) project.setAudioFolderName(CStr(c.folderName));

        int temporary = -1;
        EXPECT_EQ(std::string(project.newRecordingPath(CStr("take.wav"), &temporary).text()), "") << c.what;
        EXPECT_EQ(std::string(project.takeFolder(&temporary).text()), "") << c.what;
        CRecorder recorder(&project);
        CAudioFile source;
        ASSERT_TRUE(source.openFromMemory(wave.data(), static_cast<int64_t>(wave.size()))) << c.what;
        source.path = CStr((dir + "loop.wav").c_str());
        const std::unique_ptr<CAudioFile> made[] = {
            std::unique_ptr<CAudioFile>(recorder.create(CStr("flatten"), 44100, 16, 2)),
            std::unique_ptr<CAudioFile>(recorder.createLike(&source)),
            std::unique_ptr<CAudioFile>(recorder.processSample(audioNormalize, &source, 0, 4410)),
        };
        for (const std::unique_ptr<CAudioFile>& f : made)
            EXPECT_EQ(f.get(), nullptr) << c.what << ": " << f->path.text();
        EXPECT_EQ(testFolderEntryCount(temp), 0) << c.what;
        EXPECT_FALSE(isDirectory(CStr((dir + c.blocker).c_str()))) << c.what;

        // Unsaved, the temporary folder it is.
        project.projectPath = CStr();
        const std::unique_ptr<CAudioFile> take(recorder.create(CStr("flatten.wav"), 44100, 16, 2));
        ASSERT_NE(take, nullptr) << c.what;
        EXPECT_EQ(std::string(take->path.text()), temp + "flatten.wav") << c.what;
        EXPECT_TRUE(take->takeFlag) << c.what;
    }
}
