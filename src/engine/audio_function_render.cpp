// GUI thread: the audio functions' block renderer.
#include "engine/audio_function_render.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio_file.h"
#include "engine/recorder.h"

namespace {

constexpr int32_t kBlockFrames = 1024;

// The blocks of one section, read forwards or (Reverse) backwards, as
// floats or as stored bytes.
class CBlockRenderer {
public:
    CBlockRenderer(CAudioFile* reader, CAudioFile* destination, bool buffered)
        : reader(reader), destination(destination), buffered(buffered), left(kBlockFrames), right(kBlockFrames),
          scratch(CAudioFile::scratchFloats(kBlockFrames, 1.0)) {
        // Stored alike: same sample size, channels and byte order.
        sameBytes = reader->bits == destination->bits && reader->channels == destination->channels &&
                    reader->bigEndian == destination->bigEndian && reader->frameBytes == destination->frameBytes &&
                    reader->frameBytes > 0;
        if (sameBytes) bytes.resize(static_cast<size_t>(kBlockFrames) * reader->frameBytes);
    }

    // Frames [at, at + n) of [from, to) (reversed inside it) into the buffers.
    void read(int32_t at, int32_t n, bool reverse, int32_t from, int32_t to) {
        CAudioReadRequest r;
        r.count = n;
        r.left = left.data();
        r.right = right.data();
        r.step = 1.0f;
        r.scratch = scratch.data();
        if (reverse) {
            r.reverse = 1;
            r.regionStart = from;
            r.regionLength = to - from;
            r.position = at - from;
        } else {
            r.position = at;
        }
        reader->read(r);
    }

    // Largest absolute sample of either channel over [from, to).
    float peak(int32_t from, int32_t to) {
        float p = 0.0f;
        for (int32_t at = from; at < to; at += kBlockFrames) {
            const int32_t n = std::min(to - at, kBlockFrames);
            read(at, n, false, 0, 0);
            for (int32_t j = 0; j < n; ++j) p = std::max(p, std::max(std::fabs(left[j]), std::fabs(right[j])));
        }
        return p;
    }

    // One section with gain(frame) on each frame; unity: the gain is 1
    // throughout, so the stored bytes may go over as they are.
    template <typename Gain>
    bool section(int32_t from, int32_t to, bool reverse, bool unity, Gain gain) {
        for (int32_t at = from; at < to; at += kBlockFrames) {
            const int32_t n = std::min(to - at, kBlockFrames);
            if (unity && sameBytes) {
                if (!copyBytes(at, n, reverse, from, to)) return false;
                continue;
            }
            read(at, n, reverse, from, to);
            for (int32_t j = 0; j < n; ++j) {
                const float g = gain(at + j);
                left[j] *= g;
                right[j] *= g;
            }
            if (!destination->writeFrames(n, left.data(), right.data(), buffered)) return false;
        }
        return true;
    }

private:
    bool copyBytes(int32_t at, int32_t n, bool reverse, int32_t from, int32_t to) {
        const size_t fb = static_cast<size_t>(reader->frameBytes);
        if (!reverse) {
            reader->readFrameBytes(at, n, bytes.data());
        } else {
            // Output frame at + j is source frame from + to - 1 - (at + j).
            const int64_t first = static_cast<int64_t>(from) + to - at - n;
            reader->readFrameBytes(first, n, bytes.data());
            for (int32_t i = 0, k = n - 1; i < k; ++i, --k)
                std::swap_ranges(bytes.begin() + i * fb, bytes.begin() + (i + 1) * fb, bytes.begin() + k * fb);
        }
        return destination->writeFrameBytes(n, bytes.data(), buffered);
    }

    CAudioFile* reader;
    CAudioFile* destination;
    bool buffered;
    bool sameBytes = false;
    std::vector<float> left, right, scratch;
    std::vector<uint8_t> bytes;
};

}  // namespace

bool renderAudioFunction(CAudioFile* reader, CAudioFile* destination, int32_t start, int32_t end, int32_t function,
                         bool buffered) {
    if (!reader || !destination) return false;
    const int32_t length = reader->frameCount > 0 ? reader->frameCount.load() : 0;
    start = std::min(std::max(start, 0), length);
    end = std::min(std::max(end, start), length);
    CBlockRenderer r(reader, destination, buffered);
    float normalize = 1.0f;
    if (function == audioNormalize) {
        const float p = r.peak(start, end);
        // A silent range stays as it is.
        normalize = p > 0.0f ? 1.0f / p : 1.0f;
    }
    const double span = end > start ? static_cast<double>(end - start) : 1.0;
    const bool trim = function == audioTrim;
    auto outsideGain = [trim](int32_t) { return trim ? 0.0f : 1.0f; };
    auto insideGain = [function, normalize, start, span](int32_t frame) {
        switch (function) {
        case audioNormalize: return normalize;
        case audioDelete: return 0.0f;
        case audioFadeIn: return static_cast<float>((frame - start) / span);
        case audioFadeOut: return static_cast<float>(1.0 - (frame - start) / span);
        default: return 1.0f;
        }
    };
    const bool insideUnity = function != audioNormalize && function != audioDelete && function != audioFadeIn &&
                             function != audioFadeOut;
    bool ok = r.section(0, start, false, !trim, outsideGain);
    // Cut leaves the range out of the new file.
    if (ok && function != audioRemoveRange)
        ok = r.section(start, end, function == audioReverse, insideUnity, insideGain);
    ok = ok && r.section(end, length, false, !trim, outsideGain);
    return ok && !destination->writeFailed();
}

bool openOwnReader(CAudioFile* source, CAudioFile* reader) {
    if (!source || !reader || source->path.isEmpty()) return false;
    // Read-only and never removed: this object only looks at the file.
    reader->keepFile = 1;
    reader->removeUnkept = 0;
    reader->peaksNeeded = 0;
    reader->streamed = 1;
    if (!reader->open(source->path)) return false;
    return reader->frameCount == source->frameCount && reader->channels == source->channels &&
           reader->bits == source->bits && reader->sampleRate == source->sampleRate;
}
