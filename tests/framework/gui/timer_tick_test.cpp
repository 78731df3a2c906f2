/*
 * Runs tickTimerList on fake timers, with a counter in place of real time. Clock raises the
 * counter, then passes its list on with a step of 10; a timer that fires records the counter, and
 * the tests compare those tick numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/gui/timer_tick.h"

namespace {

struct FakeTimer {
    int32_t timerPeriod = 0;
    int32_t timerCountdown = 0;
    bool timerRepeat = false;
    std::vector<int> fired;
    // Points at the Clock's counter; start() must set it before timer() reads it.
    int* tick = nullptr;
    void (*onFire)(FakeTimer*) = nullptr;
    void timer() {
        fired.push_back(*tick);
        if (onFire) onFire(this);
    }
};

struct Clock {
    CList timers;
    int tick = 0;
    void start(FakeTimer& t, int period, bool repeat) {
        t.timerPeriod = t.timerCountdown = period;
        t.timerRepeat = repeat;
        t.tick = &tick;
        timers.add(&t);
    }
    void run(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            ++tick;
            tickTimerList<FakeTimer>(timers, 10);
        }
    }
};

}  // namespace

TEST(TimerTick, RepeatingTimersKeepTheirAverage) {
    Clock clock;
    FakeTimer t40, t25, t10, t0;
    clock.start(t40, 40, true);
    clock.start(t25, 25, true);
    clock.start(t10, 10, true);
    clock.start(t0, 0, true);
    clock.run(13);
    EXPECT_EQ(t40.fired, (std::vector<int>{4, 8, 12}));
    // The overshoot carries over: 25, 15, 5, -5 fires on tick 3, and the next wait is only 20,
    // ending on tick 5.
    EXPECT_EQ(t25.fired, (std::vector<int>{3, 5, 8, 10, 13}));  // 3, 2, 3, 2 ... ticks apart
    EXPECT_EQ(t10.fired.size(), 13u);
    EXPECT_EQ(t0.fired.size(), 13u);
    // A period under one tick does not drift toward overflow.
    EXPECT_GE(t0.timerCountdown, 0);
}

TEST(TimerTick, OneShotLeavesTheListBeforeItsHandler) {
    Clock clock;
    FakeTimer once;
    once.onFire = [](FakeTimer* t) { EXPECT_EQ(t->timerCountdown, 0); };
    clock.start(once, 40, false);
    // Twelve ticks span three periods, so a repeat would show up at 8 and 12.
    clock.run(12);
    EXPECT_EQ(once.fired, (std::vector<int>{4}));
    EXPECT_EQ(clock.timers.count, 0);
}

TEST(TimerTick, HandlerMayStopTheNextTimer) {
    Clock clock;
    FakeTimer a, b, c;
    clock.start(a, 10, false);
    clock.start(b, 10, true);
    clock.start(c, 10, true);
    // Only a lambda without captures converts to the plain function pointer onFire, hence the
    // statics.
    static Clock* current;
    static FakeTimer* victim;
    current = &clock;
    victim = &b;
    a.onFire = [](FakeTimer*) { current->timers.remove(victim); };
    clock.run(2);
    EXPECT_EQ(a.fired, (std::vector<int>{1}));
    EXPECT_TRUE(b.fired.empty());
    // Removing b in mid-pass must not make c miss tick 1.
    EXPECT_EQ(c.fired, (std::vector<int>{1, 2}));
}
