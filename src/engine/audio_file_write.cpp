// Writing WAV and AIFF: frames go through two 64 KB buffers that the record
// thread empties (or straight to disk), the header is rewritten at the end.
#include <cmath>
#include <cstring>

#include "audio_file.h"
#include "audio_file_header.h"
#include "audio_sample_codec.h"

namespace {

// Overview bytes kept free for the audio thread, which never makes room:
// what 64 of its own buffer writes add (at most 512 bytes each).
constexpr int kPeakRoom = 32768;

void putLE(uint8_t* p, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void putBE(uint8_t* p, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * (n - 1 - i)));
}

}  // namespace

int CAudioFile::setFormat(int rate, int bitsPerSample, int channelCount) {
    sampleRate = static_cast<float>(rate);
    invRate = rate != 0 ? 1.0f / sampleRate : 0.0f;
    bits = bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32 ? bitsPerSample : 16;
    // Frames are mono or interleaved stereo; no channel count may give empty frames.
    channels = channelCount == 1 ? 1 : 2;
    frameBytes = bits / 8 * channels;
    return frameBytes;
}

void CAudioFile::create(CStr filePath) {
    close();
    frameCount = 0;
    bigEndian = 0;
    writeError = false;
    path = filePath;
    file = openStream(path, 1);
    if (!file) return;
    writable = true;
    loaded = 1;
    allocStreamBuffers();
    peaksShort = 0;
    peaks.reserve(kPeakRoom);
    if (streamed) streamFile = openStream(path, 0);
    bigEndian = path.upper().find(".AIF") >= 0 ? 1 : 0;
}

bool CAudioFile::writeBytes(const void* bytes, int n) {
    if (file->write(bytes, n) == n) return true;
    writeError = true;
    return false;
}

bool CAudioFile::writeHeader() {
    if (!file || !writable) return false;
    std::lock_guard<std::mutex> guard(lock);
    uint32_t d = static_cast<uint32_t>(frameCount) * static_cast<uint32_t>(frameBytes);
    uint8_t h[54];
    int size;
    if (!bigEndian) {
        uint32_t rate = static_cast<uint32_t>(std::floor(sampleRate + 0.5f));
        memcpy(h, "RIFF", 4);
        putLE(h + 4, d + 36, 4);
        memcpy(h + 8, "WAVEfmt ", 8);
        putLE(h + 16, 16, 4);
        putLE(h + 20, bits == 32 ? 3 : 1, 2);
        putLE(h + 22, channels, 2);
        putLE(h + 24, rate, 4);
        putLE(h + 28, rate * (bits / 8) * channels, 4);
        putLE(h + 32, frameBytes, 2);
        putLE(h + 34, bits, 2);
        memcpy(h + 36, "data", 4);
        putLE(h + 40, d, 4);
        size = 44;
    } else {
        memcpy(h, "FORM", 4);
        putBE(h + 4, d + 46, 4);
        memcpy(h + 8, "AIFFCOMM", 8);
        putBE(h + 16, 18, 4);
        putBE(h + 20, channels, 2);
        putBE(h + 22, static_cast<uint32_t>(frameCount), 4);
        putBE(h + 26, bits, 2);
        aiffRateToExtended(sampleRate > 0 ? static_cast<uint32_t>(sampleRate) : 0, h + 28);
        memcpy(h + 38, "SSND", 4);
        putBE(h + 42, d + 8, 4);
        putBE(h + 46, 0, 4);
        putBE(h + 50, 0, 4);
        size = 54;
    }
    bool ok = seekStream(*file, 0) && writeBytes(h, size);
    if (!ok) writeError = true;
    // Set by the first header (where it is made): painters read it while
    // the record thread rewrites the sizes.
    if (dataOffset != size) dataOffset = size;
    headerWritten = 1;
    // Back to the end of the data, so frames written later never land on earlier ones.
    seekStream(*file, dataOffset + d);
    return ok;
}

// Writes one full buffer; the caller holds the lock.
bool CAudioFile::writeBuffer(CAudioStreamBuffer& b) {
    int frames = b.fill / frameBytes;
    // After a failed write the file may end in part of a buffer: frames
    // written after it would not follow the ones the header claims.
    if (frames > 0 && !writeError.load() && writeBytes(b.buffer, frames * frameBytes)) {
        if (collectPeaks) addPeaks(b.buffer, frames);
        frameCount += frames;
    }
    b.fill = 0;
    b.state.store(kStreamIdle, std::memory_order_release);
    return frames > 0;
}

bool CAudioFile::writeFrames(int n, const float* left, const float* right, bool buffered) {
    return putFrames(n, left, right, nullptr, buffered);
}

bool CAudioFile::writeFrameBytes(int n, const uint8_t* raw, bool buffered) {
    return putFrames(n, nullptr, nullptr, raw, buffered);
}

// Encodes left and right, or takes bytes already encoded. A block larger
// than a buffer (16384 frames of 24-bit stereo) goes in pieces that fit.
bool CAudioFile::putFrames(int n, const float* left, const float* right, const uint8_t* raw, bool buffered) {
    if (!file || !writable || !streamBuf[0].buffer || n <= 0 || frameBytes <= 0) return false;
    const int most = kStreamBufferBytes / frameBytes;
    for (int done = 0; done < n; done += most) {
        const int k = n - done < most ? n - done : most;
        if (!putPiece(k, left ? left + done : nullptr, right ? right + done : nullptr,
                      raw ? raw + static_cast<int64_t>(done) * frameBytes : nullptr, buffered))
            return false;
    }
    return true;
}

// At most a buffer's frames.
bool CAudioFile::putPiece(int n, const float* left, const float* right, const uint8_t* raw, bool buffered) {
    int bytes = n * frameBytes;
    if (!buffered) {
        if (raw) memcpy(streamBuf[0].buffer, raw, static_cast<size_t>(bytes));
        else encodeFrames(left, right, n, bits, channels, bigEndian, streamBuf[0].buffer);
        std::lock_guard<std::mutex> guard(lock);
        if (!writeBytes(streamBuf[0].buffer, bytes)) return false;
        if (collectPeaks) addPeaks(streamBuf[0].buffer, n);
        frameCount += n;
        return true;
    }
    CAudioStreamBuffer* w = &streamBuf[writeIndex.load()];
    if (w->fill + bytes >= kStreamBufferBytes && !realTimeWrites) {
        // An offline writer (a render) has no other thread to empty its
        // buffers: the full one goes to disk at once, in one write, after
        // any buffer still waiting from earlier.
        std::lock_guard<std::mutex> guard(lock);
        CAudioStreamBuffer* other = &streamBuf[writeIndex.load() ^ 1];
        if (other->state.load(std::memory_order_acquire) == kStreamFull) writeBuffer(*other);
        writeBuffer(*w);
    } else if (w->fill + bytes >= kStreamBufferBytes) {
        CAudioStreamBuffer* next = &streamBuf[writeIndex.load() ^ 1];
        if (next->state.load(std::memory_order_acquire) == kStreamFull) {
            // The record thread is more than a buffer behind: the older
            // buffer goes to disk here, under the lock, so no frame is lost.
            // The only disk access of the audio thread; its overview bytes
            // go into room made before, nothing is allocated here.
            std::lock_guard<std::mutex> guard(lock);
            if (next->state.load(std::memory_order_acquire) == kStreamFull) {
                peaksInRoom = 1;
                writeBuffer(*next);
                peaksInRoom = 0;
            }
        }
        w->sequence = ++fullCount;
        w->state.store(kStreamFull, std::memory_order_release);
        writeIndex.store(writeIndex.load() ^ 1);
        w = next;
    }
    if (raw) memcpy(w->buffer + w->fill, raw, static_cast<size_t>(bytes));
    else encodeFrames(left, right, n, bits, channels, bigEndian, w->buffer + w->fill);
    w->fill += bytes;
    return !writeError.load();
}

bool CAudioFile::flushBuffers(bool force) {
    if (!file || !writable || !streamBuf[0].buffer) return false;
    std::lock_guard<std::mutex> guard(lock);
    // Full buffers go in the order they filled up. The write index cannot
    // tell: the writer may already have switched to an older full buffer
    // that it is about to write itself.
    CAudioStreamBuffer* a = &streamBuf[0];
    CAudioStreamBuffer* b = &streamBuf[1];
    const bool fullA = a->state.load(std::memory_order_acquire) == kStreamFull;
    const bool fullB = b->state.load(std::memory_order_acquire) == kStreamFull;
    CAudioStreamBuffer* order[2] = {a, b};
    if (fullA && fullB ? static_cast<int32_t>(b->sequence - a->sequence) < 0 : fullB) {
        order[0] = b;
        order[1] = a;
    }
    bool any = false;
    for (CAudioStreamBuffer* buf : order) {
        const bool full = buf->state.load(std::memory_order_acquire) == kStreamFull;
        if (!full && !force) continue;
        if (full || buf->fill > 0) any = true;
        writeBuffer(*buf);
    }
    // Room again for the audio thread's own writes.
    if (any && collectPeaks) peaks.reserve(kPeakRoom);
    return any;
}

bool CAudioFile::finishWriting() {
    if (!file || !writable) return false;
    flushBuffers(true);
    writeHeader();
    // Closing tells whether the runtime's buffered bytes reached the disk.
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!file->close()) writeError = true;
        delete file;
        writable = false;
        // Kept for playback: reads go through a handle of the finished file.
        file = writeError.load() ? nullptr : openStream(path, 0);
    }
    if (writeError.load()) {
        // Frames are missing: nothing may play or keep this as the whole take.
        loaded = 0;
        keepFile = 0;
        return false;
    }
    rebuildShortPeaks();
    return true;
}

bool CAudioFile::finishTake() {
    if (!file || !writable) return false;
    flushBuffers(true);
    // The header claims only the frames that reached the file, so a take
    // cut short by a full disk stays a valid, shorter file.
    writeHeader();
    std::lock_guard<std::mutex> guard(lock);
    const bool ok = file->close() && !writeError.load();
    delete file;
    writable = false;
    writeError = false;
    file = openStream(path, 0);
    rebuildShortPeaks();
    return ok;
}

void CAudioFile::rebuildShortPeaks() {
    if (!peaksShort) return;
    // The audio thread's writes outran the room kept for their overview:
    // the loader builds it from the finished file.
    peaksShort = 0;
    peaks.clear();
    peaksNeeded.store(1);
}

CAudioFile* createAudioFileForWriting(const CStr& filePath) {
    CAudioFile* f = new CAudioFile();
    f->streamed = 1;
    f->keepFile = 0;
    f->create(filePath);
    if (!f->file) {
        f->path = CStr();  // not ours: the destructor must not remove what is there
        delete f;
        return nullptr;
    }
    f->writeHeader();
    f->peaksNeeded = 0;
    return f;
}
