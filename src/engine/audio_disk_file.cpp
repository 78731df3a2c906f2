/*
 * Reads and writes through one C FILE handle, held from openFile() to the destructor. Reads,
 * writes and seeks share its position, and in mode 1 C requires a seek or flush() between a write
 * and a following read.
 */
#include "audio_disk_file.h"

CAudioDiskFile* CAudioDiskFile::openFile(const CStr& path, int mode) {
    // A mode other than 0 or 1 gives null before the disk is touched.
    const char* how = mode == 0 ? "rb" : (mode == 1 ? "w+b" : nullptr);
    if (!how || path.isEmpty()) return nullptr;
    FILE* f = fopen(path.text(), how);
    return f ? new CAudioDiskFile(f) : nullptr;
}

CAudioDiskFile::~CAudioDiskFile() { fclose(file); }

int CAudioDiskFile::read(void* dst, int n) {
    if (n <= 0) return 0;
    return static_cast<int>(fread(dst, 1, static_cast<size_t>(n), file));
}

int CAudioDiskFile::write(const void* src, int n) {
    if (n <= 0) return 0;
    return static_cast<int>(fwrite(src, 1, static_cast<size_t>(n), file));
}

bool CAudioDiskFile::seek(int64_t offset) {
    // The program's files stay below 2 GB (32-bit offsets in every format).
    if (offset < 0 || offset > 0x7FFFFFFF) return false;
    return fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
}

bool CAudioDiskFile::flush() { return fflush(file) == 0 && !ferror(file); }

// Seeks to the end and back, so the next read or write goes on where it was.
int64_t CAudioDiskFile::length() {
    long here = ftell(file);
    if (fseek(file, 0, SEEK_END) != 0) return 0;
    long end = ftell(file);
    fseek(file, here, SEEK_SET);
    return end < 0 ? 0 : end;
}

int CAudioDiskFile::readAt(int64_t pos, void* dst, int n) {
    if (!seek(pos)) return 0;
    return read(dst, n);
}

bool removeDiskFile(const CStr& path) { return remove(path.text()) == 0; }
