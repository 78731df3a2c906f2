#pragma once
// Asks for a stereo buffer pair ahead of its use. The serial pass sums
// buffers the workers filled: each comes from another processor's cache,
// and asking for the next while one is summed hides most of that wait.

#include <xmmintrin.h>

inline void prefetchBuffers(const float* l, const float* r, int frames) {
    if (!l || !r) return;
    for (int i = 0; i < frames; i += 16) {  // a cache line holds 16
        _mm_prefetch(reinterpret_cast<const char*>(l + i), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(r + i), _MM_HINT_T0);
    }
}
