/*
 * Drives a whole main window, built by ShellFixture, through the requests, commands, keys, clicks
 * and settings a user would give it. requestProjectChange marks a request on the project, with its
 * code and path, and runIdle then carries it out, so the tests look at the project before and
 * after that step. Questions and errors are collected in shownMessages and answered with
 * nextAnswer, while nextSavePath stands in for the save window's choice. Fixtures derived from
 * ShellFixture override writeSettings to put settings in place for the start. Later checks read
 * the same ini to see what was written back.
 */
#include <windows.h>

#include <string>

#include "../../framework/gui/win/gui_test_support.h"
#include "export/notice_panel.h"
#include "app/main_bar.h"
#include "app/project_file.h"
#include "app/recent_projects.h"
#include "engine/channel.h"
#include "engine/engine_links.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "framework/gui/button.h"
#include "framework/gui/menu.h"
#include "framework/gui/window.h"
#include "mixer/mixer_page.h"
#include "processors/multieffect/multi_effect.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "setup/dialog/global_options.h"
#include "shell_fixture.h"

namespace {

// Walks the children with the list's own cursor: node starts null for the first item, and a null
// return ends the loop. The comparison adds 1 or 0.
int sequencerCount(CProject* p) {
    int n = 0;
    CListNode* node = nullptr;
    while (CComp* c = static_cast<CComp*>(p->children.next(node))) n += c->type == compSequencer;
    return n;
}

// Puts "/" before every name but the first, so three pages read as "Modular/Tracks/Mixer" and one
// page as "Modular". One string comparison then checks number, names and order together.
std::string pagesOf(CMainWindow* w) {
    std::string s;
    for (int i = 0; i < w->pageCount(); ++i) s += std::string(i ? "/" : "") + w->pageName(i).text();
    return s;
}

// Writes through writeProject directly instead of the window's save command, so no save window is
// involved. The stream is a local and is gone before the caller has the file opened again.
void saveBasic(CProject* p, const std::string& path) {
    CProjectFileHost host;
    CFileStream s(CStr(path.c_str()), 1);
    writeProject(p, &host, &s);
}

using MainWindowRequests = ShellFixture;

// The program's idle keeps its 40 ms period on a song that is stopped and
// shows nothing new, however long it stays quiet: what it polls (input
// meters of a monitored input, a driver's reset request) is seen at once.
TEST_F(MainWindowRequests, AStoppedQuietIdleKeepsItsPeriod) {
    window->requestProjectChange(3, CStr());
    runIdle();
    app->startTimer(window, 40, true);
    for (int i = 0; i < 60; ++i) {
        // The countdown is put back to 40 before each tick, so a tick that stretched the period
        // shows at that very tick. Sixty ticks stand for 60 x 40 = 2400 ms of quiet without
        // waiting for them.
        window->timerCountdown = 40;
        window->timer();
        ASSERT_EQ(window->timerCountdown, 40) << "tick " << i;
    }
    EXPECT_EQ(window->timerPeriod, 40);
    EXPECT_GE(app->timers->indexOf(window), 0);
    app->stopTimer(window);
}

TEST_F(MainWindowRequests, TemplatesMakeTheirPages) {
    window->requestProjectChange(3, CStr());
    // The request is merely noted here; the pages and tracks come with the idle, which also clears
    // the flag.
    EXPECT_TRUE(project->requestPending.load());
    runIdle();
    EXPECT_FALSE(project->requestPending.load());
    EXPECT_EQ(pagesOf(window), "Modular/Tracks/Mixer");
    EXPECT_EQ(window->currentPage, 1);
    ASSERT_EQ(sequencerCount(project), 1);
    CSequencer* seq = static_cast<CSequencer*>(project->firstSequencer ? project->firstSequencer
                                                                       : project->children.last());
    EXPECT_EQ(seq->trackCount(), 8);  // "MIDI sequencer": Instrument1..Instrument8

    // "Guitar Project": the Guitar track's amp shows its window at once.
    static CComp* opened = nullptr;
    // The opener is static and shared by all effects, so it is saved and put back once the idle
    // has run the request. The replacement lambda captures nothing; it can still write to opened
    // because that is a static local.
    const CMultiEffect::EditorOpener before = CMultiEffect::editorOpener;
    CMultiEffect::editorOpener = [](CMultiEffect* fx, int) { opened = fx; };
    window->requestProjectChange(5, CStr());
    runIdle();
    CMultiEffect::editorOpener = before;
    seq = static_cast<CSequencer*>(project->firstSequencer ? project->firstSequencer : project->children.last());
    ASSERT_EQ(seq->trackCount(), 2);
    CChannel* guitar = seq->trackAt(1)->firstOutputChannel();
    ASSERT_TRUE(guitar && guitar->inserts.count == 1);
    // Compares the objects, not just their names: the effect whose window was asked for must be
    // the very insert on the Guitar track's channel.
    EXPECT_EQ(opened, guitar->inserts.getAt(0));
    // opened may still be null here, as a failed EXPECT does not stop the test, hence the guard
    // before getName.
    EXPECT_STREQ(opened ? opened->getName().text() : "", "Guitar Amp");
    EXPECT_EQ(project->buses.count, 1);

    window->requestProjectChange(6, CStr());
    runIdle();
    EXPECT_EQ(pagesOf(window), "Modular");
    EXPECT_EQ(sequencerCount(project), 0);
    EXPECT_GT(project->children.count, 0);  // the device components
    // A Modular setup keeps its Modular tab: the value is saved with the
    // project and holds when a second page comes.
    EXPECT_EQ(window->fileHost->pageModular, 1);
    window->addPage(CStr("Synths"));
    EXPECT_TRUE(window->docker->isModularTabShown());

    window->requestProjectChange(0, CStr());
    runIdle();
    EXPECT_EQ(pagesOf(window), "Modular/Tracks/Mixer");
    EXPECT_EQ(sequencerCount(project), 1);
    // Coming from the Modular setup, the stored value has to fall back to 0, or its tab would stay
    // beside the new project's pages.
    EXPECT_EQ(window->fileHost->pageModular, 0);
    EXPECT_FALSE(window->docker->isModularTabShown());
}

// A new project starts with one default mixer program, whatever the
// project before it had.
TEST_F(MainWindowRequests, ANewProjectStartsWithOneDefaultMixerProgram) {
    // The three kinds run one after another on the same window, so each round starts from what the
    // last one left. The page pointer is taken before the request and used after it: the mixer
    // page object stays and its programs are replaced.
    for (int kind : {3, 6, 0}) {
        CMixerPage* page = window->mixerPage;
        ASSERT_TRUE(page);
        page->addProgram()->setName(CStr("Old one"));
        page->addProgram()->setName(CStr("Old two"));
        // With one default program at index 0, the two added ones take 1 and 2, so this selects
        // the last. An index left at 2 would point past the end once a single program remains.
        page->currentProgramIndex = 2;
        window->requestProjectChange(kind, CStr());
        runIdle();
        ASSERT_EQ(page->programs.count, 1) << kind;
        EXPECT_EQ(page->currentProgramIndex, 0) << kind;
        CMixerProgram* p = page->programAt(-1);
        ASSERT_TRUE(p) << kind;
        // Measured against a freshly constructed program instead of a fixed number, so the check
        // follows the class's own default.
        EXPECT_EQ(p->viewBits, CMixerProgram().viewBits) << kind;
        EXPECT_STRNE(p->getName().text(), "Old one") << kind;
    }
}

TEST_F(MainWindowRequests, DefaultProjectOpensUntitled) {
    const std::string defaultPath = std::string(programFolder().text()) + "default.qv";
    project->setTempo(97.0f);
    project->tempo = 97.0f;
    saveBasic(project, defaultPath);
    // The running tempo is moved away from the saved 97, so reading 97 after the idle proves it
    // came from the file.
    project->setTempo(120.0f);
    project->tempo = 120.0f;
    window->requestProjectChange(requestDefault, CStr());
    runIdle();
    // The file lies in the program folder, not in the test's own directory, so it is removed as
    // soon as it has been read; left there, it could be opened by a later requestDefault.
    deleteFile(CStr(defaultPath.c_str()));
    EXPECT_FLOAT_EQ(project->setTempoValue, 97.0f);
    // The default project is a starting point, not the user's file: with an empty path the next
    // save asks for a name instead of writing over default.qv.
    EXPECT_EQ(project->projectPath, "");
    EXPECT_EQ(pagesOf(window), "Modular");  // no "Tracks" page
    EXPECT_EQ(sequencerCount(project), 0);
}

// An open request without a path must still be finished. If the pending flag stayed set, later
// requests would be ignored and safeSave would refuse to write.
TEST_F(MainWindowRequests, EmptyOpenRequestOnlyClearsTheRequest) {
    const int children = project->children.count;
    window->requestProjectChange(requestOpenFile, CStr());
    runIdle();
    EXPECT_FALSE(project->requestPending.load());
    EXPECT_EQ(project->requestCode, 0);
    EXPECT_EQ(project->children.count, children);
}

// The first request wins with both its code and its path. No idle runs here, so the file, which
// need not exist, is not opened.
TEST_F(MainWindowRequests, ASecondRequestWhilePendingIsIgnored) {
    window->requestProjectChange(requestOpenFile, CStr("C:\\first.qv"));
    window->requestProjectChange(3, CStr());
    EXPECT_EQ(project->requestCode, requestOpenFile);
    EXPECT_EQ(project->requestPath, "C:\\first.qv");
}

// One round of the save question: path shapes the wording, answer is what the message box returns,
// and requested is whether the project change goes ahead afterwards.
struct PromptCase {
    const char* path;
    int answer;
    bool requested;
};

TEST_F(MainWindowRequests, ModifiedProjectAsksBeforeItIsReplaced) {
    const PromptCase cases[] = {
        {"C:\\songs\\mine.qv", 2, false},  // Cancel: nothing requested
        {"C:\\songs\\mine.qv", 8, true},   // No: replaced, changes dropped
        {"", 8, true},
    };
    for (const PromptCase& c : cases) {
        // The flag has to be cleared each round, because the "No" answer leaves a request pending
        // and a second one would be ignored without a question.
        project->requestPending.store(false);
        project->modified = true;
        project->projectPath = CStr(c.path);
        shownMessages.clear();
        nextAnswer = c.answer;
        window->requestProjectChange(3, CStr());
        ASSERT_EQ(shownMessages.size(), 1u);
        EXPECT_EQ(shownMessages[0].title, "tonavoQV2");
        EXPECT_EQ(shownMessages[0].buttons, 4 | 8 | 2);
        // A path is named in the question, as in "Save changes to C:\songs\mine.qv?"; an untitled
        // project gets the short "Save changes?".
        EXPECT_EQ(shownMessages[0].text, *c.path ? std::string("Save changes to ") + c.path + "?" : "Save changes?");
        EXPECT_EQ(project->requestPending.load(), c.requested);
    }
}

// The setting is written after the window was built, so it has to be read when the request is
// made. The project is modified, which would otherwise bring the question up.
TEST_F(MainWindowRequests, SavePromptOffReplacesWithoutAQuestion) {
    ini->writeInt(CStr("options"), CStr("savePrompt"), 0);
    project->modified = true;
    window->requestProjectChange(3, CStr());
    EXPECT_TRUE(shownMessages.empty());
    EXPECT_TRUE(project->requestPending.load());
}

// One drop carries four files. The first project file becomes the request, its upper-case
// extension included, and the second does not replace it. The look file is tried as well, and the
// wav file adds no message.
TEST_F(MainWindowRequests, DroppedFiles) {
    CStrList paths;
    paths.add(CStr("C:\\a\\first.QV"));
    paths.add(CStr("C:\\a\\second.qv"));
    paths.add(CStr("C:\\a\\look.qvl"));
    paths.add(CStr("C:\\a\\sound.wav"));
    window->filesDropped(&paths);
    EXPECT_TRUE(project->requestPending.load());
    EXPECT_EQ(project->requestPath, "C:\\a\\first.QV");
    EXPECT_EQ(window->projectFolder, "C:\\a\\");
    // A look file that cannot be read says so and is not the next start's look.
    EXPECT_EQ(ini->readInt(CStr("options"), CStr("look"), 0), 0);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].text, "Could not read the look file C:\\a\\look.qvl");

    const CStr saved = CStr(testTempDir().c_str()) + CStr("blue.qvl");
    ASSERT_TRUE(app->look->save(saved));
    paths.clear();
    paths.add(saved);
    window->filesDropped(&paths);
    // A look that was read is stored as a pair: look is -1 and theme holds the path.
    // StartOnAPicture starts from the same pair.
    EXPECT_EQ(ini->readInt(CStr("options"), CStr("look"), 0), -1);
    EXPECT_EQ(ini->readString(CStr("options"), CStr("theme"), CStr()), saved);
    // Still the one message from the first drop; the readable look adds none.
    EXPECT_EQ(shownMessages.size(), 1u);
}

TEST_F(MainWindowRequests, FileMenuShowsAtMostEightRecentProjects) {
    window->recentProjects->clear();
    // Twelve entries are more than the menu shows, so the count below tests the menu's limit and
    // not the length of the list.
    for (int i = 0; i < 12; ++i) window->recentProjects->add(CStr("C:\\p\\song") + intToStr(i) + CStr(".qv"));
    CMenu menu(app, window);
    menu.tag = 1;
    window->buildMainMenu(&menu);
    int recent = 0;
    CListNode* n = nullptr;
    while (CMenuItem* item = static_cast<CMenuItem*>(menu.items->next(n)))
        if (item->text.find(".qv") >= 0) ++recent;
    EXPECT_EQ(recent, kRecentInMenu);
    EXPECT_EQ(static_cast<CMenuItem*>(menu.items->getAt(0))->text, "New...");
    EXPECT_EQ(static_cast<CMenuItem*>(menu.items->last())->text, "Exit");
}

TEST_F(MainWindowRequests, SaveThenOpenRoundTripsAndRemembersTheFile) {
    const std::string path = dir + "round.qv";
    project->setTempo(133.0f);
    project->tempo = 133.0f;
    project->modified = true;
    nextSavePath = path;
    // With projectPath empty, the command takes nextSavePath, then clears the modified flag, keeps
    // the path as the project's own and puts it first in the recent list.
    window->saveCommand();  // no path yet: the save window's choice
    EXPECT_TRUE(fileExists(CStr(path.c_str())));
    EXPECT_FALSE(project->modified);
    EXPECT_EQ(project->projectPath, path.c_str());
    EXPECT_EQ(window->recentProjects->getAt(0), path.c_str());
    EXPECT_FALSE(fileExists(CStr((dir + "temp_file_name.qv").c_str())));

    // A different tempo in memory makes sure that the 133 found after opening was read from the
    // file.
    project->setTempo(90.0f);
    project->tempo = 90.0f;
    window->requestProjectChange(requestOpenFile, CStr(path.c_str()));
    runIdle();
    EXPECT_FLOAT_EQ(project->setTempoValue, 133.0f);
    EXPECT_EQ(project->projectPath, path.c_str());
    // Opening is remembered in two places, as the last project and as entry 0 of the recent files.
    EXPECT_EQ(ini->readString(CStr("last"), CStr("project"), CStr()), path.c_str());
    EXPECT_EQ(ini->readString(CStr("recent"), CStr("0"), CStr()), path.c_str());
}

// Fails after three characters have gone out, as a full disk would, so the save has to deal with a
// file already begun and not just one that could not be opened.
bool failingProjectWriter(void*, CProject*, CStream* s) {
    s->writeString(CStr("QVF"));
    return false;
}
void noReader(void*, CProject*, CStream*) {}

TEST_F(MainWindowRequests, AFailedSaveKeepsTheOldFileAndTheProjectModified) {
    const std::string path = dir + "kept.qv";
    {
        // The inner block closes this stream before the save, so the old content is on disk and
        // the file is not held open.
        CFileStream s(CStr(path.c_str()), 1);
        s.write("old", 3);
    }
    setProjectFileHandlers(failingProjectWriter, noReader);
    project->modified = true;
    EXPECT_FALSE(window->safeSave(CStr(path.c_str())));
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].title, "Error");
    EXPECT_EQ(shownMessages[0].text, "There was an error writing the project. Free up some disk space then try again");
    // The flag must survive a failed save; it is what makes the window ask again before the
    // changes are dropped.
    EXPECT_TRUE(project->modified);
    CMemStream m;
    ASSERT_TRUE(m.loadFromFile(CStr(path.c_str())));
    // The buffer's length is passed along since its bytes need not end in a zero. The old three
    // bytes must be all that is there, with nothing of the failed writer's "QVF".
    EXPECT_EQ(std::string(reinterpret_cast<char*>(m.buffer), m.size), "old");
    EXPECT_FALSE(fileExists(CStr((dir + "temp_file_name.qv").c_str())));
}

// No idle runs between the two calls, so the template request is still waiting when the save
// comes. safeSave returns false and creates no file.
TEST_F(MainWindowRequests, SavingWhileARequestIsPendingDoesNothing) {
    const std::string path = dir + "never.qv";
    window->requestProjectChange(3, CStr());
    EXPECT_FALSE(window->safeSave(CStr(path.c_str())));
    EXPECT_FALSE(fileExists(CStr(path.c_str())));
}

TEST_F(MainWindowRequests, CtrlSRunsSaveThroughTheKeyTable) {
    const std::string path = dir + "keyed.qv";
    nextSavePath = path;
    // 32 is the Ctrl modifier. The project has no path yet, so the command found in the key table
    // takes nextSavePath as its target.
    EXPECT_TRUE(window->dispatchKeyCommand('s', 32));
    EXPECT_TRUE(fileExists(CStr(path.c_str())));
    EXPECT_FALSE(window->dispatchKeyCommand('s', 0));  // solo belongs to the sequencer's windows
}

// Cancel leaves the project modified, so the second close asks again, which makes two messages in
// all. Closing hides the window without destroying it, so visible can still be read, and it also
// stores the window's size.
TEST_F(MainWindowRequests, CloseAsksAndCancelKeepsTheWindowOpen) {
    window->show(true);
    ASSERT_TRUE(window->visible);
    project->modified = true;
    nextAnswer = 2;
    window->close();
    EXPECT_TRUE(window->visible);
    nextAnswer = 8;
    window->close();
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(shownMessages.size(), 2u);
    EXPECT_GT(ini->readInt(CStr("editor"), CStr("width"), 0), 0);
}

TEST_F(MainWindowRequests, SpaceTogglesPlayButNotWithCtrl) {
    EXPECT_TRUE(window->mainKeyDown(' ', 0));
    EXPECT_TRUE(project->playing);
    EXPECT_TRUE(window->mainKeyDown(' ', 0));
    EXPECT_FALSE(project->playing);
    // The return value tells whether the key was used: Space with Ctrl is left for others and does
    // not start playing.
    EXPECT_FALSE(window->mainKeyDown(' ', 32));
}

// Starts with the release date of an earlier version in the settings, which is what makes the
// window show its updated notice.
class UpdatedRelease : public ShellFixture {
protected:
    void writeSettings(CIniFile& ini) override {
        ini.writeString(CStr("version"), CStr("releaseDate"), CStr("20150101"));
    }
};

TEST_F(UpdatedRelease, TheUpdatedNoticeIsShownOnce) {
    ASSERT_EQ(window->noticePanel->noticeCount(), 1);
    EXPECT_EQ(window->noticePanel->noticeText(0), updatedNoticeText);
    // The start replaces the stored date with the program's own. That is why the second window,
    // built from the same settings, has no notice.
    EXPECT_EQ(ini->readString(CStr("version"), CStr("releaseDate"), CStr()), "20160510");
    CMainWindow* again = makeWindow();
    EXPECT_EQ(again->noticePanel->noticeCount(), 0);
    delete again;
}

class AskUpdates : public ShellFixture {
protected:
    // The key is removed, not set to some value: a missing key is what brings up the question.
    void writeSettings(CIniFile& ini) override { ini.deleteKey(CStr("options"), CStr("check-updates")); }
};

TEST_F(AskUpdates, AnUnsetUpdateOptionAsksAndAFirstStartShowsNoUpdatedNotice) {
    ASSERT_EQ(window->noticePanel->noticeCount(), 1);
    EXPECT_EQ(window->noticePanel->noticeText(0), askAutoUpdateNoticeText);
}

// Closing without an answer keeps the question for the next start.
TEST_F(AskUpdates, AnUnansweredQuestionIsAskedAgainAfterAClose) {
    window->show(true);
    window->close();
    // The fallback of 99 differs from every value the option takes here, so -1 proves that the key
    // was written. The next window still treats -1 as unanswered.
    EXPECT_EQ(ini->readInt(CStr("options"), CStr("check-updates"), 99), -1);
    CMainWindow* next = makeWindow();
    EXPECT_EQ(next->noticePanel->noticeCount(), 1);
    delete next;
}

// "No" to the question is kept: the idle's automatic check reads the
// answer, not the file the answer has not reached yet, and the Global page
// and the file written at exit say "never" (and "Yes" says "always").
TEST_F(AskUpdates, TheAnswerToTheQuestionIsKeptUntilExit) {
    for (const int answer : {kNoticeAskNo, kNoticeAskYes}) {
        SCOPED_TRACE(answer == kNoticeAskNo ? "No" : "Yes");
        if (answer == kNoticeAskYes) {
            // A fresh start again.
            project->mainWindow = nullptr;
            // The project's link to the window is cleared first, so the project does not hold a
            // deleted window while it is itself deleted.
            delete window;
            delete project;
            // The settings outlive the window and already hold the first round's "No", so the key
            // has to go before makeWindow or the question would not come up.
            ini->deleteKey(CStr("options"), CStr("check-updates"));
            project = new CProject(nullptr, true);
            currentProject.store(project);
            window = makeWindow();
            project->mainWindow = window;
            project->createPorts();
        }
        window->show(true);
        // The notice needs a real size and a finished layout, since the button is pressed by
        // position further down.
        window->setSize(800, 500);
        pumpPending();
        window->resize();
        runIdle();
        pumpPending();
        ASSERT_EQ(window->noticePanel->noticeCount(), 1);
        std::vector<CButton*> buttons;
        collect(window->noticePanel, buttons);
        CButton* button = nullptr;
        for (CButton* b : buttons)
            if (b->tag == answer) button = b;
        ASSERT_NE(button, nullptr);
        // controlOrigin gives the button's corner in window coordinates; half its width and height
        // are added so that the click lands in its middle.
        const CPoint o = window->controlOrigin(button);
        sendMouse(window, WM_LBUTTONDOWN, o.x + button->width / 2, o.y + button->height / 2, MK_LBUTTON);
        sendMouse(window, WM_LBUTTONUP, o.x + button->width / 2, o.y + button->height / 2);
        pumpPending();
        EXPECT_EQ(window->noticePanel->noticeCount(), 0);
        runIdle();
        runIdle();
        // "No" is stored as 0 and "Yes" as 1, apart from the -1 of a question left open.
        const int expected = answer == kNoticeAskNo ? 0 : 1;
        // The row is looked up by its key so that the test does not depend on the page's order; -1
        // stays if no row has that key, and the assertion below stops the test.
        int row = -1;
        for (int r = 0; r < kGlobalRows; ++r)
            if (std::string(globalRowKey(r)) == "check-updates") row = r;
        ASSERT_GE(row, 0);
        EXPECT_EQ(globalRowTicked(project, row), expected == 1);
        window->close();
        EXPECT_EQ(ini->readInt(CStr("options"), CStr("check-updates"), 99), expected);
        project->saveOptions();
        // Read a second time because close and saveOptions both write settings, and the later one
        // must not put an old value over the answer.
        EXPECT_EQ(ini->readInt(CStr("options"), CStr("check-updates"), 99), expected);
    }
}

class StoredViewState : public ShellFixture {
protected:
    void writeSettings(CIniFile& ini) override {
        ini.writeInt(CStr("options"), CStr("monitor-volume"), 37);
        ini.writeInt(CStr("options"), CStr("time"), 0);
    }
};

// The monitor volume and the time display's mode come from [options] and
// go back there at close; the options the root writes later keep them.
TEST_F(StoredViewState, MonitorVolumeAndTimeModeAreKept) {
    EXPECT_FLOAT_EQ(project->monitorVolume, 0.37f);
    ASSERT_TRUE(window->timeDisplay);
    EXPECT_EQ(window->timeDisplay->mode, 0);
    // The file holds whole percent and the project a fraction: 37 was read as 0.37, and 0.42 has
    // to come back as 42.
    project->monitorVolume = 0.42f;
    // A press on the time display switches its mode, here from 0 to 1, so the value saved below
    // differs from the one loaded.
    window->timeDisplay->mouseDown(5, 5, 1);
    EXPECT_EQ(window->timeDisplay->mode, 1);
    window->saveWindowState();
    project->saveOptions();
    EXPECT_EQ(ini->readInt(CStr("options"), CStr("monitor-volume"), -1), 42);
    EXPECT_EQ(ini->readInt(CStr("options"), CStr("time"), -1), 1);
}

TEST_F(MainWindowRequests, MonitorVolumeIsFullWithoutASetting) {
    // Without the key the volume is 1.0 and is written as 100, so the next start finds an explicit
    // full volume.
    EXPECT_FLOAT_EQ(project->monitorVolume, 1.0f);
    window->saveWindowState();
    EXPECT_EQ(ini->readInt(CStr("options"), CStr("monitor-volume"), -1), 100);
}

// [options] "rndTrackCol" turns the palette colours of new tracks on only
// when it is 1 (or missing); any other value leaves them automatic. The
// file keeps the value it holds.
TEST_F(MainWindowRequests, NewTracksTakePaletteColoursOnlyWhenTheSettingIsOne) {
    // The values 2 and -1 are there to show that the setting is compared with 1 and not merely
    // tested for being nonzero.
    const struct {
        const char* value;  // nullptr: no key
        bool coloured;
    } cases[] = {{nullptr, true}, {"1", true}, {"0", false}, {"2", false}, {"-1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "missing");
        project->mainWindow = nullptr;
        delete window;
        delete project;
        if (c.value)
            ini->writeString(CStr("options"), CStr("rndTrackCol"), CStr(c.value));
        else
            ini->deleteKey(CStr("options"), CStr("rndTrackCol"));
        // The project and window are built anew in each round, after the key was changed, so that
        // the setting is taken up as at a program start.
        project = new CProject(nullptr, true);
        currentProject.store(project);
        window = makeWindow();
        project->mainWindow = window;
        project->createPorts();
        window->requestProjectChange(requestEmpty, CStr());
        runIdle();
        CSequencer* seq = nullptr;
        for (CComp* comp : listItems<CComp>(project->children))
            if (comp->type == compSequencer) seq = static_cast<CSequencer*>(comp);
        ASSERT_NE(seq, nullptr);
        CUndoAction* step = project->beginUndoStep(CStr("Add"), seq, 3);
        CLane* lane = seq->addTrack(kTrackInstrument, seq->currentProgram(), step, -1);
        ASSERT_TRUE(lane && lane->track);
        // A colour of -1 means automatic; any other value was taken from the palette. It is read
        // between adding the track and closing the undo step that addTrack needs.
        const int32_t colour = lane->track->colour;
        project->commitUndoStep(step, false);
        EXPECT_EQ(colour != -1, c.coloured);
        // The options written back at exit leave the key as the user wrote it.
        project->saveOptions();
        // The fallback "none" tells a missing key from a stored one, so the round without a key
        // also proves that saveOptions does not add it.
        EXPECT_EQ(std::string(ini->readString(CStr("options"), CStr("rndTrackCol"), CStr("none")).text()),
                  c.value ? c.value : "none");
    }
}

class Shortcuts : public ShellFixture {
protected:
    void writeSettings(CIniFile& ini) override {
        // The value is the modifiers, then the key: "64,113" gives the save command modifiers 64
        // and key 113.
        ini.writeString(CStr("shortcuts"), CStr("save"), CStr("64,113"));
        // The capital O is deliberate: the name does not match the command "open", so that command
        // must keep its own key 'o'.
        ini.writeString(CStr("shortcuts"), CStr("Open"), CStr("64,119"));
    }
};

TEST_F(Shortcuts, SettingsOverridesApplyWhenTheWindowIsBuilt) {
    CKeyCommand* save = nullptr;
    CKeyCommand* open = nullptr;
    CListNode* n = nullptr;
    while (CKeyCommand* k = static_cast<CKeyCommand*>(project->keyCommands.next(n))) {
        if (k->command == "save") save = k;
        if (k->command == "open") open = k;
    }
    ASSERT_TRUE(save && open);
    EXPECT_EQ(save->modifiers, 64);
    EXPECT_EQ(save->key, 113);
    EXPECT_EQ(open->key, 'o');
}

}  // namespace

namespace {

// A start whose chosen look file is a picture.
class StartOnAPicture : public ShellFixture {
protected:
    void writeSettings(CIniFile& settings) override {
        // The same pair a successfully dropped look file leaves behind: -1 in look sends the start
        // to the path in theme.
        settings.writeInt(CStr("options"), CStr("look"), -1);
        settings.writeString(CStr("options"), CStr("theme"), CStr(testDataPath("looks/wide_100x40.png").c_str()));
    }
};

}  // namespace

// The picture is loaded as a look file all the same: the look's defaults
// (not the Dark look) with the picture's path.
TEST_F(StartOnAPicture, StartsInTheLooksDefaultsWithOneMessageAndKeepsTheSettings) {
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].title, "Error");
    EXPECT_EQ(shownMessages[0].text, "Could not read the look file " + testDataPath("looks/wide_100x40.png"));
    EXPECT_EQ(lookWinBkgnd.fillColor, rgbColor(0x50, 0x50, 0x50));
    EXPECT_EQ(window->app->look->path, CStr(testDataPath("looks/wide_100x40.png").c_str()));
    // Unlike a failed drop, which is not stored at all, a failed start leaves the user's choice as
    // it was, so the same file is tried again next time.
    EXPECT_EQ(ini->readInt(CStr("options"), CStr("look"), 0), -1);
    EXPECT_EQ(window->app->look->elementCount, 43 + 63);
}
