#pragma once
// Random access to the bytes of an audio file, so that the header scan and
// the loader work the same on a file stream and on memory.

#include <cstdint>

#include "framework/base/file_stream.h"

class CAudioByteSource {
public:
    virtual ~CAudioByteSource() {}
    virtual int64_t length() = 0;
    // Copies up to n bytes from pos; returns how many (0 past the end).
    virtual int readAt(int64_t pos, void* dst, int n) = 0;
};

class CMemoryByteSource : public CAudioByteSource {
public:
    CMemoryByteSource(const void* bytes, int64_t size) : bytes(static_cast<const uint8_t*>(bytes)), size(size) {}
    int64_t length() override { return size; }
    int readAt(int64_t pos, void* dst, int n) override;

private:
    const uint8_t* bytes;
    int64_t size;
};

class CStreamByteSource : public CAudioByteSource {
public:
    explicit CStreamByteSource(CFileStream& stream) : stream(stream) {}
    int64_t length() override { return stream.length(); }
    int readAt(int64_t pos, void* dst, int n) override;

private:
    CFileStream& stream;
};

// Moves the file to pos; false when it could not get there.
inline bool seekStream(CFileStream& stream, int64_t pos) { return stream.seekTo(pos); }
