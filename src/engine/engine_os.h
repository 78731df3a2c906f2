#pragma once
// The few system services of the engine beyond the framework's threads:
// the millisecond clock, the processor count and thread affinity.

#include <cstdint>

// The system's millisecond clock (wraps after 49 days).
uint32_t engineClockMs();
// Logical processors of the machine, at least 1.
int processorCount();
// Pins the calling thread to the n-th processor (from 0) of those the
// process may use, counting round them again past the last; false when
// refused. Pinning by absolute number could move a thread off the
// processors the process was given. Nothing is pinned (false) when the
// environment has TONAVOQ_PIN_THREADS=0: test programs run side by side,
// and threads each of them pinned to the same processors would queue
// there while the others stay idle.
bool pinToUsableProcessor(int n);
