#pragma once
// The arpeggiator's random draws: a float 0..1 as the runtime's rand()
// gives it (0..32767 x 1/32767), from a generator of the arpeggiators' own
// so that reseeding from the GUI thread (choosing "Random") reaches the
// audio thread that draws. A test hands in its own source.

#include <cstdint>

struct CArpRandom {
    float (*draw)(void* context);
    void* context;
    float operator()() const { return draw(context); }
};

// The shared generator; context unused.
float arpRandomUnit(void* context);
void arpRandomSeed(uint32_t seed);
CArpRandom arpDefaultRandom();
