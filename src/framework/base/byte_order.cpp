/*
 * Reverses byte order by value, whatever the host's own order; floats pass through their integer
 * bits.
 */
#include "byte_order.h"

#include <cstring>

int swapBytes16(int v) { return ((v & 0xFF) << 8) | ((v >> 8) & 0xFF); }

// Narrowing to 16 bits brings the sign back: 0x00FF swaps to 0xFF00, which becomes -256.
int swapBytes16Signed(int v) { return static_cast<int16_t>(static_cast<uint16_t>(swapBytes16(v))); }

int32_t swapBytes32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    u = (u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24);
    return static_cast<int32_t>(u);
}

// Swapped while still an integer, so no float ever holds the reversed bits.
float swapFloatBytes(int32_t bits) { return bitsToFloat(swapBytes32(bits)); }

void swapBytes24(uint8_t* p) {
    uint8_t t = p[0];
    p[0] = p[2];
    p[2] = t;
}

int32_t floatToBits(float f) {
    int32_t b;
    memcpy(&b, &f, sizeof b);
    return b;
}

float bitsToFloat(int32_t bits) {
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}
