/*
 * These tests check the order in which a command queue runs its commands and when it deletes them.
 * The queue owns a command once it is added, so no test deletes one. Recorder notes each argument
 * it is called with, and its spawn adds further commands while the queue is running.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/command_queue.h"

namespace {

struct Recorder {
    std::vector<intptr_t> seen;
    CCommandQueue* queue = nullptr;
    int spawnCount = 2;
    void record(void* arg) { seen.push_back(reinterpret_cast<intptr_t>(arg)); }
    // Queues more commands from inside a run.
    void spawn(void* arg) {
        record(arg);
        for (int i = 0; i < spawnCount; ++i)
            queue->add(new CMemberCommand<Recorder>(this, &Recorder::record), reinterpret_cast<void*>(100 + i));
    }
};

void add(CCommandQueue& q, Recorder& r, intptr_t v) {
    q.add(new CMemberCommand<Recorder>(&r, &Recorder::record), reinterpret_cast<void*>(v));
}

}  // namespace

TEST(CommandQueue, RunsInOrderAndCommandsQueuedByACommandRunInTheSamePass) {
    CCommandQueue q;
    Recorder r;
    r.queue = &q;
    add(q, r, 1);
    q.add(new CMemberCommand<Recorder>(&r, &Recorder::spawn), reinterpret_cast<void*>(2));
    add(q, r, 3);
    EXPECT_EQ(q.waiting(), 3);
    q.run();
    // The spawned commands join at the end, so 3, which was already waiting, runs before 100 and
    // 101.
    EXPECT_EQ(r.seen, (std::vector<intptr_t>{1, 2, 3, 100, 101}));
    EXPECT_TRUE(q.empty());
}

TEST(CommandQueue, NothingIsDroppedWhenRunningCommandsQueueMoreThanItHolds) {
    CCommandQueue q;
    Recorder r;
    r.queue = &q;
    r.spawnCount = 300;
    q.add(new CMemberCommand<Recorder>(&r, &Recorder::spawn), reinterpret_cast<void*>(1));
    q.run();
    ASSERT_EQ(r.seen.size(), 301u);
    // Just completeness is checked here, not the order, so the spawned values are sorted; the
    // first entry is the spawning command itself.
    std::vector<intptr_t> sorted(r.seen.begin() + 1, r.seen.end());
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 300; ++i) ASSERT_EQ(sorted[static_cast<size_t>(i)], 100 + i);
    EXPECT_TRUE(q.empty());
}

TEST(CommandQueue, WaitingCommandsAreDeletedWithTheQueue) {
    static int deleted = 0;
    struct Counted : CCommand {
        ~Counted() override { ++deleted; }
        void invoke(void*) override {}
    };
    {
        CCommandQueue q;
        q.add(new Counted, nullptr);
        q.add(new Counted, nullptr);
        q.run();
        EXPECT_EQ(deleted, 2);  // each once it ran
        // This one is never run, so the third deletion has to come from the queue's destructor.
        q.add(new Counted, nullptr);
    }
    EXPECT_EQ(deleted, 3);
}
