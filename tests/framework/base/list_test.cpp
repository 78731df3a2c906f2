/*
 * Checks CList, a linked list of pointers, and CStrList, a list of texts that can keep itself
 * sorted. The pointer tests store addresses from one shared array and walk the list node by node,
 * so broken links show up as well as wrong counts. The text tests compare the texts by index and
 * hold a CStrListBatch against item-by-item adds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/base/list.h"
#include "framework/base/str_list.h"

namespace {

// Just the addresses matter; the values are not read. An expected index i stands for &items[i].
int items[8];

std::vector<void*> contents(const CList& l) {
    std::vector<void*> v;
    // A null cursor makes next start at the head, and each call moves it on. The walk ends at the
    // first null item, so a stored null pointer would cut it short.
    CListNode* n = nullptr;
    while (void* it = l.next(n)) v.push_back(it);
    return v;
}

void fill(CList& l, int n) {
    for (int i = 0; i < n; ++i) l.add(&items[i]);
}

// insert returns the new count, not the index where the item landed. An index past the end
// appends: 5 into three items gives the same list as 3.
TEST(CList, InsertLandsAtIndexOrEnd) {
    struct Case { int existing, index; std::vector<int> expected; } cases[] = {
        {3, 0, {7, 0, 1, 2}}, {3, 5, {0, 1, 2, 7}}, {0, 3, {7}}, {3, 1, {0, 7, 1, 2}}, {3, 3, {0, 1, 2, 7}},
    };
    for (const Case& c : cases) {
        CList l;
        fill(l, c.existing);
        EXPECT_EQ(l.insert(c.index, &items[7]), c.existing + 1);
        std::vector<void*> want;
        for (int i : c.expected) want.push_back(&items[i]);
        EXPECT_EQ(contents(l), want) << "insert at " << c.index << " into " << c.existing;
    }
}

TEST(CList, AddUniqueRemoveReplaceAndLookups) {
    CList l;
    fill(l, 3);
    // The item is already in the list, so the count stays at 3.
    l.addUnique(&items[1]);
    EXPECT_EQ(l.count, 3);
    EXPECT_EQ(l.indexOf(&items[2]), 2);
    EXPECT_EQ(l.indexOf(&items[5]), -1);
    EXPECT_EQ(l.itemAfter(&items[0]), &items[1]);
    EXPECT_EQ(l.itemAfter(&items[2]), nullptr);
    // An item that is not in the list gives null just like the last item, so the result alone does
    // not tell the two apart.
    EXPECT_EQ(l.itemAfter(&items[6]), nullptr);
    CListNode* node = nullptr;
    EXPECT_EQ(l.getAt(1, &node), &items[1]);
    EXPECT_EQ(node->item, &items[1]);
    // A failed getAt also sets the node to null, overwriting the one found before.
    EXPECT_EQ(l.getAt(3, &node), nullptr);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(l.getAt(-1), nullptr);
    l.replace(&items[1], &items[5]);
    EXPECT_EQ(l.getAt(1), &items[5]);
    // remove and removeAt return the count that is left. The second remove finds nothing and
    // returns 2 again, so the result does not show whether an item went. The list goes from 0, 5,
    // 2 to 0, 2 and then to 2 alone.
    EXPECT_EQ(l.remove(&items[5]), 2);
    EXPECT_EQ(l.remove(&items[5]), 2);
    EXPECT_EQ(l.removeAt(7), 2);
    EXPECT_EQ(l.removeAt(0), 1);
    EXPECT_EQ(l.first(), &items[2]);
    EXPECT_EQ(l.last(), &items[2]);
    l.clear();
    EXPECT_EQ(l.first(), nullptr);
    EXPECT_EQ(l.last(), nullptr);
}

TEST(CList, SwapIgnoresIndexesOutOfRange) {
    CList l;
    fill(l, 3);
    // Index 3 is one past the end of three items. One bad index cancels the swap as a whole.
    l.swap(0, 3);
    EXPECT_EQ(contents(l), (std::vector<void*>{&items[0], &items[1], &items[2]}));
    l.swap(0, 2);
    EXPECT_EQ(contents(l), (std::vector<void*>{&items[2], &items[1], &items[0]}));
}

// moveFrom takes an item out of the given list and puts it at an index of this one; it returns
// false when the source does not hold the item.
TEST(CList, MoveFromBetweenLists) {
    CList a, b;
    EXPECT_FALSE(a.moveFrom(b, &items[0], 0));  // both empty share a null head
    fill(a, 3);
    // Inside one list: the index counts without the item.
    int old = -1;
    // Taking out item 0 leaves 1, 2, so index 2 is the end. The last argument receives the index
    // the item had before, here 0.
    EXPECT_TRUE(a.moveFrom(a, &items[0], 2, &old));
    EXPECT_EQ(old, 0);
    EXPECT_EQ(contents(a), (std::vector<void*>{&items[1], &items[2], &items[0]}));
    EXPECT_TRUE(a.moveFrom(a, &items[0], 0));
    EXPECT_EQ(contents(a), (std::vector<void*>{&items[0], &items[1], &items[2]}));
    EXPECT_EQ(a.last(), &items[2]);
    CList single;
    single.add(&items[4]);
    // Moving the sole item out must leave the source with a null head and a count of 0.
    EXPECT_TRUE(b.moveFrom(single, &items[4], 0));
    EXPECT_EQ(single.count, 0);
    EXPECT_EQ(single.head, nullptr);
    EXPECT_EQ(b.count, 1);
    EXPECT_TRUE(b.moveFrom(a, &items[1], 9));
    EXPECT_EQ(contents(b), (std::vector<void*>{&items[4], &items[1]}));
    EXPECT_EQ(contents(a), (std::vector<void*>{&items[0], &items[2]}));
    EXPECT_FALSE(b.moveFrom(a, &items[1], 0));
    // The last node is kept as nodes come and go at the end.
    EXPECT_EQ(b.last(), &items[1]);
    EXPECT_TRUE(a.moveFrom(b, &items[1], 9));
    EXPECT_EQ(b.last(), &items[4]);
    EXPECT_EQ(a.last(), &items[1]);
    // From here nodes are taken off and put on at the end in turn. If the list still held a
    // removed node as its last, the next add would hang the new one on that node and contents
    // would miss it.
    a.removeAt(a.count - 1);
    EXPECT_EQ(a.last(), &items[2]);
    a.add(&items[5]);
    EXPECT_EQ(contents(a), (std::vector<void*>{&items[0], &items[2], &items[5]}));
    a.remove(&items[5]);
    a.insert(a.count, &items[6]);
    EXPECT_EQ(contents(a), (std::vector<void*>{&items[0], &items[2], &items[6]}));
}

// The cursor moves along with each add, starting from an empty list, so the items stand in call
// order.
TEST(CList, AddAtCursorBuildsInOrder) {
    CList l;
    for (int i = 0; i < 5; ++i) l.addAtCursor(&items[i]);
    EXPECT_EQ(l.count, 5);
    EXPECT_EQ(contents(l), (std::vector<void*>{&items[0], &items[1], &items[2], &items[3], &items[4]}));
}

std::vector<std::string> texts(const CStrList& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.count(); ++i) v.push_back(l.getAt(i).text());
    return v;
}

// "a" equals "A" when case is ignored and so goes behind it, as it came later.
TEST(CStrList, SortedAddIsCaseInsensitiveAndStable) {
    CStrList l;
    l.sorted = true;
    for (const char* t : {"b", "A", "a", "C"}) l.add(CStr(t));
    EXPECT_EQ(texts(l), (std::vector<std::string>{"A", "a", "b", "C"}));
    // An insert at an index does not look at sorted, so the list is out of order from here on.
    // "_x" sorts after each text in it and therefore still lands last.
    l.insert(0, CStr("zz"));
    EXPECT_EQ(l.getAt(0), "zz");
    // Upper-cased byte order puts "_" (0x5F) after the letters.
    l.add(CStr("_x"));
    EXPECT_EQ(l.getAt(l.count() - 1), "_x");
}

// A batch fills unsorted and sorts once, into the order item-by-item sorted
// adds give, also when the list held items before.
TEST(CStrList, BatchAndSortKeepTheOrderOfSortedAdds) {
    // "kit 3" comes in two spellings so that the order among equal texts can be seen. Texts
    // compare by character, not by number, which puts "Kit 10" ahead of "kit 3".
    const char* texts1[] = {"kit 3", "Kit 10", "_x", "B", "a", "KIT 3", "b", "", "kit 3", "Z9", "z10"};
    CStrList oneByOne, batched;
    oneByOne.sorted = batched.sorted = true;
    for (const char* t : {"m", "A"}) {
        oneByOne.add(CStr(t));
        batched.add(CStr(t));
    }
    for (const char* t : texts1) oneByOne.add(CStr(t));
    {
        // The batch clears sorted for as long as it lives; leaving the inner block sorts the list
        // and sets the flag again. The checks below the block rely on that.
        CStrListBatch batch(&batched);
        EXPECT_FALSE(batched.sorted);
        for (const char* t : texts1) batched.add(CStr(t));
    }
    EXPECT_TRUE(batched.sorted);
    EXPECT_EQ(texts(batched), texts(oneByOne));
    EXPECT_EQ(texts(batched).front(), "");
    // Equal texts keep the order they came in.
    std::vector<std::string> all = texts(batched);
    const auto first = std::find(all.begin(), all.end(), "kit 3");
    // Stops here if nothing was found, as the next lines read through first.
    ASSERT_NE(first, all.end());
    EXPECT_EQ(*(first + 1), "KIT 3");
    EXPECT_EQ(*(first + 2), "kit 3");
    // Adds after the batch insert in place again; an unsorted list is left as it is.
    batched.add(CStr("c"));
    // Five texts sort ahead of "c": "", "A", "a", "B" and "b".
    EXPECT_EQ(batched.getAt(5), "c");
    CStrList plain;
    {
        // The batch gives back the flag it found, so a list that was not sorted keeps its order.
        CStrListBatch batch(&plain);
        plain.add(CStr("b"));
        plain.add(CStr("a"));
    }
    EXPECT_FALSE(plain.sorted);
    EXPECT_EQ(texts(plain), (std::vector<std::string>{"b", "a"}));
}

// Reading outside the list gives an empty text. setAt and removeAt outside it do nothing; setAt(5)
// does not lengthen the list.
TEST(CStrList, IndexesOutOfRange) {
    CStrList l;
    l.add(CStr("one"));
    l.add(CStr("two"));
    EXPECT_EQ(l.getAt(-1), "");
    EXPECT_EQ(l.getAt(2), "");
    l.setAt(5, CStr("x"));
    l.setAt(1, CStr("deux"));
    EXPECT_EQ(texts(l), (std::vector<std::string>{"one", "deux"}));
    l.removeAt(3);
    l.removeAt(0);
    EXPECT_EQ(texts(l), (std::vector<std::string>{"deux"}));
    l.clear();
    EXPECT_EQ(l.count(), 0);
}

}  // namespace
