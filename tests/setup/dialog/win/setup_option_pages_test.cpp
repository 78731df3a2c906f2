// The Project, Global and Browser pages driven by real messages: the audio
// folder made on request, the start-up choice and the option rows, the
// library folder lists.
#include "editing/library_settings.h"
#include "framework/base/file_system.h"
#include "framework/gui/file_window.h"
#include "framework/gui/input_dialog.h"
#include "setup/folders/folder_rules.h"
#include "setup/dialog/global_options.h"
#include "../../win/setup_fixture.h"

namespace {

// Each test opens the dialog on one page by its index, works it with posted clicks and keys, and
// then compares the controls, the settings and the project. tick() lets a pending rebuild of the
// page happen, so a control is looked up again after a change instead of being used through its
// old pointer.
class SetupOptionPages : public SetupDialogTest {
protected:
    // The text of the message box that a step shows, answered with Return;
    // "" when none came.
    std::string messageDuring(std::function<void()> step) {
        std::string text;
        // The watcher has to be in place before step() runs: the text is returned as soon as
        // step() is back, so the box must be found and answered while the step is still going.
        CWhenReady answer(&app, [&] { return shownAbove(&app, dialog) != nullptr; }, [&] {
            CWindow* box = shownAbove(&app, dialog);
            std::vector<CLabel*> labels;
            collect(box, labels);
            // Box name first, then each label after a "|": a box named "Setup" with one label "x"
            // gives "Setup|x".
            text = box->name.text();
            for (CLabel* l : labels) text += "|" + std::string(l->caption.text());
            postKey(box, VK_RETURN);
        }, nullptr, 1500);
        step();
        return text;
    }
    // Searches the page shown now. The null result is used too: it proves that "Create" has gone.
    CButton* buttonNamed(const char* caption) {
        std::vector<CButton*> v;
        collect(dialog->content, v);
        // Labels can turn up among the collected buttons, so one with the same caption is passed
        // over.
        for (CButton* b : v)
            if (b->caption == caption && !dynamic_cast<CLabel*>(b)) return b;
        return nullptr;
    }
};

}  // namespace

TEST_F(SetupOptionPages, AnUnsavedProjectGetsNoAudioFolder) {
    CSetupDialog* d = open(0);
    EXPECT_EQ(pageTexts(d), (std::vector<std::string>{"Location", "Audio folder", "Create"}));
    std::vector<CEdit*> fields;
    collect(d->content, fields);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_STREQ(fields[0]->text.text(), "Project not saved");
    EXPECT_FALSE(fields[0]->enabled);
    EXPECT_FALSE(fields[1]->enabled);
    EXPECT_EQ(fields[1]->width, 256);
    CButton* create = buttonNamed("Create");
    EXPECT_EQ(create->x, 272);
    EXPECT_EQ(create->width, 48);
    // Taken before the click, so that a rebuild caused by the refusal would show as a higher count
    // after tick().
    const int builds = d->buildCount;
    EXPECT_EQ(messageDuring([&] { click(create); }),
              "Setup|Unable to create audio folder, project not saved");
    tick();
    EXPECT_EQ(d->buildCount, builds);  // the page stays
}

TEST_F(SetupOptionPages, CreateMakesTheProposedFolderBesideTheProject) {
    const std::string dir = testTempDir();
    const std::string path = dir + "demo.qv";
    // The file must really exist: the page shows the full path of the audio folder only while it
    // does, as the last lines of this test check.
    std::ofstream(path, std::ios::binary) << "QVF";
    project->projectPath = CStr(path.c_str());
    CSetupDialog* d = open(0);
    std::string proposed;
    // Set up before the click, because the input dialog is opened and answered within it. The
    // proposal is read before Return is posted, while the dialog is still there.
    CWhenReady answer(&app, [&] { return d->runningChild && isShown(d->runningChild); }, [&] {
        proposed = static_cast<CInputDialog*>(d->runningChild)->getText().text();
        postKey(d->runningChild, VK_RETURN);
    });
    click(buttonNamed("Create"));
    // Without this check a dialog that never came would look like an empty proposal.
    EXPECT_TRUE(answer.done);
    EXPECT_EQ(proposed, "demo_audio");
    EXPECT_TRUE(isDirectory(CStr((dir + "demo_audio").c_str())));
    // The project keeps the bare name; the field on the page shows it joined to the project's
    // folder.
    EXPECT_EQ(project->audioFolderName, "demo_audio");
    tick();
    EXPECT_EQ(buttonNamed("Create"), nullptr);
    EXPECT_STREQ(d->audioFolderField->text.text(), (dir + "demo_audio").c_str());
    EXPECT_EQ(d->audioFolderField->width, 256);
    // The file gone, the name alone is shown.
    DeleteFileA(path.c_str());
    // Going to another tab and back fills the field afresh, this time with the project file
    // missing.
    clickTab(1);
    clickTab(0);
    EXPECT_STREQ(d->audioFolderField->text.text(), "demo_audio");
}

// The name goes into a path: anything but one plain folder name is refused.
TEST_F(SetupOptionPages, CreateRefusesANameThatLeadsOutOfTheProjectFolder) {
    const std::string dir = testTempDir();
    // The project lies one level down, in "songs", so "..\\escaped" would end up directly in dir,
    // which is where the check after the loop looks.
    CreateDirectoryA((dir + "songs").c_str(), nullptr);
    const std::string path = dir + "songs\\demo.qv";
    std::ofstream(path, std::ios::binary) << "QVF";
    project->projectPath = CStr(path.c_str());
    CSetupDialog* d = open(0);
    // One name for each way out: up to the parent, a device name, a full path with a drive, and a
    // path with a forward slash.
    for (const char* typed : {"..\\escaped", "CON", "C:\\x", "a/b"}) {
        CWhenReady type(&app, [&] { return d->runningChild && isShown(d->runningChild); }, [&] {
            static_cast<CInputDialog*>(d->runningChild)->edit->text = typed;
            postKey(d->runningChild, VK_RETURN);
        });
        // Two watchers are live during this click: "type" fills in and answers the input dialog,
        // and the one inside messageDuring() answers the refusal that follows.
        EXPECT_EQ(messageDuring([&] { click(buttonNamed("Create")); }),
                  std::string("Setup|") + audioFolderNameRefusedText)
            << typed;
        tick();
        // The name must stay empty after each refusal, or the page would no longer offer "Create"
        // to the next round.
        EXPECT_EQ(project->audioFolderName, "") << typed;
    }
    EXPECT_FALSE(fileExists(CStr((dir + "escaped").c_str())));
    EXPECT_NE(buttonNamed("Create"), nullptr);
}

TEST_F(SetupOptionPages, TheStartupListStoresItsChoice) {
    CSetupDialog* d = open(1);
    CComboBox* startup = pageControl<CComboBox>(d, "startup");
    EXPECT_STREQ(startup->selectedText().text(), "Last project");  // no key yet
    EXPECT_EQ(startup->x, 72);
    EXPECT_EQ(startup->width, 160);
    choose(startup, 0);
    // The stored value is the entry's index less one: entry 0 gives -1, entry 2 gives 1. The
    // fallback 9 is stored by none of these choices, so reading it would mean that the key was not
    // written.
    EXPECT_EQ(settings->readInt("options", "startwith", 9), -1);
    choose(pageControl<CComboBox>(d, "startup"), 2);
    EXPECT_EQ(settings->readInt("options", "startwith", 9), 1);
    choose(pageControl<CComboBox>(d, "startup"), 0);
    clickTab(0);
    clickTab(1);
    EXPECT_STREQ(pageControl<CComboBox>(d, "startup")->selectedText().text(), "Welcome");
}

// A stored value the list has no entry for selects none, and a choice
// still replaces it.
TEST_F(SetupOptionPages, AnUnknownStartupValueShowsNoEntry) {
    // By the rule of index less one, "3" would be entry 4 and "-2" entry -1, both outside the
    // list.
    for (const char* stored : {"3", "-2", "abc"}) {
        settings->write((std::string("[options]\nstartwith=") + stored + "\n").c_str());
        CSetupDialog* d = open(1);
        CComboBox* startup = pageControl<CComboBox>(d, "startup");
        ASSERT_NE(startup, nullptr);
        // A value that is no number reads as the default, "Last project".
        EXPECT_STREQ(startup->selectedText().text(), std::string(stored) == "abc" ? "Last project" : "") << stored;
        choose(startup, 1);
        EXPECT_EQ(settings->readInt("options", "startwith", 9), 0) << stored;
        EXPECT_STREQ(pageControl<CComboBox>(d, "startup")->selectedText().text(), "Default Project") << stored;
    }
}

TEST_F(SetupOptionPages, OnlyTheEditorTabsRowSaysItNeedsARestart) {
    CSetupDialog* d = open(1);
    CListBox* list = pageControl<CListBox>(d, "options");
    ASSERT_EQ(list->rowCount(), kGlobalRows);
    EXPECT_EQ(list->x, 8);
    EXPECT_EQ(list->y, 8 + 28);
    EXPECT_EQ(list->width, 256);
    EXPECT_EQ(list->height, 162);
    // Its vertical bar shows, as every list's does.
    EXPECT_TRUE(list->vbar->visible);
    const CPoint bar = d->controlOrigin(list->vbar);
    // Both origins are taken in the dialog's coordinates, so they can be compared: the bar ends
    // one pixel inside the list's right edge.
    EXPECT_EQ(bar.x + list->vbar->width, d->controlOrigin(list).x + 256 - 1);
    for (int row = 0; row < kGlobalRows; ++row) {
        // Two passes tick and untick each row, so both directions are checked and the row ends as
        // it began. Row 9 must give its message both times.
        for (int pass = 0; pass < 2; ++pass) {
            const bool before = list->getItem(row)->ticked;
            const std::string shown = messageDuring([&] { tickRow(list, row); });
            EXPECT_EQ(shown, row == 9 ? "Setup|Changes will take effect after restart" : "") << row << " " << pass;
            EXPECT_EQ(list->getItem(row)->ticked, !before) << row;
            // The fallback -1 is neither 0 nor 1, so a row that stores nothing fails here.
            EXPECT_EQ(settings->readInt("options", globalRowKey(row), -1), before ? 0 : 1) << row;
        }
    }
}

TEST_F(SetupOptionPages, HintsAndTheSpectrumFollowTheirRows) {
    CSetupDialog* d = open(1);
    CListBox* list = pageControl<CListBox>(d, "options");
    app.showHints = true;
    project->spectrumEnabled = true;
    // The two values were changed behind the open page; leaving it and coming back builds the rows
    // from them.
    clickTab(0);
    clickTab(1);
    list = pageControl<CListBox>(d, "options");
    EXPECT_TRUE(list->getItem(3)->ticked);
    tickRow(list, 3);
    EXPECT_FALSE(project->spectrumEnabled);
    // The row's state is read first and the check is made against its opposite, so it does not
    // depend on how the row started.
    const bool hints = list->getItem(4)->ticked;
    tickRow(list, 4);
    EXPECT_EQ(app.showHints, !hints);
}

TEST_F(SetupOptionPages, FoldersAreListedInCaseInsensitiveOrderAndDelNeedsARow) {
    // Ordered by character code, the capital "D" (68) would come before the small "c" (99). Seeing
    // "c:\\loops" first therefore proves that case is ignored.
    settings->write("[PresetFolders]\nD:\\x=x\nc:\\loops=loops\n");
    CSetupDialog* d = open(4);
    CComboBox* category = pageControl<CComboBox>(d, "category");
    EXPECT_EQ(category->mode, comboSpin);
    EXPECT_STREQ(category->selectedText().text(), "Plugins");
    // The spin arrows step to "Presets".
    click(category, category->width - 8);
    tick();
    EXPECT_EQ(d->browserCategory, 2);
    CListBox* folders = pageControl<CListBox>(d, "folders");
    EXPECT_EQ(listRows(folders), (std::vector<std::string>{"[ ] c:\\loops", "[ ] D:\\x"}));
    CButton* add = buttonNamed("Add");
    CButton* del = buttonNamed("Del");
    EXPECT_EQ(del->x + del->width, d->content->width - 8);
    EXPECT_EQ(add->x + add->width + 4, del->x);
    EXPECT_EQ(folders->y, 8 + 24);
    EXPECT_EQ(folders->x + folders->width, d->content->width - 8);
    const std::string before = settings->section("PresetFolders");
    const int builds = d->buildCount;
    // No row is chosen yet, so Del must leave the settings, the page and the project's change
    // flags alone.
    click(del);
    tick();
    EXPECT_EQ(settings->section("PresetFolders"), before);
    EXPECT_EQ(d->buildCount, builds);
    EXPECT_FALSE(project->changeFlags.load() & 0x100);
    // A height of 25 is one pixel of edge, one row of 16 and half of the next.
    click(folders, 60, 1 + 16 + 8);  // the second row
    click(del);
    tick();
    EXPECT_EQ(settings->section("PresetFolders"), "c:\\loops=loops|");
    EXPECT_EQ(project->takeLibraryChanges(), 1u << 20);
    EXPECT_EQ(listRows(pageControl<CListBox>(d, "folders")), (std::vector<std::string>{"[ ] c:\\loops"}));
}

TEST_F(SetupOptionPages, AddListsTheChosenFolderUnderItsOwnName) {
    const std::string dir = testTempDir();
    CreateDirectoryA((dir + "Loops").c_str(), nullptr);
    CSetupDialog* d = open(4);
    // The click on "Add" runs the file window to its end, so the answer must be ready beforehand.
    // fillList() takes the window into "Loops", and Return accepts that folder.
    CWhenReady choose(&app, [&] { return d->runningChild && isShown(d->runningChild); }, [&] {
        CFileWindow* w = static_cast<CFileWindow*>(d->runningChild);
        EXPECT_EQ(w->name, "Add folder");
        EXPECT_FALSE(w->showFiles);
        w->fillList(CStr((dir + "Loops").c_str()), true);
        postKey(w, VK_RETURN);
    });
    click(buttonNamed("Add"));
    EXPECT_TRUE(choose.done);
    std::string folder = dir + "Loops";
    // The full path is the key and the folder's last name the value. No category was chosen, so
    // the line goes to the section of the one the page opens with.
    EXPECT_EQ(settings->section("VSTFolders"), folder + "=Loops|");
    tick();
    EXPECT_EQ(listRows(pageControl<CListBox>(d, "folders")), (std::vector<std::string>{"[ ] " + folder}));
}
