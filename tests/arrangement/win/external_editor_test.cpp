// The outside audio editor: a stand-in program of the project's own is
// started on a copy of the sample whose path holds blanks, "&" and "%",
// records its arguments, and the edited copy replaces the part's sample in
// one "Process" step; Cancel and a failed start delete the copy.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../editing/editor_song.h"
#include "arrangement/external_editor.h"
#include "arrangement/win/external_editor.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "test_support.h"

using namespace edtest;

namespace {

std::string xeWinPath(std::string p) {
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

std::string xeRead(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool xeAnswer = true;
std::string xeLog;
std::vector<std::string> xeTold;

// The "Process" box: waits (bounded) until the stand-in has written its log.
bool xeConfirm(CWindow*) {
    for (int i = 0; i < 400 && xeRead(xeLog).empty(); ++i) Sleep(50);
    return xeAnswer;
}
void xeTell(CWindow*, const CStr& caption, const CStr& text) {
    xeTold.push_back(std::string(caption.text()) + "|" + text.text());
}
CStr xeNoProgram(CWindow*) { return CStr(); }
// The file window's answer of the next question, and how often it was asked.
std::string xeChosen;
int xeAsked = 0;
CStr xeChosenProgram(CWindow*) {
    ++xeAsked;
    return CStr(xeChosen.c_str());
}

class ExternalEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testTempDir() + "edit copies & 100% here\\";
        CreateDirectoryA(dir.c_str(), nullptr);
        ini = dir + "editor.ini";
        std::remove(ini.c_str());
        setSettingsFilePath(CStr(ini.c_str()));
        xeLog = dir + "standin.log";
        std::remove(xeLog.c_str());
        SetEnvironmentVariableA("TONAVOQ_STANDIN_LOG", xeLog.c_str());
        saved = externalEditorDialogs;
        externalEditorDialogs.confirmDone = &xeConfirm;
        externalEditorDialogs.tell = &xeTell;
        externalEditorDialogs.askProgram = &xeNoProgram;
        xeTold.clear();
        xeAnswer = true;
        song.root->tempAudioFolderSetting = CStr(dir.c_str());
        // A sample whose file name needs quoting on a command line.
        sample = dir + "take & 50% one.wav";
        std::vector<int> s(4410);
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int>(i % 100) * 100;
        const audiotest::Bytes b = audiotest::wav16(1, 44100, s);
        std::ofstream(sample, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
        t = song.addTrack(kTrackAudio);
        part = song.part<CAudioPart>(t, 0, 3840);
        CAudioFile* f = new CAudioFile;
        f->streamed = 1;
        ASSERT_TRUE(f->open(CStr(sample.c_str())));
        clip = song.clip(part, 0, f, 0, 99999);
        part->flags = kPartSelected;
    }
    void TearDown() override {
        externalEditorDialogs = saved;
        setSettingsFilePath(CStr());
        SetEnvironmentVariableA("TONAVOQ_STANDIN_LOG", nullptr);
    }
    std::string standin() { return xeWinPath(TONAVOQ_EDITOR_STANDIN); }

    Song song;
    CTrack* t = nullptr;
    CAudioPart* part = nullptr;
    CAudioEvent* clip = nullptr;
    std::string dir, ini, sample;
    CExternalEditorDialogs saved{};
};

}  // namespace

TEST_F(ExternalEditorTest, TheStoredEditorCountsWhenItsFileExists) {
    const std::string notExe = dir + "notes.txt";
    std::ofstream(notExe) << "x";
    struct Case {
        std::string path;
        bool usable;
    } cases[] = {{standin(), true}, {"", false}, {notExe, true}, {dir + "missing.exe", false}};
    for (const Case& c : cases) EXPECT_EQ(usableEditorPath(CStr(c.path.c_str())), c.usable) << c.path;
    storeExternalAudioEditorPath(CStr(standin().c_str()));
    EXPECT_EQ(std::string(externalAudioEditorPath().text()), standin());
}

TEST_F(ExternalEditorTest, TheStandInGetsTheCopyAsOneArgumentAndOkTakesTheCopy) {
    storeExternalAudioEditorPath(CStr(standin().c_str()));
    editInExternalEditor(song.seq, nullptr);
    const std::string log = xeRead(xeLog);
    ASSERT_FALSE(log.empty()) << "the stand-in did not run";
    std::istringstream lines(log);
    std::string count, arg;
    std::getline(lines, count);
    std::getline(lines, arg);
    EXPECT_EQ(count, "1");
    EXPECT_NE(arg, sample);
    EXPECT_EQ(arg.rfind(dir, 0), 0u) << arg;
    EXPECT_NE(arg.find("take & 50% one"), std::string::npos) << arg;
    EXPECT_TRUE(xeTold.empty());
    EXPECT_STREQ(song.root->undoName().text(), "Process");
    CAudioEvent* now = static_cast<CAudioEvent*>(part->firstEvent());
    ASSERT_NE(now->sample, nullptr);
    EXPECT_EQ(std::string(now->sample->path.text()), arg);
    EXPECT_EQ(now->sample->keepFile, 0);
    EXPECT_GT(now->sample->peaks.size(), 0);
    // The region stays within the copy's frames.
    EXPECT_EQ(now->regionEnd, 4409);
    EXPECT_TRUE(fileExists(CStr(sample.c_str())));
    song.root->undo();
    EXPECT_EQ(std::string(static_cast<CAudioEvent*>(part->firstEvent())->sample->path.text()), sample);
}

TEST_F(ExternalEditorTest, CancelDeletesTheCopyAndAFailedStartStillAsks) {
    storeExternalAudioEditorPath(CStr(standin().c_str()));
    xeAnswer = false;
    editInExternalEditor(song.seq, nullptr);
    std::istringstream lines(xeRead(xeLog));
    std::string count, arg;
    std::getline(lines, count);
    std::getline(lines, arg);
    ASSERT_FALSE(arg.empty());
    EXPECT_FALSE(fileExists(CStr(arg.c_str())));
    EXPECT_EQ(song.root->undoList.count, 0);
    EXPECT_EQ(static_cast<CAudioEvent*>(part->firstEvent())->sample, clip->sample);
    // A program that does not start says nothing; the "Process" box still
    // asks, and OK takes the copy unchanged in a "Process" step.
    const std::string fake = dir + "fake editor.exe";
    std::ofstream(fake) << "not a program";
    xeAnswer = true;
    editPartExternally(song.seq, part, CStr(fake.c_str()), nullptr);
    EXPECT_TRUE(xeTold.empty());
    EXPECT_STREQ(song.root->undoName().text(), "Process");
    CAudioFile* copy = static_cast<CAudioEvent*>(part->firstEvent())->sample;
    ASSERT_NE(copy, clip->sample);
    EXPECT_EQ(copy->frameCount, 4410);
    song.root->undo();
    xeAnswer = false;
    // No editor stored and the question cancelled: no copy is made.
    storeExternalAudioEditorPath(CStr(""));
    std::remove(xeLog.c_str());
    editInExternalEditor(song.seq, nullptr);
    EXPECT_TRUE(xeRead(xeLog).empty());
}

TEST_F(ExternalEditorTest, TheChosenProgramIsStoredAndAMissingOneAskedFor) {
    // "Open with...": asked every time; the answer is stored and used.
    externalEditorDialogs.askProgram = &xeChosenProgram;
    xeChosen = standin();
    xeAsked = 0;
    storeExternalAudioEditorPath(CStr(standin().c_str()));
    xeAnswer = false;
    chooseExternalEditor(song.seq, nullptr);
    EXPECT_EQ(xeAsked, 1);
    EXPECT_FALSE(xeRead(xeLog).empty());
    // The stored program gone: "editexternal" asks, and stores what was
    // chosen whatever its kind.
    storeExternalAudioEditorPath(CStr((dir + "gone.exe").c_str()));
    const std::string other = dir + "my editor.bin";
    std::ofstream(other) << "no program";
    xeChosen = other;
    editInExternalEditor(song.seq, nullptr);
    EXPECT_EQ(xeAsked, 2);
    EXPECT_EQ(std::string(externalAudioEditorPath().text()), other);
    // It exists now: no question.
    editInExternalEditor(song.seq, nullptr);
    EXPECT_EQ(xeAsked, 2);
    EXPECT_EQ(song.root->undoList.count, 0);
    // A multi-clip part: the program is asked for and stored, but the part
    // is never handed off.
    part->multiclip = 1;
    std::remove(xeLog.c_str());
    xeChosen = standin();
    chooseExternalEditor(song.seq, nullptr);
    EXPECT_EQ(xeAsked, 3);
    EXPECT_EQ(std::string(externalAudioEditorPath().text()), standin());
    EXPECT_TRUE(xeRead(xeLog).empty());
    EXPECT_EQ(song.root->undoList.count, 0);
}

// A saved song whose audio folder cannot be made (a file holds its name)
// makes no copy anywhere: "Could not write file", and the editor is not
// started. An unsaved song's copy goes to the temporary audio folder.
TEST_F(ExternalEditorTest, ASavedSongWhoseAudioFolderCannotBeMadeGetsNoCopy) {
    storeExternalAudioEditorPath(CStr(standin().c_str()));
    const std::string songDir = testTempDir();
    std::ofstream(songDir + "song.qv") << "x";
    std::ofstream(songDir + "song_audio") << "not a folder";
    song.root->projectPath = CStr((songDir + "song.qv").c_str());
    WIN32_FIND_DATAA found;
    auto copies = [&] {
        int n = 0;
        HANDLE h = FindFirstFileA((dir + "take & 50% one*.wav").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return 0;
        do ++n;
        while (FindNextFileA(h, &found));
        FindClose(h);
        return n;
    };
    editInExternalEditor(song.seq, nullptr);
    ASSERT_EQ(xeTold.size(), 1u);
    EXPECT_EQ(xeTold[0], "Error|Could not write file");
    EXPECT_TRUE(xeRead(xeLog).empty()) << "the editor was started";
    EXPECT_EQ(copies(), 1);  // the sample alone, no copy beside it
    EXPECT_EQ(song.root->undoList.count, 0);
    EXPECT_EQ(static_cast<CAudioEvent*>(part->firstEvent())->sample, clip->sample);

    xeTold.clear();
    xeAnswer = false;
    song.root->projectPath = CStr();
    editInExternalEditor(song.seq, nullptr);
    EXPECT_TRUE(xeTold.empty());
    std::istringstream lines(xeRead(xeLog));
    std::string count, arg;
    std::getline(lines, count);
    std::getline(lines, arg);
    EXPECT_EQ(arg.rfind(dir, 0), 0u) << arg;
}
