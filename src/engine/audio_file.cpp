/*
 * Opens an audio file and decides where its samples live. load() parses the header, then either
 * copies the samples into data or, with streamed set, leaves them on disk for later reads. So
 * streamed must be set before open(), and load() may still clear it. Both ways of opening begin
 * with close(), which lets one object be reused, and loaded becomes 1 only when load() succeeds.
 */
#include "audio_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "audio_file_header.h"
#include "audio_sample_codec.h"
#include "engine_messages.h"

// frameBytes and invRate follow from the other defaults: 16 bits / 8 x 2 channels = 4 bytes.
CAudioFile::CAudioFile()
    : sampleRate(44100), frameCount(0), bits(16), channels(2), bigEndian(0), file(nullptr), streamFile(nullptr),
      streamed(0), data(nullptr), dataOffset(0), loaded(0), removeUnkept(1), keepFile(1), takeFlag(0),
      invRate(1.0f / 44100), frameBytes(4), loopOn(0), loopStart(0), headerWritten(0), peakFrames(0),
      writeIndex(0), peakMin(), peakMax(), peaksNeeded(1), buildingPeaks(0) {
    type = 1;
}

CAudioFile::~CAudioFile() {
    // Handles are closed first, since some systems refuse to remove an open file; path and
    // writeError survive close() for the test below.
    close();
    // A file whose writing failed is never left behind as if it were complete.
    if (removeUnkept && ((streamed && !keepFile) || writeError.load()) && !path.isEmpty()) remove(path.text());
}

void CAudioFile::close() {
    delete file;
    delete streamFile;
    file = streamFile = nullptr;
    delete[] data;
    data = nullptr;
    writable = false;
    peaks.clear();
    for (CAudioStreamBuffer& b : streamBuf) {
        delete[] b.buffer;
        b.buffer = nullptr;
        b.state = kStreamIdle;
        b.fill = b.count = 0;
    }
}

void CAudioFile::allocStreamBuffers() {
    if (streamBuf[0].buffer || streamBuf[1].buffer) return;
    for (CAudioStreamBuffer& b : streamBuf) b.buffer = new uint8_t[kStreamBufferBytes];
}

bool CAudioFile::open(CStr filePath) {
    close();
    loaded = 0;
    loopOn = 0;
    bigEndian = 0;
    writeError = false;
    path = filePath;
    file = openStream(path, 0);
    if (!file) return false;
    CStreamByteSource src(*file);
    bool ok = load(src);
    // Tested after load(), which may have moved the file into memory, where no handle is needed.
    if (!streamed || !ok) {
        delete file;
        file = nullptr;
    }
    if (!ok) return false;
    if (streamed) {
        // The stream thread seeks on a handle of its own, as a shared position would be moved
        // under the other reader.
        streamFile = openStream(path, 0);
        // Reads still work on the audio thread's handle; only read-ahead is lost.
        if (!streamFile) engineMessage(CStr("Error fh2"));
    }
    allocStreamBuffers();
    return true;
}

bool CAudioFile::openFromMemory(const void* bytes, int64_t size) {
    close();
    loaded = 0;
    // Makes load() copy the samples, so the caller's bytes are not needed after the return.
    streamed = 0;
    CMemoryByteSource src(bytes, size);
    if (!load(src)) return false;
    allocStreamBuffers();
    return true;
}

// On false the format fields may already describe the new file, so loaded decides whether they
// count.
bool CAudioFile::load(CAudioByteSource& src) {
    CAudioFileFormat f;
    if (!parseAudioFileHeader(src, f)) return false;
    // Streamed reads take the stored bytes as they are, so a file whose
    // samples are widened on loading (8-bit AIFF) is kept in memory instead.
    if (streamed && f.storedBits != f.bits) streamed = 0;
    if (!streamed && memorySecondsLimit > 0) {
        // At 44100 Hz a limit of 10 seconds keeps at most 441000 frames; a negative rate keeps
        // none.
        const int64_t most = static_cast<int64_t>(f.sampleRate) * memorySecondsLimit;
        if (f.frameCount > most) f.frameCount = static_cast<int32_t>(most > 0 ? most : 0);
    }
    sampleRate = f.sampleRate;
    invRate = sampleRate != 0 ? 1.0f / sampleRate : 0.0f;
    bits = f.bits;
    channels = f.channels;
    frameBytes = f.frameBytes();
    frameCount = f.frameCount;
    dataOffset = f.dataOffset;
    bigEndian = f.bigEndian ? 1 : 0;
    loopOn = f.loopOn;
    loopStart = f.loopStart;
    if (!streamed) {
        // Bytes on disk, which differ from dataBytes() for 8-bit files: 1000 mono frames are 1000
        // bytes stored but 2000 in memory.
        int64_t stored = static_cast<int64_t>(frameCount) * f.storedFrameBytes();
        // Data past what the address space holds (a 4 GB file in the 32-bit
        // program) is not read into memory: the file is refused.
        if (static_cast<uint64_t>(dataBytes()) > static_cast<uint64_t>(PTRDIFF_MAX)) return false;
        // At least one byte, so that a file without frames still has non-null data.
        data = new (std::nothrow) uint8_t[dataBytes() > 0 ? static_cast<size_t>(dataBytes()) : 1];
        if (!data) return false;
        uint8_t* dst = data;
        std::vector<uint8_t> narrow;
        if (f.storedBits == 8) {
            narrow.resize(stored > 0 ? stored : 1);
            dst = narrow.data();
        }
        int64_t got = 0;
        while (got < stored) {
            // readAt() counts in int, so large data goes in pieces of at most 16 MB.
            int chunk = stored - got > (1 << 24) ? (1 << 24) : static_cast<int>(stored - got);
            int n = src.readAt(dataOffset + got, dst + got, chunk);
            if (n <= 0) break;
            got += n;
        }
        // Samples the source could not deliver become silence; the load still succeeds.
        if (got < stored) memset(dst + got, 0, stored - got);
        if (f.storedBits == 8) {
            widen8To16(narrow.data(), stored, data);
            bigEndian = 0;
        } else if (bigEndian && bits != 32) {
            // AIFF 32-bit data stays big-endian and is swapped at each read.
            swapSamplesToLittleEndian(data, dataBytes(), bits);
            // The flag describes the bytes in data; left set, they would be swapped again when
            // decoded.
            bigEndian = 0;
        }
    }
    loaded = 1;
    return true;
}

// The caller owns the returned stream and deletes it.
CFileStream* CAudioFile::openStream(const CStr& filePath, int mode) {
    if (filePath.isEmpty()) return nullptr;
    CFileStream* s = new CFileStream(filePath, mode);
    if (s->isOpen()) return s;
    delete s;
    return nullptr;
}

bool isAudioFileName(const CStr& filePath) {
    CStr ext = pathExt(filePath).upper();
    return !ext.isEmpty() && CStr(".WAV|.AIF|.AIFF").find(ext.text()) >= 0;
}
