#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/command_queue.h"

namespace {

struct Recorder {
    std::vector<intptr_t> seen;
    CCommandQueue* queue = nullptr;
    void record(void* arg) { seen.push_back(reinterpret_cast<intptr_t>(arg)); }
    // Queues two more commands from inside a run.
    void spawn(void* arg) {
        record(arg);
        queue->add(new CMemberCommand<Recorder>(this, &Recorder::record), reinterpret_cast<void*>(100));
        queue->add(new CMemberCommand<Recorder>(this, &Recorder::record), reinterpret_cast<void*>(101));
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
    q.run(false);
    EXPECT_EQ(r.seen, (std::vector<intptr_t>{1, 2, 3, 100, 101}));
    EXPECT_TRUE(q.empty());
}

TEST(CommandQueue, TheIdleRunsItOnlyAfterMoreThanTenCallsWithoutTheAudioSide) {
    CCommandQueue q;
    Recorder r;
    q.run(false);  // the audio side runs: idle mode off
    add(q, r, 7);
    for (int i = 0; i < 10; ++i) q.run(true);
    EXPECT_TRUE(r.seen.empty());
    q.run(true);
    EXPECT_EQ(r.seen, (std::vector<intptr_t>{7}));
    // The audio side takes over again at once.
    q.run(false);
    add(q, r, 8);
    q.run(true);
    EXPECT_EQ(r.seen.size(), 1u);
    q.run(false);
    EXPECT_EQ(r.seen.size(), 2u);
}

TEST(CommandQueue, AFullQueueWithNoConsumerRunsItselfInsteadOfDropping) {
    CCommandQueue q;
    q.stalledAfterMs = 20;
    Recorder r;
    q.run(false);  // audio seemed to run, then stopped
    for (intptr_t i = 0; i < 300; ++i) add(q, r, i);
    q.flush();
    ASSERT_EQ(r.seen.size(), 300u);
    for (intptr_t i = 0; i < 300; ++i) ASSERT_EQ(r.seen[i], i);
}

TEST(CommandQueue, NothingIsLostBetweenAProducerAndAConsumerThread) {
    CCommandQueue q;
    Recorder r;
    std::atomic<bool> done{false};
    q.run(false);
    std::thread audio([&] {
        while (!done.load()) {
            q.run(false);
            std::this_thread::yield();
        }
        q.run(false);
    });
    const intptr_t n = 20000;
    for (intptr_t i = 0; i < n; ++i) add(q, r, i);
    q.flush();
    done.store(true);
    audio.join();
    ASSERT_EQ(r.seen.size(), static_cast<size_t>(n));
    for (intptr_t i = 0; i < n; ++i) ASSERT_EQ(r.seen[i], i);
}
