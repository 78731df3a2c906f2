/*
 * Drives audioProcessCallback from a thread of its own against fixed deadlines, which lets the
 * engine's load be measured in phases. A caller runs start(), then mark() and take() around each
 * phase, and stop() at the end. The counters are atomics that the loop thread alone writes. mark()
 * raises a flag and waits for the loop to zero them between two blocks, so a reset never cuts into
 * a block's update.
 */
#pragma once
// A sound card's thread for the benchmarks: one block of the current
// project (the engine callback) per device period, on time, counting the
// blocks, the silent ones and their times from a mark on.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/engine_callback.h"
#include "engine/project.h"

namespace benchdevice {

struct Stats {
    uint64_t blocks = 0;
    uint32_t skipped = 0;
    double total = 0.0, worst = 0.0;  // microseconds
};

class PacedDevice {
public:
    PacedDevice(CProject* p, int frames, double rate) : project(p), frames(frames), rate(rate) {}
    ~PacedDevice() {
        if (thread.joinable()) stop();
    }
    void start() {
        audioDeviceStarted();
        running.store(true);
        thread = std::thread([this] { loop(); });
    }
    void stop() {
        running.store(false);
        thread.join();
    }
    // Starts a phase: the counts from here on.
    void mark() {
        // Needs the loop running, as the loop is what lowers this flag again and ends the wait.
        phaseStart.store(true);
        while (phaseStart.load()) std::this_thread::yield();
    }
    Stats take() {
        Stats s;
        s.blocks = blocks.load();
        // The engine's own count is never reset, so 12 at the mark and 15 now gives 3.
        s.skipped = project->engine.skippedBlocks() - skippedAtMark.load();
        s.total = totalUs.load();
        s.worst = worstUs.load();
        return s;
    }

private:
    using Clock = std::chrono::steady_clock;
    void loop() {
        std::vector<float> l(static_cast<size_t>(frames)), r(static_cast<size_t>(frames));
        float* outs[2] = {l.data(), r.data()};
        // 256 frames at 44100 Hz give 5,804,988 ns, the fraction cut off.
        const auto period = std::chrono::nanoseconds(static_cast<int64_t>(frames / rate * 1e9));
        Clock::time_point next = Clock::now();
        while (running.load()) {
            if (phaseStart.load()) {
                blocks.store(0);
                totalUs.store(0.0);
                worstUs.store(0.0);
                skippedAtMark.store(project->engine.skippedBlocks());
                // Lowered last, so that mark() returns only once the counts are zero.
                phaseStart.store(false);
            }
            // Steps from the previous deadline, not from now: after an overrun the next blocks
            // wait less or not at all, and the average rate holds.
            next += period;
            while (Clock::now() < next) std::this_thread::yield();
            const Clock::time_point a = Clock::now();
            audioProcessCallback(nullptr, outs, 0, 2, frames, nullptr, 0);
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - a).count();
            blocks.fetch_add(1);
            totalUs.store(totalUs.load() + us);
            if (us > worstUs.load()) worstUs.store(us);
        }
    }

    CProject* project;
    int frames;
    double rate;
    std::thread thread;
    std::atomic<bool> running{false}, phaseStart{false};
    std::atomic<uint64_t> blocks{0};
    std::atomic<uint32_t> skippedAtMark{0};
    std::atomic<double> totalUs{0.0}, worstUs{0.0};
};

}  // namespace benchdevice
