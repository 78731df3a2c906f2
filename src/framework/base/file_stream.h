#pragma once
// A stream over a file, through the C runtime's buffered files (portable).

#include <cstdio>

#include "stream.h"

class CFileStream : public CStream {
public:
    // mode 0 reads ("rb"), mode 1 creates or truncates for reading and
    // writing ("w+b"), mode 2 creates a new file for reading and writing
    // and fails when one of that name exists; any other mode opens nothing.
    CFileStream(const CStr& path, int mode);
    ~CFileStream() override;

    int read(void* dst, int n) override;
    int write(const void* src, int n) override;
    int seek(int offset, int whence) override;
    int tell() override;
    int getFilePos() override { return tell(); }
    void endBlock(int start) override;
    // Positions past 2 GB (audio data reaches 4 GB): to pos from the start,
    // false when the file could not get there; the length in bytes.
    bool seekTo(int64_t pos);
    int64_t length();

    bool isOpen() const { return file != nullptr; }
    // The runtime met an error on the file: a read that came back short
    // because of one, not because the file ended.
    bool hasError() const { return file && ferror(file); }
    // Mode 2 found a file of that name.
    bool existed = false;
    // Flushes and closes the file early; false when anything written did
    // not reach it.
    bool close();

    // Bytes handed to write since opening, less 4 per patched block size:
    // equals getSize() after a complete save.
    int64_t written;  // audio data passes 2 GB
    FILE* file;

private:
    // Buffered files need a seek between a write and a following read.
    int lastOp;
    bool failed;
};
