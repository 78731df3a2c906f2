#pragma once
// What the painting benchmarks share: the best time of runs, and a sink
// that counts what a painter would draw (a canvas costs nothing here).

#include <algorithm>
#include <chrono>
#include <functional>

#include "editing/paint_sink.h"

// The best of reps runs, in milliseconds.
inline double ms(const std::function<void()>& run, int reps) {
    double best = 1e30;
    for (int i = 0; i < reps; i++) {
        auto t0 = std::chrono::steady_clock::now();
        run();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

class CCountingSink : public CPaintSink {
public:
    void setColor(Color) override {}
    void line(int, int, int, int) override { ++calls; }
    void fillRect(int, int, int, int) override { ++calls; }
    void frameRect(int, int, int, int) override { ++calls; }
    void drawText(int, int, int, int, const CStr&, int) override { ++calls; }
    int clipLeft() const override { return 0; }
    long calls = 0;
};
