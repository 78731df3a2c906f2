// The native builds have no share modes: the file is only held open for
// reading there, so the pure code that reads through it can be tested.
#include "../locked_file.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int fdOf(void* h) { return int(reinterpret_cast<intptr_t>(h)) - 1; }

void identityOfStat(const struct stat& st, CFileIdentity* id) {
    id->volume = uint64_t(st.st_dev);
    id->index = uint64_t(st.st_ino);
}

}  // namespace

CLockedFile::CLockedFile(const CStr& path, bool) : handle(nullptr) {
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

// By the name the system gives the descriptor now: the file renamed is the
// one held unless someone swaps it meanwhile, which only the Windows build
// guards against.
bool CLockedFile::moveTo(const CStr& target) {
    if (!handle) return false;
    char link[64], now[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fdOf(handle));
    ssize_t n = readlink(link, now, sizeof now - 1);
    if (n <= 0) return false;
    now[n] = 0;
    struct stat st;
    if (lstat(target.text(), &st) == 0) return false;
    return std::rename(now, target.text()) == 0;
}

CStr CLockedFile::finalPath() const {
    if (!handle) return CStr();
    char link[64], now[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fdOf(handle));
    ssize_t n = readlink(link, now, sizeof now - 1);
    if (n <= 0) return CStr();
    now[n] = 0;
    return CStr(now);
}

bool CLockedFile::identity(CFileIdentity* id) const {
    struct stat st;
    if (!handle || fstat(fdOf(handle), &st) != 0) return false;
    identityOfStat(st, id);
    return true;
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

bool fileIdentityOf(const CStr& path, CFileIdentity* id) {
    struct stat st;
    if (stat(path.text(), &st) != 0) return false;
    identityOfStat(st, id);
    return true;
}
