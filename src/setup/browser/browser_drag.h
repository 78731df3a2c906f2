#pragma once
// What a drag out of a browser tree carries: the selected node and every
// marked one whose ancestors are all expanded, in tree order, as drop
// items that copy the node's name, kind, path and object (a refresh may
// delete the node while the drag runs). Files (kind 0), plug-ins (15) and
// built-in components (18) go; folders and roots do not; an audio pool
// file (10) only when its file is streamed from disk. A pool file's item
// ends the drag without a drop once the project frees what it held (an
// undo step's file, a deleted file).

class CBase;
class CList;
class CProject;
class CTreeNode;

// Whether a pool file (its object) may go: the pool's own test. project
// holds the pool's files.
struct CPoolDragTest {
    bool (*draggable)(void* context, CBase* object) = nullptr;
    void* context = nullptr;
    const CProject* project = nullptr;
};

// Appends CDropItems (the caller owns them) to items.
void collectDragItems(CTreeNode* root, const CTreeNode* selected, CList* items,
                      const CPoolDragTest& poolTest = CPoolDragTest());
