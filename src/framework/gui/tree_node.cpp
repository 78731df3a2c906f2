// The tree's nodes: pure, so the code that fills trees builds natively too.
#include <cstring>

#include "framework/gui/tree_view.h"

// Deleting a node deletes its whole subtree through clear, but leaves its entry in the parent's
// list, so a caller deleting a single node must take it out of there first.
CTreeNode::~CTreeNode() { clear(); }

CTreeNode* CTreeNode::addChild(CStr t) {
    CTreeNode* node = new CTreeNode;
    node->text = t;
    return addNode(node);
}

// Ownership passes to this node. A former parent's list is not touched, so a node still held there
// would be deleted twice.
CTreeNode* CTreeNode::addNode(CTreeNode* node) {
    children->add(node);
    node->parent = this;
    return node;
}

CTreeNode* CTreeNode::addChildSorted(CStr t) {
    CTreeNode* node = new CTreeNode;
    node->text = t;
    node->parent = this;
    int index = 0;
    CListNode* cursor = nullptr;
    while (CTreeNode* child = static_cast<CTreeNode*>(children->next(cursor))) {
        // Relies on the children already being sorted: adding "b" to "a", "c" stops at "c" with
        // index 1.
        if (std::strcmp(child->text.text(), t.text()) > 0) break;  // unsigned bytes
        ++index;
    }
    children->insert(index, node);
    return node;
}

void CTreeNode::clear() {
    while (children->count > 0) {
        CTreeNode* child = static_cast<CTreeNode*>(children->getAt(0));
        children->removeAt(0);
        delete child;
    }
}

void CTreeNode::clearMarks() {
    marked = false;
    CListNode* cursor = nullptr;
    while (CTreeNode* child = static_cast<CTreeNode*>(children->next(cursor))) child->clearMarks();
}

// Strict: a node is not its own ancestor, and null gives false.
bool CTreeNode::isAncestorOf(const CTreeNode* node) const {
    for (const CTreeNode* p = node ? node->parent : nullptr; p; p = p->parent)
        if (p == this) return true;
    return false;
}
