#include "str_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

CStrList::~CStrList() { clear(); }

void CStrList::clear() {
    CListNode* n = nullptr;
    while (void* it = list.next(n)) delete static_cast<CStrItem*>(it);
    list.clear();
}

void CStrList::add(const CStr& text) { addItem(new CStrItem(text)); }

void CStrList::add(const char* text) { addItem(new CStrItem(text)); }

void CStrList::addItem(CStrItem* item) {
    const CStr& text = item->text;
    if (!sorted) {
        // Appending at a cursor that marks the last node is constant time,
        // so reading a long file or log does not walk the list per line.
        if (!list.cursor || !list.cursor->next) list.addAtCursor(item);
        else list.add(item);
        return;
    }
    // Byte order of the upper-cased texts; equal texts keep their order.
    CStr key = text.upper();
    int index = 0;
    CListNode* n = nullptr;
    while (void* it = list.next(n)) {
        CStr other = static_cast<CStrItem*>(it)->text.upper();
        if (strcmp(other.text(), key.text()) > 0) break;
        ++index;
    }
    list.insert(index, item);
}

void CStrList::insert(int index, const CStr& text) { list.insert(index, new CStrItem(text)); }

CStr CStrList::getAt(int index) const {
    CStrItem* item = static_cast<CStrItem*>(list.getAt(index));
    return item ? item->text : CStr();
}

void CStrList::setAt(int index, CStr text) {
    CStrItem* item = static_cast<CStrItem*>(list.getAt(index));
    if (item) item->text = text;
}

void CStrList::removeAt(int index) {
    CStrItem* item = static_cast<CStrItem*>(list.getAt(index));
    if (!item) return;
    list.removeAt(index);
    delete item;
}

void CStrList::sort() {
    struct Keyed {
        CStr key;
        CStrItem* item;
    };
    std::vector<Keyed> all;
    all.reserve(list.count);
    CListNode* n = nullptr;
    while (void* it = list.next(n)) all.push_back({static_cast<CStrItem*>(it)->text.upper(), static_cast<CStrItem*>(it)});
    std::stable_sort(all.begin(), all.end(),
                     [](const Keyed& a, const Keyed& b) { return strcmp(a.key.text(), b.key.text()) < 0; });
    list.clear();  // the nodes only; the items are linked again in order
    for (const Keyed& k : all) list.add(k.item);
}
