// The peak overview: one minimum and one maximum byte per 128 frames and
// channel (byte = round(v x 127) + 127), built once per file on the loader
// thread or grown while the file is written.
#include <cmath>
#include <cstring>

#include <atomic>

#include "audio_file.h"
#include "audio_sample_codec.h"
#include "engine/guard_diagnostics.h"

namespace {

const int kPeakBlock = 128;

std::atomic<uint32_t> builtUnderModelLock{0};

uint8_t peakByte(float v) {
    float b = std::floor(v * 127.0f + 0.5f) + 127.0f;
    return static_cast<uint8_t>(b < 0 ? 0 : (b > 254 ? 254 : b));  // beyond full scale stays on the edge
}

// Emits the finished block and starts the next, as a block goes out when
// the first frame of the next one arrives.
void emitBlock(CAudioFile& f) {
    uint8_t bytes[4];
    for (int c = 0; c < f.channels; ++c) {
        bytes[2 * c] = peakByte(f.peakMin[c]);
        bytes[2 * c + 1] = peakByte(f.peakMax[c]);
        f.peakMin[c] = f.peakMax[c] = 0;
    }
    if (!f.peaks.append(bytes, 2 * f.channels, !f.peaksInRoom)) f.peaksShort = 1;
}

// 16-bit little-endian frames: the least and greatest sample of each stretch
// as integers, then as floats (the scaling keeps their order, so the bytes
// are those of the sample-by-sample path); sample banks load thousands.
template <int Ch>
void addPeaks16(CAudioFile& f, const uint8_t* frames, int n) {
    const float scale = 1.0f / 32768.0f;
    int16_t v[kPeakBlock * Ch];
    for (int done = 0; done < n;) {
        if (f.peakFrames > 0 && f.peakFrames % kPeakBlock == 0) emitBlock(f);
        const int room = kPeakBlock - f.peakFrames % kPeakBlock;
        const int k = n - done < room ? n - done : room;
        // Host order is little-endian on every target of the program.
        std::memcpy(v, frames + static_cast<int64_t>(done) * 2 * Ch, static_cast<size_t>(k) * 2 * Ch);
        for (int c = 0; c < Ch; ++c) {
            int lo = 0, hi = 0;
            for (int i = 0; i < k; ++i) {
                const int x = v[i * Ch + c];
                lo = x < lo ? x : lo;
                hi = x > hi ? x : hi;
            }
            const float a = static_cast<float>(lo) * scale, b = static_cast<float>(hi) * scale;
            if (a < f.peakMin[c]) f.peakMin[c] = a;
            if (b > f.peakMax[c]) f.peakMax[c] = b;
        }
        f.peakFrames += k;
        done += k;
    }
}

}  // namespace

void CAudioFile::addPeaks(const uint8_t* frames, int n) {
    if (channels < 1 || channels > 2 || n <= 0) return;
    if (bits == 16 && !bigEndian) {
        if (channels == 1)
            addPeaks16<1>(*this, frames, n);
        else
            addPeaks16<2>(*this, frames, n);
        return;
    }
    float v[kPeakBlock * 2];
    for (int done = 0; done < n;) {
        int chunk = n - done < kPeakBlock ? n - done : kPeakBlock;
        decodeSamples(frames + static_cast<int64_t>(done) * frameBytes, chunk * channels, bits, bigEndian, v);
        for (int i = 0; i < chunk; ++i) {
            // A block goes out when the first frame of the next one arrives.
            if (peakFrames > 0 && peakFrames % kPeakBlock == 0) emitBlock(*this);
            for (int c = 0; c < channels; ++c) {
                float s = v[i * channels + c];
                if (s < peakMin[c]) peakMin[c] = s;
                if (s > peakMax[c]) peakMax[c] = s;
            }
            ++peakFrames;
        }
        done += chunk;
    }
}

void CAudioFile::buildPeaks() {
    if (!loaded || buildingPeaks.load() || peaks.size() > 0 || frameBytes <= 0) return;
    if (modelLockHeldHere()) builtUnderModelLock.fetch_add(1, std::memory_order_relaxed);
    buildingPeaks = 1;
    peakFrames = 0;
    peakMin[0] = peakMin[1] = peakMax[0] = peakMax[1] = 0;
    const int perChunk = kStreamBufferBytes / frameBytes;
    if (!streamed) {
        if (data)
            for (int64_t frame = 0; frame < frameCount && !stopPeaks.load(); frame += perChunk)
                addPeaks(data + frame * frameBytes,
                         frameCount - frame < perChunk ? static_cast<int>(frameCount - frame) : perChunk);
    } else if (CFileStream* own = openStream(path, 0)) {
        // A handle of its own: the audio and stream threads keep theirs.
        uint8_t* chunk = new uint8_t[kStreamBufferBytes];
        if (seekStream(*own, dataOffset)) {
            for (int64_t frame = 0; frame < frameCount && !stopPeaks.load();) {
                int want = frameCount - frame < perChunk ? static_cast<int>(frameCount - frame) : perChunk;
                int got = own->read(chunk, want * frameBytes) / frameBytes;
                if (got <= 0) break;
                addPeaks(chunk, got);
                frame += got;
            }
        }
        delete[] chunk;
        delete own;
    }
    buildingPeaks = 0;
    peaksNeeded = 0;
}

uint32_t peaksBuiltUnderModelLock() { return builtUnderModelLock.load(std::memory_order_relaxed); }
