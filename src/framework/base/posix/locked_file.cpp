// The native builds have no share modes: the file is only held open for
// reading there, so the pure code that reads through it can be tested.
#include "../locked_file.h"

#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace {

int fdOf(void* h) { return int(reinterpret_cast<intptr_t>(h)) - 1; }

}  // namespace

CLockedFile::CLockedFile(const CStr& path) : handle(nullptr) {
    int fd = open(path.text(), O_RDONLY);
    if (fd < 0) return;
    handle = reinterpret_cast<void*>(intptr_t(fd) + 1);
    size = getSize();
}

CLockedFile::~CLockedFile() { close(); }

bool CLockedFile::isOpen() const { return handle != nullptr; }

void CLockedFile::close() {
    if (handle) ::close(fdOf(handle));
    handle = nullptr;
}

int CLockedFile::read(void* dst, int n) {
    if (!handle || n <= 0) return 0;
    ssize_t got = ::read(fdOf(handle), dst, size_t(n));
    return got > 0 ? int(got) : 0;
}

int CLockedFile::seek(int offset, int whence) {
    if (!handle) return 0;
    off_t at = lseek(fdOf(handle), offset, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
    return at < 0 ? tell() : int(at);
}

int CLockedFile::tell() {
    if (!handle) return 0;
    off_t at = lseek(fdOf(handle), 0, SEEK_CUR);
    return at < 0 ? 0 : int(at);
}
