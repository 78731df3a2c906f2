#pragma once
// The owned list of strings; optionally kept sorted case-insensitively.
// Carrier of every text file the program reads or writes.

#include "base_object.h"
#include "list.h"

class CStrItem : public CBase {
public:
    explicit CStrItem(const CStr& t) : text(t) {}
    explicit CStrItem(const char* t) : text(t) {}
    CStr text;
};

class CStrList : public CBase {
public:
    CStrList() : sorted(false) {}
    ~CStrList() override;
    CStrList(const CStrList&) = delete;
    CStrList& operator=(const CStrList&) = delete;

    void clear();
    void add(const CStr& text);
    // The same, copying the text once (a log line built in a buffer).
    void add(const char* text);
    void insert(int index, const CStr& text);
    // Walks from the head: a loop over every item uses next() on list.
    CStr getAt(int index) const;
    void setAt(int index, CStr text);
    int count() const { return list.count; }
    void removeAt(int index);
    // Puts the items in the order sorted adds keep (upper-cased byte order,
    // equal texts as they stand), with one sort.
    void sort();

    // Text-file form: one line per item (see text_file.cpp).
    bool saveToFile(const CStr& path) const;
    bool loadFromFile(const CStr& path);
    // Removes every file the items name and empties the list (the list of
    // files to delete on exit); the owner then deletes the list.
    void deleteFiles();

    CList list;
    bool sorted;

private:
    void addItem(CStrItem* item);
};

// While it lives, adds to a sorted list append; it sorts the list once when
// it ends. A sorted add walks the list, so filling a long listing item by
// item costs the square of its length.
class CStrListBatch {
public:
    explicit CStrListBatch(CStrList* l) : list(l && l->sorted ? l : nullptr) {
        if (list) list->sorted = false;
    }
    ~CStrListBatch() {
        if (!list) return;
        list->sorted = true;
        list->sort();
    }
    CStrListBatch(const CStrListBatch&) = delete;
    CStrListBatch& operator=(const CStrListBatch&) = delete;

private:
    CStrList* list;
};
