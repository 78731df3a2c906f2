#pragma once
// A zlib (RFC 1950) / deflate (RFC 1951) decompressor that hands every
// output byte to an image as it is produced.

#include <cstdint>

class CImage;

// True when the final block was decoded whole. Damaged data (bad header,
// bad codes, a distance reaching before the first byte, data cut short)
// gives false; the bytes delivered up to that point stay delivered.
bool inflateZlib(int32_t length, const uint8_t* bytes, CImage* image);
