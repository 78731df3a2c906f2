#include "file_stream.h"

namespace {
enum { opNone, opRead, opWrite };
}

CFileStream::CFileStream(const CStr& path, int mode)
    : written(0), file(nullptr), lastOp(opNone), failed(false) {
    const char* m = mode == 0 ? "rb" : mode == 1 ? "w+b" : nullptr;
    if (m) file = fopen(path.text(), m);
    if (file) size = getSize();
}

CFileStream::~CFileStream() { close(); }

bool CFileStream::close() {
    if (!file) return false;
    bool ok = fclose(file) == 0 && !failed;
    file = nullptr;
    return ok;
}

int CFileStream::read(void* dst, int n) {
    if (!file || n <= 0) return 0;
    if (lastOp == opWrite) fseek(file, 0, SEEK_CUR);
    lastOp = opRead;
    return static_cast<int>(fread(dst, 1, static_cast<size_t>(n), file));
}

int CFileStream::write(const void* src, int n) {
    // Counted before writing, so a failed or short write shows as a
    // difference between written and the file's length.
    written += n;
    if (!file || n <= 0) return 0;
    if (lastOp == opRead) fseek(file, 0, SEEK_CUR);
    lastOp = opWrite;
    size_t got = fwrite(src, 1, static_cast<size_t>(n), file);
    if (got != static_cast<size_t>(n)) failed = true;
    return static_cast<int>(got);
}

int CFileStream::seek(int offset, int whence) {
    if (!file) return 0;
    int w = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1;
    if (w >= 0) {
        // A seek flushes pending output; a failed flush means lost bytes.
        if (fseek(file, offset, w) != 0 && ferror(file)) failed = true;
        lastOp = opNone;
    }
    return tell();
}

int CFileStream::tell() {
    if (!file) return 0;
    long p = ftell(file);
    return p < 0 ? 0 : static_cast<int>(p);
}

void CFileStream::endBlock(int start) {
    CStream::endBlock(start);
    written -= 4;
}
