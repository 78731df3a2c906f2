#pragma once
// Folders listed on a thread of their own, so that a window can show before
// the listing of a folder of thousands of entries has ended (the system's
// own listing of 10000 names takes a fifth of a second or more). The names
// are sorted on that thread too. One lister serves the whole program (the
// application owns it): starting a thread costs tens of milliseconds under
// Wine, more than a small folder's listing. Each request is a job its asker
// holds; a job it cancels is skipped, or its names dropped when they come.
// Its asker reads the names only once the job is done, never a part of
// them. Deleting the lister waits for a listing under way (one system call
// that cannot be interrupted); jobs still queued then never run.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "framework/base/str.h"
#include "framework/base/str_list.h"
#include "framework/base/thread.h"

// One folder's names, sorted as sorted CStrLists keep their items.
struct CFolderNames {
    CFolderNames() {
        folders.sorted = true;
        files.sorted = true;
    }
    CStrList folders, files;
};

struct CListingJob {
    CStr folder;  // ends in its separator
    CStr filter;
    bool withFiles = true;
    // The lister thread's until the job is done, then its asker's.
    CFolderNames names;
    std::atomic<bool> cancelled{false};

private:
    friend class CFolderLister;
    bool done = false;  // under the lister's lock
};

class CFolderLister : public CThread {
public:
    CFolderLister();
    ~CFolderLister() override;

    void run() override;
    // Asks for the names of folder (ending in its separator): its
    // sub-folders and, withFiles, the files that pass the filter. Where no
    // thread could be started, lists it at once.
    std::shared_ptr<CListingJob> request(const CStr& folder, const CStr& filter, bool withFiles);
    // Waits up to ms milliseconds (negative: for as long as it takes) for
    // the job; true when it is done.
    bool waitDone(const CListingJob* job, int ms);

    // Tests: runs on the lister's thread before a folder is read.
    static void (*beforeListing)();

private:
    void list(CListingJob* job);
    std::mutex lock;
    std::condition_variable jobDone;
    std::deque<std::shared_ptr<CListingJob>> queue;  // under lock
    bool threaded = false;
};
