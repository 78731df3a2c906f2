/*
 * Keeps a stream in one heap buffer with a used size, a capacity and a position. write and setSize
 * grow it through setCapacity, which may replace the buffer, so a pointer into it must not be kept
 * across them. seek accepts positions outside the data, and read and write check the position
 * themselves.
 */
#include "mem_stream.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "file_stream.h"

namespace {
const int64_t kCapacityStep = 8192;
}

CMemStream::~CMemStream() { free(buffer); }

bool CMemStream::setCapacity(int n) {
    int64_t cap = 0;
    // Rounded up to whole steps in 64 bits, so an n near INT_MAX cannot overflow: 1 gives 8192,
    // 8193 gives 16384.
    if (n > 0) cap = (static_cast<int64_t>(n) + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
    if (cap > INT_MAX) return false;
    if (cap == capacity) return true;
    if (cap == 0) {
        free(buffer);
        buffer = nullptr;
    } else {
        // Zeroed, so bytes a writer skipped never carry old heap contents into a file.
        uint8_t* grown = static_cast<uint8_t*>(calloc(static_cast<size_t>(cap), 1));
        if (!grown) return false;
        int keep = size < cap ? size : static_cast<int>(cap);
        if (keep > 0 && buffer) memcpy(grown, buffer, static_cast<size_t>(keep));
        free(buffer);
        buffer = grown;
    }
    capacity = static_cast<int32_t>(cap);
    // The used length can never reach past the buffer.
    if (size > capacity) size = capacity;
    return true;
}

void CMemStream::setSize(int n) {
    if (n < 0) n = 0;
    // A shrinking stream pulls the position back to its new end.
    if (n < position) position = n;
    if (setCapacity(n)) size = n;
}

int CMemStream::read(void* dst, int n) {
    if (position < 0 || n < 0) return 0;
    int r = size - position;
    if (r <= 0) return r;
    int count = n < r ? n : r;
    if (count > 0) memcpy(dst, buffer + position, static_cast<size_t>(count));
    position += count;
    return count;
}

int CMemStream::write(const void* src, int n) {
    if (position < 0 || n < 0) return 0;
    int64_t e = static_cast<int64_t>(position) + n;
    // Also turns away an empty write at position 0, where the buffer may still be null.
    if (e <= 0 || e > INT_MAX) return 0;
    if (e > size) {
        if (capacity < e) {
            // Grow by half again, so writing a large file piece by piece
            // copies it a few times rather than once per step.
            int64_t want = static_cast<int64_t>(capacity) + capacity / 2;
            // A full 16384-byte buffer given one more byte asks for 24576; an empty one has no
            // half to add and takes e.
            if (want < e || want > INT_MAX) want = e;
            // When the larger buffer cannot be had, the bare need is tried before giving up.
            if (!setCapacity(static_cast<int>(want)) && !setCapacity(static_cast<int>(e))) return 0;
        }
        size = static_cast<int32_t>(e);
    }
    memcpy(buffer + position, src, static_cast<size_t>(n));
    position = static_cast<int32_t>(e);
    return n;
}

int CMemStream::seek(int offset, int whence) {
    int64_t p = position;
    if (whence == 0) p = offset;
    else if (whence == 1) p += offset;
    else if (whence == 2) p = static_cast<int64_t>(size) + offset;
    // No bounds check by design; only keep the value representable.
    if (p < INT_MIN) p = INT_MIN;
    if (p > INT_MAX) p = INT_MAX;
    position = static_cast<int32_t>(p);
    return position;
}

bool CMemStream::loadFromFile(const CStr& path) {
    CFileStream f(path, 0);
    int length = f.size;
    if (!f.isOpen() || length <= 0) return false;
    setSize(length);
    if (size != length) return false;
    int got = f.read(buffer, length);
    // After a short read the bytes that arrived stay as the content, though the load reports
    // false.
    if (got < length) setSize(got);
    position = 0;
    return got == length;
}

bool CMemStream::saveToFile(const CStr& path) {
    CFileStream f(path, 1);
    if (!f.isOpen()) return false;
    int n = size > 0 ? f.write(buffer, size) : 0;
    // Closing flushes what the runtime still buffers, so a full count from write does not yet
    // prove the save.
    bool closed = f.close();
    return n == (size > 0 ? size : 0) && closed;
}
