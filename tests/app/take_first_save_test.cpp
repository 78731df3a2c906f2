// A take recorded before the project had a file waits in the temporary
// folder; the project's first save moves it into the audio folder beside
// the project file. When that folder is not there (a file of the same
// name stands in the way) the take cannot go: the user is told which file
// could not be made, and the take keeps waiting, so a later save that
// finds the folder still moves it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/list_items.h"
#include "framework/base/file_system.h"
#include "project_fixture.h"
#include "test_support.h"

using namespace apptest;

namespace {

void writeTakeWav(const std::string& path) {
    const std::vector<uint8_t> bytes = waveBytes(4410, 44100);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(TakeFirstSave, TheTakeMovesIntoTheAudioFolderOrIsReportedAndWaits) {
    struct Case {
        const char* what;
        bool folderBlocked;
    };
    const Case cases[] = {
        {"audio folder there", false},
        {"a file stands where the audio folder goes", true},
    };
    for (const Case& c : cases) {
        const std::string dir = testTempDir() + (c.folderBlocked ? "blocked" : "free") + testPathSep();
        makeFolder(CStr(dir.c_str()));
        const std::string temp = dir + "temp" + testPathSep();
        makeFolder(CStr(temp.c_str()));
        const std::string take = temp + "Take.wav";
        writeTakeWav(take);
        const std::string audio = dir + "song_audio";
        if (c.folderBlocked)
            std::ofstream(audio, std::ios::binary) << "not a folder";
        else
            makeFolder(CStr(audio.c_str()));

        CProject* p = newProject();
        const CStr path((dir + "song.qv").c_str());
        p->projectPath = path;
        p->setAudioFolderName(CStr());
        CAudioFile* f = p->loadAudioFile(CStr(take.c_str()), true);
        ASSERT_NE(f, nullptr) << c.what;
        f->takeFlag = 1;
        p->noteCreatedFile(CStr(take.c_str()));

        CProjectFileHost host;
        ASSERT_TRUE(saveProjectFile(p, &host, path)) << c.what;
        const std::string moved = audio + testPathSep() + "Take.wav";
        if (!c.folderBlocked) {
            EXPECT_EQ(host.messages.count(), 0) << c.what;
            EXPECT_EQ(std::string(f->path.text()), moved) << c.what;
            EXPECT_TRUE(fileExists(CStr(moved.c_str()))) << c.what;
            EXPECT_EQ(f->takeFlag, 0) << c.what;
        } else {
            ASSERT_EQ(host.messages.count(), 1) << c.what;
            EXPECT_EQ(std::string(host.messages.getAt(0).text()), "Could not copy file to " + moved) << c.what;
            EXPECT_EQ(std::string(f->path.text()), take) << c.what;
            EXPECT_EQ(f->takeFlag, 1) << c.what;

            // Once the folder can be there, the next save moves the take.
            deleteFile(CStr(audio.c_str()));
            makeFolder(CStr(audio.c_str()));
            CProjectFileHost again;
            ASSERT_TRUE(saveProjectFile(p, &again, path)) << c.what;
            EXPECT_EQ(again.messages.count(), 0) << c.what;
            EXPECT_EQ(std::string(f->path.text()), moved) << c.what;
            EXPECT_TRUE(fileExists(CStr(moved.c_str()))) << c.what;
            EXPECT_EQ(f->takeFlag, 0) << c.what;
        }
        delete p;
    }
}
