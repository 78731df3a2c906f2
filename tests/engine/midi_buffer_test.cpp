/*
 * Checks that a MIDI buffer's array and its chain of next links stay in step while entries are
 * added, inserted by time, removed and copied. After most changes a helper walks the chain from
 * the first entry and compares each step with the array index, so a stale link fails even where
 * the times look right. The tests also fix the limit of 511 entries and the handling of bad
 * indexes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/midi_buffer.h"

namespace {

// The buffer's times walked through the next links, checking that the links
// agree with the array: entry i links to entry i + 1, the last to null.
std::vector<double> walk(CMidiBuffer& b) {
    std::vector<double> t;
    int i = 0;
    for (CMidiBufferEvent* e = b.first(); e; e = e->next, ++i) {
        EXPECT_EQ(e, b.at(i));
        t.push_back(e->time);
    }
    EXPECT_EQ(i, b.count);
    return t;
}

}  // namespace

TEST(MidiBuffer, HoldsAtMost511AndIgnoresTheRest) {
    CMidiBuffer b(nullptr);
    for (int i = 0; i < 511; ++i) ASSERT_NE(b.addMessage(i, 0x90), nullptr);
    EXPECT_EQ(b.addMessage(600, 0x80), nullptr);
    // Time 3 would land in the middle; the insert must fail before it shifts entries, which leaves
    // entry 510 as it was.
    EXPECT_EQ(b.insertSorted(3, 0x80, 0, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(b.count, 511);
    EXPECT_EQ(b.at(510)->time, 510);
    EXPECT_EQ(b.at(510)->next, nullptr);
    EXPECT_EQ(b.kind, 8);
}

TEST(MidiBuffer, InsertSortedGoesAfterEqualTimesAndKeepsTheLinks) {
    CMidiBuffer b(nullptr);
    b.insertSorted(5, 1, 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(b.first()->next, nullptr);
    b.clear();
    b.addMessage(0, 1);
    b.addMessage(5, 2);
    b.addMessage(9, 3);
    // Message 4 must end up behind message 2 at the same time, so events due together keep the
    // order in which they were inserted.
    CMidiBufferEvent* e = b.insertSorted(5, 4, midiEntryParam, 0.5f, 7, nullptr, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(walk(b), (std::vector<double>{0, 5, 5, 9}));
    EXPECT_EQ(b.at(1)->message, 2u);
    EXPECT_EQ(b.at(2)->message, 4u);
    EXPECT_EQ(b.at(2)->kind, midiEntryParam);
    EXPECT_EQ(b.at(2)->index, 7);
    b.insertSorted(-1, 5, 0, 0, 0, nullptr, nullptr);
    b.insertSorted(100, 6, 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(walk(b), (std::vector<double>{-1, 0, 5, 5, 9, 100}));
}

TEST(MidiBuffer, RemoveAtAndCopyKeepTheLinksValid) {
    CMidiBuffer b(nullptr);
    for (int i = 0; i < 4; ++i) b.addMessage(i, i);
    b.removeAt(-1);
    // With four entries the valid indexes are 0 to 3, so 4 is the first one past the end.
    b.removeAt(4);
    EXPECT_EQ(b.count, 4);
    b.removeAt(3);
    EXPECT_EQ(walk(b), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(b.at(2)->next, nullptr);
    b.removeAt(0);
    EXPECT_EQ(walk(b), (std::vector<double>{1, 2}));
    EXPECT_EQ(b.at(5), nullptr);

    CMidiBuffer c(nullptr);
    // The target starts with an entry of its own, so the walk after the copy shows that old
    // content is replaced and not appended to.
    c.addMessage(42, 9);
    c.copyFrom(b);
    EXPECT_EQ(walk(c), (std::vector<double>{1, 2}));
    // The copy links into its own array, not the source's.
    EXPECT_EQ(c.first()->next, c.at(1));
    CMidiBuffer empty(nullptr);
    c.copyFrom(empty);
    EXPECT_EQ(c.count, 0);
    EXPECT_EQ(c.first(), nullptr);
}
