#pragma once
// The test's own reading and writing of the four driver sample formats,
// done independently of the bridge's conversion: samples round to nearest
// when written, integers scale by 2^-(bits-1) when read.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

inline int referenceBytes(int type) { return type == 16 ? 2 : (type == 17 ? 3 : 4); }

inline std::string referenceEncode(const std::vector<double>& samples, int type) {
    std::string out;
    for (double x : samples) {
        if (type == 19) {
            float f = static_cast<float>(x);
            out.append(reinterpret_cast<const char*>(&f), 4);
            continue;
        }
        int bits = type == 16 ? 16 : (type == 17 ? 24 : 32);
        double full = std::ldexp(1.0, bits - 1);
        double v = std::floor(x * (full - 1) + 0.5);
        int64_t i = static_cast<int64_t>(v);
        for (int b = 0; b < bits / 8; ++b) out.push_back(static_cast<char>((i >> (8 * b)) & 0xFF));
    }
    return out;
}

inline std::vector<double> referenceDecode(const std::string& bytes, int type) {
    std::vector<double> out;
    size_t step = static_cast<size_t>(referenceBytes(type));
    for (size_t at = 0; at + step <= bytes.size(); at += step) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        if (type == 19) {
            float f;
            std::memcpy(&f, p, 4);
            out.push_back(f);
            continue;
        }
        int bits = static_cast<int>(step) * 8;
        uint32_t u = 0;
        for (size_t b = 0; b < step; ++b) u |= static_cast<uint32_t>(p[b]) << (8 * b + (32 - bits));
        out.push_back(static_cast<double>(static_cast<int32_t>(u)) / 2147483648.0);
    }
    return out;
}

// Largest error the format's quantisation allows for a full-scale signal.
inline double referenceStep(int type) {
    return type == 16 ? 2.0 / 32768.0 : (type == 17 ? 2.0 / 8388608.0 : (type == 18 ? 1e-6 : 1e-7));
}

// A sine's frequency from its positive-going zero crossings (interpolated).
inline double measureFrequency(const std::vector<double>& x, double rate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0 && x[i] >= 0) {
            double t = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    return crossings < 2 ? 0.0 : rate * (crossings - 1) / (last - first);
}

inline double measurePeak(const std::vector<double>& x) {
    double p = 0;
    for (double v : x) p = std::fabs(v) > p ? std::fabs(v) : p;
    return p;
}
