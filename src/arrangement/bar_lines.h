#pragma once
// The bar lines of the song grid: a line every h bars, h doubling while h
// bars are narrower than 24 pixels; each time-signature change restarts the
// bars at its start with its own bar length (h never shrinks).

#include <cstdint>
#include <vector>

struct CBarSignature {
    int32_t start;  // ticks
    int32_t numerator;
    int32_t denominator;
};

// Ticks of one bar of num/den; a signature no bar can have (a damaged
// song: 0, negative or not a power of two) counts as 4/4.
int32_t barTicks(int32_t numerator, int32_t denominator);

// The screen x of every line from x1 to x2 (exclusive), for content scroll
// scrollX and the zoom; song signature first, then the changes in list
// order. The count is bounded by the width, whatever the song holds.
void barLinePositions(int32_t numerator, int32_t denominator, const std::vector<CBarSignature>& changes,
                      float zoom, int32_t scrollX, int32_t x1, int32_t x2, std::vector<int32_t>* out);
