#pragma once
// Building PNG files byte by byte: big-endian words and chunks (the decoder
// does not check the CRC, so it is written as 0).
#include <cstdint>
#include <vector>

inline void putBE32(std::vector<uint8_t>& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

inline void appendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    putBE32(png, static_cast<uint32_t>(data.size()));
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBE32(png, 0);
}
