#pragma once
// A memory stream's bytes, and a memory stream refilled with given bytes and
// set to their start.
#include <cstdint>
#include <vector>

#include "framework/base/mem_stream.h"

inline std::vector<uint8_t> bytesOf(const CMemStream& s) {
    return std::vector<uint8_t>(s.buffer, s.buffer + s.size);
}

inline void fillStream(CMemStream& m, const std::vector<uint8_t>& bytes) {
    m.setSize(0);
    m.seek(0, 0);
    if (!bytes.empty()) m.write(bytes.data(), static_cast<int>(bytes.size()));
    m.seek(0, 0);
}
