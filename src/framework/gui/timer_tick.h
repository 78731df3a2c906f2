#pragma once
// One 10 ms step of the software timers. T has timerCountdown, timerPeriod,
// timerRepeat and timer(); the list holds T*.

#include <cstdint>

#include "framework/base/list.h"

// A tick counts as step ms whatever time really passed. A repeating timer
// carries its overshoot into the next period (a 25 ms timer fires after 3,
// 2, 3 ... ticks); a one-shot timer leaves the list before its handler runs.
// Handlers may start and stop timers: the index is re-checked every round.
template <typename T>
void tickTimerList(CList& timers, int32_t step) {
    int i = 0;
    while (i < timers.count) {
        T* t = static_cast<T*>(timers.getAt(i));
        t->timerCountdown -= step;
        if (t->timerCountdown > 0) {
            ++i;
        } else if (t->timerRepeat) {
            // A period under one step would drift ever lower; it fires on
            // every tick all the same.
            int32_t next = t->timerPeriod + t->timerCountdown;
            t->timerCountdown = next > 0 ? next : 0;
            ++i;
            t->timer();
        } else {
            timers.removeAt(i);
            t->timer();
        }
    }
}
