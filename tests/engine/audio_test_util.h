/*
 * Test sounds are assembled in memory and compared after a trip through CAudioFile. The put and
 * chunk functions append to a byte vector the caller owns, bodies go into chunks, chunks into a
 * RIFF container, and the result to disk. In the other direction, files come back either as raw
 * bytes for header checks or as decoded frames through the reader. The functions keep no state
 * between calls, and being inline they can be included by several test sources.
 */
#pragma once
// Helpers of the audio file tests: files built byte by byte, fixture paths,
// reading every frame back, and measuring a tone.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio_file.h"
#include "test_support.h"

namespace audiotest {

using Bytes = std::vector<uint8_t>;

// Writes the low n bytes, n at most 4, so a negative sample cast to unsigned keeps its two's
// complement form: -2 with n = 2 gives FE FF.
inline void putLE(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void putBE(Bytes& b, uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void putId(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

// A RIFF chunk with its pad byte after an odd size.
inline void chunkLE(Bytes& b, const char* id, const Bytes& body, int64_t declared = -1) {
    putId(b, id);
    // A declared value of 0 or more replaces the true size, so a header can disagree with its
    // body; the pad byte still follows the real size.
    putLE(b, static_cast<uint32_t>(declared >= 0 ? declared : body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
}
inline void chunkBE(Bytes& b, const char* id, const Bytes& body) {
    putId(b, id);
    putBE(b, static_cast<uint32_t>(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
}

// The products are taken before dividing by 8: 44100 Hz mono at 24 bits gives 132300 bytes per
// second and 3 bytes per frame.
inline Bytes fmtBody(int tag, int channels, int rate, int bits) {
    Bytes f;
    putLE(f, tag, 2);
    putLE(f, channels, 2);
    putLE(f, rate, 4);
    putLE(f, rate * channels * bits / 8, 4);
    putLE(f, channels * bits / 8, 2);
    putLE(f, bits, 2);
    return f;
}

// "smpl" with the given loop starts.
inline Bytes smplBody(const std::vector<int>& loopStarts) {
    Bytes s;
    // Seven zero fields put the loop count at byte 28; loops start at byte 36 and take 24 bytes
    // each.
    for (int i = 0; i < 7; ++i) putLE(s, 0, 4);
    putLE(s, static_cast<uint32_t>(loopStarts.size()), 4);
    putLE(s, 0, 4);
    for (int start : loopStarts) {
        putLE(s, 0, 4);
        putLE(s, 0, 4);
        putLE(s, start, 4);
        putLE(s, start + 100, 4);
        putLE(s, 0, 4);
        putLE(s, 0, 4);
    }
    return s;
}

// Values are cut to 16 bits, not clamped: 40000 reads back as -25536.
inline Bytes pcm16(const std::vector<int>& samples) {
    Bytes d;
    for (int s : samples) putLE(d, static_cast<uint32_t>(s), 2);
    return d;
}

// RIFF/WAVE around the given chunks (already encoded).
inline Bytes riff(const Bytes& chunks) {
    Bytes b;
    putId(b, "RIFF");
    // The size counts "WAVE" and the chunks but not the 8 bytes before them.
    putLE(b, static_cast<uint32_t>(chunks.size() + 4), 4);
    putId(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

inline Bytes wav16(int channels, int rate, const std::vector<int>& samples) {
    Bytes c;
    chunkLE(c, "fmt ", fmtBody(1, channels, rate, 16));
    chunkLE(c, "data", pcm16(samples));
    return riff(c);
}

inline std::vector<int> tone16(double freq, int rate, int frames, double amp = 0.5) {
    std::vector<int> s(frames);
    for (int i = 0; i < frames; ++i) s[i] = static_cast<int>(std::lround(amp * 32767 * std::sin(2 * 3.14159265358979323846 * freq * i / rate)));
    return s;
}

inline bool writeFile(const std::string& path, const Bytes& b) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(b.data(), 1, b.size(), f) == b.size();
    // Closing flushes buffered bytes, so its failure counts too, and it runs even after a short
    // write.
    return fclose(f) == 0 && ok;
}

// A missing file and an empty one both give an empty result.
inline Bytes readFile(const std::string& path) {
    Bytes b;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return b;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
    fclose(f);
    return b;
}

inline std::vector<float> readFloats(const std::string& path) {
    Bytes b = readFile(path);
    std::vector<float> v(b.size() / 4);
    if (!v.empty()) memcpy(v.data(), b.data(), v.size() * 4);
    return v;
}

inline std::string fixture(const std::string& name) { return testDataPath("audio/" + name); }

// Every frame at step 1 from position 0, interleaved like the file (mono: one
// value per frame). Streamed files are fed as the stream thread would when
// serviceEvery > 0, every that many blocks.
inline std::vector<float> readAllFrames(CAudioFile& f, int block = 256, int serviceEvery = 1) {
    std::vector<float> out;
    std::vector<float> l(block), r(block), scratch(CAudioFile::scratchFloats(block, 1.0));
    int blockNo = 0;
    for (int pos = 0; pos < f.frameCount; pos += block, ++blockNo) {
        if (serviceEvery > 0 && blockNo % serviceEvery == 0) f.serviceStreamRequests();
        // The last block is shortened: 5000 frames in blocks of 128 end with one of 8.
        int n = f.frameCount - pos < block ? f.frameCount - pos : block;
        CAudioReadRequest q;
        q.count = n;
        q.left = l.data();
        q.right = r.data();
        q.position = pos;
        q.step = 1;
        q.scratch = scratch.data();
        f.read(q);
        for (int i = 0; i < n; ++i) {
            out.push_back(l[i]);
            if (f.channels == 2) out.push_back(r[i]);
        }
    }
    return out;
}

inline std::vector<uint8_t> peakBytes(const CAudioFile& f) {
    CPeakBytes::CView view(f.peaks);
    return std::vector<uint8_t>(view.data(), view.data() + view.size());
}

// Frequency from rising zero crossings, interpolated between samples.
inline double measureFrequency(const float* x, int n, double rate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (int i = 1; i < n; ++i) {
        if (x[i - 1] < 0 && x[i] >= 0) {
            // Samples -0.25 and 0.75 at 9 and 10 cross at 9.25; the divisor is never zero, since
            // the first is below zero and the second is not.
            double t = i - 1 + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    // N crossings span N - 1 periods: 11 crossings over 1000 samples at 44100 Hz give 441 Hz.
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0;
}

inline double rms(const float* x, int n) {
    double s = 0;
    for (int i = 0; i < n; ++i) s += static_cast<double>(x[i]) * x[i];
    return n > 0 ? std::sqrt(s / n) : 0;
}

}  // namespace audiotest
