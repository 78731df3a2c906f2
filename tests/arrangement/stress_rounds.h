#pragma once
// One stress run of the song window's walks: step() runs in a loop on
// another thread (applying, undoing and redoing steps) while walk() runs
// on this one, for at least the given time and until each side has taken
// 100 turns, but no longer than 30 s more. Both get their own generator.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

struct StressTurns {
    int walks = 0;
    int steps = 0;
};

template <class Step, class Walk>
StressTurns runStressRounds(int milliseconds, Step step, Walk walk) {
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread editor([&] {
        std::mt19937 rng(23);
        while (!stop.load()) {
            step(rng);
            steps.fetch_add(1);
            std::this_thread::yield();
        }
    });
    std::mt19937 rng(7);
    StressTurns turns;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    const auto limit = end + std::chrono::seconds(30);
    while ((std::chrono::steady_clock::now() < end || turns.walks < 100 || steps.load() < 100) &&
           std::chrono::steady_clock::now() < limit) {
        walk(rng);
        ++turns.walks;
    }
    stop.store(true);
    editor.join();
    turns.steps = steps.load();
    ::testing::Test::RecordProperty("walks", turns.walks);
    ::testing::Test::RecordProperty("steps", turns.steps);
    EXPECT_GE(turns.walks, 100);
    EXPECT_GE(turns.steps, 100);
    return turns;
}
