/*
 * Lists folders on a worker thread, one job at a time in the order asked. A request queues its job
 * under the lock and wakes the thread, which fills in the names, then sets done under the same
 * lock and notifies the waiters. An asker may set cancelled at any moment without the lock, as it
 * is atomic.
 */
#include "framework/gui/folder_lister.h"

#include <chrono>

#include "framework/base/file_system.h"

void (*CFolderLister::beforeListing)() = nullptr;

CFolderLister::CFolderLister() {
    waitOnStop = true;
    threaded = start();
}

CFolderLister::~CFolderLister() {
    // The thread must end first: run uses the queue, and the clearing here takes no lock.
    stop();
    queue.clear();
}

void CFolderLister::run() {
    for (;;) {
        wait();
        // Every job queued, oldest first.
        for (;;) {
            if (terminated) return;
            std::shared_ptr<CListingJob> job;
            {
                std::lock_guard<std::mutex> hold(lock);
                if (queue.empty()) break;
                job = queue.front();
                queue.pop_front();
            }
            // Listed with the lock released, so that request can queue more jobs meanwhile.
            if (!job->cancelled.load(std::memory_order_relaxed)) list(job.get());
        }
    }
}

void CFolderLister::list(CListingJob* job) {
    if (beforeListing) beforeListing();
    {
        // As listFolder lists, and a job cancelled meanwhile (its window
        // closed or gone on to another folder) ends at the next entry. The
        // filter applies here, so a folder of thousands of other files costs
        // no sort of them.
        CStrList* files = job->withFiles ? &job->names.files : nullptr;
        CStrListBatch sortFolders(&job->names.folders), sortFiles(files);
        const CStr upperFilter = job->filter.upper();
        walkFolder(job->folder, [&](const CFolderEntry& e) {
            if (job->cancelled.load(std::memory_order_relaxed)) return false;
            if (e.isFolder) job->names.folders.add(CStr(e.name));
            else if (files && nameMatchesUpperFilter(e.name, e.length, upperFilter.text())) files->add(CStr(e.name));
            return true;
        });
    }
    {
        // The batches above have gone out of scope by now, so an asker that sees done finds names
        // the lister no longer touches.
        std::lock_guard<std::mutex> hold(lock);
        job->done = true;
    }
    jobDone.notify_all();
}

std::shared_ptr<CListingJob> CFolderLister::request(const CStr& folder, const CStr& filter, bool withFiles) {
    std::shared_ptr<CListingJob> job = std::make_shared<CListingJob>();
    job->folder = folder;
    job->filter = filter;
    job->withFiles = withFiles;
    if (!threaded) {
        list(job.get());
        return job;
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        queue.push_back(job);
    }
    signal();
    return job;
}

// A job that run skips as cancelled never becomes done, so a negative ms needs a job that was not
// cancelled.
bool CFolderLister::waitDone(const CListingJob* job, int ms) {
    std::unique_lock<std::mutex> hold(lock);
    auto done = [job] { return job->done; };
    if (ms < 0) {
        jobDone.wait(hold, done);
        return true;
    }
    return jobDone.wait_for(hold, std::chrono::milliseconds(ms), done);
}
