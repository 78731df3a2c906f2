/*
 * Builds the top rows of the browser's category tree and holds its list helpers. A constant table
 * gives each root its text, kind, file filter and two flags. addBrowserRoots copies each entry
 * into a new node, and addInheritingChild hands the filter and flags one level down, so a branch
 * made with it keeps its root's rules at any depth. The helpers turn string lists into vectors, in
 * list order or sorted without regard to case.
 */
#include "setup/browser_node.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/base/str_list.h"

const CBrowserRoot kBrowserRoots[kBrowserRootCount] = {
    {"Disks", kNodeDisks, "", false, true},
    {"Projects", kNodeProjects, ".QV", true, false},
    {"Favorites", kNodeFavorites, "", false, true},
    {"Components", kNodeComponents, "", false, true},
    {"Presets", kNodePresets, ".QVS|.QVE|.QVA|.FXB|.FXP|.SF2|.QVT|.QVD|.QVH", false, true},
    {"Plugins", kNodePlugins, ".dll", true, false},
    {"Loops & clips", kNodeLoops, ".QVC|.RX2|.WAV|.MP3|.MID|.AIF|.AIFF", false, true},
    {"Samples", kNodeSamples, ".WAV|.RX2|.AIF|.AIFF|.MP3|.SF2", false, true},
    {"Audio pool", kNodePool, "", false, true},
};

CBrowserNode::CBrowserNode(const CStr& t, int32_t k) {
    text = t;
    kind = k;
}

// The settings are copied when the child is made: changing the parent's filter later does not
// reach children that already exist.
CBrowserNode* CBrowserNode::addInheritingChild(const CStr& t, int32_t k) {
    CBrowserNode* child = new CBrowserNode(t, k);
    child->filter = filter;
    child->hideFoldersWithoutMatches = hideFoldersWithoutMatches;
    child->showExtensions = showExtensions;
    addNode(child);
    return child;
}

void addBrowserRoots(CTreeNode* root) {
    for (const CBrowserRoot& r : kBrowserRoots) {
        CBrowserNode* node = new CBrowserNode(CStr(r.text), r.kind);
        node->filter = CStr(r.filter);
        node->hideFoldersWithoutMatches = r.hideFoldersWithoutMatches;
        node->showExtensions = r.showExtensions;
        root->addNode(node);
    }
}

// Looks at direct children only and returns the first of that kind, or null. A null cursor starts
// at the head of the list.
CBrowserNode* findBrowserRoot(CTreeNode* root, int32_t kind) {
    CListNode* cursor = nullptr;
    while (CTreeNode* child = static_cast<CTreeNode*>(root->children->next(cursor)))
        if (child->kind == kind) return browserNode(child);
    return nullptr;
}

std::vector<CStr> strListItems(const CStrList& list) {
    std::vector<CStr> items;
    items.reserve(list.count());
    CListNode* cursor = nullptr;
    while (CStrItem* item = static_cast<CStrItem*>(list.list.next(cursor))) items.push_back(item->text);
    return items;
}

std::vector<CStr> sortedNamesNoCase(const CStrList& names) {
    // Keys made once: a listing of 10,000 names sorts in a few milliseconds,
    // where inserting each into a sorted list compares quadratically often.
    std::vector<std::pair<std::string, CStr>> items;
    items.reserve(names.count());
    for (const CStr& name : strListItems(names)) items.emplace_back(name.upper().text(), name);
    // Stable, so names equal but for case keep the order they came in: "b", "A", "a" becomes "A",
    // "a", "b".
    std::stable_sort(items.begin(), items.end(),
                     [](const std::pair<std::string, CStr>& a, const std::pair<std::string, CStr>& b) {
                         return std::strcmp(a.first.c_str(), b.first.c_str()) < 0;
                     });
    std::vector<CStr> sorted;
    sorted.reserve(items.size());
    for (auto& item : items) sorted.push_back(item.second);
    return sorted;
}
