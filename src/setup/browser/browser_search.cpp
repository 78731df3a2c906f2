/*
 * Searches the library folders by file name on background threads and hands the results to the GUI
 * as finished tree nodes. A start cancels the search before it and gives the new thread a number;
 * the thread walks each category's folders, sorts the matches into one group node per category and
 * posts that group under its number. The GUI's idle empties the posts through deliver, which
 * accepts the current number only and sets the rest aside for deletion. The posts are shared under
 * a lock, the cancel and finished flags are atomic, and the other lists belong to the GUI thread.
 */
#include "setup/browser/browser_search.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/project_options.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/folder_visits.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"
#include "setup/browser/browser_node.h"

// The index into this table is also the index into CSearchFolders::folders, so the two must stay
// in step. Its order is the order in which a search posts its groups and so the order of the
// groups in the results.
const CSearchCategory kSearchCategories[kSearchCategoryCount] = {
    {"Plugins", "VSTFolders", ".dll", kNodePlugin},
    {"Loops & clips", "ClipFolders", ".QVC|.RX2", kNodeFile},
    {"Samples", "SampleFolders", ".WAV", kNodeFile},
    {"Presets", "PresetFolders", ".QVS|.QVE", kNodeFile},
};

const char* const kNoItemsFoundText = "<no items found>";

// Folders are appended, so the caller passes an empty structure. A line that readLibraryFolderLine
// turns down is left out.
void readSearchFolders(CSearchFolders* out) {
    CIniFile ini(settingsFilePath());
    for (int c = 0; c < kSearchCategoryCount; ++c) {
        CStrList lines;
        ini.readSection(CStr(kSearchCategories[c].section), &lines);
        for (const CStr& line : strListItems(lines)) {
            CStr folder;
            if (readLibraryFolderLine(line, &folder, nullptr)) out->folders[c].push_back(folder);
        }
    }
}

namespace {

// Whether the name, upper-cased, holds the upper-cased text: the name as the
// listing hands it over, copied only into a buffer on the stack.
bool nameHoldsUpper(const char* name, int length, const char* upperText) {
    // Names of up to 1023 bytes fit with their terminator; a longer one takes the slower way
    // through a CStr.
    char upper[1024];
    if (length >= static_cast<int>(sizeof upper)) return CStr(name).upper().find(upperText) >= 0;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 would give where char is signed.
    for (int i = 0; i < length; ++i) upper[i] = static_cast<char>(toupper(static_cast<unsigned char>(name[i])));
    upper[length] = 0;
    return strstr(upper, upperText) != nullptr;
}

// Entries of one folder between two looks at the cancel flag: a folder of
// 100,000 files still stops within a few milliseconds.
constexpr int kEntriesPerCancelCheck = 256;

// Returns false only for a cancelled walk. The matches of sub-folders finished by then are already
// in the output, so a caller that gets false must drop the list.
bool searchBelow(const CStr& folder, uint64_t volume, const char* upperFilter, const CStr& upperText, int32_t kind,
                 const CSearchWalk& walk, std::vector<CSearchMatch>* out, int depth, CFolderVisits* visits) {
    // The seam runs before the flag is read, so a cancel made inside it takes effect at this very
    // folder.
    if (walk.seam) walk.seam(walk.seamContext, walk.number);
    if (walk.isCancelled()) return false;
    const CStr dir = pathAddSeparator(folder);
    struct CSubFolder {
        CStr name;
        bool isLink;
        uint64_t fileId;
    };
    std::vector<CSubFolder> folders;
    // The folder's own matches follow those of its sub-folders.
    std::vector<CSearchMatch> own;
    int entries = 0;
    bool cancelled = false;
    walkFolder(dir, [&](const CFolderEntry& e) {
        // The flag is read at entries 256, 512 and so on. The walk's own result is not used, so
        // the local variable carries the cancel out of the callback.
        if (++entries % kEntriesPerCancelCheck == 0 && walk.isCancelled()) {
            cancelled = true;
            return false;
        }
        if (e.isFolder) {
            // The start folder has depth 0, so the last folders listed are those at depth
            // kMaxFolderWalkDepth; their sub-folders are not even collected.
            if (depth < kMaxFolderWalkDepth) folders.push_back({CStr(e.name), e.isLink, e.fileId});
            return true;
        }
        // An empty text has to be refused here, since strstr finds an empty string in every name
        // and the whole library would match.
        if (upperText.isEmpty() || !nameMatchesUpperFilter(e.name, e.length, upperFilter) ||
            !nameHoldsUpper(e.name, e.length, upperText.text()))
            return true;
        CSearchMatch m;
        // A plug-in is shown without its extension, "Reverb" for "Reverb.dll", but the test above
        // used the full name and the path keeps it.
        m.text = kind == kNodePlugin ? pathChangeExt(CStr(e.name), CStr()) : CStr(e.name);
        m.path = dir + CStr(e.name);
        own.push_back(m);
        return true;
    });
    if (cancelled) return false;
    // Junctions and links are followed; a folder already searched (one a
    // link leads back up to) is not searched again.
    for (const auto& sub : folders) {
        const CStr path = dir + sub.name;
        uint64_t subVolume = volume;
        // A folder that enter refuses is skipped and the loop goes on; only a cancel below ends
        // it.
        if (visits->enter(path, sub.isLink, sub.fileId, &subVolume) &&
            !searchBelow(path, subVolume, upperFilter, upperText, kind, walk, out, depth + 1, visits))
            return false;
    }
    for (CSearchMatch& m : own) out->push_back(m);
    return true;
}

}  // namespace

bool searchFolderTree(const CStr& folder, const CStr& filter, const CStr& upperText, int32_t kind,
                      const CSearchWalk& walk, std::vector<CSearchMatch>* out) {
    if (folder.isEmpty()) return !walk.isCancelled();
    CFolderVisits visits;
    const uint64_t volume = visits.start(folder);
    // The upper-cased filter is a temporary that lives until the whole call has returned, so the
    // raw pointer stays valid through the recursion.
    return searchBelow(folder, volume, filter.upper().text(), upperText, kind, walk, out, 0, &visits);
}

CBrowserNode* makeSearchGroup(const char* name, int32_t kind, std::vector<CSearchMatch>* matches) {
    // Sorts the caller's list in place. Being stable, it leaves files of the same name in walk
    // order, a sub-folder's before its parent's.
    std::stable_sort(matches->begin(), matches->end(), [](const CSearchMatch& a, const CSearchMatch& b) {
        return std::strcmp(a.text.text(), b.text.text()) < 0;
    });
    CBrowserNode* group =
        new CBrowserNode(CStr(name) + CStr(" (") + intToStr(static_cast<int>(matches->size())) + CStr(")"), kNodeFile);
    group->expanded = true;
    for (const CSearchMatch& m : *matches) {
        CBrowserNode* node = new CBrowserNode(m.text, kind);
        node->path = m.path;
        node->expandable = false;
        group->addNode(node);
    }
    return group;
}

CSearchThread::CSearchThread(CBrowserSearches* o, int32_t n, const CStr& text, const CSearchFolders& f)
    : owner(o), number(n), searchText(text), folders(f) {}

CSearchThread::~CSearchThread() {
    stop();
    // Never started: what it was to delete goes now.
    for (CTreeNode* node : discarded) delete node;
}

void CSearchThread::run() {
    std::vector<CTreeNode*> dropped;
    // The swap empties the member before anything is deleted, so the destructor finds nothing left
    // to delete a second time.
    dropped.swap(discarded);
    for (CTreeNode* node : dropped) delete node;
    CSearchWalk walk;
    walk.cancelled = &cancelled;
    walk.seam = owner->folderSeam;
    walk.seamContext = owner->seamContext;
    walk.number = number;
    const CStr upperText = searchText.upper();
    for (int c = 0; c < kSearchCategoryCount && !walk.isCancelled(); ++c) {
        const CSearchCategory& category = kSearchCategories[c];
        std::vector<CSearchMatch> matches;
        bool complete = true;
        for (const CStr& folder : folders.folders[c]) {
            if (!searchFolderTree(folder, CStr(category.filter), upperText, category.kind, walk, &matches)) {
                complete = false;
                break;
            }
        }
        if (!complete) break;
        if (!matches.empty()) owner->post(number, makeSearchGroup(category.name, category.kind, &matches));
    }
    // The null post marks the end and follows all of this search's groups. A cancel that arrives
    // after this check does no harm, because deliver compares the number.
    if (!walk.isCancelled()) owner->post(number, nullptr);
    finished.store(true);
}

CBrowserSearches::~CBrowserSearches() {
    cancelAll();
    reap(true);
    for (CPost& p : posts) delete p.group;
    for (CTreeNode* node : discarded) delete node;
}

void CBrowserSearches::discard(CTreeNode* node) {
    if (node) discarded.push_back(node);
}

int32_t CBrowserSearches::start(const CStr& text, const CSearchFolders& folders) {
    cancelThreads();
    reap(false);
    const int32_t number = currentNumber.load() + 1;
    // The number becomes current before the thread exists, so even its first post is recognised.
    currentNumber.store(number);
    CSearchThread* thread = new CSearchThread(this, number, text.trim(), folders);
    thread->discarded.swap(discarded);
    threads.push_back(thread);
    // A thread that could not start is marked finished so that reap removes it; its destructor
    // then deletes the nodes it was given.
    if (thread->start()) thread->setPriority(-2);
    else thread->finished.store(true);
    return number;
}

void CBrowserSearches::post(int32_t number, CBrowserNode* group) {
    {
        std::lock_guard<std::mutex> hold(postLock);
        posts.push_back({number, group});
    }
}

bool CBrowserSearches::deliver(CTreeNode* root) {
    std::vector<CPost> taken;
    {
        std::lock_guard<std::mutex> hold(postLock);
        // Only the swap happens under the lock, so a posting thread never waits for the tree to be
        // changed.
        taken.swap(posts);
    }
    bool changed = false;
    const int32_t now = currentNumber.load();
    for (CPost& p : taken) {
        if (p.number != now) {
            discard(p.group);
            continue;
        }
        changed = true;
        if (p.group) {
            root->addNode(p.group);
            continue;
        }
        if (root->children->count == 0) {
            CBrowserNode* none = new CBrowserNode(CStr(kNoItemsFoundText), kNodeFile);
            none->expandable = false;
            root->addNode(none);
        } else if (root->children->count == 1) {
            static_cast<CTreeNode*>(root->children->getAt(0))->expanded = true;
        }
    }
    reap(false);
    return changed;
}

void CBrowserSearches::cancelAll() {
    // With search 3 running the number becomes 4, so nothing posted under 3 is accepted; the next
    // start takes 5.
    currentNumber.store(currentNumber.load() + 1);
    cancelThreads();
}

void CBrowserSearches::cancelThreads() {
    for (CSearchThread* t : threads) {
        if (t->finished.load() || t->cancelled.load()) continue;
        t->cancelled.store(true);
        // At the lowest priority a busy machine may leave it waiting long
        // before it sees its flag: it ends at the normal one.
        t->setPriority(0);
    }
}

int CBrowserSearches::running() {
    int n = 0;
    for (CSearchThread* t : threads)
        if (!t->finished.load()) ++n;
    return n;
}

void CBrowserSearches::reap(bool all) {
    // Deleting a thread joins it: only those that ended, unless all must go.
    // One seen ended is deleted at the next look, by when its system thread
    // has gone too: the join then costs the idle nothing.
    std::vector<CSearchThread*> kept;
    for (CSearchThread* t : threads) {
        if (all || t->seenFinished) {
            delete t;
            continue;
        }
        if (t->finished.load()) t->seenFinished = true;
        kept.push_back(t);
    }
    threads.swap(kept);
}
