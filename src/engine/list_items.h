#pragma once
// Range-for over the items of a CList as typed pointers, inlined: the block
// path walks many short lists per component. The list must not change while
// it is walked.

#include "framework/base/list.h"

template <typename T>
class CListItems {
public:
    struct Iterator {
        CListNode* node;
        T* operator*() const { return static_cast<T*>(node->item); }
        Iterator& operator++() {
            node = node->next;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return node != other.node; }
    };
    explicit CListItems(const CList& list) : head(list.head) {}
    Iterator begin() const { return Iterator{head}; }
    Iterator end() const { return Iterator{nullptr}; }

private:
    CListNode* head;
};

template <typename T>
inline CListItems<T> listItems(const CList& list) {
    return CListItems<T>(list);
}

template <typename T>
inline T* firstItem(const CList& list) {
    return list.head ? static_cast<T*>(list.head->item) : nullptr;
}
