/*
 * Runs file windows against sample folders on disk and checks what they list, how typed names,
 * clicks and keys move them between folders, and what they ask before closing. One fixture builds
 * a small folder tree and an owner window; a second adds a folder of 360 entries to check that
 * items are made as their columns come into view. Because runModal blocks, the modal tests first
 * queue keys and install CWhenReady callbacks, which record state and close the window from inside
 * the loop. The listing wait and the listing hook are statics shared between tests, so they are
 * set before a listing starts and put back afterwards.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/base/file_system.h"
#include "framework/gui/button.h"
#include "framework/gui/edit.h"
#include "framework/gui/file_list.h"
#include "framework/gui/file_window.h"
#include "framework/gui/folder_lister.h"
#include "framework/gui/folder_tree.h"
#include "framework/gui/message_box.h"
#include "framework/gui/path_bar.h"
#include "framework/gui/scroll_bar.h"
#include "gui_test_support.h"
#include "test_support.h"

namespace {

// The temporary stream closes at the end of the statement, so the one-byte file is complete on
// disk before the next call lists the folder.
void touch(const std::string& path) { std::ofstream(path) << "x"; }

// Key presses of the characters of text (lower-case letters, digits and
// '.'), posted for a modal loop that starts later.
void postText(CWindow* w, const char* text) {
    // VkKeyScanA returns the virtual key in the low byte and the shift state in the high byte. The
    // mask drops the shift state, so a capital would arrive as its plain key; hence the limit to
    // unshifted characters.
    for (const char* p = text; *p; ++p) postKey(w, VkKeyScanA(*p) & 0xff);
}

// The text of the first label of a window (a message box's message).
std::string labelText(CWindow* w) {
    // A message box's labels show its text wrapped onto lines.
    if (CMessageBox* box = dynamic_cast<CMessageBox*>(w)) return box->message.text();
    // A null cursor starts the walk at the first child; next() moves the cursor on and returns
    // null after the last one. A window without a label yields an empty string.
    CListNode* cursor = nullptr;
    while (CControl* c = static_cast<CControl*>(w->client->children->next(cursor)))
        if (CLabel* l = dynamic_cast<CLabel*>(c)) return l->caption.text();
    return "";
}

// Gives each test an app, a shown owner window and the folder root with eight files and two
// top-level folders, which makes 11 entries counting "..". Several tests compare whole label
// lists, so an extra file added in SetUp changes their expected results and counts.
class FileWindowTest : public ::testing::Test {
public:
    void SetUp() override {
        root = testTempDir() + "songs";
        CreateDirectoryA(root.c_str(), nullptr);
        // The names cover the cases the filter and the labels must handle: an upper-case
        // extension, extensions that are the start of a longer one (.rx, .qv), a name without any
        // extension, and an ampersand that has to stay in the label.
        for (const char* f : {"a.QVS", "b.rx2", "c.rx", "d.qv", "e.wav", "noext", "song.mid", "f&g.mid"})
            touch(root + "\\" + f);
        // CreateDirectoryA makes one level at a time, so each parent stands before its sub-folders
        // in this list.
        for (const char* d : {"Music", "Music\\Loops", "Music\\Loops\\Deep", "Empty"})
            CreateDirectoryA((root + "\\" + d).c_str(), nullptr);
        owner = new CWindow(&app, nullptr, windowNoFrame, "Owner", 0, 0, 200, 100);
        owner->show(true);
        // A listing arrives before fillList returns, however slow the machine.
        CFileList::listingWaitMs = -1;
    }
    // The owner goes while app, a member of the fixture, still exists. The held keys, the test
    // clock and the listing wait outlive a single test, so they are reset here for whichever test
    // runs next.
    void TearDown() override {
        delete owner;
        holdKeys({});
        restoreClock();
        CFileList::listingWaitMs = savedListingWait;
    }
    // Reads the labels through itemAt, which makes the item of an entry that has none yet. In a
    // long list, calling this before a madeItem check would make the very items that check expects
    // to be absent.
    std::vector<std::string> labels(CFileWindow* w) {
        std::vector<std::string> out;
        for (int i = 0; i < w->list->itemCount(); ++i) out.push_back(w->list->itemAt(i)->label.text());
        return out;
    }
    // Lists the path strip from first to last segment, with "*" in front of a marked one:
    // root\Music\Loops, just opened, ends in "songs", "Music", "*Loops".
    std::vector<std::string> segments(CFileWindow* w) {
        std::vector<std::string> out;
        CListNode* cursor = nullptr;
        while (CFileItem* item = static_cast<CFileItem*>(w->pathBar->entries->next(cursor)))
            out.push_back(std::string(item->isMarked() ? "*" : "") + item->label.text());
        return out;
    }
    CFileItem* findItem(CFileWindow* w, const char* label) {
        for (int i = 0; i < w->list->itemCount(); ++i)
            if (w->list->itemAt(i)->label == label) return w->list->itemAt(i);
        return nullptr;
    }
    // Clicks at an offset from the control's top left corner, in window coordinates. The clock
    // moves on by 1000 before each click so that two calls in a row count as two single clicks;
    // the double click test steps by 100 instead.
    void clickControl(CWindow* w, CControl* c, int dx = 4, int dy = 4) {
        setTestClock(now += 1000);
        CPoint o = w->controlOrigin(c);
        clickAt(w, o.x + dx, o.y + dy);
    }

    CApp app;
    CWindow* owner = nullptr;
    std::string root;
    // The test clock's time, moved forward by clickControl and by the double click test. Both must
    // advance this same counter, or time would run backwards between clicks.
    uint32_t now = 10000;
    // Initialised when the fixture is constructed, before SetUp overwrites the static, so it holds
    // the value TearDown has to put back.
    const int32_t savedListingWait = CFileList::listingWaitMs;
};

// The expected place of one entry, in the coordinates of the whole scrolled content rather than of
// the visible part, so the scroll position does not enter into comparisons.
struct CLongListPlace {
    int x, y, width;
};

// A folder of 120 sub-folders and 240 files: a list of 361 entries of which
// a window shows a few columns.
class LongFileListTest : public FileWindowTest {
public:
    // The base SetUp must come first because it sets root and creates that folder. The three-digit
    // numbers make name order equal number order, with folders before files: ".." is entry 0, "Kit
    // n" is entry 1 + n and "Loop n.wav" is entry 121 + n, so "Loop 239.wav" is entry 360.
    void SetUp() override {
        FileWindowTest::SetUp();
        many = root + "\\many";
        CreateDirectoryA(many.c_str(), nullptr);
        char name[32];
        for (int i = 0; i < 120; ++i) {
            std::snprintf(name, sizeof name, "\\Kit %03d", i);
            CreateDirectoryA((many + name).c_str(), nullptr);
        }
        for (int i = 0; i < 240; ++i) {
            std::snprintf(name, sizeof name, "\\Loop %03d.wav", i);
            touch(many + name);
        }
    }
    // Where the arrangement puts every entry with every label measured: in
    // columns of 16-pixel rows, each item as wide as the widest placed in
    // its column so far (96 the first column, 100 the others at least).
    std::vector<CLongListPlace> fullLayout(CFileWindow* w) {
        CFileList* l = w->list;
        std::vector<CLongListPlace> out;
        int x = 2, y = 2, columnWidth = 96;
        for (int i = 0; i < l->itemCount(); ++i) {
            // A row must end above the panel's lower edge, not on it. With a height of 100 the
            // rows start at 2, 18, 34, 50, 66 and 82; the next would start at 98 and end at 114,
            // so a column holds 6. A height of 260 gives 16.
            if (y + 16 >= l->rows->height) {
                x += columnWidth;
                columnWidth = 100;
                y = 2;
            }
            // Measures the label with the window's own canvas, so the result matches the window's
            // font and no item has to be made. The text gets 8 pixels more, and a folder another
            // 20.
            const int width = w->canvas->textWidth(l->itemLabel(i)) + 8 + (l->itemIsFolder(i) ? 20 : 0);
            // The width only grows within a column, so an item above a longer label keeps its
            // narrower width, while the next column starts after the widest. That is why the width
            // is stored per entry.
            columnWidth = std::max(columnWidth, width);
            out.push_back({x, y, columnWidth});
            y += 16;
        }
        return out;
    }
    // The items made so far, each where the full layout puts it.
    void expectItemsPlaced(CFileWindow* w) {
        // Computes the places afresh on each call, so the same check works after scrolling and
        // after a resize has changed the rows per column.
        const std::vector<CLongListPlace> places = fullLayout(w);
        CListNode* cursor = nullptr;
        while (CFileItem* item = static_cast<CFileItem*>(w->list->rows->children->next(cursor))) {
            // The index selects the expected place, so a negative one must stop the helper before
            // the lookup. ASSERT_GE returns from this function only; the calling test runs on,
            // marked as failed.
            ASSERT_GE(item->index, 0);
            const CLongListPlace& p = places.at(item->index);
            EXPECT_EQ(item->x, p.x) << item->label.text();
            EXPECT_EQ(item->y, p.y) << item->label.text();
            EXPECT_EQ(item->width, p.width) << item->label.text();
        }
    }
    // The item of an entry when it has been made, without making it.
    CFileItem* madeItem(CFileList* l, const char* label) {
        CListNode* cursor = nullptr;
        while (CFileItem* item = static_cast<CFileItem*>(l->rows->children->next(cursor)))
            if (item->label == label) return item;
        return nullptr;
    }
    // Sizes the window before filling it, so the list flows at its final height from the start.
    // The repaint and the pumped messages then let the items of the visible columns be made, which
    // the tests count right afterwards. For 100 pixels of rows the window is 193 high.
    void openSized(CFileWindow* w, int rowsHeight) {
        w->setFilter("");
        w->show(true);
        // Client 29 pixels less than the window, panes from y 48, a 16-pixel bar.
        w->setSize(700, rowsHeight + 29 + 48 + 16);
        w->resize();
        w->fillList(many.c_str(), true);
        w->repaint();
        pumpPending();
    }

    // Path of the big folder, inside root; a listing of root in these tests therefore has 12
    // entries instead of 11.
    std::string many;
};

// Gate for a listing in progress: while false, holdFileWindowListing keeps the listing from
// starting. It is atomic because the listing waits on it while the window's own loop keeps running
// and opens it. It starts true, so the hook lets a listing through unless a test closes the gate.
std::atomic<bool> gFileListingReleased{true};

void holdFileWindowListing() {
    while (!gFileListingReleased.load()) std::this_thread::yield();
}

}  // namespace

TEST_F(FileWindowTest, FilterShowsExtensionsFoundInsideTheFilterText) {
    CFileWindow w(owner, "Open");
    w.setFilter(".qvs|.qvd|.rex|.rx2");
    w.fillList(root.c_str(), true);
    EXPECT_EQ(labels(&w), (std::vector<std::string>{"..", "Empty", "Music", "a.QVS", "b.rx2", "c.rx", "d.qv"}));
    w.setFilter("");
    w.fillList(root.c_str(), true);
    EXPECT_EQ(labels(&w), (std::vector<std::string>{"..", "Empty", "Music", "a.QVS", "b.rx2", "c.rx", "d.qv", "e.wav",
                                                    "f&g.mid", "noext", "song.mid"}));
    // The first item is selected; a folder without matches shows only "..".
    EXPECT_EQ(w.list->selected, w.list->itemAt(0));
    w.setFilter(".mid");
    w.fillList((root + "\\Empty").c_str(), true);
    EXPECT_EQ(labels(&w), (std::vector<std::string>{".."}));
    // A path that is no folder is ignored.
    w.fillList((root + "\\song.mid").c_str(), true);
    EXPECT_EQ(w.getFolder(), CStr((root + "\\Empty").c_str()));
}

// The keys are queued before runModal, since that call returns only once the window has closed.
// "song" gets the filter's ".mid", and because song.mid exists, Return accepts it and getPath
// gives the full path.
TEST_F(FileWindowTest, TypedNameWithoutExtensionClosesAnOpenWindowWithTheFilterExtension) {
    CFileWindow* w = new CFileWindow(owner, "Open");
    w->setFilter(".mid");
    w->fillList(root.c_str(), false);
    CModalWatchdog watchdog(w);
    postText(w, "song");
    postKey(w, VK_RETURN);
    EXPECT_TRUE(w->runModal());
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(w->getPath(), CStr((root + "\\song.mid").c_str()));
    delete w;
}

TEST_F(FileWindowTest, MissingFileIsRefusedSilently) {
    CFileWindow* w = new CFileWindow(owner, "Open");
    w->setFilter(".mid");
    w->fillList(root.c_str(), false);
    CModalWatchdog watchdog(w);
    bool stillOpen = false;
    int shown = 0;
    // The loop takes the posted keys before its first timer tick.
    CWhenReady check(&app, [&] { return isShown(w); }, [&] {
        // The state has to be taken here, inside the loop: after Escape the window is closed and
        // the values would no longer show that Return had left it open.
        stillOpen = w->visible;
        shown = app.visibleWindows.count;
        postKey(w, VK_ESCAPE);
    });
    postText(w, "missing");
    postKey(w, VK_RETURN);
    EXPECT_FALSE(w->runModal());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(shown, 2);  // the owner and the file window: no message
    EXPECT_FALSE(watchdog.fired);
    delete w;
}

// The first run types a bare name: "song" becomes song.qv, which does not exist yet, so no
// question comes up. The second run, on the same window, types an extension other than the
// filter's and must get a message box and stay open.
TEST_F(FileWindowTest, SaveWindowAddsItsExtensionAndRefusesAnotherWithTheExactMessage) {
    CSaveFileWindow* w = new CSaveFileWindow(owner, "Save song");
    w->setFilter(".qv");
    w->fillList(root.c_str(), false);
    CModalWatchdog watchdog(w);
    postText(w, "song");
    postKey(w, VK_RETURN);
    EXPECT_TRUE(w->runModal());
    EXPECT_EQ(w->getPath(), CStr((root + "\\song.qv").c_str()));

    std::string message, title;
    bool stillOpen = false;
    int resultThen = 0;
    CWhenReady answer(&app, [&] { return shownAbove(&app, w) != nullptr; }, [&] {
        CWindow* box = lastShownWindow(&app);
        title = box->name.text();
        message = labelText(box);
        postKey(box, VK_RETURN);
    });
    // Waiting for answer.done matters: the file window is also the last shown window before the
    // box appears, and without that condition Escape could be sent too early.
    CWhenReady leave(&app, [&] { return answer.done && lastShownWindow(&app) == w; }, [&] {
        stillOpen = w->visible;
        resultThen = w->result;
        postKey(w, VK_ESCAPE);
    });
    // The window is reused, so the field is emptied to make the posted keys form the whole name.
    w->nameField->text = "";
    postText(w, "song.mid");
    postKey(w, VK_RETURN);
    EXPECT_FALSE(w->runModal());
    EXPECT_EQ(message, "File extention does not match '.qv'");
    EXPECT_EQ(title, "Save song");
    EXPECT_TRUE(stillOpen);
    // The result already reads 1 while the window is still open, so it alone does not tell that
    // the window was accepted; the Escape afterwards makes runModal return false.
    EXPECT_EQ(resultThen, 1);
    EXPECT_FALSE(watchdog.fired);
    delete w;
}

// song.mid is one of the fixture's files, so the completed name hits an existing file and brings
// up the question. The expected text contains the full path, which may wrap in the box; labelText
// therefore reads the box's unwrapped message.
TEST_F(FileWindowTest, SaveWindowAsksBeforeReplacing) {
    CSaveFileWindow* w = new CSaveFileWindow(owner, "Export");
    w->setFilter(".mid");
    w->fillList(root.c_str(), false);
    CModalWatchdog watchdog(w);
    std::string message;
    CWhenReady answer(&app, [&] { return shownAbove(&app, w) != nullptr; }, [&] {
        CWindow* box = lastShownWindow(&app);
        message = labelText(box);
        postKey(box, VK_RETURN);  // OK: replace
    });
    postText(w, "song");
    postKey(w, VK_RETURN);
    EXPECT_TRUE(w->runModal());
    EXPECT_EQ(message, "'" + root + "\\song.mid' already exists. Do you want to replace it?");
    EXPECT_FALSE(watchdog.fired);
    delete w;
}

TEST_F(FileWindowTest, TypedFoldersOpenInsteadOfClosing) {
    CFileWindow* w = new CFileWindow(owner, "Open");
    w->fillList(root.c_str(), true);
    CModalWatchdog watchdog(w);
    std::string afterListed, afterPath;
    bool stillOpen = false;
    CWhenReady check(&app, [&] { return isShown(w); }, [&] {
        stillOpen = w->visible;
        postKey(w, VK_ESCAPE);
    });
    postText(w, "music");  // the listed folder Music, in another letter case
    postKey(w, VK_RETURN);
    w->runModal();
    // The folder takes the spelling of the listed entry, "Music", and not the typed "music".
    // Escape closes the window without undoing the change of folder, so it can be read after the
    // loop.
    afterListed = w->getFolder().text();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(afterListed, root + "\\Music");

    CWhenReady check2(&app, [&] { return isShown(w); }, [&] { postKey(w, VK_ESCAPE); });
    w->fillList(root.c_str(), true);
    std::string deep = root + "\\Music\\Loops\\Deep";
    w->nameField->text = deep.c_str();  // a whole path, as pasted
    postKey(w, VK_RETURN);
    w->runModal();
    EXPECT_EQ(std::string(w->getFolder().text()), deep);
    EXPECT_FALSE(watchdog.fired);
    delete w;
}

TEST_F(FileWindowTest, StripKeepsDeeperSegmentsAndBackspaceGoesUp) {
    CFileWindow w(owner, "Open");
    w.fillList((root + "\\Music\\Loops").c_str(), true);
    w.show(true);
    std::vector<std::string> s = segments(&w);
    // The indexes below count back from the end, because the segments in front depend on where the
    // temp folder lies. With fewer than three segments the unsigned size() - 3 would wrap round.
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s[s.size() - 1], "*Loops");
    EXPECT_EQ(s[s.size() - 2], "Music");
    EXPECT_EQ(s[s.size() - 3], "songs");
    // Clicking the segment "songs" navigates without rebuilding the strip.
    CControl* songs = static_cast<CControl*>(w.pathBar->entries->getAt(static_cast<int>(s.size()) - 3));
    clickControl(&w, songs);
    EXPECT_EQ(std::string(w.getFolder().text()), root);
    s = segments(&w);
    EXPECT_EQ(s[s.size() - 1], "Loops");
    EXPECT_EQ(s[s.size() - 3], "*songs");
    // Backspace in the list goes to the parent and rebuilds the strip.
    w.fillList((root + "\\Music").c_str(), true);
    // A single click on ".." only selects it, but gives the list the focus that Backspace needs.
    clickControl(&w, w.list->itemAt(0));
    ASSERT_EQ(w.focused, w.list);
    sendKeyDown(&w, VK_BACK);
    EXPECT_EQ(std::string(w.getFolder().text()), root);
    EXPECT_EQ(segments(&w).back(), "*songs");
    // At a drive's root there is no ".." and Backspace does nothing.
    w.fillList("C:", true);
    EXPECT_NE(labels(&w).at(0), "..");
    clickControl(&w, w.list->itemAt(0));
    sendKeyDown(&w, VK_BACK);
    EXPECT_EQ(w.getFolder(), CStr("C:"));
    EXPECT_EQ(segments(&w), (std::vector<std::string>{"*C:"}));
}

// With 6 rows a column, entries 0 to 5 fill the first column and 6 to 10 the second. Right and
// Left move by 6: from 1 to 7, then 13 is past the end and becomes 10; Left goes from 10 to 4, and
// from 4 there is no column to go to.
TEST_F(FileWindowTest, ItemsFlowInColumnsAndKeysMoveAcrossThem) {
    CFileWindow w(owner, "Open");
    w.setFilter("");
    w.show(true);
    // Client 29 pixels less than the window, panes from y 48, a 16-pixel bar.
    w.setSize(700, 100 + 29 + 48 + 16);
    w.resize();
    w.fillList(root.c_str(), true);
    w.repaint();
    ASSERT_EQ(w.list->rows->height, 100);
    CFileList* l = w.list;
    ASSERT_EQ(l->itemCount(), 11);
    int firstColumn = 96;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(l->itemAt(i)->x, 2);
        EXPECT_EQ(l->itemAt(i)->y, 2 + 16 * i);
        firstColumn = std::max(firstColumn, static_cast<int>(l->itemAt(i)->itemWidth));
    }
    EXPECT_EQ(l->itemAt(6)->x, 2 + firstColumn);
    EXPECT_EQ(l->itemAt(6)->y, 2);
    // Keys: Right to the next column, End, PageUp to the column's top, Left back.
    clickControl(&w, l->itemAt(1));
    sendKeyDown(&w, VK_RIGHT);
    EXPECT_EQ(l->selected, l->itemAt(7));
    sendKeyDown(&w, VK_RIGHT);  // no third column: the last item
    EXPECT_EQ(l->selected, l->itemAt(10));
    sendKeyDown(&w, VK_PRIOR);
    EXPECT_EQ(l->selected, l->itemAt(6));
    sendKeyDown(&w, VK_NEXT);  // bottom of a short column: the last item
    EXPECT_EQ(l->selected, l->itemAt(10));
    sendKeyDown(&w, VK_LEFT);
    EXPECT_EQ(l->selected, l->itemAt(4));
    sendKeyDown(&w, VK_LEFT);  // no column before: stays
    EXPECT_EQ(l->selected, l->itemAt(4));
    sendKeyDown(&w, VK_HOME);
    EXPECT_EQ(l->selected, l->itemAt(0));
    sendKeyDown(&w, VK_UP);
    EXPECT_EQ(l->selected, l->itemAt(0));
    // A selected file puts its name into the field.
    sendKeyDown(&w, VK_END);
    EXPECT_EQ(w.nameField->text, "song.mid");
}

TEST_F(FileWindowTest, TreeSelectionShowsTheFolderAndNewFolderIsReadAgain) {
    CFileWindow w(owner, "Open");
    w.fillList(root.c_str(), true);
    w.show(true);
    CTreeNode* c = nullptr;
    CListNode* cursor = nullptr;
    while (CTreeNode* n = static_cast<CTreeNode*>(w.tree->root->children->next(cursor)))
        if (n->text == "C:") c = n;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(static_cast<CTreeNode*>(w.tree->root->children->getAt(0))->text, "Desktop");
    std::string loops = root + "\\Music\\Loops";
    // Selecting by path opens the nodes on the way down, so the parent of the selected node is
    // Music, which the click below relies on.
    w.tree->selectPath(loops.c_str());
    ASSERT_NE(w.tree->selected, nullptr);
    EXPECT_EQ(std::string(w.tree->selected->dataText.text()), loops);
    EXPECT_TRUE(w.tree->selected->parent->expanded);
    // Deep is a sub-folder; Loops stays open since it has one.
    EXPECT_EQ(w.tree->selected->children->count, 1);
    // Clicking the Music node shows that folder in the list.
    w.tree->scrollToSelected();
    w.repaint();
    CTreeNode* music = w.tree->selected->parent;
    // nodeY counts from the top of the whole tree, so the scroll position is subtracted to get the
    // row inside the panel. The click then goes 8 pixels below the row's top and 40 to the right
    // of the expander's x.
    int row = w.tree->nodeY(music) - w.tree->vbar->position;
    clickControl(&w, w.tree->rowPanel, 40 + music->expanderX, row + 8);
    EXPECT_EQ(std::string(w.getFolder().text()), root + "\\Music");
    EXPECT_EQ(labels(&w), (std::vector<std::string>{"..", "Loops"}));
    // The "New" button asks for a name; the parent's node is read again.
    CModalWatchdog watchdog(&w);
    // The button's prompt runs its own loop inside the click, so the callback that answers it must
    // exist before clickControl is called. When the click returns, the folder has been made and
    // opened, and its node is selected in the tree.
    CWhenReady type(&app, [&] { return shownAbove(&app, &w) != nullptr; }, [&] {
        CWindow* prompt = lastShownWindow(&app);
        postText(prompt, "fresh");
        postKey(prompt, VK_RETURN);
    });
    clickControl(&w, w.pathBar->newButton);
    EXPECT_EQ(std::string(w.getFolder().text()), root + "\\Music\\fresh");
    EXPECT_TRUE(isDirectory((root + "\\Music\\fresh").c_str()));
    EXPECT_EQ(std::string(w.tree->getSelectedData().text()), root + "\\Music\\fresh");
    EXPECT_FALSE(watchdog.fired);
}

TEST_F(FileWindowTest, GeometryIsReadAndWrittenToTheSettingsFile) {
    std::string ini = testTempDir() + "tonavoQV.ini";
    // The tree width is deliberately not a number, to test the fallback for one bad value while
    // the other four are still used.
    std::ofstream(ini) << "[filewin]\nleft=40\ntop=50\nwidth=520\nheight=400\ntree=abc\n";
    CFileWindow* w = new CFileWindow(owner, "Open");
    w->iniPath = ini.c_str();
    w->fillList(root.c_str(), true);
    CModalWatchdog watchdog(w);
    CPoint pos = {0, 0}, size = {0, 0};
    int treeWidth = 0;
    CWhenReady look(&app, [&] { return isShown(w); }, [&] {
        pos = w->getPosition(false);
        size = w->getSize();
        treeWidth = w->tree->width;
        saveScreenshot(w, "file_window");
        postKey(w, VK_ESCAPE);
    });
    w->runModal();
    EXPECT_EQ(pos.x, 40);
    EXPECT_EQ(pos.y, 50);
    EXPECT_EQ(size.x, 520);
    EXPECT_EQ(size.y, 400);
    EXPECT_EQ(treeWidth, 160);  // not numeric: the default
    std::ifstream in(ini);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("left=40"), std::string::npos);
    EXPECT_NE(text.str().find("height=400"), std::string::npos);
    // The strongest of the three checks: left=40 and height=400 stood in the file beforehand, but
    // tree=160 can only come from a write. The file is read before the window is deleted, so
    // runModal must have written it by the time it returned.
    EXPECT_NE(text.str().find("tree=160"), std::string::npos);
    EXPECT_FALSE(watchdog.fired);
    delete w;
}

// Runs through three steps, each waiting for the one before: Return in the chooser brings up the
// question because root has entries, Escape declines it, and a second Escape closes the chooser,
// which was still open. With showFiles off, the tree takes the whole client width and the focus.
TEST_F(FileWindowTest, FolderChooserHidesTheListAndCanAskAboutFiles) {
    CFileWindow* w = new CFileWindow(owner, "Choose a folder");
    w->showFiles = false;
    w->mustBeEmpty = true;
    w->fillList(root.c_str(), true);
    CModalWatchdog watchdog(w);
    std::string message;
    bool treeFocused = false;
    CWhenReady ok(&app, [&] { return isShown(w); }, [&] {
        treeFocused = w->focused == w->tree;
        postKey(w, VK_RETURN);
    });
    CWhenReady answer(&app, [&] { return ok.done && shownAbove(&app, w) != nullptr; }, [&] {
        CWindow* box = lastShownWindow(&app);
        // Joins title and text, so one comparison checks both: the title "Folder not empty" and
        // the question "Are you sure?".
        message = box->name.text() + std::string(": ") + labelText(box);
        postKey(box, VK_ESCAPE);
    });
    CWhenReady leave(&app, [&] { return answer.done && lastShownWindow(&app) == w; }, [&] { postKey(w, VK_ESCAPE); });
    EXPECT_FALSE(w->runModal());
    EXPECT_EQ(message, "Folder not empty: Are you sure?");
    EXPECT_FALSE(w->list->visible);
    EXPECT_FALSE(w->nameField->enabled);
    EXPECT_TRUE(treeFocused);
    EXPECT_EQ(w->tree->width, w->client->width);
    EXPECT_FALSE(watchdog.fired);
    delete w;
}

// 361 entries at 6 a column make 61 columns, the last holding entry 360 alone. The limits of 60
// and then 120 items leave room for the columns around the view but fail if the list makes an item
// for each entry it jumps over.
TEST_F(LongFileListTest, ItemsAreMadeForShownColumnsOnlyAndPlacedAsAFullMeasureWould) {
    CFileWindow w(owner, "Open");
    openSized(&w, 100);
    CFileList* l = w.list;
    ASSERT_EQ(l->itemCount(), 361);
    ASSERT_EQ(l->rows->height, 100);
    EXPECT_LT(l->rows->children->count, 60);
    EXPECT_EQ(madeItem(l, "Loop 239.wav"), nullptr);
    expectItemsPlaced(&w);
    // The scroll range covers every column, measured or not.
    const std::vector<CLongListPlace> places = fullLayout(&w);
    // The last entry placed in a column carries that column's final width, so its x plus width is
    // the right edge of the content.
    EXPECT_EQ(l->contentWidth, places.back().x + places.back().width);
    // End selects the last entry, never shown before, and scrolls to it.
    clickControl(&w, l->itemAt(1));
    sendKeyDown(&w, VK_END);
    ASSERT_NE(l->selected, nullptr);
    EXPECT_EQ(l->selected, l->itemAt(360));
    EXPECT_EQ(l->selected->label, "Loop 239.wav");
    EXPECT_EQ(w.nameField->text, "Loop 239.wav");
    EXPECT_EQ(l->hScroll->position, places.back().x + places.back().width - l->rows->width);
    w.repaint();
    pumpPending();
    expectItemsPlaced(&w);
    EXPECT_LT(l->rows->children->count, 120);
    // Left walks back a column; Home returns to the start.
    sendKeyDown(&w, VK_LEFT);
    EXPECT_EQ(l->selected->label, "Loop 233.wav");
    sendKeyDown(&w, VK_HOME);
    EXPECT_EQ(l->selected->label, "..");
    EXPECT_EQ(l->hScroll->position, 0);
}

TEST_F(LongFileListTest, ScrolledToTheEndTheLastEntryTakesAClickAndADoubleClickOpensAFolder) {
    CFileWindow* w = new CFileWindow(owner, "Open");
    openSized(w, 100);
    CFileList* l = w->list;
    CPoint o = w->controlOrigin(l->rows);
    // One wheel notch per round until the scroll position reaches its maximum. The limit of 400
    // keeps a list that does not scroll from hanging the test; the assertion after it reports that
    // case.
    for (int i = 0; i < 400 && l->hScroll->position < l->contentWidth - l->rows->width; ++i)
        sendWheel(w, o.x + 20, o.y + 20, -120);
    ASSERT_EQ(l->hScroll->position, l->contentWidth - l->rows->width);
    // The wheel made the items of the columns it showed.
    CFileItem* last = madeItem(l, "Loop 239.wav");
    ASSERT_NE(last, nullptr);
    clickControl(w, last);
    EXPECT_EQ(l->selected, last);
    EXPECT_EQ(w->nameField->text, "Loop 239.wav");
    expectItemsPlaced(w);
    // A double click on a folder of a column the wheel passed opens it.
    auto kitShown = [&] {
        // The item may exist yet lie outside the view, so its left and right edges are both
        // compared with the scrolled range before it is clicked.
        CFileItem* kit = madeItem(l, "Kit 119");
        return kit && kit->x >= l->hScroll->position && kit->x + kit->width <= l->hScroll->position + l->rows->width;
    };
    for (int i = 0; i < 400 && !kitShown(); ++i) sendWheel(w, o.x + 20, o.y + 20, 120);
    ASSERT_TRUE(kitShown());
    CFileItem* kit = madeItem(l, "Kit 119");
    CPoint k = w->controlOrigin(kit);
    // A pause of 1000 separates this from the earlier click on the last entry; the next click
    // follows after 100 at the same point, so the two form a double click.
    setTestClock(now += 1000);
    clickAt(w, k.x + 30, k.y + 4);
    setTestClock(now += 100);
    clickAt(w, k.x + 30, k.y + 4);
    EXPECT_EQ(std::string(w->getFolder().text()), many + "\\Kit 119");
    EXPECT_EQ(labels(w), (std::vector<std::string>{".."}));
    delete w;
}

// "Kit 117" is entry 118, in column 19 and far outside the view. The typed name must be looked up
// among the entries and not among the items made so far, again ignoring letter case.
TEST_F(LongFileListTest, ATypedNameOpensAFolderWhoseItemWasNeverMade) {
    CFileWindow* w = new CFileWindow(owner, "Open");
    openSized(w, 100);
    ASSERT_EQ(madeItem(w->list, "Kit 117"), nullptr);
    CModalWatchdog watchdog(w);
    CWhenReady leave(&app, [&] { return isShown(w); }, [&] { postKey(w, VK_ESCAPE); });
    w->nameField->text = "kit 117";
    postKey(w, VK_RETURN);
    w->runModal();
    EXPECT_EQ(std::string(w->getFolder().text()), many + "\\Kit 117");
    EXPECT_FALSE(watchdog.fired);
    delete w;
}

TEST_F(LongFileListTest, ResizingFlowsTheItemsAgainAndMakesThoseOfColumnsNowShown) {
    CFileWindow w(owner, "Open");
    openSized(&w, 100);
    CFileList* l = w.list;
    // Column 3, row 12 at 16 rows a column: beyond the small window.
    ASSERT_EQ(madeItem(l, "Kit 059"), nullptr);
    w.setSize(900, 260 + 29 + 48 + 16);
    w.resize();
    w.repaint();
    pumpPending();
    ASSERT_EQ(l->rows->height, 260);
    ASSERT_EQ(l->columnLength(), 16);
    CFileItem* item = madeItem(l, "Kit 059");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->index, 60);
    expectItemsPlaced(&w);
    clickControl(&w, item);
    EXPECT_EQ(l->selected, item);
    // With 16 rows a column, entry 60 belongs to the column that starts at entry 48, which is "Kit
    // 047".
    sendKeyDown(&w, VK_PRIOR);
    EXPECT_EQ(l->selected->label, "Kit 047");
    // Smaller again: the same items, placed for 6 rows a column.
    w.setSize(700, 100 + 29 + 48 + 16);
    w.resize();
    w.repaint();
    pumpPending();
    expectItemsPlaced(&w);
}

TEST_F(LongFileListTest, ASlowListingArrivesWholeAfterTheWindowShowsAndKeepsTheSelection) {
    // With no waiting, fillList returns while the listing is still held. The hook and the closed
    // gate must be in place before that call, or the listing could finish first and the early
    // state would not be seen.
    CFileList::listingWaitMs = 0;
    CFolderLister::beforeListing = holdFileWindowListing;
    gFileListingReleased = false;
    CFileWindow* w = new CFileWindow(owner, "Open");
    w->fillList(many.c_str(), true);
    // Shown at once with ".." alone, selected as a full list's first entry.
    EXPECT_TRUE(w->list->listingPending());
    EXPECT_EQ(labels(w), (std::vector<std::string>{".."}));
    // Kept as a pointer so that the checks after the listing can tell the same item from a new one
    // with the same label.
    CFileItem* up = w->list->selected;
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->label, "..");
    w->nameField->text = "typed";
    CModalWatchdog watchdog(w);
    std::vector<std::string> whileListing;
    CWhenReady release(&app, [&] { return isShown(w); }, [&] {
        whileListing = labels(w);
        gFileListingReleased = true;
    });
    // Escape waits for the listing to arrive; closing sooner would give up the listing, as the
    // next part shows.
    CWhenReady leave(&app, [&] { return release.done && !w->list->listingPending(); }, [&] { postKey(w, VK_ESCAPE); });
    w->runModal();
    EXPECT_EQ(whileListing, (std::vector<std::string>{".."}));
    ASSERT_EQ(w->list->itemCount(), 361);
    EXPECT_EQ(w->list->itemLabel(1), "Kit 000");
    EXPECT_EQ(w->list->itemLabel(360), "Loop 239.wav");
    // The same item stays selected and the typed name stays.
    EXPECT_EQ(w->list->selected, up);
    EXPECT_EQ(w->list->itemAt(0), up);
    EXPECT_EQ(w->nameField->text, "typed");

    // Closed while listing: shown again, the folder is listed again.
    gFileListingReleased = false;
    w->fillList(root.c_str(), true);
    CWhenReady closeEarly(&app, [&] { return isShown(w); }, [&] {
        // Opening the gate and closing the window in one callback leaves the loop no chance to
        // take in the result. The list keeps ".." alone and is no longer pending; the next
        // runModal lists the folder afresh.
        gFileListingReleased = true;
        w->close();
    });
    w->runModal();
    EXPECT_FALSE(w->list->listingPending());
    EXPECT_EQ(labels(w), (std::vector<std::string>{".."}));
    CWhenReady leaveAgain(&app, [&] { return isShown(w) && !w->list->listingPending(); },
                          [&] { postKey(w, VK_ESCAPE); });
    w->runModal();
    EXPECT_EQ(labels(w).size(), 12u);  // with "many"

    // A drive's root has no "..": its first entry is selected on arrival.
    gFileListingReleased = false;
    w->fillList("C:", true);
    EXPECT_EQ(w->list->itemCount(), 0);
    EXPECT_EQ(w->list->selected, nullptr);
    CWhenReady releaseRoot(&app, [&] { return isShown(w); }, [&] { gFileListingReleased = true; });
    CWhenReady leaveRoot(&app, [&] { return releaseRoot.done && !w->list->listingPending(); },
                         [&] { postKey(w, VK_ESCAPE); });
    w->runModal();
    ASSERT_GT(w->list->itemCount(), 0);
    EXPECT_EQ(w->list->selected, w->list->itemAt(0));
    EXPECT_FALSE(watchdog.fired);
    // The hook is static and TearDown does not reset it, so it is cleared here; otherwise listings
    // in later tests would still go through it.
    CFolderLister::beforeListing = nullptr;
    delete w;
}
