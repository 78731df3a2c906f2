#pragma once
// The browser's tree nodes: what a node stands for (its kind), the file or
// folder it names, the extension filter its folder listings use and the two
// options children take over from their parent. Every node of the
// browser's two trees is a CBrowserNode; the kind lives in CBase::kind.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/str.h"
#include "framework/gui/tree_view.h"

enum CBrowserNodeKind : int32_t {
    kNodeFile = 0,  // also the search results' group nodes
    kNodeDisks = 1,
    kNodeProjects = 2,
    kNodeSamples = 3,
    kNodeLoops = 4,
    kNodePlugins = 5,
    kNodeComponents = 6,
    kNodePresets = 7,
    kNodeFolder = 8,
    kNodePool = 9,
    kNodePoolFile = 10,  // object: its CAudioFile
    kNodePluginFolder = 14,
    kNodePlugin = 15,
    kNodeComponent = 18,
    kNodeFavorites = 22,
    kNodeFavoriteGroup = 23,
};

// Names a listing hands over, kept in one block: sorted without regard to
// case (equal ones keep their order) by their places, so a folder of
// 10,000 files costs no allocation per name.
class CNameBlock {
public:
    void add(const char* name, int length);
    void sortNoCase();
    int count() const { return static_cast<int>(starts.size()); }
    const char* at(int i) const { return text.data() + starts[static_cast<size_t>(i)]; }

private:
    std::string text;  // the names, each zero-terminated
    std::vector<uint32_t> starts;
};

// The files of a big folder not made into nodes yet: the rest are added a
// share at a time by the GUI idle (fillPendingFiles), so the folder opens
// at once.
struct CPendingFiles {
    CNameBlock names;  // sorted
    int next = 0;      // the first name without a node
    CStr dir;          // with its separator
    int32_t fileKind = kNodeFile;
};

class CBrowserNode : public CTreeNode {
public:
    CBrowserNode(const CStr& text, int32_t kind);

    // A child that inherits the filter and both options.
    CBrowserNode* addInheritingChild(const CStr& text, int32_t kind);

    CStr path;    // a file or folder path, or a component's name
    CStr filter;  // ".WAV|.AIF": extensions a listing keeps, any case
    CBase* object = nullptr;
    // A sub-folder is listed only when a file passing the filter lies
    // somewhere below it.
    bool hideFoldersWithoutMatches = false;
    bool showExtensions = true;
    // Files still to be added after those shown; goes with the node and
    // with its children (dropBrowserChildren).
    std::unique_ptr<CPendingFiles> pendingFiles;
};

// Browser trees hold only browser nodes below their invisible root.
inline CBrowserNode* browserNode(CTreeNode* node) { return static_cast<CBrowserNode*>(node); }

// The nine category roots, in the tree's order.
struct CBrowserRoot {
    const char* text;
    int32_t kind;
    const char* filter;
    bool hideFoldersWithoutMatches;
    bool showExtensions;
};
constexpr int kBrowserRootCount = 9;
extern const CBrowserRoot kBrowserRoots[kBrowserRootCount];
void addBrowserRoots(CTreeNode* root);
// The root of that kind under the tree's root, or null.
CBrowserNode* findBrowserRoot(CTreeNode* root, int32_t kind);

// The list's items in order, walked once.
class CStrList;
std::vector<CStr> strListItems(const CStrList& list);
