#pragma once
// What the engine guard's users did with it, for benchmarks and tests that
// look for a holder or a walk that holds too long.

#include <cstdint>

// Where the hold that last set an engine guard's longest hold was taken:
// the code address lock() returned to (in the function that holds it where
// the scope lock is inlined); null until a hold is timed.
const void* longestGuardHoldSite();
// True while the calling thread holds a guard's model lock (as a reader or
// a holder).
bool modelLockHeldHere();
// Overviews built by a thread that held a model lock meanwhile: work that
// grows with the file, which steps would wait for.
uint32_t peaksBuiltUnderModelLock();
