// GUI thread: renders a clip's file with one function over a range.
#include "editors/audio_range.h"

#include <cmath>
#include <vector>

#include "engine/audio_file.h"
#include "engine/recorder.h"

namespace {

constexpr int32_t kRangeBlock = 1024;

// The blocks of one section, reading forwards or (Reverse) backwards.
class CRangeRenderer {
public:
    // The files are borrowed, not owned. The buffers are sized once for a full block and reused,
    // so the n passed to read must not exceed kRangeBlock.
    CRangeRenderer(CAudioFile* reader, CAudioFile* destination)
        : reader(reader), destination(destination), left(kRangeBlock), right(kRangeBlock),
          scratch(CAudioFile::scratchFloats(kRangeBlock, 1.0)) {}

    // Reads frames [at, at + n) of [from, to) (reversed inside it) into the buffers.
    void read(int32_t at, int32_t n, bool reverse, int32_t from, int32_t to) {
        CAudioReadRequest r;
        r.count = n;
        r.left = left.data();
        r.right = right.data();
        r.step = 1.0f;
        r.scratch = scratch.data();
        // Backwards, position counts from the start of the region; forwards it is a frame of the
        // file. For a range starting at 1000, the first block has position 0 reversed and 1000
        // forwards.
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
        for (int32_t at = from; at < to; at += kRangeBlock) {
            // The last block takes the remainder: 2500 frames are read as 1024, 1024 and 452.
            const int32_t n = to - at < kRangeBlock ? to - at : kRangeBlock;
            read(at, n, false, 0, 0);
            for (int32_t j = 0; j < n; ++j) {
                const float a = std::fabs(left[j]), b = std::fabs(right[j]);
                if (a > p) p = a;
                if (b > p) p = b;
            }
        }
        return p;
    }

    // One section; gain(frame) multiplies each frame. False on a failed write.
    template <typename Gain>
    bool section(int32_t from, int32_t to, bool reverse, bool skip, Gain gain) {
        for (int32_t at = from; at < to; at += kRangeBlock) {
            const int32_t n = to - at < kRangeBlock ? to - at : kRangeBlock;
            // A skipped section writes nothing, so the destination ends up shorter by to - from
            // frames.
            if (skip) continue;
            read(at, n, reverse, from, to);
            for (int32_t j = 0; j < n; ++j) {
                // The gain follows the output order: it gets at + j even when the samples were
                // read backwards.
                const float g = gain(at + j);
                left[j] *= g;
                right[j] *= g;
            }
            if (!destination->writeFrames(n, left.data(), right.data(), true)) return false;
        }
        return true;
    }

private:
    CAudioFile* reader;
    CAudioFile* destination;
    std::vector<float> left, right, scratch;
};

}  // namespace

// Writes the file as three sections in order: before, inside and after the range. Trim silences
// the outside and delete silences the inside, both keeping the length; only audioRemoveRange
// shortens the result.
CAudioRangeResult renderAudioRange(CAudioFile* reader, CAudioFile* destination, int32_t start, int32_t end,
                                   int32_t function) {
    if (!reader || !reader->loaded || !destination) return kRangeUnreadable;
    const int32_t length = reader->frameCount > 0 ? reader->frameCount : 0;
    // Both ends inside the file, start not after end.
    start = start < 0 ? 0 : (start > length ? length : start);
    // Uses the start already clamped: in a file of 1000 frames, start 500 with end 200 gives an
    // empty range at 500.
    end = end < start ? start : (end > length ? length : end);
    CRangeRenderer r(reader, destination);
    float normalize = 1.0f;
    if (function == audioNormalize) {
        // Needs its own pass over the range, since the gain must be known before the first frame
        // is written; a peak of 0.5 gives a gain of 2.
        const float p = r.peak(start, end);
        // A silent range stays as it is.
        normalize = p > 0.0f ? 1.0f / p : 1.0f;
    }
    const float span = end > start ? static_cast<float>(end - start) : 1.0f;
    const float outside = function == audioTrim ? 0.0f : 1.0f;
    auto outsideGain = [outside](int32_t) { return outside; };
    auto insideGain = [function, normalize, start, span](int32_t frame) {
        switch (function) {
        case audioNormalize: return normalize;
        case audioDelete: return 0.0f;
        // For 1000..1100 the gain runs from 0 at frame 1000 to 0.99 at 1099; the fade-out mirrors
        // it from 1 to 0.01.
        case audioFadeIn: return static_cast<float>(frame - start) / span;
        case audioFadeOut: return 1.0f - static_cast<float>(frame - start) / span;
        default: return 1.0f;
        }
    };
    // The && chain keeps the file order and stops at the first section whose write fails.
    const bool ok = r.section(0, start, false, false, outsideGain) &&
                    r.section(start, end, function == audioReverse, function == audioRemoveRange, insideGain) &&
                    r.section(end, length, false, false, outsideGain);
    return ok && !destination->writeFailed() ? kRangeDone : kRangeWriteFailed;
}

CAudioRangeResult processAudioRange(CAudioFile* source, CAudioFile* destination, int32_t start, int32_t end,
                                    int32_t function) {
    if (!source || source->path.isEmpty()) return kRangeUnreadable;
    CAudioFile reader;
    // Read-only and never removed: this object only looks at the file.
    reader.keepFile = 1;
    reader.removeUnkept = 0;
    reader.peaksNeeded = 0;
    reader.streamed = 1;
    if (!reader.open(source->path)) return kRangeUnreadable;
    // The range is given in frames of the source as loaded, so a file whose length or format now
    // differs is refused before anything is written.
    if (reader.frameCount != source->frameCount || reader.channels != source->channels ||
        reader.bits != source->bits || reader.sampleRate != source->sampleRate)
        return kRangeUnreadable;
    return renderAudioRange(&reader, destination, start, end, function);
}
