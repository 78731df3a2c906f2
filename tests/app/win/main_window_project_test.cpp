// The main window's part in reading a project (its own placement from the
// root's window record, the messages of the reader, the windows reopened),
// the create-project dialog's hook, and files dropped on the window through
// the system's drop message.
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../framework/gui/win/gui_test_support.h"
#include "app/project_file.h"
#include "engine/list_items.h"
#include "engine/device_components.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/window.h"
#include "instruments/synth.h"
#include "sequencer/model/sequencer.h"
#include "instruments/win/synth_panel.h"
#include "arrangement/win/song_view.h"
#include "mixer/win/track_window.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/arpeggiator/win/arp_panel.h"
#include "processors/chords/chord.h"
#include "processors/chords/win/chord_panel.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/track.h"
#include "setup/modular/win/modular_view.h"
#include "shell_fixture.h"

namespace {

// The fixture's project as a file; the root's window record is `rect`.
void saveWithRootRect(CProject* p, const std::string& path, const CEditorRect& rect) {
    const CEditorRect before = p->editorRect;
    p->editorRect = rect;
    CProjectFileHost host;
    {
        CFileStream s(CStr(path.c_str()), 1);
        ASSERT_TRUE(writeProject(p, &host, &s));
    }
    p->editorRect = before;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    CFileStream s(CStr(path.c_str()), 1);
    s.write(bytes.data(), static_cast<int>(bytes.size()));
}

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& i32(int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& str(const char* s) {
        i32(static_cast<int32_t>(strlen(s)));
        for (const char* c = s; *c; ++c) b.push_back(static_cast<uint8_t>(*c));
        return *this;
    }
    Bytes& header(const char* name, int size) { return str(name).i32(size); }
};

using MainWindowProject = ShellFixture;

// [options] "savePosAndSize" 1 lets the project place the main window
// (maximised when its record says so); anything else keeps the placement.
TEST_F(MainWindowProject, TheProjectPlacesTheWindowOnlyWithSavePosAndSize) {
    window->show(true);
    const std::string path = dir + "placed.qv";
    struct Case {
        const char* what;
        int option;
        int maximised;
        bool moved;
    };
    const Case cases[] = {
        {"option 0", 0, 0, false},
        {"option 0, maximised record", 0, 1, false},
        {"option 1", 1, 0, true},
        {"option 1, maximised record", 1, 1, true},
    };
    for (const Case& c : cases) {
        window->flags &= ~windowMaximized;
        window->setBounds(200, 150, 760, 400);
        ini->writeInt(CStr("options"), CStr("savePosAndSize"), c.option);
        saveWithRootRect(project, path, CEditorRect{60, 70, 800, 480, 0, c.maximised, -1, 0, {0, 0, 0}});
        window->openProject(CStr(path.c_str()), false);
        EXPECT_TRUE(shownMessages.empty()) << c.what;
        const bool maximised = window->isFlagSet(windowMaximized);
        EXPECT_EQ(maximised, c.moved && c.maximised) << c.what;
        if (maximised) {
            // The window restores to the record's rectangle.
            window->restore();
        }
        RECT r;
        GetWindowRect(window->hwnd, &r);
        if (c.moved) {
            EXPECT_EQ(r.left, 60) << c.what;
            EXPECT_EQ(r.top, 70) << c.what;
            EXPECT_EQ(r.right - r.left, 800) << c.what;
            EXPECT_EQ(r.bottom - r.top, 480) << c.what;
        } else {
            EXPECT_EQ(r.left, 200) << c.what;
            EXPECT_EQ(r.top, 150) << c.what;
            EXPECT_EQ(r.right - r.left, 760) << c.what;
        }
    }
    // A record no screen can show places nothing.
    window->setBounds(200, 150, 760, 400);
    ini->writeInt(CStr("options"), CStr("savePosAndSize"), 1);
    saveWithRootRect(project, path, CEditorRect{0, 0, -5, 1000000, 0, 0, -1, 0, {0, 0, 0}});
    window->openProject(CStr(path.c_str()), false);
    RECT r;
    GetWindowRect(window->hwnd, &r);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.right - r.left, 760);
}

// The root's record is the window's placement when the project is saved.
TEST_F(MainWindowProject, ASavedProjectCarriesTheWindowsPlacement) {
    window->show(true);
    window->setBounds(90, 80, 800, 500);
    const std::string path = dir + "where.qv";
    ASSERT_TRUE(window->safeSave(CStr(path.c_str())));
    window->setBounds(10, 10, 400, 300);
    ini->writeInt(CStr("options"), CStr("savePosAndSize"), 1);
    window->openProject(CStr(path.c_str()), false);
    RECT r;
    GetWindowRect(window->hwnd, &r);
    EXPECT_EQ(r.left, 90);
    EXPECT_EQ(r.top, 80);
    EXPECT_EQ(r.right - r.left, 800);
}

// The reader's messages are the main window's message boxes: "Error" with
// an OK button, the failure's plain box with an empty caption.
TEST_F(MainWindowProject, TheReadersMessagesGoThroughTheMainWindow) {
    const std::string path = dir + "damaged.qv";
    writeBytes(path, Bytes().str("QVF").header("loop", 8).i32(1).i32(2).header("odd", -3).i32(0).b);
    window->openProject(CStr(path.c_str()), false);
    ASSERT_EQ(shownMessages.size(), 3u);
    EXPECT_EQ(shownMessages[0].title, "Error");
    EXPECT_EQ(shownMessages[0].text, "Error reading block: 'loop' (8). Trying to read rest of file...");
    EXPECT_EQ(shownMessages[0].buttons, 1);
    EXPECT_EQ(shownMessages[1].title, "Error");
    EXPECT_EQ(shownMessages[1].text, "Block size error: 'odd' (-3).");
    EXPECT_EQ(shownMessages[2].title, "");
    EXPECT_EQ(shownMessages[2].text, "openProject error: loading block 'odd' (-3)");
    // The reset project keeps its device components and has no path.
    EXPECT_NE(project->findMidiInComp(), nullptr);
}

// Windows that were open when the project was saved open again: those this
// build has (MIDI In, the synthesizer); closed ones stay closed.
TEST_F(MainWindowProject, WindowsThatWereOpenAreReopened) {
    registerSynthEditor();
    CComp* midiIn = project->findMidiInComp();
    ASSERT_NE(midiIn, nullptr);
    midiIn->editorRect.open = 1;
    CSynth* synth = new CSynth(project);
    synth->editorRect.open = 1;
    project->children.add(synth);
    CSynth* closed = new CSynth(project);
    closed->setName(CStr("Closed"));
    project->children.add(closed);
    const std::string path = dir + "windows.qv";
    {
        CProjectFileHost host;
        CFileStream s(CStr(path.c_str()), 1);
        ASSERT_TRUE(writeProject(project, &host, &s));
    }
    window->openProject(CStr(path.c_str()), false);
    CComp* in = project->findMidiInComp();
    ASSERT_NE(in, nullptr);
    ASSERT_NE(in->editor, nullptr);
    EXPECT_TRUE(in->editor->visible);
    int synths = 0, open = 0;
    for (CComp* c : listItems<CComp>(project->children)) {
        if (c->type != compSynth) continue;
        ++synths;
        if (c->editor) ++open;
        EXPECT_EQ(c->editor != nullptr, c->getName() != "Closed");
    }
    EXPECT_EQ(synths, 2);
    EXPECT_EQ(open, 1);
    CSynth::editorOpener = nullptr;
}

namespace {

std::vector<CEditorComp*> reopenedPartEditors;

}  // namespace

// The song's own windows saved open and floating come back too: the song
// window, the part editor, a drum track's window, a track's arpeggiator and
// chord pads; one saved closed stays closed.
TEST_F(MainWindowProject, TheSongsFloatingWindowsAreReopened) {
    const CSequencer::EditorOpener songOpener = CSequencer::editorOpener;
    const CArpeggiator::EditorOpener arpOpener = CArpeggiator::editorOpener;
    const CChord::EditorOpener chordOpener = CChord::editorOpener;
    const CEditorComp::EditorOpener partOpener = CEditorComp::editorOpener;
    registerSongView();
    registerTrackWindow();
    registerArpeggiatorEditor();
    registerChordEditor();
    // The part editor's window is a library above this one: its opening is
    // what is seen here.
    reopenedPartEditors.clear();
    CEditorComp::editorOpener = [](CEditorComp* c, int how) {
        if (how) reopenedPartEditors.push_back(c);
    };
    window->show(true);
    CSequencer* seq = new CSequencer(project);
    seq->createPorts();
    project->children.add(seq);
    CTrack* drums = static_cast<CTrack*>(seq->linkTrack(kTrackDrum, nullptr, -1)->track);
    CTrack* keys = static_cast<CTrack*>(seq->linkTrack(kTrackInstrument, nullptr, -1)->track);
    const CEditorRect floating{40, 40, 300, 240, 1, 0, -1, 0, {0, 0, 0}};
    CComp* open[] = {seq, seq->editorComp, drums, keys->arpeggiator, keys->chord};
    for (CComp* c : open) c->editorRect = floating;
    const std::string path = dir + "song_windows.qv";
    {
        CProjectFileHost host;
        CFileStream s(CStr(path.c_str()), 1);
        ASSERT_TRUE(writeProject(project, &host, &s));
    }
    window->openProject(CStr(path.c_str()), false);
    CSequencer* read = nullptr;
    for (CComp* c : listItems<CComp>(project->children))
        if (c->type == compSequencer) read = static_cast<CSequencer*>(c);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->tracks.count, 2);
    CTrack* readDrums = static_cast<CTrack*>(read->tracks.getAt(0));
    CTrack* readKeys = static_cast<CTrack*>(read->tracks.getAt(1));
    const struct {
        const char* what;
        CComp* comp;
    } cases[] = {{"song window", read},
                 {"drum window", readDrums},
                 {"arpeggiator", readKeys->arpeggiator},
                 {"chord pads", readKeys->chord}};
    for (const auto& c : cases) {
        ASSERT_NE(c.comp, nullptr) << c.what;
        ASSERT_NE(c.comp->editor, nullptr) << c.what;
        EXPECT_TRUE(c.comp->editor->isShown()) << c.what;
    }
    ASSERT_EQ(reopenedPartEditors.size(), 1u);
    EXPECT_EQ(reopenedPartEditors[0], read->editorComp);
    // Closed when saved: not opened.
    EXPECT_EQ(readDrums->arpeggiator->editor, nullptr);
    EXPECT_EQ(readDrums->chord->editor, nullptr);
    CSequencer::editorOpener = songOpener;
    CArpeggiator::editorOpener = arpOpener;
    CChord::editorOpener = chordOpener;
    CEditorComp::editorOpener = partOpener;
}

// The save's messages, each with its caption and buttons: a protected
// target, a target in use (Cancel leaves the new project in the temporary
// file), a writer that fails, and an export while playing.
TEST_F(MainWindowProject, TheSavesMessagesAreTheExactTexts) {
    const std::string path = dir + "guarded.qv";
    writeBytes(path, {'o', 'l', 'd'});
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    project->modified = true;
    EXPECT_FALSE(window->safeSave(CStr(path.c_str())));
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].title, "Error");
    EXPECT_EQ(shownMessages[0].text, "Could not overwrite file: " + path);
    EXPECT_EQ(shownMessages[0].buttons, 1);
    EXPECT_TRUE(project->modified);
    CMemStream kept;
    ASSERT_TRUE(kept.loadFromFile(CStr(path.c_str())));
    EXPECT_EQ(kept.size, 3);
    EXPECT_FALSE(fileExists(CStr((dir + "temp_file_name.qv").c_str())));

    // A target another program holds open: one that cannot be deleted is
    // not overwritten and the new project goes; one that could be deleted
    // but is not replaced asks to try again (Cancel keeps the new project
    // in the temporary file).
    const std::string inUse =
        "Could not write project, file may be in use by another application. Click OK to try again";
    const struct {
        const char* what;
        DWORD sharing;
        std::string text;
        int buttons;
        bool tempKept;
    } held[] = {
        {"held without sharing", 0, "Could not overwrite file: " + path, 1, false},
        {"held for reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE, "Could not overwrite file: " + path, 1,
         false},
        {"held, may be deleted", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, inUse, 1 | 2, true},
    };
    for (const auto& c : held) {
        shownMessages.clear();
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, c.sharing, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.what;
        nextAnswer = 2;  // Cancel
        project->modified = true;
        EXPECT_FALSE(window->safeSave(CStr(path.c_str()))) << c.what;
        CloseHandle(h);
        ASSERT_EQ(shownMessages.size(), 1u) << c.what;
        EXPECT_EQ(shownMessages[0].title, "Error") << c.what;
        EXPECT_EQ(shownMessages[0].text, c.text) << c.what;
        EXPECT_EQ(shownMessages[0].buttons, c.buttons) << c.what;
        EXPECT_TRUE(project->modified) << c.what;
        CMemStream old;
        ASSERT_TRUE(old.loadFromFile(CStr(path.c_str()))) << c.what;
        EXPECT_EQ(old.size, 3) << c.what;
        EXPECT_EQ(fileExists(CStr((dir + "temp_file_name.qv").c_str())), c.tempKept) << c.what;
        deleteFile(CStr((dir + "temp_file_name.qv").c_str()));
    }

    shownMessages.clear();
    CStream full;  // takes no byte
    project->projectPath = CStr(path.c_str());
    EXPECT_FALSE(window->writeProject(&full));
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].title, "Save");
    EXPECT_EQ(shownMessages[0].text, "There was an error saving " + path);

    shownMessages.clear();
    project->playing = 1;
    window->renderCommand();
    project->playing = 0;
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].title, "Render");
    EXPECT_EQ(shownMessages[0].text, "Can't render while song is playing");

    // Without the export dialog F5 says so and posts no job: the song keeps
    // its position and the audio goes on.
    CSequencer* song = new CSequencer(project);
    song->createPorts();
    project->children.add(song);
    shownMessages.clear();
    EXPECT_TRUE(window->dispatchKeyCommand(-19, 0));
    EXPECT_EQ(project->offlineJob, nullptr);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].title, "Export Project");
    EXPECT_EQ(shownMessages[0].text, "Exporting is not available in this version: nothing was rendered.");
}

struct DialogCall {
    int flags;
    std::string title;
};
std::vector<DialogCall> dialogCalls;
int dialogChoice = -2;
std::string dialogPath;

int answerDialog(CWindow*, CProject*, int flags, CStr title, CStr* path) {
    dialogCalls.push_back({flags, title.text()});
    *path = CStr(dialogPath.c_str());
    return dialogChoice;
}

class CreateProjectDialog : public ShellFixture {
protected:
    void SetUp() override {
        dialogCalls.clear();
        createProjectDialog = answerDialog;
        ShellFixture::SetUp();
    }
    void TearDown() override {
        ShellFixture::TearDown();
        createProjectDialog = nullptr;
    }
};

// "New": the dialog with flags 1 and "New project"; a template index is a
// request of that kind, another choice opens the dialog's recent entry,
// cancel requests nothing; while recording nothing is asked.
TEST_F(CreateProjectDialog, NewAsksTheDialogAndItsChoiceBecomesTheRequest) {
    struct Case {
        int flags;
        int choice;
        const char* path;
        bool requested;
        int kind;
    };
    const Case cases[] = {
        {1, 3, "", true, 3},
        {1, 0, "", true, 0},
        {1, 6, "", true, 6},
        {1, 9, "C:\\songs\\recent.qv", true, requestOpenFile},
        {1, -2, "", false, 0},
        {2, 3, "C:\\songs\\recent.qv", true, requestOpenFile},  // no bit 1: always the recent entry
    };
    for (const Case& c : cases) {
        project->requestPending.store(false);
        project->requestCode = 0;
        project->requestPath = CStr();
        dialogCalls.clear();
        dialogChoice = c.choice;
        dialogPath = c.path;
        if (c.flags == 1)
            window->newProjectCommand();
        else
            window->showCreateProjectDialog(c.flags, CStr("New project"));
        ASSERT_EQ(dialogCalls.size(), 1u);
        EXPECT_EQ(dialogCalls[0].flags, c.flags);
        EXPECT_EQ(dialogCalls[0].title, "New project");
        EXPECT_EQ(project->requestPending.load(), c.requested) << c.choice;
        if (c.requested) {
            EXPECT_EQ(project->requestCode, c.kind) << c.choice;
            EXPECT_EQ(std::string(project->requestPath.text()), c.kind == requestOpenFile ? c.path : "");
        }
    }
    project->requestPending.store(false);
    project->recording = 1;
    dialogCalls.clear();
    window->newProjectCommand();
    EXPECT_TRUE(dialogCalls.empty());
    project->recording = 0;
}

class WelcomeDialog : public CreateProjectDialog {
protected:
    void writeSettings(CIniFile& ini) override {
        ini.writeInt(CStr("options"), CStr("startwith"), -1);
        ini.writeInt(CStr("template"), CStr("mode"), 1);
    }
};

// The first show with "startwith" -1 runs the dialog with the template
// mode and bits 4 and 8, titled with the program's name and version.
TEST_F(WelcomeDialog, TheFirstShowWelcomes) {
    dialogChoice = 4;
    dialogPath.clear();
    window->show(true);
    ASSERT_EQ(dialogCalls.size(), 1u);
    EXPECT_EQ(dialogCalls[0].flags, 1 | 4 | 8);
    EXPECT_EQ(dialogCalls[0].title, "Welcome to tonavoQV 3.0");
    EXPECT_TRUE(project->requestPending.load());
    EXPECT_EQ(project->requestCode, 4);
}

// An HDROP as the shell hands it over: DROPFILES, then the paths, each
// ending in a zero, and one more zero.
HGLOBAL dropOf(const std::vector<std::string>& paths) {
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string& p : paths) bytes += p.size() + 1;
    HGLOBAL g = GlobalAlloc(GHND, bytes);
    DROPFILES* d = static_cast<DROPFILES*>(GlobalLock(g));
    d->pFiles = sizeof(DROPFILES);
    d->fWide = FALSE;
    char* out = reinterpret_cast<char*>(d) + sizeof(DROPFILES);
    for (const std::string& p : paths) {
        memcpy(out, p.c_str(), p.size() + 1);
        out += p.size() + 1;
    }
    *out = 0;
    GlobalUnlock(g);
    return g;
}

// Dropped on the window: the first ".qv" is requested (the second is
// ignored while it is pending), the ".qvl" look is loaded and chosen in
// the settings, other files are left to the views.
TEST_F(MainWindowProject, FilesDroppedOnTheWindow) {
    window->show(true);
    const std::string look = dir + "mine.qvl";
    app->look->elements[0]->setFillColor(0x00123456);
    ASSERT_TRUE(app->look->save(CStr(look.c_str())));
    app->look->reset();
    ASSERT_NE(app->look->elements[0]->fillColor, 0x00123456);
    const std::string first = dir + "first.qv", second = dir + "second.QV";
    std::vector<std::string> paths = {dir + "loop.wav", first, second, look};
    // A drop lands where the pointer is: over the main bar, not over a
    // page (the Modular page takes its own drops), wherever an earlier
    // program on this display left it.
    const CPoint at = window->getPosition(false), bar = window->controlOrigin(window->mainBar);
    SetCursorPos(at.x + bar.x + 2, at.y + bar.y + 2);
    SendMessageA(window->hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf(paths)), 0);
    EXPECT_TRUE(project->requestPending.load());
    EXPECT_EQ(project->requestCode, requestOpenFile);
    EXPECT_EQ(std::string(project->requestPath.text()), first);
    EXPECT_EQ(std::string(window->projectFolder.text()), dir);
    EXPECT_EQ(app->look->elements[0]->fillColor, 0x00123456);
    EXPECT_EQ(std::string(app->look->path.text()), look);
    EXPECT_EQ(ini->readInt(CStr("options"), CStr("look"), 0), -1);
    EXPECT_EQ(std::string(ini->readString(CStr("options"), CStr("theme"), CStr()).text()), look);
    EXPECT_TRUE(shownMessages.empty());
}

}  // namespace

namespace {

std::vector<uint8_t> modScrollFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

// The Modular page's scroll position goes into "modsb", the file's last
// block, and comes back from it; a value out of the page's reach comes back
// as the nearest position inside it.
TEST_F(MainWindowProject, TheModularScrollPositionTravelsWithTheProject) {
    window->show(true);
    window->setBounds(40, 40, 800, 600);
    pumpPending();
    window->resize();
    // One box far out makes the page reach 1500 + 100 by 1200 + 100.
    CComp* distant = *listItems<CComp>(project->children).begin();
    ASSERT_NE(distant, nullptr);
    distant->boxX = 1500;
    distant->boxY = 1200;
    CModularView* view = window->modularView;
    ASSERT_GT(view->width, 100);
    ASSERT_GT(view->height, 100);
    // The scroll bars, given their range by the window's layout, as the
    // user moves them.
    window->updateScrollRanges();
    window->hScroll->setPosition(300);
    window->hScroll->onChange->fire(window->hScroll);
    window->vScroll->setPosition(200);
    window->vScroll->onChange->fire(window->vScroll);
    ASSERT_EQ(view->page.scrollX, 300);
    ASSERT_EQ(view->page.scrollY, 200);

    const std::string path = dir + "scrolled.qv";
    ASSERT_TRUE(window->safeSave(CStr(path.c_str())));
    std::vector<uint8_t> bytes = modScrollFileBytes(path);
    const std::vector<uint8_t> tail = Bytes().header("modsb", 8).i32(300).i32(200).b;
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - tail.size(), bytes.end()), tail);

    window->clearProject();
    EXPECT_EQ(view->page.scrollX, 0);
    EXPECT_EQ(view->page.scrollY, 0);
    window->openProject(CStr(path.c_str()), false);
    EXPECT_TRUE(shownMessages.empty());
    EXPECT_EQ(view->page.scrollX, 300);
    EXPECT_EQ(view->page.scrollY, 200);
    // The bars show it.
    view->repaint();
    UpdateWindow(window->hwnd);
    pumpPending();
    EXPECT_EQ(window->hScroll->position, 300);
    EXPECT_EQ(window->vScroll->position, 200);

    // Damaged values: the last 8 bytes are the two positions.
    const int32_t maxX = 1600 - view->width, maxY = 1300 - view->height;
    struct Case {
        int32_t x, y, wantX, wantY;
    };
    const Case cases[] = {
        {0x7fffffff, 0x7fffffff, maxX, maxY},
        {-5, -2147483647 - 1, 0, 0},
        {maxX + 1, maxY, maxX, maxY},
        {maxX, 7, maxX, 7},
    };
    const std::string damaged = dir + "far.qv";
    for (const Case& c : cases) {
        std::vector<uint8_t> b = bytes;
        const std::vector<uint8_t> v = Bytes().i32(c.x).i32(c.y).b;
        std::copy(v.begin(), v.end(), b.end() - 8);
        writeBytes(damaged, b);
        window->openProject(CStr(damaged.c_str()), false);
        EXPECT_EQ(view->page.scrollX, c.wantX) << c.x;
        EXPECT_EQ(view->page.scrollY, c.wantY) << c.y;
    }
    EXPECT_TRUE(shownMessages.empty());
}

// The Modular page's scroll range: 100 pixels beyond the largest box x
// (and y), the visible width added, and the content area's scroll position
// on top of that, so the bars always reach where the page stands.
TEST_F(MainWindowProject, TheModularPageScrollsToAHundredPixelsBeyondTheFarthestBox) {
    window->show(true);
    window->setBounds(40, 40, 800, 600);
    pumpPending();
    window->resize();
    int32_t farX = 0, farY = 0;
    CComp* distant = *listItems<CComp>(project->children).begin();
    ASSERT_NE(distant, nullptr);
    distant->boxX = 1500;
    distant->boxY = 1200;
    for (CComp* c : listItems<CComp>(project->children)) {
        farX = std::max(farX, c->boxX + 100);
        farY = std::max(farY, c->boxY + 100);
    }
    CModularView* view = window->modularView;
    view->setScroll(300, 200);
    window->updateScrollRanges();
    CScrollBar* h = window->hScroll;
    CScrollBar* v = window->vScroll;
    EXPECT_EQ(h->total, std::max(0, farX - h->width) + h->width + 300);
    EXPECT_EQ(h->position, 300);
    EXPECT_EQ(v->total, std::max(0, farY - v->height) + v->height + 200);
    EXPECT_EQ(v->position, 200);
    // Painting the page leaves the bars as they are.
    view->repaint();
    UpdateWindow(window->hwnd);
    pumpPending();
    EXPECT_EQ(h->total, std::max(0, farX - h->width) + h->width + 300);
    EXPECT_EQ(view->page.scrollX, 300);
}
