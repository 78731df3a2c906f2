#pragma once
// A stream over a growable memory buffer. The capacity grows in steps of
// 8192 bytes; positions outside 0..size are allowed and read as nothing.

#include "stream.h"

class CMemStream : public CStream {
public:
    CMemStream() : buffer(nullptr), position(0), capacity(0) {}
    ~CMemStream() override;

    void setSize(int n) override;
    int read(void* dst, int n) override;
    int write(const void* src, int n) override;
    int seek(int offset, int whence) override;
    int tell() override { return position; }
    int getSize() override { return size; }

    // Rounds n up to a multiple of 8192; false when memory ran out (the
    // stream is then unchanged).
    bool setCapacity(int n);
    // Replaces the contents with the file's bytes; an empty or missing
    // file leaves the stream as it was and gives false.
    bool loadFromFile(const CStr& path);
    // True only when the file was created and every byte reached it.
    bool saveToFile(const CStr& path);

    uint8_t* buffer;
    int32_t position;
    int32_t capacity;
};
