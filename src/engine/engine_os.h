#pragma once
// The few system services of the engine beyond the framework's threads:
// the millisecond clock, the processor count and thread affinity.

#include <cstdint>

// The system's millisecond clock (wraps after 49 days).
uint32_t engineClockMs();
// Logical processors of the machine, at least 1.
int processorCount();
// Pins the calling thread to the processors of the mask; false when refused.
bool pinCurrentThread(uint32_t mask);
