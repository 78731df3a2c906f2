#pragma once
// The browser's search: finds files by name in the plug-in, loop and clip,
// sample and preset folders on threads of its own, one per search, at the
// lowest priority. A search builds each category's group of results in
// nodes no other thread sees and posts the finished group; the GUI idle
// takes the posts and delivers those of the search started last, so a
// replaced search's groups are dropped, never shown late. A group goes over
// whole, its nodes built and sorted on the search thread, so the GUI's
// share of a hand-over takes the same time for 10 matches as for 25,000;
// what the GUI drops is deleted on the next search's thread.
//
// The GUI reads the folder lists from the settings file and hands them
// over at the start (the search never reads the file the GUI may be
// rewriting). The owner of the searches cancels a replaced one (each
// checks its flag per folder), joins it once it ended and cancels and
// joins all in its destructor.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "framework/base/str.h"
#include "framework/base/thread.h"

class CBrowserNode;
class CTreeNode;

struct CSearchCategory {
    const char* name;
    const char* section;
    const char* filter;
    int32_t kind;  // of a result node
};
constexpr int kSearchCategoryCount = 4;
extern const CSearchCategory kSearchCategories[kSearchCategoryCount];
extern const char* const kNoItemsFoundText;

// The folder paths (text before "=") of each category's section.
struct CSearchFolders {
    std::vector<CStr> folders[kSearchCategoryCount];
};
void readSearchFolders(CSearchFolders* out);

struct CSearchMatch {
    CStr text;  // the display text
    CStr path;
};

// What a walk checks per folder: its cancel flag, and a test's seam.
struct CSearchWalk {
    const std::atomic<bool>* cancelled = nullptr;
    void (*seam)(void* context, int32_t number) = nullptr;
    void* seamContext = nullptr;
    int32_t number = 0;
    bool isCancelled() const { return cancelled && cancelled->load(std::memory_order_relaxed); }
};

// Adds every file below the folder (sub-folders first, then the folder's
// own files) whose upper-cased name, extension included, contains the
// upper-cased text and passes the filter. Links are followed, each folder
// searched once, and the walk ends kMaxFolderWalkDepth folders down. False
// when cancelled.
bool searchFolderTree(const CStr& folder, const CStr& filter, const CStr& upperText, int32_t kind,
                      const CSearchWalk& walk, std::vector<CSearchMatch>* out);
// A group node (kind 0, expanded) named "name (n)" holding the matches in
// byte order of their texts (an upper-case initial first), sorted once.
CBrowserNode* makeSearchGroup(const char* name, int32_t kind, std::vector<CSearchMatch>* matches);

class CBrowserSearches;

class CSearchThread : public CThread {
public:
    CSearchThread(CBrowserSearches* owner, int32_t number, const CStr& text, const CSearchFolders& folders);
    ~CSearchThread() override;
    void run() override;

    CBrowserSearches* owner;
    const int32_t number;
    const CStr searchText;  // trimmed
    const CSearchFolders folders;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    // Nodes the GUI dropped (earlier results), deleted here first: a tree of
    // tens of thousands of rows is freed off the GUI thread.
    std::vector<CTreeNode*> discarded;
    bool seenFinished = false;  // GUI thread: reaped at the next look
};

class CBrowserSearches {
public:
    CBrowserSearches() = default;
    ~CBrowserSearches();
    CBrowserSearches(const CBrowserSearches&) = delete;
    CBrowserSearches& operator=(const CBrowserSearches&) = delete;

    // Starts a search for the text (trimmed of blanks, CR and LF); the one
    // running before is cancelled. Returns its number.
    int32_t start(const CStr& text, const CSearchFolders& folders);
    // GUI idle: appends the current search's finished groups to the root
    // (and "<no items found>" when it ended without any) and frees what
    // replaced searches posted; joins searches that ended. True when the
    // root changed.
    bool deliver(CTreeNode* root);
    // Cancels every search (none delivers any more).
    void cancelAll();
    // Takes nodes no tree shows any more (a results tree's old root); the
    // next search deletes them on its thread, the destructor at the end.
    void discard(CTreeNode* node);
    // Searches whose thread has not ended yet.
    int running();
    int32_t current() const { return currentNumber.load(); }

    // Called by a search thread.
    // A finished group, or null for the end of the search.
    void post(int32_t number, CBrowserNode* group);

    // Tests: called on the search thread before each folder is listed.
    void (*folderSeam)(void* context, int32_t number) = nullptr;
    void* seamContext = nullptr;

private:
    struct CPost {
        int32_t number;
        CBrowserNode* group;  // null for the end of a search
    };
    void reap(bool all);
    void cancelThreads();

    std::mutex postLock;
    std::vector<CPost> posts;  // under postLock
    std::vector<CSearchThread*> threads;  // GUI thread only
    // GUI thread only: dropped results and replaced searches' groups.
    std::vector<CTreeNode*> discarded;
    std::atomic<int32_t> currentNumber{0};
};
