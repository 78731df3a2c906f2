// The browser's searches against the GUI's hand-over: searches replaced and
// cancelled in a loop while the idle delivers, under ThreadSanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "browser_folder_tree.h"
#include "framework/base/list.h"
#include "setup/browser/browser_node.h"
#include "setup/browser/browser_search.h"

TEST(BrowserSearchThreads, ReplacedAndCancelledSearchesNeverReachTheTree) {
    CBrowserTestTree disk;
    for (int f = 0; f < 20; ++f)
        for (int i = 0; i < 10; ++i) disk.file("s/f" + std::to_string(f) + "/n" + std::to_string(i) + ".wav");
    CSearchFolders folders;
    folders.folders[2].push_back(CStr(disk.path("s").c_str()));
    CTreeNode* root = new CTreeNode;
    CBrowserSearches searches;
    for (int round = 0; round < 60; ++round) {
        // The GUI hands the shown results over for each new search, as the
        // browser does; the new search's thread deletes them.
        searches.discard(root);
        root = new CTreeNode;
        searches.start(CStr(round % 2 ? "N1" : "f"), folders);
        for (int i = 0; i < round % 5; ++i) searches.deliver(root);
        if (round % 7 == 3) searches.cancelAll();
        searches.deliver(root);
        // Some rounds read what was delivered, as a paint would.
        if (round % 3 == 0) {
            for (int i = 0; i < root->children->count; ++i)
                EXPECT_FALSE(static_cast<CTreeNode*>(root->children->getAt(i))->text.isEmpty());
        }
    }
    searches.discard(root);
    root = new CTreeNode;
    searches.start(CStr("n3.WAV"), folders);
    for (int i = 0; i < 60000 && searches.running() > 0; ++i) {
        searches.deliver(root);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    searches.deliver(root);
    ASSERT_EQ(root->children->count, 1);
    EXPECT_STREQ(static_cast<CTreeNode*>(root->children->getAt(0))->text.text(), "Samples (20)");
    delete root;
}
