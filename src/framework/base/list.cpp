#include "list.h"

CList::~CList() { clear(); }

int CList::add(void* item) {
    CListNode* n = new CListNode{item, nullptr};
    if (!head) {
        head = n;
    } else {
        CListNode* p = head;
        while (p->next) p = p->next;
        p->next = n;
    }
    return ++count;
}

void CList::addUnique(void* item) {
    if (indexOf(item) < 0) add(item);
}

void CList::addAtCursor(void* item) {
    if (!head || !cursor) {
        add(item);
        cursor = head;
        while (cursor->next) cursor = cursor->next;
        return;
    }
    CListNode* n = new CListNode{item, cursor->next};
    cursor->next = n;
    cursor = n;
    ++count;
}

void CList::linkAt(CListNode* n, int index) {
    if (!head || index <= 0) {
        n->next = head;
        head = n;
    } else {
        int stop = (index < count ? index : count) - 1;
        CListNode* p = head;
        for (int i = 0; i < stop && p->next; ++i) p = p->next;
        n->next = p->next;
        p->next = n;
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
    CListNode* p = head;
    for (int i = 0; i < index && p; ++i) p = p->next;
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
    count = 0;
}

int CList::removeAt(int index) {
    CListNode* n = nullptr;
    getAt(index, &n);
    if (!n) return count;
    CListNode** link = &head;
    while (*link != n) link = &(*link)->next;
    *link = n->next;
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

CListNode* CList::unlink(const void* item) {
    for (CListNode** link = &head; *link; link = &(*link)->next) {
        CListNode* n = *link;
        if (n->item == item) {
            *link = n->next;
            if (cursor == n) cursor = nullptr;
            --count;
            n->next = nullptr;
            return n;
        }
    }
    return nullptr;
}

int CList::remove(const void* item) {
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
    node = node ? node->next : head;
    return node ? node->item : nullptr;
}

void* CList::last() const { return getAt(count - 1); }

bool CList::moveFrom(CList& source, void* item, int index) {
    if (source.head == head) return false;
    CListNode* n = source.unlink(item);
    if (!n) return false;
    linkAt(n, index);
    return true;
}

void* CList::itemAfter(const void* item) const {
    for (CListNode* p = head; p; p = p->next)
        if (p->item == item) return p->next ? p->next->item : nullptr;
    return nullptr;
}
