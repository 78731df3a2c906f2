/*
 * Checks how chord programs survive being written to and read from a block stream, and how the pad
 * queue passes numbers between two threads. The stream tests build a block in memory, with the
 * real writer or by hand through writeProg when the contents must be wrong, then rewind and load
 * it through readFirst. They compare the chords that came back and, in one case, where the stream
 * was left. The queue test uses none of this and runs a consumer thread against its own.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/base/block_stream.h"
#include "framework/base/mem_stream.h"
#include "processors/chords/chord_blocks.h"
#include "processors/chords/chord_pad.h"
#include "processors/chords/pad_queue.h"

namespace {

std::vector<int> notesOf(CChordPad* pad) { return std::vector<int>(pad->notes.data, pad->notes.data + pad->notes.count); }

// A "prog" payload: name, chord count, then per chord 0, n and the notes.
void writeProg(CMemStream& m, int count, const std::vector<std::vector<int>>& chords) {
    int start = beginBlock(&m, "prog");
    m.writeString("set");
    // The count is written as given, not taken from chords, so a test can make the two disagree.
    m.writeInt(count);
    for (const auto& c : chords) {
        m.writeInt(0);
        m.writeInt(static_cast<int>(c.size()));
        for (int n : c) m.writeInt(n);
    }
    m.endBlock(start);
}

// Rewinds m, opens its first block and loads the program with the block's end as the limit. endOut
// receives the stream position right after loading.
CChordProgram* readFirst(CMemStream& m, int* endOut = nullptr) {
    m.seek(0, 0);
    CBlockReader r(&m);
    EXPECT_TRUE(r.next());
    CChordProgram* p = readChordProgram(&m, r.payloadEnd());
    if (endOut) *endOut = m.tell();
    return p;
}

TEST(ChordBlocks, RoundTripNamesEveryChord) {
    CChordProgram p;
    p.setName("verse");
    for (std::vector<int> notes : {std::vector<int>{60, 64, 67}, {57, 60, 64, 67}, {}, {62}}) {
        CChordPad* pad = new CChordPad;
        for (int n : notes) pad->notes.append(n);
        p.addChord(pad);
    }
    CMemStream m;
    writeChordProgram(&m, &p);
    CChordProgram* back = readFirst(m);
    EXPECT_EQ(back->getName(), "verse");
    ASSERT_EQ(back->chordCount(), 4);
    EXPECT_EQ(notesOf(back->chordAt(1)), (std::vector<int>{57, 60, 64, 67}));
    EXPECT_EQ(back->chordAt(0)->chordName, "C");
    EXPECT_EQ(back->chordAt(1)->chordName, "Am7");
    EXPECT_EQ(back->chordAt(1)->root, 9);
    EXPECT_EQ(back->chordAt(2)->chordName, "");
    EXPECT_EQ(back->chordAt(3)->chordName, "D3");
    delete back;
}

// The notes run from 40 to 59, so the sixteenth is 40 + 15 = 55. The four left over must still be
// consumed, or the next chord would start in the middle of them.
TEST(ChordBlocks, TwentyNotesLoadSixteenAndStayAligned) {
    std::vector<int> twenty;
    for (int i = 0; i < 20; i++) twenty.push_back(40 + i);
    CMemStream m;
    writeProg(m, 2, {twenty, {60, 64, 67}});
    m.writeBlockHeader("scrollx", 4);
    m.writeInt(77);
    int end = 0;
    CChordProgram* p = readFirst(m, &end);
    ASSERT_EQ(p->chordCount(), 2);
    EXPECT_EQ(p->chordAt(0)->notes.count, 16);
    EXPECT_EQ(p->chordAt(0)->notes[15], 55);
    EXPECT_EQ(notesOf(p->chordAt(1)), (std::vector<int>{60, 64, 67}));
    CBlockReader r(&m);
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.name, "scrollx");
    EXPECT_EQ(m.readInt(), 77);
    delete p;
}

TEST(ChordBlocks, CountsTheBlockCannotHoldAreDamage) {
    // A chord takes at least two ints, 8 bytes. In the third case 20 bytes follow the count but
    // three chords need 24, so nothing loads, not even the complete first chord.
    struct Case { int count; std::vector<std::vector<int>> chords; int loaded; } cases[] = {
        {1000000, {{60, 64, 67}}, 0},             // more chords than bytes
        {-1, {{60, 64, 67}}, 0},
        {3, {{60, 64, 67}}, 0},                   // fewer chords than counted
        {2, {{60, 64, 67}, {}}, 2},
    };
    for (const Case& c : cases) {
        CMemStream m;
        writeProg(m, c.count, c.chords);
        CChordProgram* p = readFirst(m);
        EXPECT_EQ(p->chordCount(), c.loaded) << c.count;
        delete p;
    }
    // A note count past the block's end, and notes outside MIDI's range.
    CMemStream m;
    int start = beginBlock(&m, "prog");
    m.writeString("x");
    m.writeInt(2);
    m.writeInt(0);
    m.writeInt(4);
    for (int n : {60, -5, 300, 67}) m.writeInt(n);
    m.writeInt(0);
    // 0x40000000 * 4 is 2^32, which wraps to 0 in 32 bits, so a size computed that way would seem
    // to fit. This chord is dropped and the one before it stays.
    m.writeInt(0x40000000);
    m.endBlock(start);
    CChordProgram* p = readFirst(m);
    ASSERT_EQ(p->chordCount(), 1);
    EXPECT_EQ(notesOf(p->chordAt(0)), (std::vector<int>{60, 67}));
    delete p;
}

TEST(PadQueue, OneProducerOneConsumerKeepEveryEventInOrder) {
    CPadQueue q;
    constexpr uint32_t kCount = 200000;
    std::vector<uint32_t> got;
    got.reserve(kCount);
    // got belongs to the consumer until join; reading it earlier from the test's thread would be a
    // data race.
    std::thread consumer([&] {
        uint32_t m;
        while (got.size() < kCount) {
            if (q.pop(&m)) got.push_back(m);
        }
    });
    for (uint32_t i = 0; i < kCount; i++) {
        while (!q.push(i)) {
        }
    }
    consumer.join();
    ASSERT_EQ(got.size(), kCount);
    for (uint32_t i = 0; i < kCount; i++) ASSERT_EQ(got[i], i);
    // Full: the 256th push fails, nothing is overwritten.
    for (uint32_t i = 0; i < CPadQueue::kSize - 1; i++) EXPECT_TRUE(q.push(i));
    EXPECT_FALSE(q.push(999));
    uint32_t m = 0;
    EXPECT_TRUE(q.pop(&m));
    EXPECT_EQ(m, 0u);
}

}  // namespace
