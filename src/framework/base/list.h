#pragma once
// The one container of the system: a singly linked list of untyped item
// pointers. It owns its nodes, never its items; items compare by identity.

#include <cstdint>

struct CListNode {
    void* item;
    CListNode* next;
};

class CList {
public:
    CList() : count(0), head(nullptr), cursor(nullptr), tail(nullptr) {}
    virtual ~CList();
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    int add(void* item);
    void addUnique(void* item);
    // Constant-time append; valid only while the cursor is the last node,
    // i.e. while the list is built from empty with this call alone.
    void addAtCursor(void* item);
    int insert(int index, void* item);
    int indexOf(const void* item) const;
    void* getAt(int index, CListNode** node = nullptr) const;
    void clear();
    int removeAt(int index);
    void replace(void* oldItem, void* newItem);
    int remove(const void* item);
    void swap(int i, int j);
    void* first();
    // Advances a caller-held cursor: none -> head -> ... -> none.
    void* next(CListNode*& node) const;
    void* last() const;
    // Moves the item's node from source (which may be this list) to index,
    // without freeing or making one; false when source does not hold it.
    // The item's index in source before the move, when asked for.
    bool moveFrom(CList& source, void* item, int index, int* oldIndex = nullptr);
    void* itemAfter(const void* item) const;

    int32_t count;
    CListNode* head;
    CListNode* cursor;

private:
    CListNode* tail;  // the last node: appends take constant time
    CListNode* unlink(const void* item, int* index = nullptr);
    void linkAt(CListNode* node, int index);
};
