/*
 * Walks a browser tree depth first and turns its selected and marked nodes into drop items.
 * collectDragItems starts visit at the root's children; visit asks carried whether a node's kind
 * may go, and enters expanded nodes only.
 */
#include "setup/browser/browser_drag.h"

#include "engine/song_drop_item.h"
#include "framework/gui/window.h"
#include "setup/browser/browser_node.h"

namespace {

bool carried(CBrowserNode* node, const CPoolDragTest& poolTest) {
    switch (node->kind) {
        case kNodeFile:  // the search's group nodes and "<no items found>" have no path
            return !node->path.isEmpty();
        case kNodePlugin:
        case kNodeComponent: return true;
        case kNodePoolFile: return poolTest.draggable && node->object && poolTest.draggable(poolTest.context, node->object);
        default: return false;
    }
}

void visit(CTreeNode* node, const CTreeNode* selected, CList* items, const CPoolDragTest& poolTest) {
    CListNode* cursor = nullptr;
    while (CTreeNode* child = static_cast<CTreeNode*>(node->children->next(cursor))) {
        CBrowserNode* b = browserNode(child);
        if ((child == selected || child->marked) && carried(b, poolTest)) {
            // Only a node with an object needs the item that knows the project; files and plug-ins
            // without one travel by path.
            CDropItem* item = b->object ? new CSongDropItem(poolTest.project) : new CDropItem;
            item->name = b->text;
            item->kind = b->kind;
            item->path = b->path;
            item->object = b->object;
            items->add(item);
        }
        // Entered whether or not the node itself was taken, so a marked file inside an unmarked
        // folder is found.
        if (child->expanded) visit(child, selected, items, poolTest);
    }
}

}  // namespace

void collectDragItems(CTreeNode* root, const CTreeNode* selected, CList* items, const CPoolDragTest& poolTest) {
    visit(root, selected, items, poolTest);
}
