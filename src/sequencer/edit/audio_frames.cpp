/*
 * Moves frames through two float buffers a chunk at a time: copyAudioFrames walks the range, and
 * readAudioFrames clears the buffers and then reads only what overlaps the file.
 */
#include "audio_frames.h"

#include <algorithm>
#include <vector>

#include "engine/audio_file.h"

namespace {
constexpr int32_t kChunkFrames = 1024;
}

void readAudioFrames(CAudioFile* src, int64_t from, int32_t n, float* left, float* right) {
    std::fill(left, left + n, 0.0f);
    std::fill(right, right + n, 0.0f);
    const int64_t first = std::max<int64_t>(from, 0);
    // Reading 10 frames from -4 gives first 0 and last 6: the data lands at index 4 and the zeros
    // before it stay. A null src gives last 0 and so only zeros.
    const int64_t last = std::min<int64_t>(from + n, src ? src->frameCount.load() : 0);
    if (first >= last) return;
    std::vector<float> scratch(CAudioFile::scratchFloats(static_cast<int>(last - first), 1.0));
    CAudioReadRequest r;
    r.count = static_cast<int32_t>(last - first);
    r.left = left + (first - from);
    r.right = right + (first - from);
    r.position = static_cast<double>(first);
    r.step = 1.0f;
    r.scratch = scratch.data();
    src->read(r);
}

bool copyAudioFrames(CAudioFile* src, CAudioFile* dst, int64_t from, int64_t to) {
    std::vector<float> left(kChunkFrames), right(kChunkFrames);
    for (int64_t at = from; at < to; at += kChunkFrames) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(kChunkFrames, to - at));
        readAudioFrames(src, at, n, left.data(), right.data());
        // Chunks written before a failure stay in dst.
        if (!dst->writeFrames(n, left.data(), right.data(), false)) return false;
    }
    return true;
}
