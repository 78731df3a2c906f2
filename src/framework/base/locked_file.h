#pragma once
// A file held open for reading so that, while it is held, no one can write,
// rename or delete it; others may still read it (and load or run it). A
// check made on the bytes read through it therefore still holds for the
// file when the holder loads or runs it before letting go.

#include "stream.h"

class CLockedFile : public CStream {
public:
    explicit CLockedFile(const CStr& path);
    ~CLockedFile() override;
    CLockedFile(const CLockedFile&) = delete;
    CLockedFile& operator=(const CLockedFile&) = delete;

    // False when the file is missing or someone else has it open for
    // writing or deleting.
    bool isOpen() const;
    // Lets go of the file; later reads give nothing.
    void close();

    int read(void* dst, int n) override;
    int seek(int offset, int whence) override;
    int tell() override;
    int getFilePos() override { return tell(); }

private:
    void* handle;  // the platform's handle; none when not open
};
