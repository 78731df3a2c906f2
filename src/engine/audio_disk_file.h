#pragma once
// The buffered file handle of an audio file: the few operations reading,
// streaming and writing need, each reporting failure by its result.

#include <cstdio>

#include "audio_byte_source.h"
#include "framework/base/str.h"

class CAudioDiskFile : public CAudioByteSource {
public:
    // mode 0 reads ("rb"); mode 1 creates or truncates for reading and writing ("w+b").
    // Null when the file cannot be opened.
    static CAudioDiskFile* openFile(const CStr& path, int mode);
    ~CAudioDiskFile() override;
    CAudioDiskFile(const CAudioDiskFile&) = delete;
    CAudioDiskFile& operator=(const CAudioDiskFile&) = delete;

    int read(void* dst, int n);
    // The count written; fewer than n means the disk refused the rest.
    int write(const void* src, int n);
    bool seek(int64_t offset);
    // Pushes buffered bytes to the system; false on a write error.
    bool flush();

    int64_t length() override;
    int readAt(int64_t pos, void* dst, int n) override;

private:
    explicit CAudioDiskFile(FILE* f) : file(f) {}
    FILE* file;
};

// Removes a file from disk; false when it could not be removed.
bool removeDiskFile(const CStr& path);
