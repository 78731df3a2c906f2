// The browser's search on a small folder tree: what it finds and how the
// groups read, and that only the search started last delivers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "browser_folder_tree.h"
#include "looping_folder.h"
#include "framework/base/list.h"
#include "setup/browser/browser_node.h"
#include "setup/browser/browser_search.h"
#include "../setup_settings.h"

namespace {

// Delivers until every search ended; the root's "text:kind" lines with
// their children indented by ">".
void brsWaitAndDeliver(CBrowserSearches* searches, CTreeNode* root) {
    for (int i = 0; i < 20000 && searches->running() > 0; ++i) {
        searches->deliver(root);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    searches->deliver(root);
}

std::string brsTree(CTreeNode* node, const std::string& indent = "") {
    std::string s;
    CListNode* cursor = nullptr;
    while (CTreeNode* c = static_cast<CTreeNode*>(node->children->next(cursor))) {
        s += indent + c->text.text() + ":" + std::to_string(c->kind) + (c->expanded ? "+" : "") + "|";
        s += brsTree(c, indent + ">");
    }
    return s;
}

CSearchFolders brsFolders(const CBrowserTestTree& disk) {
    CSearchFolders f;
    f.folders[0].push_back(CStr(disk.path("vst").c_str()));
    f.folders[1].push_back(CStr(disk.path("loops").c_str()));
    f.folders[2].push_back(CStr(disk.path("samples").c_str()));
    f.folders[2].push_back(CStr(disk.path("more").c_str()));
    f.folders[3].push_back(CStr(disk.path("presets").c_str()));
    return f;
}

std::string brsSearch(const CBrowserTestTree& disk, const char* text) {
    CBrowserSearches searches;
    CTreeNode root;
    searches.start(CStr(text), brsFolders(disk));
    brsWaitAndDeliver(&searches, &root);
    return brsTree(&root);
}

class BrowserSearch : public ::testing::Test {
protected:
    void SetUp() override {
        disk.file("samples/kick.WAV");
        disk.file("samples/Snare.wav");
        disk.file("samples/deep/er/hat.Wav");
        disk.file("samples/wavetable.aif");  // not a ".WAV"
        disk.file("samples/wav notes.txt");
        disk.file("more/alpha.wav");
        disk.file("vst/Verb.DLL");
        disk.file("vst/sub/chorus.dll");
        disk.file("loops/Beat.QVC");
        disk.file("loops/beat2.rx2");
        disk.file("presets/Lead.qvs");
    }
    CBrowserTestTree disk;
};

}  // namespace

TEST_F(BrowserSearch, WavFindsEverySampleByItsExtensionInByteOrder) {
    // Sub-folders are searched first; the group is sorted once at its end,
    // byte by byte (an upper-case initial first).
    EXPECT_EQ(brsSearch(disk, " wav\r\n"),
              "Samples (4):0+|>Snare.wav:0|>alpha.wav:0|>hat.Wav:0|>kick.WAV:0|");
}

TEST_F(BrowserSearch, PluginResultsHaveNoExtensionAndGroupsCountTheirResults) {
    EXPECT_EQ(brsSearch(disk, "r"), "Plugins (2):0+|>Verb:15|>chorus:15|Loops & clips (1):0+|>beat2.rx2:0|"
                                    "Samples (1):0+|>Snare.wav:0|");
    CBrowserSearches searches;
    CTreeNode root;
    searches.start(CStr("verb"), brsFolders(disk));
    brsWaitAndDeliver(&searches, &root);
    CBrowserNode* verb = browserNode(static_cast<CTreeNode*>(browserNode(static_cast<CTreeNode*>(root.children->getAt(0)))->children->getAt(0)));
    EXPECT_EQ(std::string(verb->path.text()), disk.path("vst/Verb.DLL"));
    EXPECT_FALSE(verb->expandable);
    EXPECT_EQ(brsSearch(disk, "BEAT"), "Loops & clips (2):0+|>Beat.QVC:0|>beat2.rx2:0|");
}

TEST_F(BrowserSearch, NothingOrAnEmptyTextGivesNoItemsFound) {
    EXPECT_EQ(brsSearch(disk, "zzz"), "<no items found>:0|");
    EXPECT_EQ(brsSearch(disk, "  "), "<no items found>:0|");
    CBrowserTestTree empty;
    EXPECT_EQ(brsSearch(empty, "wav"), "<no items found>:0|");
}

namespace {

// Holds the first search at its first folder until released.
struct BrsGate {
    std::atomic<bool> release{false};
    std::atomic<int> heldAt{0};
};

void brsHoldFirst(void* context, int32_t number) {
    BrsGate* gate = static_cast<BrsGate*>(context);
    if (number != 1) return;
    gate->heldAt.store(number);
    while (!gate->release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

TEST_F(BrowserSearch, ASecondSearchStartedWhileTheFirstIsHeldIsTheOnlyOneThatDelivers) {
    BrsGate gate;
    CBrowserSearches searches;
    searches.folderSeam = &brsHoldFirst;
    searches.seamContext = &gate;
    CTreeNode root;
    EXPECT_EQ(searches.start(CStr("wav"), brsFolders(disk)), 1);
    while (gate.heldAt.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int second = searches.start(CStr("verb"), brsFolders(disk));
    EXPECT_EQ(searches.current(), second);
    // The second ends while the first still waits.
    for (int i = 0; i < 20000 && brsTree(&root).empty(); ++i) {
        searches.deliver(&root);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(brsTree(&root), "Plugins (1):0+|>Verb:15|");
    EXPECT_EQ(gate.heldAt.load(), 1);
    gate.release.store(true);
    brsWaitAndDeliver(&searches, &root);
    EXPECT_EQ(brsTree(&root), "Plugins (1):0+|>Verb:15|");
}

TEST_F(BrowserSearch, CancelledSearchesDeliverNothingAndTheOwnerJoinsThem) {
    BrsGate gate;
    CTreeNode root;
    {
        CBrowserSearches searches;
        searches.folderSeam = &brsHoldFirst;
        searches.seamContext = &gate;
        searches.start(CStr("wav"), brsFolders(disk));
        while (gate.heldAt.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        searches.cancelAll();
        gate.release.store(true);
        brsWaitAndDeliver(&searches, &root);
        EXPECT_EQ(brsTree(&root), "");
        // The destructor cancels and joins one still running.
        searches.start(CStr("wav"), brsFolders(disk));
    }
    EXPECT_EQ(brsTree(&root), "");
}

// A folder behind a junction or link is searched too; a folder already
// searched (a link back up the tree) is not searched again.
TEST(BrowserSearchLinks, FollowsLinksAndSearchesEachFolderOnce) {
    const std::string root = testLoopingFolder("browser_search_loop");
    const std::string tree = root + testFolderSep() + "tree";
    const std::string sep = testFolderSep();
    CSearchWalk walk;
    std::vector<CSearchMatch> found;
    EXPECT_TRUE(searchFolderTree(CStr(tree.c_str()), CStr(".DLL"), CStr("BEYOND"), 15, walk, &found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(std::string(found[0].path.text()), tree + sep + "a" + sep + "out" + sep + "Beyond.dll");
    found.clear();
    EXPECT_TRUE(searchFolderTree(CStr(tree.c_str()), CStr(".DLL"), CStr("D"), 15, walk, &found));
    EXPECT_EQ(found.size(), 2u);  // Found.dll and Beyond.dll, once each
    // A folder and a link to it beside it: searched once, whichever comes first.
    found.clear();
    EXPECT_TRUE(searchFolderTree(CStr((root + sep + "twice").c_str()), CStr(".DLL"), CStr("TWICE"), 15, walk, &found));
    EXPECT_EQ(found.size(), 1u);
}
