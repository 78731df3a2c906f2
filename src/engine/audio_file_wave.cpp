// The waveform of a region as drawing steps: from the peak overview when a
// pixel spans at least a block (or detail is off), else from the samples.
#include <cmath>
#include <vector>

#include "audio_file.h"
#include "audio_sample_codec.h"

namespace {

// A float file's NaN or huge samples still give a y within int's range.
inline int roundHalfUp(double v) {
    if (v != v) return 0;
    if (v < -1e9) v = -1e9;
    if (v > 1e9) v = 1e9;
    return static_cast<int>(std::floor(v + 0.5));
}

// Gathers the minimum and maximum per pixel column and draws a column when
// the walk leaves it.
class CWaveColumns {
public:
    CWaveColumns(CWaveSink& sink, int y0, double h, int channels, bool join)
        : sink(sink), y0(y0), h(h), channels(channels), join(join) {}

    void add(int column, const float* mins, const float* maxs) {
        if (started && column != current) flush(column);
        if (!started || column != current) {
            current = column;
            started = true;
            for (int c = 0; c < channels; ++c) lo[c] = mins[c], hi[c] = maxs[c];
            return;
        }
        for (int c = 0; c < channels; ++c) {
            if (mins[c] < lo[c]) lo[c] = mins[c];
            if (maxs[c] > hi[c]) hi[c] = maxs[c];
        }
    }
    void finish() {
        if (started) flush(current + 1);
    }

private:
    int yOf(float v, int c) const { return y0 + roundHalfUp((v + 1 + 2 * c) * h); }

    void flush(int next) {
        for (int c = 0; c < channels; ++c) {
            int top = yOf(lo[c], c);
            int bottom = y0 + roundHalfUp((hi[c] + 1 + 2 * c) * h + 1);
            if (next == current + 1 || next == current - 1)
                sink.line(current, top, current, bottom);
            else
                sink.fillRect(next > current ? current : next, top, next > current ? next : current, bottom);
            // Samples: keep the trace continuous across columns that do not overlap.
            if (join && hasPrev) {
                if (lo[c] > prevHi[c]) sink.line(prevColumn, yOf(prevHi[c], c), current, top);
                else if (hi[c] < prevLo[c]) sink.line(prevColumn, yOf(prevLo[c], c), current, yOf(hi[c], c));
            }
            prevLo[c] = lo[c];
            prevHi[c] = hi[c];
        }
        prevColumn = current;
        hasPrev = true;
    }

    CWaveSink& sink;
    int y0;
    double h;
    int channels;
    bool join;
    bool started = false, hasPrev = false;
    int current = 0, prevColumn = 0;
    float lo[2] = {0, 0}, hi[2] = {0, 0}, prevLo[2] = {0, 0}, prevHi[2] = {0, 0};
};

}  // namespace

void CAudioFile::drawWaveSteps(CWaveSink& sink, int x0, int y0, int x1, int y1, double pixelsPerFrame,
                               int regionStart, int regionEnd, bool detail, int reverse) {
    if (!loaded || x0 >= x1 || !(pixelsPerFrame > 0) || channels < 1 || channels > 2) return;
    if (buildingPeaks.load() || peaksNeeded.load()) {
        sink.text(x0 + 8, y0, x1, y1, "...");
        return;
    }
    const double h = static_cast<double>(y1 - y0) / (2 * channels);
    const int first = regionStart > 0 ? regionStart : 0;
    const int32_t frames = frameCount;
    const int end = regionEnd < frames ? regionEnd : frames;
    // The overview as it stands: a file being written grows it meanwhile.
    CPeakBytes::CView overview(peaks);
    const bool fromPeaks = overview.size() > 0 && (pixelsPerFrame * 128 <= 1 || !detail);
    const double startX = reverse ? x0 + pixelsPerFrame * (static_cast<double>(regionEnd) - regionStart) : x0;
    CWaveColumns columns(sink, y0, h, channels, !fromPeaks);
    float mins[2], maxs[2];
    // x of a frame, and whether the walk is over there.
    auto xOf = [&](int64_t frame) {
        double d = pixelsPerFrame * static_cast<double>(frame - first);
        return reverse ? startX - d : startX + d;
    };
    auto past = [&](double x) { return reverse ? x < 0 : x > x1; };

    if (fromPeaks) {
        const int64_t blocks = overview.size() / (2 * channels);
        const uint8_t* pk = overview.data();
        int stride = 1;
        if (channels == 2 && 1.0 / (pixelsPerFrame * 128) > 8) {
            stride = static_cast<int>(std::floor(0.25 / (pixelsPerFrame * 128)));
            if (stride < 1) stride = 1;
        }
        for (int64_t b = first / 128; b < blocks && b * 128 < end; b += stride) {
            double x = xOf(b * 128 > first ? b * 128 : first);
            if (past(x)) break;
            if (x > x1) continue;
            for (int c = 0; c < channels; ++c) {
                mins[c] = (pk[(b * channels + c) * 2] - 127) / 127.0f;
                maxs[c] = (pk[(b * channels + c) * 2 + 1] - 127) / 127.0f;
            }
            columns.add(roundHalfUp(x), mins, maxs);
        }
        columns.finish();
        return;
    }

    // From the samples: memory, or a handle of this call's own.
    const int chunkFrames = end - first < 65536 ? (end - first > 0 ? end - first : 1) : 65536;
    std::vector<float> v(static_cast<size_t>(chunkFrames) * channels);
    std::vector<uint8_t> raw;
    CFileStream* own = nullptr;
    if (streamed) {
        own = openStream(path, 0);
        if (!own) return;
        raw.resize(static_cast<size_t>(chunkFrames) * frameBytes);
    }
    bool done = false;
    int64_t begin = first;
    if (reverse && startX > x1) {
        // Frames right of the rectangle are skipped: start at the first that is not.
        double skip = std::floor((startX - x1) / pixelsPerFrame);
        begin = skip < static_cast<double>(end - first) ? first + static_cast<int64_t>(skip) : end;
    }
    for (int64_t base = begin; base < end && !done; base += chunkFrames) {
        int n = end - base < chunkFrames ? static_cast<int>(end - base) : chunkFrames;
        if (own) {
            if (!seekStream(*own, dataOffset + base * frameBytes)) break;
            n = own->read(raw.data(), n * frameBytes) / frameBytes;
            if (n <= 0) break;
            decodeSamples(raw.data(), n * channels, bits, bigEndian, v.data());
        } else if (data) {
            decodeSamples(data + base * frameBytes, n * channels, bits, bigEndian, v.data());
        } else {
            break;
        }
        for (int i = 0; i < n; ++i) {
            double x = xOf(base + i);
            if (past(x)) {
                done = true;
                break;
            }
            if (x > x1) continue;
            for (int c = 0; c < channels; ++c) mins[c] = maxs[c] = v[static_cast<size_t>(i) * channels + c];
            columns.add(roundHalfUp(x), mins, maxs);
        }
    }
    delete own;
    columns.finish();
}
