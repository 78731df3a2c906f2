#pragma once
// The file window's folder tree: every node stands for a folder (its path
// in dataText) and reads its sub-folders when first expanded.

#include "framework/gui/tree_view.h"

class CFolderTree : public CTreeView {
public:
    explicit CFolderTree(CWindow* window);

    void expanding(CTreeNode* node);
    // Selects and opens the nodes along an existing folder's path.
    void selectPath(const CStr& path);
};

// Depth first below node: the first node whose upper-cased, slash-ended
// dataText equals path (given upper-cased and slash-ended); null when none.
CTreeNode* findFolderNode(CTreeNode* node, const CStr& path);
