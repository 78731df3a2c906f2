// Held through a handle that shares reading only: while it is open, opening
// the file for writing or deleting (which renaming needs) fails with a
// sharing violation, while loaders and readers still get in.
#include "../locked_file.h"

#include <windows.h>

#include <vector>

namespace {

HANDLE handleOf(void* h) { return static_cast<HANDLE>(h); }

}  // namespace

CLockedFile::CLockedFile(const CStr& path) : handle(nullptr) {
    int n = MultiByteToWideChar(CP_ACP, 0, path.text(), -1, nullptr, 0);
    if (n <= 0) return;
    std::vector<wchar_t> wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.text(), -1, wide.data(), n);
    HANDLE h = CreateFileW(wide.data(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    handle = h;
    size = getSize();
}

CLockedFile::~CLockedFile() { close(); }

bool CLockedFile::isOpen() const { return handle != nullptr; }

void CLockedFile::close() {
    if (handle) CloseHandle(handleOf(handle));
    handle = nullptr;
}

int CLockedFile::read(void* dst, int n) {
    if (!handle || n <= 0) return 0;
    DWORD got = 0;
    if (!ReadFile(handleOf(handle), dst, DWORD(n), &got, nullptr)) return 0;
    return int(got);
}

int CLockedFile::seek(int offset, int whence) {
    if (!handle) return 0;
    DWORD method = whence == 0 ? FILE_BEGIN : whence == 1 ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER to, now;
    to.QuadPart = offset;
    if (!SetFilePointerEx(handleOf(handle), to, &now, method)) return tell();
    return int(now.QuadPart);
}

int CLockedFile::tell() {
    if (!handle) return 0;
    LARGE_INTEGER zero, now;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(handleOf(handle), zero, &now, FILE_CURRENT)) return 0;
    return int(now.QuadPart);
}
