#include "audio_file_header.h"

#include <cstring>

int CMemoryByteSource::readAt(int64_t pos, void* dst, int n) {
    if (pos < 0 || pos >= size || n <= 0) return 0;
    int64_t avail = size - pos;
    int count = avail < n ? static_cast<int>(avail) : n;
    memcpy(dst, bytes + pos, count);
    return count;
}

int CStreamByteSource::readAt(int64_t pos, void* dst, int n) {
    if (n <= 0 || !seekStream(stream, pos)) return 0;
    int got = stream.read(dst, n);
    return got > 0 ? got : 0;
}

namespace {

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint32_t be32(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
int le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
int be16(const uint8_t* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }

// Reads exactly n bytes or zero-fills what the file lacks.
void readFully(CAudioByteSource& src, int64_t pos, uint8_t* dst, int n) {
    int got = src.readAt(pos, dst, n);
    if (got < 0) got = 0;
    if (got < n) memset(dst + got, 0, n - got);
}

struct ScanState {
    bool formatOk = false;
    bool dataFound = false;
    int64_t dataOffset = 0;
    int64_t dataBytes = 0;  // the payload as far as the file holds it
};

// Bytes from pos up to min(pos + declared, file end).
int64_t payloadInFile(int64_t pos, int64_t declared, int64_t fileLength) {
    int64_t avail = fileLength - pos;
    if (avail < 0) avail = 0;
    return declared < avail ? declared : avail;
}

bool finish(const ScanState& s, CAudioFileFormat& f) {
    // The data chunk may come before "fmt ": frames are counted once both are known.
    if (!s.dataFound || !s.formatOk) return false;
    int64_t frameBytes = f.storedFrameBytes();
    int64_t frames = s.dataBytes / frameBytes;
    // AIFF states its frame count; the data may still hold fewer.
    if (f.bigEndian && frames > f.frameCount) frames = f.frameCount;
    if (frames > INT32_MAX) frames = INT32_MAX;
    f.frameCount = static_cast<int32_t>(frames);
    f.dataOffset = s.dataOffset;
    return true;
}

bool scanWav(CAudioByteSource& src, int64_t length, CAudioFileFormat& f) {
    ScanState s;
    int64_t pos = 12;
    while (pos + 8 <= length) {
        uint8_t head[8];
        readFully(src, pos, head, 8);
        uint32_t size = le32(head + 4);
        int64_t body = pos + 8;
        if (memcmp(head, "fmt ", 4) == 0) {
            uint8_t b[16];
            readFully(src, body, b, 16);
            int tag = le16(b), channels = le16(b + 2), bits = le16(b + 14);
            int32_t rate = static_cast<int32_t>(le32(b + 4));
            bool accepted = (tag == 1 && (bits == 16 || bits == 24)) || (tag == 3 && bits == 32);
            // Peaks and reads handle one or two channels; 0 would divide by zero.
            if (!accepted || channels < 1 || channels > 2) break;
            f.sampleRate = static_cast<float>(rate);
            f.bits = f.storedBits = bits;
            f.channels = channels;
            s.formatOk = true;
        } else if (memcmp(head, "data", 4) == 0) {
            s.dataFound = true;
            s.dataOffset = body;
            s.dataBytes = payloadInFile(body, size, length);
            f.loopOn = 0;
        } else if (memcmp(head, "smpl", 4) == 0) {
            if (static_cast<int32_t>(size) < 0) break;
            uint8_t b[36];
            readFully(src, body, b, 36);
            uint32_t loops = le32(b + 28);
            f.loopOn = loops == 1 ? 1 : 0;
            // Only the loops the chunk really holds: a huge count must not spin.
            int64_t fit = (payloadInFile(body, size, length) - 36) / 24;
            int64_t n = fit < static_cast<int64_t>(loops) ? fit : static_cast<int64_t>(loops);
            if (n > 0) {
                uint8_t start[4];
                readFully(src, body + 36 + (n - 1) * 24 + 8, start, 4);
                f.loopStart = static_cast<int32_t>(le32(start));
            }
        } else if (static_cast<int32_t>(size) < 0) {
            break;
        }
        pos = body + size + (size & 1);
    }
    return finish(s, f);
}

bool scanAiff(CAudioByteSource& src, int64_t length, CAudioFileFormat& f) {
    ScanState s;
    f.bigEndian = true;
    int64_t pos = 12;
    while (pos + 8 <= length) {
        uint8_t head[8];
        readFully(src, pos, head, 8);
        // Sizes are unsigned: sound data reaches 4 GB. Another chunk of
        // 2 GB or more is taken as damage.
        const uint32_t size = be32(head + 4);
        const bool sound = memcmp(head, "SSND", 4) == 0;
        if (!sound && static_cast<int32_t>(size) < 0) break;
        int64_t body = pos + 8;
        if (memcmp(head, "COMM", 4) == 0) {
            uint8_t b[18];
            readFully(src, body, b, 18);
            int channels = be16(b), sampleSize = be16(b + 6);
            uint32_t frames = be32(b + 2);
            if (channels < 1 || channels > 2 || sampleSize < 1 || sampleSize > 32) break;
            // Samples are stored in whole bytes, left-justified: 12 bits read as 16,
            // 20 as 24. 8-bit data is widened to 16 bits when it is loaded.
            int stored = (sampleSize + 7) / 8 * 8;
            f.sampleRate = static_cast<float>(aiffRateFromExtended(b + 8));
            f.storedBits = stored;
            f.bits = stored == 8 ? 16 : stored;
            f.channels = channels;
            f.frameCount = frames > INT32_MAX ? INT32_MAX : static_cast<int32_t>(frames);
            s.formatOk = true;
        } else if (sound) {
            // Offset and block size are ignored: samples follow them directly.
            s.dataFound = true;
            s.dataOffset = body + 8;
            s.dataBytes = size >= 8 ? payloadInFile(body + 8, size - 8, length) : 0;
        }
        pos = body + size + (size & 1);
    }
    return finish(s, f);
}

}  // namespace

bool parseAudioFileHeader(CAudioByteSource& src, CAudioFileFormat& format) {
    format = CAudioFileFormat();
    // Any length: the chunks' 32-bit sizes bound what is read (data to 4 GB).
    int64_t length = src.length();
    if (length < 12) return false;
    uint8_t head[12];
    readFully(src, 0, head, 12);
    if (memcmp(head, "RIFF", 4) == 0 && memcmp(head + 8, "WAVE", 4) == 0) return scanWav(src, length, format);
    if (memcmp(head, "FORM", 4) == 0 && memcmp(head + 8, "AIFF", 4) == 0) return scanAiff(src, length, format);
    return false;
}

uint32_t aiffRateFromExtended(const uint8_t ext[10]) {
    int shift = 30 - ext[1];
    uint32_t m = be32(ext + 2);
    if (shift <= 0) return m;  // beyond 2^31 Hz: no real file
    if (shift > 32) return 0;
    uint64_t wide = m;
    return static_cast<uint32_t>((wide >> shift) + ((wide >> (shift - 1)) & 1));
}

void aiffRateToExtended(uint32_t rate, uint8_t ext[10]) {
    memset(ext, 0, 10);
    if (rate == 0 || rate > INT32_MAX) return;
    int high = 31;
    while (!(rate & (1u << high))) --high;
    int g = 30 - high;
    uint32_t m = rate << (g + 1);
    ext[0] = 0x40;
    ext[1] = static_cast<uint8_t>(29 - g);
    ext[2] = static_cast<uint8_t>(m >> 24);
    ext[3] = static_cast<uint8_t>(m >> 16);
    ext[4] = static_cast<uint8_t>(m >> 8);
    ext[5] = static_cast<uint8_t>(m);
}
