#pragma once
// Expected file bytes built by hand, little-endian as the files store them.
// A test's own builder derives from it to add its records:
//   struct Bytes : ExpectedBytes<Bytes> { Bytes& track(...); };
#include <cstdint>
#include <cstring>
#include <vector>

template <typename Self>
struct ExpectedBytes {
    std::vector<uint8_t> b;
    Self& u8(int v) {
        b.push_back(static_cast<uint8_t>(v));
        return self();
    }
    Self& i32(int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return self();
    }
    Self& f32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return i32(static_cast<int32_t>(v));
    }
    Self& str(const char* s) {
        i32(static_cast<int32_t>(std::strlen(s)));
        for (const char* c = s; *c; ++c) b.push_back(static_cast<uint8_t>(*c));
        return self();
    }
    Self& header(const char* name, int size) { return str(name).i32(size); }
    Self& raw(const std::vector<uint8_t>& more) {
        b.insert(b.end(), more.begin(), more.end());
        return self();
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
};
