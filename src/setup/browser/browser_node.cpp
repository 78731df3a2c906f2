/*
 * Sets up the browser tree's root branches and its nodes, and holds helpers for lists of names.
 * addBrowserRoots makes a node from each row of kBrowserRoots with the row's filter and options,
 * and addInheritingChild hands these down a level at a time as branches fill. CNameBlock gathers
 * names in one buffer and sorts their offsets, not the texts.
 */
#include "setup/browser/browser_node.h"

#include <algorithm>
#include <cctype>
#include <cstring>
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

CBrowserNode* CBrowserNode::addInheritingChild(const CStr& t, int32_t k) {
    CBrowserNode* child = new CBrowserNode(t, k);
    // Copied when the child is made: a later change of the parent's filter does not reach it.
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

CBrowserNode* findBrowserRoot(CTreeNode* root, int32_t kind) {
    CListNode* cursor = nullptr;
    // Looks at the direct children only; a missing kind gives null.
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

void CNameBlock::add(const char* name, int length) {
    // An offset, not a pointer, since the buffer may move as it grows. After "Kick.wav" with its
    // closing zero the next name starts at 9.
    starts.push_back(static_cast<uint32_t>(text.size()));
    text.append(name, static_cast<size_t>(length));
    text.push_back(0);
}

void CNameBlock::sortNoCase() {
    // Upper-cased byte order, as CStr::upper and strcmp would give it.
    const char* base = text.data();
    // Only offsets move, so base stays valid throughout. Being stable, the sort leaves names that
    // differ only in case in the order they were added.
    std::stable_sort(starts.begin(), starts.end(), [base](uint32_t a, uint32_t b) {
        const unsigned char *p = reinterpret_cast<const unsigned char*>(base + a),
                            *q = reinterpret_cast<const unsigned char*>(base + b);
        for (;; ++p, ++q) {
            // Read as unsigned char because toupper is not defined for negative values other than
            // EOF.
            const int x = toupper(*p), y = toupper(*q);
            if (x != y) return x < y;
            // Both names ended together, so they are equal and neither comes first, as the sort
            // requires.
            if (!x) return false;
        }
    });
}
