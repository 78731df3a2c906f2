#pragma once
// The byte stream every binary file goes through, with the typed readers
// and writers. Block-stream values are little-endian; the big-endian forms
// serve foreign formats only.

#include <cstdint>

#include "str.h"

class CStream {
public:
    CStream() : size(0) {}
    virtual ~CStream() {}
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    virtual void setSize(int n) {}
    virtual int read(void* dst, int n) { return 0; }
    virtual int write(const void* src, int n) { return 0; }
    // whence 0 from the start, 1 from the position, 2 from the end.
    virtual int seek(int offset, int whence) { return 0; }
    virtual int tell() { return 0; }
    virtual int getFilePos() { return 0; }
    virtual int getSize();
    // Closes a block whose size field was written as a placeholder at start.
    virtual void endBlock(int start);
    virtual bool atEnd() { return tell() >= size; }

    int writeByte(int v);
    int writeShort(int v);
    int writeInt(int v);
    // The float's four bytes little-endian: the same bytes as writeInt of its bits.
    int writeFloat(float v);
    int writeDouble(double v);
    int writeIntBE(int v);
    int writeFloatBE(float v);
    int writeString(const CStr& s);
    int writeBlockHeader(const CStr& name, int blockSize);

    // A reader short of bytes returns what the bytes it got make (the
    // missing ones as zero); callers stop by position.
    int readByte();
    int readShort();
    int readShortBE();
    int readInt();
    int readIntBE();
    float readFloat();
    float readFloatBE();
    double readDouble();
    // "" for a negative length, and for a length the stream cannot supply
    // (the stream is then left at its end).
    CStr readString();

    // Copies n bytes from the source's position to this stream's position
    // and seeks back there; returns that position.
    int copyFrom(CStream* source, int n);

    int32_t size;
};
