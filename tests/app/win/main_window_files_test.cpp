// Opening, saving and replacing projects through the main window: what a
// file that is not a project leaves alone, where Save As puts the audio,
// "Set as Default Project", the save question's Yes, what arrives while a
// save waits for an answer, and paths the program cannot use.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/docker.h"
#include "app/main_bar.h"
#include "app/project_file.h"
#include "mixer/mixer_page.h"
#include "app/project_file_link.h"
#include "engine/audio_file.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "framework/gui/combo_box.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "shell_fixture.h"

namespace {

std::string readAll(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "(missing)";
    std::string bytes;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

void writeAll(const std::string& path, const std::string& bytes) {
    CFileStream s(CStr(path.c_str()), 1);
    s.write(bytes.data(), static_cast<int>(bytes.size()));
}

// A short 16-bit stereo WAV.
void writeWav(const std::string& path) {
    std::unique_ptr<CAudioFile> f(createAudioFileForWriting(CStr(path.c_str())));
    ASSERT_TRUE(f);
    f->setFormat(44100, 16, 2);
    ASSERT_TRUE(f->writeHeader());
    std::vector<float> l(400, 0.25f), r(400, -0.25f);
    f->writeFrames(400, l.data(), r.data(), false);
    ASSERT_TRUE(f->finishWriting());
    f->keepFile = 1;
}

std::vector<std::string> recentOf(CMainWindow* w) {
    std::vector<std::string> v;
    for (int i = 0; i < w->recentProjects->count(); ++i) v.push_back(w->recentProjects->getAt(i).text());
    return v;
}

// An HDROP of wide paths, as the shell hands one over.
HGLOBAL wideDropOf(const std::vector<std::wstring>& paths) {
    size_t bytes = sizeof(DROPFILES) + sizeof(wchar_t);
    for (const std::wstring& p : paths) bytes += (p.size() + 1) * sizeof(wchar_t);
    HGLOBAL g = GlobalAlloc(GHND, bytes);
    DROPFILES* d = static_cast<DROPFILES*>(GlobalLock(g));
    d->pFiles = sizeof(DROPFILES);
    d->fWide = TRUE;
    wchar_t* out = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(d) + sizeof(DROPFILES));
    for (const std::wstring& p : paths) {
        memcpy(out, p.c_str(), (p.size() + 1) * sizeof(wchar_t));
        out += p.size() + 1;
    }
    *out = 0;
    GlobalUnlock(g);
    return g;
}

std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

using MainWindowFiles = ShellFixture;

// A file that is not a project (text, empty, held by another program so it
// cannot be read) leaves the project, its path, [last] and the recent list
// as they were, and the next save goes to the project's own file. A
// project file that fails inside is reset to an empty, untitled project:
// [last] names it, as the open began, but the recent list does not.
TEST_F(MainWindowFiles, AFileThatIsNotAProjectTouchesNothing) {
    const std::string mine = dir + "mine.qv";
    project->setTempo(111.0f);
    project->tempo = 111.0f;
    ASSERT_TRUE(window->safeSave(CStr(mine.c_str())));
    window->updateRecentList(CStr(mine.c_str()));
    const int children = project->children.count;

    const std::string text = dir + "notes.qv", empty = dir + "empty.qv", held = dir + "held.qv";
    writeAll(text, "these are my notes, not a project");
    writeAll(empty, "");
    ASSERT_TRUE(window->safeSave(CStr(held.c_str())));
    window->setProjectPath(CStr(mine.c_str()));
    HANDLE lock = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    ini->writeInt(CStr("options"), CStr("savePrompt"), 0);
    for (const std::string& path : {text, empty, held}) {
        project->modified = true;
        window->requestProjectChange(requestOpenFile, CStr(path.c_str()));
        runIdle();
        EXPECT_FALSE(project->requestPending.load()) << path;
        EXPECT_EQ(std::string(project->projectPath.text()), mine) << path;
        EXPECT_TRUE(project->modified) << path;
        EXPECT_EQ(project->children.count, children) << path;
        EXPECT_FLOAT_EQ(project->setTempoValue, 111.0f) << path;
        EXPECT_EQ(std::string(ini->readString(CStr("last"), CStr("project"), CStr()).text()), mine) << path;
        EXPECT_EQ(recentOf(window), std::vector<std::string>{mine}) << path;
        EXPECT_EQ(std::string(ini->readString(CStr("recent"), CStr("0"), CStr()).text()), mine) << path;
        EXPECT_EQ(std::string(ini->readString(CStr("recent"), CStr("1"), CStr()).text()), "") << path;
    }
    CloseHandle(lock);
    EXPECT_TRUE(shownMessages.empty());
    window->saveCommand();
    EXPECT_EQ(readAll(text), "these are my notes, not a project");
    EXPECT_EQ(readAll(empty), "");
    EXPECT_NE(readAll(mine), "(missing)");
    EXPECT_FALSE(project->modified);

    // Magic, then a block of negative size: the reader resets the project.
    const std::string damaged = dir + "damaged.qv";
    writeAll(damaged, std::string("\x03\0\0\0QVF\x03\0\0\0bpm\xFF\xFF\xFF\xFF", 18));
    window->requestProjectChange(requestOpenFile, CStr(damaged.c_str()));
    runIdle();
    EXPECT_EQ(shownMessages.size(), 2u);  // the size error, then the failure
    EXPECT_EQ(std::string(project->projectPath.text()), "");
    EXPECT_EQ(std::string(ini->readString(CStr("last"), CStr("project"), CStr()).text()), damaged);
    EXPECT_EQ(recentOf(window), std::vector<std::string>{mine});
    nextSavePath.clear();  // Save asks for a name; cancelled
    window->saveCommand();
    EXPECT_EQ(readAll(damaged).size(), 18u);
}

// A helper for a project with one imported file and one take of the
// unsaved project in the temporary audio folder.
struct AudioSetup {
    std::string imported, take;
    CAudioFile* importedFile = nullptr;
    CAudioFile* takeFile = nullptr;
};

AudioSetup addAudio(CProject* project, const std::string& dir) {
    AudioSetup a;
    makeFolder(CStr((dir + "import").c_str()));
    makeFolder(CStr((dir + "temp").c_str()));
    project->tempAudioFolderSetting = CStr((dir + "temp\\").c_str());
    a.imported = dir + "import\\loop.wav";
    a.take = dir + "temp\\Take.wav";
    writeWav(a.imported);
    writeWav(a.take);
    a.importedFile = project->loadAudioFile(CStr(a.imported.c_str()), true);
    a.takeFile = project->loadAudioFile(CStr(a.take.c_str()), true);
    if (a.takeFile) {
        a.takeFile->takeFlag = 1;
        project->noteCreatedFile(CStr(a.take.c_str()));
    }
    return a;
}

// The audio entries of a saved project as another root reads them.
std::vector<std::string> savedAudioPaths(const std::string& path) {
    CProject p(nullptr, true);
    p.projectPath = CStr(path.c_str());
    CMemStream m;
    std::vector<std::string> paths;
    if (!m.loadFromFile(CStr(path.c_str()))) return paths;
    CProjectFileHost host;
    if (!readProject(&p, &host, &m)) return paths;
    for (CAudioFile* f : listItems<CAudioFile>(p.audioFiles)) paths.push_back(f->path.text());
    return paths;
}

// Save As: the new path and folder name, the folder made beside the file,
// the project's audio copied into it (a take of the unsaved project moves
// out of the temporary folder), then the write; the file names its audio
// in the folder. Saving it again elsewhere gathers it into the new name's
// folder. A project without audio gets its folder too.
TEST_F(MainWindowFiles, SaveAsMakesAndFillsTheAudioFolder) {
    AudioSetup a = addAudio(project, dir);
    ASSERT_TRUE(a.importedFile && a.takeFile);
    makeFolder(CStr((dir + "out").c_str()));
    nextSavePath = dir + "out\\song.qv";
    window->saveAsCommand();
    const std::string folder = dir + "out\\song_audio\\";
    EXPECT_TRUE(isDirectory(CStr(folder.c_str())));
    EXPECT_EQ(std::string(project->audioFolderName.text()), "song_audio");
    EXPECT_EQ(std::string(a.importedFile->path.text()), folder + "loop.wav");
    EXPECT_EQ(std::string(a.takeFile->path.text()), folder + "Take.wav");
    EXPECT_TRUE(fileExists(CStr((folder + "loop.wav").c_str())));
    EXPECT_TRUE(fileExists(CStr((folder + "Take.wav").c_str())));
    EXPECT_FALSE(fileExists(CStr((folder + "Take1.wav").c_str())));  // copied once
    EXPECT_TRUE(fileExists(CStr(a.imported.c_str())));                // an import stays
    EXPECT_EQ(savedAudioPaths(dir + "out\\song.qv"),
              (std::vector<std::string>{folder + "loop.wav", folder + "Take.wav"}));
    EXPECT_TRUE(shownMessages.empty());

    makeFolder(CStr((dir + "moved").c_str()));
    nextSavePath = dir + "moved\\tune.qv";
    window->saveAsCommand();
    const std::string moved = dir + "moved\\tune_audio\\";
    EXPECT_EQ(std::string(project->audioFolderName.text()), "tune_audio");
    EXPECT_EQ(savedAudioPaths(dir + "moved\\tune.qv"),
              (std::vector<std::string>{moved + "loop.wav", moved + "Take.wav"}));
    EXPECT_FALSE(isDirectory(CStr((dir + "moved\\song_audio").c_str())));

    window->requestProjectChange(requestEmpty, CStr());
    runIdle();
    // The take's temporary file went with the project it belonged to.
    EXPECT_FALSE(fileExists(CStr(a.take.c_str())));
    makeFolder(CStr((dir + "bare").c_str()));
    nextSavePath = dir + "bare\\empty.qv";
    window->saveAsCommand();
    EXPECT_TRUE(isDirectory(CStr((dir + "bare\\empty_audio").c_str())));
}

// "Set as Default Project" writes default.qv and leaves the user's project
// as it was: its path, audio folder name, where its files are, and its
// unsaved changes (so closing still asks).
TEST_F(MainWindowFiles, SetAsDefaultProjectLeavesTheUsersProjectAsItWas) {
    AudioSetup a = addAudio(project, dir);
    ASSERT_TRUE(a.importedFile && a.takeFile);
    makeFolder(CStr((dir + "mine").c_str()));
    nextSavePath = dir + "mine\\song.qv";
    window->saveAsCommand();
    const std::string loop = a.importedFile->path.text();
    project->modified = true;
    // A new take since.
    const std::string take2 = dir + "temp\\Take2.wav";
    writeWav(take2);
    CAudioFile* newTake = project->loadAudioFile(CStr(take2.c_str()), true);
    ASSERT_NE(newTake, nullptr);
    newTake->takeFlag = 1;
    project->noteCreatedFile(CStr(take2.c_str()));

    const std::string defaultPath = std::string(programFolder().text()) + "default.qv";
    const std::string defaultAudio = std::string(programFolder().text()) + "default_audio";
    auto removeDefault = [&]() {
        deleteFile(CStr(defaultPath.c_str()));
        for (const char* name : {"loop.wav", "Take.wav", "Take2.wav"})
            deleteFile(CStr((defaultAudio + "\\" + name).c_str()));
        RemoveDirectoryA(defaultAudio.c_str());
    };
    removeDefault();
    window->setAsDefaultProject();
    const bool written = fileExists(CStr(defaultPath.c_str()));
    const std::vector<std::string> defaultFiles = savedAudioPaths(defaultPath);
    removeDefault();
    EXPECT_TRUE(written);
    EXPECT_EQ(defaultFiles, (std::vector<std::string>{defaultAudio + "\\loop.wav", defaultAudio + "\\Take.wav",
                                                      defaultAudio + "\\Take2.wav"}));

    EXPECT_EQ(std::string(project->projectPath.text()), dir + "mine\\song.qv");
    EXPECT_EQ(std::string(project->audioFolderName.text()), "song_audio");
    EXPECT_TRUE(project->modified);
    EXPECT_EQ(std::string(a.importedFile->path.text()), loop);
    EXPECT_EQ(std::string(newTake->path.text()), take2);
    EXPECT_EQ(newTake->takeFlag, 1);
    // The user's own save still takes the new take into its folder.
    window->saveCommand();
    EXPECT_EQ(std::string(newTake->path.text()), dir + "mine\\song_audio\\Take2.wav");

    project->modified = true;
    window->show(true);
    window->setAsDefaultProject();
    removeDefault();
    shownMessages.clear();
    nextAnswer = 2;  // Cancel
    window->close();
    EXPECT_EQ(shownMessages.size(), 1u);
    EXPECT_TRUE(window->visible);
}

bool failingWriter(void*, CProject*, CStream* s) {
    s->writeString(CStr("QVF"));
    return false;
}

// "Yes" to the save question, then a save that fails or whose save window
// is cancelled: nothing is replaced and the window stays open.
TEST_F(MainWindowFiles, YesWithoutASaveIsCancel) {
    window->show(true);
    struct Case {
        const char* what;
        const char* path;   // the project's file ("" untitled)
        bool failWrite;
    };
    const Case cases[] = {
        {"untitled, save window cancelled", "", false},
        {"the write fails", "kept.qv", true},
    };
    for (const Case& c : cases) {
        std::string path = *c.path ? dir + c.path : std::string();
        if (!path.empty()) writeAll(path, "old");
        project->projectPath = CStr(path.c_str());
        setProjectFileHandlers(c.failWrite ? failingWriter : nullptr, nullptr);
        nextSavePath.clear();
        nextAnswer = 4;  // Yes
        project->modified = true;
        const int children = project->children.count;
        window->requestProjectChange(3, CStr());
        EXPECT_FALSE(project->requestPending.load()) << c.what;
        runIdle();
        EXPECT_EQ(project->children.count, children) << c.what;
        EXPECT_TRUE(project->modified) << c.what;
        window->close();
        EXPECT_TRUE(window->visible) << c.what;
        if (!path.empty()) {
            EXPECT_EQ(readAll(path), "old") << c.what;
        }
    }
    setProjectFileHandlers(nullptr, nullptr);
    // A save that succeeds goes on.
    nextSavePath = dir + "done.qv";
    project->projectPath = CStr();
    window->requestProjectChange(3, CStr());
    EXPECT_TRUE(project->requestPending.load());
    EXPECT_TRUE(fileExists(CStr((dir + "done.qv").c_str())));
}

// While a save waits for the user (the target is in use), files dropped on
// the window and project requests are ignored; the save then ends as the
// user says.
CMainWindow* savingWindow = nullptr;
std::string droppedProject, droppedLook;
int questions = 0;

int dropWhileAsked(CWindow*, CStr title, CStr text, int buttons) {
    ++questions;
    shownMessages.push_back({title.text(), text.text(), buttons});
    SendMessageA(savingWindow->hwnd, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(wideDropOf({widen(droppedProject), widen(droppedLook)})), 0);
    savingWindow->requestProjectChange(3, CStr());
    savingWindow->openLastCommand();
    return 2;  // Cancel
}

TEST_F(MainWindowFiles, DropsAndRequestsWaitUntilTheSaveEnds) {
    window->show(true);
    ini->writeInt(CStr("options"), CStr("savePrompt"), 0);
    ini->writeString(CStr("last"), CStr("project"), CStr((dir + "last.qv").c_str()));
    droppedProject = dir + "other.qv";
    droppedLook = dir + "mine.qvl";
    ASSERT_TRUE(app->look->save(CStr(droppedLook.c_str())));
    ASSERT_TRUE(window->safeSave(CStr(droppedProject.c_str())));
    ASSERT_TRUE(window->safeSave(CStr((dir + "last.qv").c_str())));
    const std::string target = dir + "busy.qv";
    writeAll(target, "old");
    HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    savingWindow = window;
    questions = 0;
    shellMessageBox = dropWhileAsked;
    EXPECT_FALSE(window->safeSave(CStr(target.c_str())));
    CloseHandle(held);
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(project->requestPending.load());
    EXPECT_EQ(ini->readInt(CStr("options"), CStr("look"), 0), 0);  // the look was not taken
    // After the save the same drop is taken.
    SendMessageA(window->hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(wideDropOf({widen(droppedProject)})), 0);
    EXPECT_TRUE(project->requestPending.load());
    EXPECT_EQ(std::string(project->requestPath.text()), droppedProject);
}

// A dropped or chosen path that the system's code page cannot spell, or
// that is longer than Windows paths may be, is named in a message and
// opens nothing.
TEST_F(MainWindowFiles, PathsTheProgramCannotUseAreNamed) {
    window->show(true);
    const std::wstring foreign = widen(dir) + L"\u4E2D\u6587.qv";
    const std::string longPath = dir + std::string(300 - dir.size(), 'x') + ".qv";
    SendMessageA(window->hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(wideDropOf({foreign, widen(longPath)})), 0);
    EXPECT_FALSE(project->requestPending.load());
    ASSERT_EQ(shownMessages.size(), 2u);
    EXPECT_EQ(shownMessages[0].title, "Error");
    EXPECT_EQ(shownMessages[0].buttons, 1);
    EXPECT_NE(shownMessages[0].text.find(dir + "??.qv"), std::string::npos) << shownMessages[0].text;
    EXPECT_NE(shownMessages[1].text.find(longPath), std::string::npos) << shownMessages[1].text;

    shownMessages.clear();
    static std::string chosen;
    chosen = longPath;
    CStr (*const before)(CWindow*, CStr, CStr) = shellAskOpenPath;
    shellAskOpenPath = [](CWindow*, CStr, CStr) { return CStr(chosen.c_str()); };
    window->openCommand();
    shellAskOpenPath = before;
    EXPECT_FALSE(project->requestPending.load());
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_NE(shownMessages[0].text.find(longPath), std::string::npos);

    // A look file with such a name is not taken either.
    shownMessages.clear();
    const std::wstring foreignLook = widen(dir) + L"\u4E2D.qvl";
    SendMessageA(window->hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(wideDropOf({foreignLook})), 0);
    EXPECT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(ini->readInt(CStr("options"), CStr("look"), 0), 0);
}

// Open and Save as list the folder chosen last in them, else the
// project's folder, else the folder of the project opened last: never the
// drive's root because nothing was chosen yet in this session.
TEST_F(MainWindowFiles, OpenAndSaveAsStartInTheProjectsOrTheLastUsedFolder) {
    static std::string askedFolder;
    CStr (*const openBefore)(CWindow*, CStr, CStr) = shellAskOpenPath;
    shellAskOpenPath = [](CWindow*, CStr, CStr folder) {
        askedFolder = folder.text();
        return CStr();
    };
    shellAskSavePath = [](CWindow*, CStr, CStr folder, CStr) {
        askedFolder = folder.text();
        return CStr();
    };
    const std::string last = dir + "last songs\\";
    makeFolder(CStr(last.c_str()));
    std::ofstream(last + "old.qv") << "x";
    ini->writeString(CStr("last"), CStr("project"), CStr((last + "old.qv").c_str()));
    window->projectFolder = CStr();
    project->projectPath = CStr();
    window->openCommand();
    EXPECT_EQ(askedFolder, last);
    window->saveAsCommand();
    EXPECT_EQ(askedFolder, last);

    // A saved project: its own folder.
    const std::string songs = dir + "songs\\";
    makeFolder(CStr(songs.c_str()));
    std::ofstream(songs + "song.qv") << "x";
    project->projectPath = CStr((songs + "song.qv").c_str());
    window->openCommand();
    EXPECT_EQ(askedFolder, songs);
    window->saveAsCommand();
    EXPECT_EQ(askedFolder, songs);

    // The folder chosen last in them comes first for Open.
    window->projectFolder = CStr(last.c_str());
    window->openCommand();
    EXPECT_EQ(askedFolder, last);
    shellAskOpenPath = openBefore;
}

// The project name box's list: an entry whose file went meanwhile opens
// nothing and asks nothing; one that exists is requested after the save
// question; either way the box shows no selection afterwards, so the same
// entry can be chosen again.
TEST_F(MainWindowFiles, TheProjectNameBoxOpensOnlyFilesThatStillExist) {
    const std::string kept = dir + "kept.qv", gone = dir + "gone.qv";
    ASSERT_TRUE(window->safeSave(CStr(gone.c_str())));
    window->updateRecentList(CStr(gone.c_str()));
    ASSERT_TRUE(window->safeSave(CStr(kept.c_str())));
    window->updateRecentList(CStr(kept.c_str()));
    ASSERT_EQ(recentOf(window), (std::vector<std::string>{kept, gone}));
    ASSERT_TRUE(deleteFile(CStr(gone.c_str())));
    window->show(true);
    window->setBounds(0, 0, 800, 500);
    pumpPending();
    CComboBox* box = window->projectNameBox;
    uint64_t now = 10000;
    // Picks entry `row` of the open list with the keys, as a user does; a
    // second apart, so that no press is a double click.
    auto pick = [&](int row) {
        setTestClock(now += 1000);
        CWhenReady open(app, [&] { return box->popup && box->popup->visible; }, [&] {
            for (int i = 0; i <= row; ++i) postKey(box->popup, VK_DOWN);
            postKey(box->popup, VK_RETURN);
        });
        CLoopWatchdog watchdog(app, 8000);
        const CPoint at = window->controlOrigin(box);
        sendMouse(window, WM_LBUTTONDOWN, at.x + 20, at.y + 8, MK_LBUTTON);
        sendMouse(window, WM_LBUTTONUP, at.x + 20, at.y + 8, 0);
        pumpPending();
        EXPECT_TRUE(open.done);
        EXPECT_FALSE(watchdog.fired);
    };
    project->modified = true;
    box->selected = -1;
    pick(1);
    EXPECT_TRUE(shownMessages.empty());
    EXPECT_FALSE(project->requestPending.load());
    EXPECT_EQ(box->selected, -1);

    nextAnswer = 8;  // No: the changes go
    pick(0);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].text, "Save changes to " + kept + "?");
    EXPECT_TRUE(project->requestPending.load());
    EXPECT_EQ(std::string(project->requestPath.text()), kept);
    EXPECT_EQ(box->selected, -1);
    restoreClock();
}

namespace {
bool filesTestRemovable(const CStr&) { return true; }
}  // namespace

// A project opened from a removable drive plays its audio from a copy in
// the temporary folder: the drive's file is not held open (it can go), the
// entry still names it and shows as cached, and clearing the project
// removes the copy. Elsewhere the file itself is opened.
TEST_F(MainWindowFiles, AProjectOnARemovableDrivePlaysCopiesOfItsAudio) {
    const std::string drive = dir + "stick\\";
    makeFolder(CStr(drive.c_str()));
    const std::string song = drive + "song.qv", loop = drive + "stickloop.wav";
    writeWav(loop);
    ASSERT_NE(project->loadAudioFile(CStr(loop.c_str()), true), nullptr);
    ASSERT_TRUE(window->safeSave(CStr(song.c_str())));
    project->clear();

    projectOnRemovableDrive = filesTestRemovable;
    window->openProject(CStr(song.c_str()), true);
    projectOnRemovableDrive = isRemovableDrive;
    ASSERT_EQ(project->audioFiles.count, 1);
    CAudioFile* f = static_cast<CAudioFile*>(project->audioFiles.getAt(0));
    EXPECT_EQ(std::string(f->path.text()), loop);
    EXPECT_EQ(f->cached, 1);
    EXPECT_EQ(f->frameCount, 400);
    ASSERT_EQ(project->filesToDelete.count(), 1);
    const std::string copy = project->filesToDelete.getAt(0).text();
    EXPECT_EQ(std::string(pathFolder(CStr(copy.c_str())).text()), std::string(pathFolder(tempFolder()).text()));
    EXPECT_EQ(std::string(pathFileName(CStr(copy.c_str())).text()).rfind("stickloop", 0), 0u) << copy;
    EXPECT_EQ(readAll(copy), readAll(loop));
    // The drive's file is free: it can be removed while the project plays.
    const std::string kept = readAll(loop);
    EXPECT_TRUE(deleteFile(CStr(loop.c_str())));
    writeAll(loop, kept);
    window->clearProject();
    EXPECT_FALSE(fileExists(CStr(copy.c_str())));
    EXPECT_TRUE(fileExists(CStr(loop.c_str())));

    window->openProject(CStr(song.c_str()), true);
    ASSERT_EQ(project->audioFiles.count, 1);
    f = static_cast<CAudioFile*>(project->audioFiles.getAt(0));
    EXPECT_EQ(f->cached, 0);
    EXPECT_EQ(project->filesToDelete.count(), 0);
    EXPECT_FALSE(deleteFile(CStr(loop.c_str())));  // held by the project that plays it
}

namespace {
CMainWindow* progressTestWindow = nullptr;
std::string progressTestSeen;
int progressTestMessage(CWindow*, CStr, CStr, int) {
    CProgressDisplay* p = progressTestWindow->progressDisplay;
    progressTestSeen = std::string(p->visible ? "shown " : "hidden ") + p->text.text() + " " + std::to_string(p->percent);
    return 1;
}
}  // namespace

// While a project loads, the main bar's progress display shows how far it
// is ("Loading..." and the share of the file read, three digits); a
// message of the load finds it up; afterwards it is hidden again.
TEST_F(MainWindowFiles, LoadingShowsItsProgressInTheMainBar) {
    window->show(true);
    window->setBounds(0, 0, 800, 500);
    pumpPending();
    // A "loop" block of 8 bytes whose reader takes 4: one message, at the
    // block that starts 19 bytes into the 27.
    const std::string path = dir + "progress.qv";
    writeAll(path, std::string("\x03\0\0\0QVF\x04\0\0\0loop\x08\0\0\0\x01\0\0\0\0\0\0\0", 27));
    progressTestWindow = window;
    shellMessageBox = progressTestMessage;
    window->openProject(CStr(path.c_str()), true);
    EXPECT_EQ(progressTestSeen, "shown Loading...070% 70");
    EXPECT_FALSE(window->progressDisplay->visible);
    EXPECT_EQ(window->progressDisplay->percent, -1);
    EXPECT_EQ(project->loopOn, 1);
}

// Clearing the project empties the window's side too: no pages, no mixer
// window and no mixer programs, the browser's and the layout's bits raised.
TEST_F(MainWindowFiles, ClearingTheProjectDeletesTheMixerWindowAndItsPrograms) {
    window->show(true);
    window->setBounds(0, 0, 800, 500);
    pumpPending();
    window->mixerPage->editorRect.page = -1;
    window->showMixerWindow();
    ASSERT_NE(window->mixerPage->editor, nullptr);
    window->mixerPage->addProgram();
    ASSERT_EQ(window->mixerPage->programs.count, 2);
    project->changeFlags.store(0);
    window->clearProject();
    EXPECT_EQ(window->mixerPage->editor, nullptr);
    EXPECT_EQ(window->mixerPage->programs.count, 0);
    EXPECT_EQ(window->pageCount(), 0);
    EXPECT_EQ(project->changeFlags.load() & 0x400001, 0x400001);
}

// A project saved with the mixer's window open opens it again: floating as
// it was, or in the docker when it was docked on a page.
TEST_F(MainWindowFiles, AProjectSavedWithTheMixerOpenOpensItAgain) {
    window->show(true);
    window->setBounds(0, 0, 800, 500);
    pumpPending();
    CMixerPage* page = window->mixerPage;
    page->editorRect.page = -1;
    window->showMixerWindow();
    ASSERT_NE(page->editor, nullptr);
    ASSERT_TRUE(page->editor->visible);
    const std::string path = dir + "mixer open.qv";
    ASSERT_TRUE(window->safeSave(CStr(path.c_str())));
    window->clearProject();
    ASSERT_EQ(page->editor, nullptr);
    window->openProject(CStr(path.c_str()), true);
    ASSERT_NE(page->editor, nullptr);
    EXPECT_TRUE(page->editor->visible);
    EXPECT_NE(page->editor->window, static_cast<CWindow*>(window->docker));
}

}  // namespace
