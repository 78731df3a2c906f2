#pragma once
// Byte-order helpers for foreign formats (AIFF, MIDI files, plug-in banks).

#include <cstdint>

int swapBytes16(int v);        // 16-bit value, bytes exchanged, 0..65535
int swapBytes16Signed(int v);  // the same, sign-extended
int32_t swapBytes32(int32_t v);
float swapFloatBytes(int32_t bits);  // the float whose bytes arrive reversed
void swapBytes24(uint8_t* p);        // exchanges bytes 0 and 2 in place

// The bits of a float and back, without aliasing tricks.
int32_t floatToBits(float f);
float bitsToFloat(int32_t bits);
