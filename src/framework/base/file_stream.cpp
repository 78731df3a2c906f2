#include "file_stream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {
enum { opNone, opRead, opWrite };

// The runtime's 64-bit file positions (msvcrt's long is 32 bits).
int seek64(FILE* f, int64_t offset, int whence) {
#ifdef _WIN32
    return fseeko64(f, offset, whence);
#else
    return fseeko(f, static_cast<off_t>(offset), whence);
#endif
}
int64_t tell64(FILE* f) {
#ifdef _WIN32
    return ftello64(f);
#else
    return ftello(f);
#endif
}

// A new file, opened only when no file of that name exists (in the same
// step, so no other program's file is ever emptied).
FILE* createNewFile(const char* path, bool* existed) {
#ifdef _WIN32
    int fd = _open(path, _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    int fd = open(path, O_CREAT | O_EXCL | O_RDWR, 0666);
#endif
    if (fd < 0) {
        *existed = errno == EEXIST;
        return nullptr;
    }
#ifdef _WIN32
    FILE* f = _fdopen(fd, "w+b");
    if (!f) _close(fd);
#else
    FILE* f = fdopen(fd, "w+b");
    if (!f) close(fd);
#endif
    return f;
}

}  // namespace

CFileStream::CFileStream(const CStr& path, int mode)
    : written(0), file(nullptr), lastOp(opNone), failed(false) {
    if (mode == 2) {
        file = createNewFile(path.text(), &existed);
    } else {
        const char* m = mode == 0 ? "rb" : mode == 1 ? "w+b" : nullptr;
        if (m) file = fopen(path.text(), m);
    }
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

bool CFileStream::seekTo(int64_t pos) {
    if (!file || pos < 0) return false;
    // As seek: pending output goes first, and a failed flush is lost bytes.
    const bool ok = seek64(file, pos, SEEK_SET) == 0;
    if (!ok && ferror(file)) failed = true;
    lastOp = opNone;
    return ok && tell64(file) == pos;
}

int64_t CFileStream::length() {
    if (!file) return 0;
    const int64_t here = tell64(file);
    if (here < 0 || seek64(file, 0, SEEK_END) != 0) return 0;
    const int64_t end = tell64(file);
    seek64(file, here, SEEK_SET);
    lastOp = opNone;
    return end < 0 ? 0 : end;
}

void CFileStream::endBlock(int start) {
    CStream::endBlock(start);
    written -= 4;
}
