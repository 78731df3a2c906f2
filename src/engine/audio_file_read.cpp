// Reads of an audio file on the audio thread (and worker threads): no
// messages, no waiting; what cannot be read in time is silence.
#include <cmath>
#include <cstring>

#include "audio_file.h"
#include "audio_sample_codec.h"
#include "time_stretch.h"

namespace {

void zeroOutputs(const CAudioReadRequest& r) {
    if (r.count <= 0) return;
    if (r.left) memset(r.left, 0, sizeof(float) * r.count);
    if (r.right) memset(r.right, 0, sizeof(float) * r.count);
}

// Round to nearest, ties to even, without a library call: adding 1.5 x 2^52
// leaves no fraction bits, so the default rounding mode does the work
// (|v| < 2^51; SSE arithmetic, no excess precision).
inline double roundEven(double v) {
    const double magic = 6755399441055744.0;
    return (v + magic) - magic;
}

}  // namespace

void CAudioFile::readStreamChunk(CFileStream* handle, CAudioStreamBuffer& b, int64_t byteOffset) {
    b.state.store(kStreamReading);
    b.start = byteOffset;
    int n = 0;
    if (handle && b.buffer && seekStream(*handle, dataOffset + byteOffset))
        n = handle->read(b.buffer, kStreamBufferBytes - kStreamBufferBytes % frameBytes);
    if (n < 0) n = 0;
    b.count = n - n % frameBytes;
    b.state.store(kStreamReady, std::memory_order_release);
}

bool CAudioFile::serviceStreamRequests() {
    if (!streamFile || !loaded || !streamed) return false;
    bool any = false;
    for (CAudioStreamBuffer& b : streamBuf) {
        int32_t expected = kStreamRequested;
        // The audio thread may claim the same buffer to read it itself.
        if (b.state.compare_exchange_strong(expected, kStreamReading, std::memory_order_acquire)) {
            readStreamChunk(streamFile, b, b.requestAt);
            any = true;
        }
    }
    return any;
}

// Decodes the data bytes [from, to) (whole frames, inside the data) to out.
void CAudioFile::serveStreamed(int64_t from, int64_t to, float* out) {
    const int spf = channels;  // floats per frame
    // A buffer is given up for the next chunk only once it lies wholly
    // before this read: the next read starts a little before where this one
    // ends (the interpolator's look-ahead), so a buffer this read only ran
    // past is still wanted.
    const int64_t readStart = from;
    while (from < to) {
        CAudioStreamBuffer* hit = nullptr;
        for (CAudioStreamBuffer& b : streamBuf)
            if (b.state.load(std::memory_order_acquire) == kStreamReady && from >= b.start && from < b.start + b.count)
                hit = &b;
        if (hit) {
            int64_t end = hit->start + hit->count < to ? hit->start + hit->count : to;
            decodeSamples(hit->buffer + (from - hit->start), static_cast<int>((end - from) / frameBytes) * spf, bits,
                          bigEndian, out);
            out += (end - from) / frameBytes * spf;
            CAudioStreamBuffer& other = streamBuf[hit == &streamBuf[0] ? 1 : 0];
            int32_t st = other.state.load(std::memory_order_acquire);
            int64_t next = hit->start + hit->count;
            if (next < dataBytes() &&
                (st == kStreamIdle || (st == kStreamReady && other.start + other.count <= readStart))) {
                // Only this thread moves a buffer out of idle or ready.
                other.requestAt = next;
                other.state.store(kStreamRequested, std::memory_order_release);
            }
            from = end;
            continue;
        }
        // Neither buffer holds it: read one chunk now on this thread's handle.
        CAudioStreamBuffer* mine = nullptr;
        for (CAudioStreamBuffer& b : streamBuf) {
            int32_t st = b.state.load(std::memory_order_acquire);
            if (st != kStreamReading && b.state.compare_exchange_strong(st, kStreamReading)) {
                mine = &b;
                break;
            }
        }
        if (!mine) return;  // both being read: the rest stays silent
        readStreamChunk(file, *mine, from);
        if (mine->count <= 0) return;
        CAudioStreamBuffer& other = streamBuf[mine == &streamBuf[0] ? 1 : 0];
        int32_t st = other.state.load(std::memory_order_acquire);
        int64_t next = mine->start + mine->count;
        if (next < dataBytes() && (st == kStreamIdle || st == kStreamReady)) {
            other.requestAt = next;
            other.state.store(kStreamRequested, std::memory_order_release);
        }
    }
}

void CAudioFile::readRaw(float* out, int startFrame, int count, double step) {
    // out[j] holds frame startFrame - 1 + j for j in [0, n + 5): the frame
    // before start (zero at the file's start), the frames the read steps
    // over and the interpolator's look-ahead.
    double span = count * step;
    int n = span > 0 && span < 0x7FFFFF00 ? static_cast<int>(span) : 0;
    int64_t frames = static_cast<int64_t>(n) + 5;
    memset(out, 0, sizeof(float) * frames * channels);
    int64_t first = static_cast<int64_t>(startFrame) - 1;
    int64_t from = first < 0 ? 0 : first;
    int64_t to = first + frames < frameCount ? first + frames : frameCount.load();
    if (from >= to || !loaded) return;
    float* dst = out + (from - first) * channels;
    if (!streamed) {
        if (data) decodeSamples(data + from * frameBytes, static_cast<int>((to - from) * channels), bits, bigEndian, dst);
        return;
    }
    if (streamBuf[0].buffer && streamBuf[1].buffer) serveStreamed(from * frameBytes, to * frameBytes, dst);
}

void CAudioFile::read(CAudioReadRequest r) {
    if (!loaded || (bits != 16 && bits != 24 && bits != 32) || (channels != 1 && channels != 2)) return;
    if (r.mode == 2) {
        stretchRead(r);
        return;
    }
    if (r.mode != 0 && r.mode != 1) return;
    if (r.count <= 0 || !r.left || !r.right) return;
    double step = r.step;
    double position = r.position;
    if (r.reverse == 1) position = static_cast<double>(r.regionStart) + r.regionLength - position - r.count * step;
    // No work buffer, or a position no file has: silence, never a message on this thread.
    if (!r.scratch || !(step >= 0) || !(position > -2e9 && position < 2e9) || !(r.count * step < 2e9)) {
        zeroOutputs(r);
        return;
    }
    const long start = static_cast<long>(roundEven(position));
    readRaw(r.scratch, static_cast<int>(start), r.count, step);
    const float* s = r.scratch;
    const int count = r.count;
    const int dir = r.reverse == 1 ? -1 : 1;
    float* outL = r.reverse == 1 ? r.left + count - 1 : r.left;
    float* outR = r.reverse == 1 ? r.right + count - 1 : r.right;
    if (step == 1.0 && position == static_cast<double>(start)) {
        // On the source frames: t is 0 and the value is the frame itself.
        if (channels == 1) {
            for (int i = 0; i < count; ++i) outL[i * dir] = outR[i * dir] = s[i + 1];
        } else {
            for (int i = 0; i < count; ++i) outL[i * dir] = s[2 * i + 2], outR[i * dir] = s[2 * i + 3];
        }
        return;
    }
    const long last = static_cast<long>(count * step) + 1;  // highest k - start readRaw covers
    for (int i = 0; i < count; ++i) {
        double p = i * step + position;
        double kd = roundEven(p);
        float t = static_cast<float>(p - kd);
        long j = static_cast<long>(kd) - start;
        if (j < 0) j = 0;
        if (j > last) j = last;
        if (channels == 1) {
            const float* y = s + j;
            float c1 = 0.5f * (y[2] - y[0]);
            float c2 = y[0] - 2.5f * y[1] + 2.0f * y[2] - 0.5f * y[3];
            float c3 = 1.5f * (y[1] - y[2]) + 0.5f * (y[3] - y[0]);
            outL[i * dir] = outR[i * dir] = y[1] + t * (c1 + t * (c2 + t * c3));
        } else {
            const float* y = s + 2 * j;
            for (int c = 0; c < 2; ++c) {
                float ym = y[c], y0 = y[2 + c], y1 = y[4 + c], y2 = y[6 + c];
                float c1 = 0.5f * (y1 - ym);
                float c2 = ym - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
                float c3 = 1.5f * (y0 - y1) + 0.5f * (y2 - ym);
                (c == 0 ? outL : outR)[i * dir] = y0 + t * (c1 + t * (c2 + t * c3));
            }
        }
    }
}

void CAudioFile::stretchRead(const CAudioReadRequest& r) {
    CTimeStretch* ts = r.stretch;
    if (r.count <= 0 || !r.left || !r.right) return;
    if (!ts || !ts->kit || !r.counter || !r.scratch) {
        zeroOutputs(r);
        return;
    }
    float ratio = r.ratio < 0.1f ? 0.1f : (r.ratio > 10.0f ? 10.0f : r.ratio);
    if (!(ratio == ratio)) ratio = 1.0f;
    float pitch = r.step;
    ts->kit->setStretchRatio(ratio, pitch);
    int need = ts->kit->inputFramesNeeded(r.count);
    if (need < 0) need = 0;
    if (need > ts->inputFrames) need = ts->inputFrames;
    int64_t start = *r.counter, n = need;
    if (r.reverse == 1) {
        start = static_cast<int64_t>(r.regionStart) + r.regionLength - *r.counter - need;
        if (start < 0) {
            n = static_cast<int64_t>(r.regionStart) + r.regionLength - *r.counter;
            start = 0;
        }
    }
    if (n > 0 && start <= 0x7FFFFFFF) {
        readRaw(r.scratch, static_cast<int>(start), static_cast<int>(n), 1.0);
        *r.counter += static_cast<int32_t>(n);
        const float* s = r.scratch + channels;  // frame start sits at index 1
        for (int64_t i = 0; i < n; ++i) {
            int64_t o = r.reverse == 1 ? n - 1 - i : i;
            ts->input[0][o] = s[i * channels];
            ts->input[1][o] = s[i * channels + channels - 1];
        }
    }
    float* const outs[2] = {r.left, r.right};
    if (ts->kit->process(ts->input, need, outs) != 0) zeroOutputs(r);
}
