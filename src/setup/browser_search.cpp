/*
 * Searches the folders named in the settings for file names containing a text, on a background
 * thread, and brings the hits into the result tree. Each search has a number. Its thread walks one
 * category after another and posts a finished group for each that has matches, then a null group
 * as the end mark. deliver takes the posts, adds those with the current number to the tree and
 * deletes the others, so a replaced search cannot mix its rows with the new one. The post list is
 * shared under postLock; the cancelled and finished flags and the current number are atomics.
 */
#include "setup/browser_search.h"

#include <algorithm>
#include <cstring>

#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/main_loop_wake.h"
#include "framework/base/str_list.h"
#include "setup/browser_node.h"

const CSearchCategory kSearchCategories[kSearchCategoryCount] = {
    {"Plugins", "VSTFolders", ".dll", kNodePlugin},
    {"Loops & clips", "ClipFolders", ".QVC|.RX2", kNodeFile},
    {"Samples", "SampleFolders", ".WAV", kNodeFile},
    {"Presets", "PresetFolders", ".QVS|.QVE", kNodeFile},
};

const char* const kNoItemsFoundText = "<no items found>";

void readSearchFolders(CSearchFolders* out) {
    CIniFile ini(settingsFilePath());
    for (int c = 0; c < kSearchCategoryCount; ++c) {
        CStrList lines;
        ini.readSection(CStr(kSearchCategories[c].section), &lines);
        for (const CStr& line : strListItems(lines)) {
            // The folder is the key, not the value: "D:\Loops=1" gives "D:\Loops". A line without
            // "=" is skipped.
            const int eq = line.find("=");
            if (eq >= 0) out->folders[c].push_back(line.mid(0, eq));
        }
    }
}

namespace {

bool searchBelow(const CStr& folder, const CStr& filter, const CStr& upperText, int32_t kind, const CSearchWalk& walk,
                 std::vector<CSearchMatch>* out, int depth) {
    // The seam runs before the test, so a cancel made inside it already stops this folder.
    if (walk.seam) walk.seam(walk.seamContext, walk.number);
    if (walk.isCancelled()) return false;
    const CStr dir = pathAddSeparator(folder);
    CStrList folders, files;
    listFolder(dir, filter, &folders, &files, false);
    if (depth < kMaxFolderWalkDepth) {
        for (const CStr& name : strListItems(folders)) {
            const CStr sub = dir + name;
            // A junction or link may lead back up the tree.
            if (isLinkedPath(sub)) continue;
            if (!searchBelow(sub, filter, upperText, kind, walk, out, depth + 1)) return false;
        }
    }
    // An empty text gives no matches rather than every file.
    if (upperText.isEmpty()) return true;
    for (const CStr& name : strListItems(files)) {
        // Both sides are upper case, and the extension counts as part of the name: "wav" finds
        // every .WAV file.
        if (name.upper().find(upperText.text()) < 0) continue;
        CSearchMatch m;
        // A plugin shows as "Synth" while its path keeps "Synth.dll".
        m.text = kind == kNodePlugin ? pathChangeExt(name, CStr()) : name;
        m.path = dir + name;
        out->push_back(m);
    }
    return true;
}

}  // namespace

bool searchFolderTree(const CStr& folder, const CStr& filter, const CStr& upperText, int32_t kind,
                      const CSearchWalk& walk, std::vector<CSearchMatch>* out) {
    // An unset folder is no failure: false is returned only for a cancelled walk, which makes the
    // caller drop the whole category.
    if (folder.isEmpty()) return !walk.isCancelled();
    return searchBelow(folder, filter, upperText, kind, walk, out, 0);
}

// Sorts the caller's vector in place, by byte value, so "Zed" comes before "alpha". The title
// carries the count, as in "Samples (12)". The new group belongs to the caller until it is added
// to a tree.
CBrowserNode* makeSearchGroup(const char* name, int32_t kind, std::vector<CSearchMatch>* matches) {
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

CSearchThread::~CSearchThread() { stop(); }

void CSearchThread::run() {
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
    if (!walk.isCancelled()) owner->post(number, nullptr);
    // Must stay the last step: from here on reap may delete this object.
    finished.store(true);
}

CBrowserSearches::~CBrowserSearches() {
    cancelAll();
    // Joins every thread first. They can post until they end, so the leftover groups are freed
    // only after this.
    reap(true);
    for (CPost& p : posts) delete p.group;
}

int32_t CBrowserSearches::start(const CStr& text, const CSearchFolders& folders) {
    cancelThreads();
    reap(false);
    const int32_t number = currentNumber.load() + 1;
    currentNumber.store(number);
    CSearchThread* thread = new CSearchThread(this, number, text.trim(), folders);
    threads.push_back(thread);
    // A thread that could not start never reaches the end of run, so it is marked finished here;
    // otherwise running() would go on counting it.
    if (thread->start()) thread->setPriority(-2);
    else thread->finished.store(true);
    return number;
}

void CBrowserSearches::post(int32_t number, CBrowserNode* group) {
    {
        std::lock_guard<std::mutex> hold(postLock);
        posts.push_back({number, group});
    }
    // The idle that delivers it may be resting.
    wakeMainLoop();
}

bool CBrowserSearches::deliver(CTreeNode* root) {
    std::vector<CPost> taken;
    {
        std::lock_guard<std::mutex> hold(postLock);
        // Swapped out under the lock, so a posting thread does not wait while the tree is changed.
        taken.swap(posts);
    }
    bool changed = false;
    const int32_t now = currentNumber.load();
    for (CPost& p : taken) {
        if (p.number != now) {
            delete p.group;
            continue;
        }
        changed = true;
        if (p.group) {
            root->addNode(p.group);
            continue;
        }
        // The end mark of the current search. The test counts the root's children, so rows left
        // from an earlier search would keep this text from appearing.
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

// Moving the number on also discards what is already posted: after a step from 3 to 4, deliver
// deletes the groups of search 3.
void CBrowserSearches::cancelAll() {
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
    std::vector<CSearchThread*> kept;
    for (CSearchThread* t : threads) {
        if (all || t->finished.load()) delete t;
        else kept.push_back(t);
    }
    threads.swap(kept);
}
