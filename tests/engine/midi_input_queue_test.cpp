#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/midi_input_queue.h"

namespace {

TEST(MidiInputFilter, OneByteSystemMessagesStayOut) {
    struct Case {
        uint32_t message;
        bool accepted;
    } cases[] = {
        {0xF8, false},      // clock
        {0xFE, false},      // active sensing
        {0xFA, false},      // start
        {0xFF, false},      // reset
        {0xF6, false},      // tune request
        {0xF4, true},       {0xF5, true}, {0xFD, true},  // undefined: let through
        {0x102030F2, true},  // song position with data
        {0x0000F2, true},    // song position 0: back to the start
        {0x0000F1, true},    // time-code quarter frame 0
        {0x0005F3, true},    // song select
        {0x00F3, true},
        {0x403C90, true},    // note on
        {0x000090, true},
        {0x0000B0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(midiInputAccepts(c.message), c.accepted) << std::hex << c.message;
}

TEST(MidiInputQueue, TakesEverythingInOrderAndEmpties) {
    CMidiInputQueue q;
    EXPECT_TRUE(q.push(0x403C90, 3));
    EXPECT_TRUE(q.push(0x003C80, 0x7F));
    KelvadMidiEvent out[CMidiInputQueue::capacity];
    ASSERT_EQ(q.take(out), 2);
    EXPECT_EQ(out[0].message, 0x403C90u);
    EXPECT_EQ(out[0].port, 3);
    EXPECT_EQ(out[0].offset, 0);
    EXPECT_EQ(out[1].port, 0x7F);
    EXPECT_EQ(q.take(out), 0);
}

TEST(MidiInputQueue, AFullQueueDropsAndCountsInsteadOfOverrunning) {
    // A fixture with a guard behind the queue's storage: ASan and the guard
    // both see a write past the 128 records.
    struct Guarded {
        CMidiInputQueue q;
        uint32_t guard[16];
    } g;
    for (uint32_t& w : g.guard) w = 0xA5A5A5A5;
    for (int i = 0; i < 200; ++i) EXPECT_EQ(g.q.push(0x90 | (static_cast<uint32_t>(i) << 8), 1), i < 128) << i;
    EXPECT_EQ(g.q.dropped(), 72u);
    for (uint32_t w : g.guard) EXPECT_EQ(w, 0xA5A5A5A5u);
    KelvadMidiEvent out[CMidiInputQueue::capacity + 1];
    out[128].message = 0xDEAD;
    ASSERT_EQ(g.q.take(out), 128);
    EXPECT_EQ(out[127].message, 0x90u | (127u << 8));  // the first 128 stay, the late ones go
    EXPECT_EQ(out[128].message, 0xDEADu);
    // Room again after the take; the count of losses stays.
    EXPECT_TRUE(g.q.push(0x90, 0));
    EXPECT_EQ(g.q.dropped(), 72u);
}

TEST(MidiInputQueue, ProducersAndTheBlockReaderLoseNothingUncounted) {
    CMidiInputQueue q;
    const int perProducer = 20000;
    std::vector<std::thread> producers;
    for (int p = 0; p < 3; ++p)
        producers.emplace_back([&q, p] {
            for (int i = 0; i < perProducer; ++i) q.push(static_cast<uint32_t>(i), static_cast<uint8_t>(p));
        });
    long taken = 0;
    int last[3] = {-1, -1, -1};
    bool ordered = true;
    KelvadMidiEvent out[CMidiInputQueue::capacity];
    auto drain = [&] {
        int n = q.take(out);
        for (int i = 0; i < n; ++i) {
            int value = static_cast<int>(out[i].message);
            if (value <= last[out[i].port]) ordered = false;
            last[out[i].port] = value;
        }
        taken += n;
    };
    for (int round = 0; round < 2000; ++round) drain();
    for (std::thread& t : producers) t.join();
    drain();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(taken + static_cast<long>(q.dropped()), 3L * perProducer);
}

}  // namespace
