/*
 * Fills a folder tree lazily: a node's subfolders are read from disk when it is first expanded,
 * and dataText holds each node's full path. selectPath relies on this, since expanding one level
 * supplies the nodes it searches next.
 */
#include "framework/gui/folder_tree.h"

#include "framework/base/file_system.h"
#include "framework/base/str_list.h"

CFolderTree::CFolderTree(CWindow* w) : CTreeView(w) { onExpand = new CTreeNodeDelegate(this, &CFolderTree::expanding); }

void CFolderTree::expanding(CTreeNode* node) {
    // Read once: a node keeps its children until its owner clears them.
    if (!node->expanded || node->children->count > 0) return;
    CStrList folders, files;
    folders.sorted = true;
    // The files are collected but not used.
    listFolder(pathAddSlash(node->dataText), "", &folders, &files, false);
    const CStr base = pathAddSlash(node->dataText);
    CListNode* n = nullptr;
    while (CStrItem* f = static_cast<CStrItem*>(folders.list.next(n))) node->addChild(f->text)->dataText = base + f->text;
}

void CFolderTree::selectPath(const CStr& path) {
    if (!isDirectory(path)) return;
    // Both paths end in a slash before the prefix test, so a folder DAT is not taken for a parent
    // of DATA.
    CStr q = pathAddSlash(path.upper());
    CTreeNode* node = root;
    for (;;) {
        CTreeNode* next = nullptr;
        CListNode* cursor = nullptr;
        while (CTreeNode* c = static_cast<CTreeNode*>(node->children->next(cursor)))
            if (q.find(pathAddSlash(c->dataText.upper()).text()) == 0) {
                next = c;
                break;
            }
        if (!next) break;
        selected = next;
        // Expanding fires expanding(), which loads the children the next turn looks through. If
        // none matches, the deepest folder found stays selected.
        if (!next->expanded) toggleNode(next);
        node = next;
    }
    repaint();
}

// Searches depth first through nodes already loaded, without reading the disk or testing the start
// node. The path must be upper-cased and end in a slash.
CTreeNode* findFolderNode(CTreeNode* node, const CStr& path) {
    CListNode* cursor = nullptr;
    while (CTreeNode* c = static_cast<CTreeNode*>(node->children->next(cursor))) {
        if (pathAddSlash(c->dataText.upper()) == path) return c;
        if (CTreeNode* below = findFolderNode(c, path)) return below;
    }
    return nullptr;
}
