/*
 * Keeps the node chain, its tail and the count in step as items come, move and go. unlink takes a
 * node out without freeing it, so remove can delete it while moveFrom hands the same node to
 * linkAt. The list's own cursor is set by first and addAtCursor and cleared when its node leaves;
 * next walks with the caller's node pointer instead.
 */
#include "list.h"

CList::~CList() { clear(); }

int CList::add(void* item) {
    CListNode* n = new CListNode{item, nullptr};
    if (!head)
        head = n;
    else
        tail->next = n;
    tail = n;
    return ++count;
}

void CList::addUnique(void* item) {
    if (indexOf(item) < 0) add(item);
}

void CList::addAtCursor(void* item) {
    if (!head || !cursor) {
        add(item);
        cursor = tail;
        return;
    }
    // With the cursor on an earlier node this inserts in the middle: after first() on A, B, C,
    // adding X gives A, X, B, C with the cursor on X.
    CListNode* n = new CListNode{item, cursor->next};
    cursor->next = n;
    if (tail == cursor) tail = n;
    cursor = n;
    ++count;
}

// Out-of-range indexes are clamped to the front or the end. Otherwise the loop stops at the node
// before the slot: index 2 takes one step from the head.
void CList::linkAt(CListNode* n, int index) {
    if (!head || index <= 0) {
        n->next = head;
        head = n;
        if (!tail) tail = n;
    } else if (index >= count) {
        n->next = nullptr;
        tail->next = n;
        tail = n;
    } else {
        CListNode* p = head;
        for (int i = 0; i < index - 1 && p->next; ++i) p = p->next;
        n->next = p->next;
        p->next = n;
        if (!n->next) tail = n;
    }
    ++count;
}

int CList::insert(int index, void* item) {
    linkAt(new CListNode{item, nullptr}, index);
    return count;
}

int CList::indexOf(const void* item) const {
    int i = 0;
    for (CListNode* p = head; p; p = p->next, ++i)
        if (p->item == item) return i;
    return -1;
}

void* CList::getAt(int index, CListNode** node) const {
    if (node) *node = nullptr;
    if (index < 0 || index >= count) return nullptr;
    // Starting on the tail for the last index also ends the loop at once, so that look-up takes
    // constant time.
    CListNode* p = index == count - 1 ? tail : head;
    for (int i = 0; i < index && p != tail; ++i) p = p->next;
    if (!p) return nullptr;
    if (node) *node = p;
    return p->item;
}

void CList::clear() {
    CListNode* p = head;
    while (p) {
        CListNode* n = p->next;
        delete p;
        p = n;
    }
    head = nullptr;
    cursor = nullptr;
    tail = nullptr;
    count = 0;
}

int CList::removeAt(int index) {
    if (index < 0 || index >= count) return count;
    CListNode* prev = nullptr;
    CListNode* n = head;
    for (int i = 0; i < index; ++i) {
        prev = n;
        n = n->next;
    }
    (prev ? prev->next : head) = n->next;
    // When the only node goes, prev is null, so the tail becomes null together with the head.
    if (tail == n) tail = prev;
    if (cursor == n) cursor = nullptr;
    delete n;
    return --count;
}

void CList::replace(void* oldItem, void* newItem) {
    for (CListNode* p = head; p; p = p->next)
        if (p->item == oldItem) {
            p->item = newItem;
            return;
        }
}

CListNode* CList::unlink(const void* item, int* index) {
    CListNode* prev = nullptr;
    int i = 0;
    for (CListNode* n = head; n; prev = n, n = n->next, ++i) {
        if (n->item != item) continue;
        (prev ? prev->next : head) = n->next;
        if (tail == n) tail = prev;
        if (cursor == n) cursor = nullptr;
        --count;
        n->next = nullptr;
        if (index) *index = i;
        return n;
    }
    return nullptr;
}

int CList::remove(const void* item) {
    // unlink returns null when no node holds the item, and deleting null does nothing.
    delete unlink(item);
    return count;
}

void CList::swap(int i, int j) {
    if (i >= count || j >= count) return;
    CListNode *a = nullptr, *b = nullptr;
    getAt(i, &a);
    getAt(j, &b);
    if (!a || !b) return;
    void* t = a->item;
    a->item = b->item;
    b->item = t;
}

void* CList::first() {
    cursor = head;
    return head ? head->item : nullptr;
}

void* CList::next(CListNode*& node) const {
    // A stored null item returns the same value as the end of the list; only node tells the two
    // apart.
    node = node ? node->next : head;
    return node ? node->item : nullptr;
}

void* CList::last() const { return tail ? tail->item : nullptr; }

bool CList::moveFrom(CList& source, void* item, int index, int* oldIndex) {
    // The node is out before linkAt runs, so within one list the index counts the remaining items:
    // moving A in A, B, C to index 1 gives B, A, C.
    CListNode* n = source.unlink(item, oldIndex);
    if (!n) return false;
    linkAt(n, index);
    return true;
}

void* CList::itemAfter(const void* item) const {
    for (CListNode* p = head; p; p = p->next)
        if (p->item == item) return p->next ? p->next->item : nullptr;
    return nullptr;
}
