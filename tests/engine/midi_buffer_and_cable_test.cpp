// The records that carry MIDI and audio between components, as the song
// model relies on them: buffer capacity, time order and links, and the
// cable's latency delay across blocks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/cable.h"
#include "engine/midi_buffer.h"

namespace {

// The entries walked through their links, checked against the array.
std::vector<double> linkedTimes(CMidiBuffer& b) {
    std::vector<double> out;
    int i = 0;
    for (CMidiBufferEvent* e = b.first(); e; e = e->next, i++) {
        EXPECT_EQ(e, b.at(i));
        out.push_back(e->time);
        // Links that formed a loop would never reach null. The break ends the walk, so the checks
        // can report the fault and the test does not hang.
        if (i > CMidiBuffer::kCapacity) break;
    }
    EXPECT_EQ(i, b.count);
    return out;
}

TEST(MidiBuffer, TheFiveHundredTwelfthAddIsIgnored) {
    std::unique_ptr<CMidiBuffer> b(new CMidiBuffer);
    EXPECT_EQ(b->kind, 8);
    EXPECT_EQ(b->first(), nullptr);
    // Each entry's time equals its index, so the time 510 checked below identifies the last
    // accepted entry.
    for (int i = 0; i < 511; i++) ASSERT_NE(b->addMessage(i, 0x90 + (i & 15)), nullptr);
    EXPECT_EQ(b->add(600, 1, 0, 0, 0, nullptr, nullptr), nullptr);
    // Time 0 belongs near the front, yet a full buffer refuses it too: nothing is pushed off the
    // end to make room.
    EXPECT_EQ(b->insertSorted(0, 1, 0, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(b->count, 511);
    EXPECT_EQ(b->at(510)->time, 510.0);
    EXPECT_EQ(b->at(510)->next, nullptr);
    EXPECT_EQ(b->at(511), nullptr);
    EXPECT_EQ(b->at(-1), nullptr);
    EXPECT_EQ(linkedTimes(*b).size(), 511u);
}

TEST(MidiBuffer, InsertSortedGoesAfterEqualTimesAndKeepsLinks) {
    std::unique_ptr<CMidiBuffer> b(new CMidiBuffer);
    // Inserting into an empty buffer makes an entry that is first and last at once, so its next
    // link must be null.
    b->insertSorted(5, 0xAA, 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(b->first()->next, nullptr);
    b->clear();
    for (double t : {0.0, 5.0, 9.0}) b->addMessage(t, static_cast<uint32_t>(t));
    // The entry already at time 5 carries message 5, so finding 0x55 at index 2 shows that the new
    // one went behind it.
    b->insertSorted(5, 0x55, 1, 0.25f, -2, b.get(), nullptr);
    EXPECT_EQ(linkedTimes(*b), (std::vector<double>{0, 5, 5, 9}));
    EXPECT_EQ(b->at(2)->message, 0x55u);
    EXPECT_EQ(b->at(2)->kind, 1);
    EXPECT_EQ(b->at(2)->index, -2);
    EXPECT_EQ(b->at(2)->target, b.get());
    b->insertSorted(-1, 1, 0, 0, 0, nullptr, nullptr);
    b->insertSorted(100, 2, 0, 0, 0, nullptr, nullptr);
    b->insertSorted(4.5, 3, 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(linkedTimes(*b), (std::vector<double>{-1, 0, 4.5, 5, 5, 9, 100}));

    // removeAt: the last entry's predecessor ends the chain; bad indexes do nothing.
    b->removeAt(b->count - 1);
    EXPECT_EQ(b->at(b->count - 1)->next, nullptr);
    b->removeAt(-1);
    b->removeAt(b->count);
    b->removeAt(0);
    // Of the seven entries only the last (100) and the first (-1) are gone; the two calls with bad
    // indexes took nothing.
    EXPECT_EQ(linkedTimes(*b), (std::vector<double>{0, 4.5, 5, 5, 9}));

    std::unique_ptr<CMidiBuffer> copy(new CMidiBuffer);
    copy->copyFrom(*b);
    EXPECT_EQ(linkedTimes(*copy), linkedTimes(*b));
    std::unique_ptr<CMidiBuffer> empty(new CMidiBuffer);
    // Copying an empty buffer over a filled one has to reset both the count and the chain, or old
    // events would be played again.
    copy->copyFrom(*empty);
    EXPECT_EQ(copy->count, 0);
    EXPECT_EQ(copy->first(), nullptr);
}

// n blocks of ones through a delay line; the output samples in order.
std::vector<float> delayed(CLatencyDelay& d, int blocks, int frames) {
    std::vector<float> out;
    // The right input is the negated left one, so a channel that is swapped or delayed differently
    // breaks the check on each sample pair.
    std::vector<float> inL(static_cast<size_t>(frames), 1.0f), inR(static_cast<size_t>(frames), -1.0f);
    std::vector<float> oL(static_cast<size_t>(frames)), oR(static_cast<size_t>(frames));
    for (int b = 0; b < blocks; b++) {
        d.process(inL.data(), inR.data(), oL.data(), oR.data(), frames);
        for (int i = 0; i < frames; i++) {
            EXPECT_EQ(oR[static_cast<size_t>(i)], -oL[static_cast<size_t>(i)]);
            out.push_back(oL[static_cast<size_t>(i)]);
        }
    }
    return out;
}

TEST(CableDelay, DelayGivesThatManyZerosAcrossBlocks) {
    // The 100-sample delay is longer than, equal to and shorter than these block sizes, so the
    // line has to carry samples over block borders in each relation.
    for (int frames : {32, 100, 256}) {
        std::unique_ptr<CAudioCable> cable(new CAudioCable);
        EXPECT_EQ(cable->kind, 4);
        EXPECT_EQ(cable->type, 2);
        CLatencyDelay& d = *cable->delay;
        std::vector<float> out = delayed(d, 3, frames);
        for (float v : out) ASSERT_EQ(v, 1.0f);  // delay 0: unchanged
        // Ones have already run through the line at delay 0. The zeros expected next show that a
        // new delay starts from silence and does not replay them.
        d.setDelay(0, 100);
        // This gives at least 600 samples for each size, e.g. 600 / 32 + 1 = 19 blocks or 608
        // samples, well past the delay.
        out = delayed(d, 600 / frames + 1, frames);
        for (size_t i = 0; i < out.size(); i++) ASSERT_EQ(out[i], i < 100 ? 0.0f : 1.0f) << frames << " @" << i;
    }
}

}  // namespace
