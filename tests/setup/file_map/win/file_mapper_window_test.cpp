// The Playlist window: its controls within its width, the buttons' edits,
// drops, the filemap menu's questions and the idle step that opens what a
// double-click or a program change chose.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../../win/owner_window_fixture.h"
#include "framework/base/file_system.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/dialog.h"
#include "framework/gui/list_box.h"
#include "setup/file_map/file_map.h"
#include "setup/file_map/win/file_mapper_window.h"

namespace {

// The answers that the replaced prompts below give. They stand at namespace scope because those
// prompts are plain functions with no way to reach the fixture. SetUp resets the messages, the
// answer and the ok flag but not the name or the path, so a test sets these two before it gets to
// a prompt that returns them.
std::string fmwNextName;
bool fmwNameOk = true;
std::vector<std::string> fmwMessages;
int fmwAnswer = resultYes;
std::string fmwNextPath;

CStr fmwTestName(CWindow*, bool* ok) {
    *ok = fmwNameOk;
    return CStr(fmwNextName.c_str());
}
// Answers at once and logs the call as "title: text", so tests can count the messages and compare
// whole strings.
int fmwTestMessage(CWindow*, CStr title, CStr text, int) {
    fmwMessages.push_back(std::string(title.text()) + ": " + text.text());
    return fmwAnswer;
}
CStr fmwTestPath(CWindow*) { return CStr(fmwNextPath.c_str()); }

class FileMapperWindowTest : public OwnerWindowTest {
protected:
    // The prompts are static members of the window class, so they can be replaced here before a
    // window exists, and no edit in a test waits for a person to answer.
    void SetUp() override {
        OwnerWindowTest::SetUp();
        fmwMessages.clear();
        fmwAnswer = resultYes;
        fmwNameOk = true;
        CFileMapperWindow::askFileMapName = fmwTestName;
        CFileMapperWindow::askMessage = fmwTestMessage;
        CFileMapperWindow::askProjectPath = fmwTestPath;
    }
    // A map file in the filemaps folder holding the entries.
    std::string addMap(const std::string& name, std::initializer_list<std::string> entries) {
        // Entries go in as they are, without XML escaping, so they must not hold characters such
        // as & or <. They all share the one line after the header.
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<projectList>";
        for (const std::string& e : entries) text += "<project>" + e + "</project>";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned. The name is joined straight on, so maps has to end in a separator.
        std::ofstream(maps + name, std::ios::binary) << text << "</projectList>";
        return maps + name;
    }
    std::string touch(const std::string& name) {
        std::ofstream(maps + name, std::ios::binary) << "x";
        return maps + name;
    }
    // The setting is written first, so that the remembered name is in place when the map and the
    // window are built. It carries no extension: "live" stands for live.qvf and "notes" for
    // notes.txt.
    CFileMapperWindow* open(const char* remembered) {
        settings->write(std::string("[file mapper]\nmap=") + remembered + "\n");
        map = attachFileMap(project, CStr(maps.c_str()));
        window = keep(new CFileMapperWindow(CStr("File mapper"), map, owner, project));
        window->show(true);
        pumpPending();
        return window;
    }
    // Returns null when no button has the caption, so a test that reads the button's fields first
    // asserts on it.
    CButton* button(const char* caption) {
        std::vector<CButton*> all;
        collect(window->client, all);
        for (CButton* b : all)
            if (b->caption == CStr(caption)) return b;
        return nullptr;
    }
    // Reads the text as the list shows it, number included, so one comparison checks names, order
    // and numbering.
    std::vector<std::string> rows() {
        std::vector<std::string> v;
        for (int i = 0; i < window->projectList->rowCount(); ++i) v.push_back(window->projectList->getItem(i)->text.text());
        return v;
    }
    // Counts from the top of the list, so it fits only a list that is not scrolled. Row 2 is
    // pressed at y = 1 + 2 * listRowHeight + 8.
    void selectRow(int row) { click(window->projectList, 20, 1 + row * listRowHeight + 8); }

    CFileMap* map = nullptr;
    CFileMapperWindow* window = nullptr;
    std::string maps = testTempDir();
};

TEST_F(FileMapperWindowTest, EveryControlShowsInsideTheWindowWithNumberedRows) {
    // A name of 123 characters is far too long for the window's width, yet the row must keep it
    // whole and the buttons must stay inside.
    const std::string longName = std::string(120, 'L') + ".qv";
    addMap("live.qvf", {"c:\\songs\\first.qv", "d:\\" + longName});
    open("live");
    EXPECT_EQ(std::string(window->name.text()), "Playlist");
    EXPECT_EQ(project->fileMapperWindow.load(), window);
    for (const char* caption : {"Add", "Remove", "Up", "Down"}) {
        CButton* b = button(caption);
        ASSERT_NE(b, nullptr) << caption;
        EXPECT_LE(b->x + b->width, window->client->width) << caption;
    }
    EXPECT_EQ(button("Up")->x, 240);
    EXPECT_EQ(button("Down")->x, 266);
    EXPECT_EQ(rows(), (std::vector<std::string>{"01 - first.qv", "02 - " + longName}));
    EXPECT_EQ(std::string(window->fileMapBox->selectedText().text()), "live");
    savePaintedWindow(window, "playlist_window");
}

// A window with a caption bar, 292 by 360: its frame does not size it.
TEST_F(FileMapperWindowTest, TheWindowHasACaptionBarAndNoSizingFrame) {
    addMap("live.qvf", {"c:\\songs\\first.qv"});
    open("live");
    // Of the two bits in the mask, 0x04 has to be set and 0x40 clear; flags holding both would
    // give 0x44 and fail.
    EXPECT_EQ(window->flags & 0x44, 0x04);
    const CPoint size = window->getSize();
    EXPECT_EQ(size.x, 292);
    EXPECT_EQ(size.y, 360);
    // A drag of the bottom-right corner, as a user would size a window.
    sendMouse(window, WM_MOUSEMOVE, size.x - 2, size.y - 2);
    // At 292 by 360 the press is at 290, 358 and the release at 332, 420, so a sizing frame would
    // let the window grow by 42 and 62.
    sendMouse(window, WM_LBUTTONDOWN, size.x - 2, size.y - 2, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, size.x + 40, size.y + 60, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, size.x + 40, size.y + 60);
    EXPECT_EQ(window->getSize().x, 292);
    EXPECT_EQ(window->getSize().y, 360);
}

TEST_F(FileMapperWindowTest, ButtonsMoveRemoveAndAddAndTheFileFollows) {
    const std::string file = addMap("set.qvf", {"a.qv", "b.qv", "c.qv"});
    open("set");
    selectRow(0);
    // Up on the first row must do nothing, and so must Down on the last one below: there is no
    // neighbour to swap with.
    click(button("Up"));
    EXPECT_EQ(rows()[0], "01 - a.qv");
    EXPECT_EQ(window->projectList->selected, 0);
    selectRow(2);
    click(button("Down"));
    EXPECT_EQ(rows()[2], "03 - c.qv");
    // c.qv at index 2 swaps with b.qv at index 1, and the selection moves with the project rather
    // than staying on the row.
    click(button("Up"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"01 - a.qv", "02 - c.qv", "03 - b.qv"}));
    EXPECT_EQ(window->projectList->selected, 1);
    selectRow(0);
    click(button("Remove"));
    fmwNextPath = "e:\\new.qv";
    // The removal leaves c.qv and b.qv. The added project goes to the end, not to the row just
    // removed, and becomes the selected one at index 2.
    click(button("Add"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"01 - c.qv", "02 - b.qv", "03 - new.qv"}));
    EXPECT_EQ(map->selectedProject, 2);
    CStrList again;
    ASSERT_TRUE(again.loadFromFile(CStr(file.c_str())));
    // The saved file has one entry per line, though addMap wrote them all on one: header, opening
    // tag, three projects and closing tag make six, which puts the third project at index 4.
    EXPECT_EQ(again.count(), 6);
    EXPECT_STREQ(again.getAt(4).text(), "<project>e:\\new.qv</project>");
}

TEST_F(FileMapperWindowTest, DroppedProjectsAreAddedAndOtherFilesStayInTheDropList) {
    addMap("d.qvf", {});
    open("d");
    app.beginDrag(window);
    // The extension has to match in any case, so song.QV counts as a project while loop.wav does
    // not.
    for (const char* p : {"c:\\x\\song.QV", "c:\\x\\loop.wav"}) {
        CDropItem* item = new CDropItem;
        item->name = p;
        item->path = p;
        app.dragItems()->add(item);
    }
    window->onFilesDropped(window, 10, 60, 0);
    // The handler takes the items it used out of the drag list. This check stops the test on
    // failure because the next line reads item 0.
    ASSERT_EQ(app.dragItems()->count, 1);
    EXPECT_STREQ(static_cast<CDropItem*>(app.dragItems()->getAt(0))->path.text(), "c:\\x\\loop.wav");
    app.endDrag();
    EXPECT_EQ(rows(), (std::vector<std::string>{"01 - song.QV"}));
    // Real files from the shell take the same road.
    dropFiles(window, {touch("dropped.qv"), touch("other.txt")}, 40, 100);
    pumpPending();
    // song.QV from the first drop plus dropped.qv; other.txt adds no row.
    EXPECT_EQ(rows().size(), 2u);
}

// Any file of the folder can be chosen; one that is no filemap is shown
// but every edit of it says why it stops, and the file stays as it was.
TEST_F(FileMapperWindowTest, EditsOfAFileThatIsNoFilemapAreRefusedAndItIsKept) {
    const std::string notes = maps + "notes.txt";
    std::ofstream(notes, std::ios::binary) << "call the venue";
    open("notes");
    ASSERT_EQ(std::string(window->fileMapBox->selectedText().text()), "notes");
    fmwNextPath = "e:\\new.qv";
    // Each press must be refused with one message, even Remove, Up and Down with no row to act on.
    // These four and the drop below make the five messages.
    for (const char* caption : {"Add", "Remove", "Up", "Down"}) click(button(caption));
    app.beginDrag(window);
    CDropItem* item = new CDropItem;
    item->path = "c:\\x\\song.qv";
    app.dragItems()->add(item);
    window->onFilesDropped(window, 10, 60, 0);
    EXPECT_EQ(app.dragItems()->count, 1);  // left for other handlers
    app.endDrag();
    ASSERT_EQ(fmwMessages.size(), 5u);
    for (const std::string& m : fmwMessages) EXPECT_EQ(m, "Error: \"notes.txt\" is not a filemap: it is left unchanged");
    EXPECT_TRUE(rows().empty());
    std::ifstream in(notes, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "call the venue");
}

TEST_F(FileMapperWindowTest, TheMenuMakesAndDeletesMapsAndRefusesNamesThatLeaveTheFolder) {
    open("");
    // A step to the parent, a drive prefix, a reserved Windows device name and a slash: each has
    // to give one message and create no map.
    for (const char* bad : {"..\\escape", "c:evil", "CON", "a/b"}) {
        fmwNextName = bad;
        window->newFileMap();
    }
    ASSERT_EQ(fmwMessages.size(), 4u);
    EXPECT_NE(fmwMessages[0].find("Error: \"..\\escape\" cannot name a filemap"), std::string::npos);
    EXPECT_EQ(map->fileMaps.count(), 0);
    fmwNextName = "gig";
    window->newFileMap();
    EXPECT_EQ(std::string(window->fileMapBox->selectedText().text()), "gig");
    EXPECT_EQ(settings->read("file mapper", "map"), "gig");
    fmwNextName = "gig";
    window->newFileMap();
    EXPECT_EQ(fmwMessages.back(), "Error: A filemap named \"gig\" exists already");
    // "No" keeps it; "Yes" deletes it and leaves no map at all.
    fmwAnswer = resultNo;
    window->deleteFileMap();
    EXPECT_EQ(map->fileMaps.count(), 1);
    EXPECT_EQ(fmwMessages.back(), "Delete: Are you sure?");
    fmwAnswer = resultYes;
    window->deleteFileMap();
    EXPECT_EQ(map->fileMaps.count(), 0);
    EXPECT_EQ(window->fileMapBox->count(), 0);
    EXPECT_EQ(window->projectList->rowCount(), 0);
    EXPECT_FALSE(fileExists(CStr((maps + "gig.qvf").c_str())));
    // A press on the box's left square opens the menu, not the list.
    CWhenReady close(
        &app, [&] { return shownPopup(&app) != nullptr; }, [&] { app.closePopups(nullptr); });
    // Both helpers are in place before the click, so that a menu running its own message loop
    // inside the click is closed and cannot hold up the test.
    CLoopWatchdog guard(&app, 5000);
    click(window->fileMapBox, 6);
    // A popup did appear, and the null pointer below shows that it was not the box's own list.
    EXPECT_TRUE(close.done);
    EXPECT_EQ(window->fileMapBox->popup, nullptr);
}

// A program change selects and opens at the next idle; a double-click opens
// the selected row; nothing while the window is hidden; what was handed
// over is not asked for again.
TEST_F(FileMapperWindowTest, ProgramChangesAndDoubleClicksAreOpenedByTheIdle) {
    const std::string fourth = touch("four.qv");
    addMap("live.qvf", {maps + "one.qv", maps + "two.qv", maps + "three.qv", fourth, touch("five.qv")});
    open("live");
    // Programs count rows from zero, so 3 means the fourth entry. The hook only notes the number;
    // the idle step selects the row and returns the path.
    project->fileMapProgramHook(project, 3);
    EXPECT_EQ(map->selectedProject, 0);  // nothing changes before the idle
    EXPECT_EQ(std::string(fileMapperIdle(project, false).text()), fourth);
    EXPECT_EQ(window->projectList->selected, 3);
    EXPECT_TRUE(fileMapperIdle(project, false).isEmpty());
    // Five rows take programs 0 to 4, so 9 opens nothing and leaves the selection at 3.
    project->fileMapProgramHook(project, 9);
    EXPECT_TRUE(fileMapperIdle(project, false).isEmpty());
    EXPECT_EQ(map->selectedProject, 3);
    // The current project is not opened again.
    project->projectPath = CStr(fourth.c_str());
    project->fileMapProgramHook(project, 3);
    EXPECT_TRUE(fileMapperIdle(project, false).isEmpty());
    EXPECT_TRUE(map->projectToOpen().isEmpty());
    // A pending request waits.
    selectRow(4);
    setTestClock(clock);
    const CPoint o = window->controlOrigin(window->projectList);
    // A second press on the row selectRow has just clicked makes the double-click. It is sent to
    // the window, so the list's origin is added to the position.
    sendMouse(window, WM_LBUTTONDOWN, o.x + 20, o.y + 1 + 4 * listRowHeight + 8, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, o.x + 20, o.y + 1 + 4 * listRowHeight + 8);
    // With true the idle returns nothing but keeps the choice, which the next call hands over.
    EXPECT_TRUE(fileMapperIdle(project, true).isEmpty());
    EXPECT_EQ(std::string(fileMapperIdle(project, false).text()), maps + "five.qv");
    // Hidden: a program change is dropped, not kept for later.
    window->close();
    project->fileMapProgramHook(project, 1);
    EXPECT_TRUE(fileMapperIdle(project, false).isEmpty());
    window->show(true);
    EXPECT_TRUE(fileMapperIdle(project, false).isEmpty());
    // Program 1 would have moved the selection to 1; it stays on the double-clicked row.
    EXPECT_EQ(map->selectedProject, 4);
}

}  // namespace
