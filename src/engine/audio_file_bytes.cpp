// GUI thread: a file's frames as stored, for copies that must not change a bit.
#include <cstring>

#include "audio_byte_source.h"
#include "audio_file.h"

void CAudioFile::readFrameBytes(int64_t from, int32_t n, uint8_t* out) {
    if (n <= 0 || frameBytes <= 0) return;
    const size_t total = static_cast<size_t>(n) * frameBytes;
    memset(out, 0, total);
    const int64_t first = from < 0 ? 0 : from;
    const int64_t last = from + n < frameCount ? from + n : frameCount.load();
    if (first >= last || !loaded) return;
    uint8_t* dst = out + (first - from) * frameBytes;
    const int64_t bytes = (last - first) * frameBytes;
    if (!streamed) {
        if (data) memcpy(dst, data + first * frameBytes, static_cast<size_t>(bytes));
        return;
    }
    if (!file || !seekStream(*file, dataOffset + first * frameBytes)) return;
    // A file shorter than its header claims leaves the rest 0.
    for (int64_t got = 0; got < bytes;) {
        const int chunk = bytes - got > (1 << 20) ? (1 << 20) : static_cast<int>(bytes - got);
        const int r = file->read(dst + got, chunk);
        if (r <= 0) break;
        got += r;
    }
}
