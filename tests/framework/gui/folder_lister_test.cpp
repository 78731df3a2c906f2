// Folders listed on a thread of its own: the names sorted and filtered as
// the listing on the asking thread gives them; a job cancelled before its
// turn is skipped, one cancelled under way ends early; a lister deleted
// while it lists waits for it.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/file_system.h"
#include "framework/gui/folder_lister.h"
#include "test_support.h"

namespace {

std::atomic<bool> gListerReleased{true};
std::atomic<int> gListerEntered{0};

void holdLister() {
    ++gListerEntered;
    while (!gListerReleased.load()) std::this_thread::yield();
}

std::vector<std::string> listerNames(const CStrList& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.count(); ++i) out.push_back(l.getAt(i).text());
    return out;
}

std::string makeListerFolder(const char* extra) {
    const std::string dir = testTempDir();
    for (const char* f : {"b.wav", "A.WAV", "c.txt", "d.wavx"}) std::ofstream(dir + f) << "x";
    for (const char* d : {"Sub", "alpha", extra}) makeFolder(CStr((dir + d).c_str()));
    return dir;
}

}  // namespace

TEST(FolderLister, AnswersWithTheSortedFilteredNames) {
    const std::string dir = makeListerFolder("zeta");
    CFolderLister lister;
    std::shared_ptr<CListingJob> both = lister.request(CStr(dir.c_str()), CStr(".wav"), true);
    std::shared_ptr<CListingJob> foldersOnly = lister.request(CStr(dir.c_str()), CStr(), false);
    ASSERT_TRUE(lister.waitDone(both.get(), -1));
    EXPECT_EQ(listerNames(both->names.folders), (std::vector<std::string>{"alpha", "Sub", "zeta"}));
    // An extension passes when it lies inside the filter: ".WAVX" does not.
    EXPECT_EQ(listerNames(both->names.files), (std::vector<std::string>{"A.WAV", "b.wav"}));
    ASSERT_TRUE(lister.waitDone(foldersOnly.get(), -1));
    EXPECT_EQ(foldersOnly->names.files.count(), 0);
    EXPECT_EQ(foldersOnly->names.folders.count(), 3);
}

TEST(FolderLister, ACancelledJobIsSkippedAndDeletingTheListerWaitsForTheListing) {
    const std::string first = makeListerFolder("first");
    const std::string second = makeListerFolder("second");
    CFolderLister::beforeListing = holdLister;
    gListerEntered = 0;
    gListerReleased = false;
    CFolderLister* lister = new CFolderLister;
    std::shared_ptr<CListingJob> held = lister->request(CStr(first.c_str()), CStr(), false);
    while (gListerEntered.load() == 0) std::this_thread::yield();
    EXPECT_FALSE(lister->waitDone(held.get(), 0));
    EXPECT_FALSE(lister->waitDone(held.get(), 20));
    // Replaced while it is listed, and one queued behind it cancelled: the
    // asker lets both go; only the newest is listed after the held one.
    std::shared_ptr<CListingJob> skipped = lister->request(CStr(first.c_str()), CStr(), true);
    std::shared_ptr<CListingJob> wanted = lister->request(CStr(second.c_str()), CStr(), false);
    held->cancelled = true;
    std::shared_ptr<CListingJob> heldSeen = held;  // the test looks after the asker let it go
    held.reset();
    skipped->cancelled = true;
    CListingJob* skippedJob = skipped.get();
    gListerReleased = true;
    ASSERT_TRUE(lister->waitDone(wanted.get(), -1));
    EXPECT_EQ(listerNames(wanted->names.folders), (std::vector<std::string>{"alpha", "second", "Sub"}));
    EXPECT_FALSE(lister->waitDone(skippedJob, 0));
    EXPECT_EQ(gListerEntered.load(), 2);
    // Cancelled while it was under way, the held one ended at its first entry.
    EXPECT_TRUE(lister->waitDone(heldSeen.get(), 0));
    EXPECT_EQ(heldSeen->names.folders.count() + heldSeen->names.files.count(), 0);
    heldSeen.reset();
    skipped.reset();
    // Deleted while listing: waits for it; the asker may keep its job.
    gListerEntered = 0;
    gListerReleased = false;
    std::shared_ptr<CListingJob> last = lister->request(CStr(first.c_str()), CStr(), true);
    while (gListerEntered.load() == 0) std::this_thread::yield();
    std::thread releaser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gListerReleased = true;
    });
    delete lister;
    releaser.join();
    EXPECT_EQ(last->names.files.count(), 4);
    CFolderLister::beforeListing = nullptr;
}
