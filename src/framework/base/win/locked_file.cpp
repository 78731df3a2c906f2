// Held through a handle that shares reading only: while it is open, opening
// the file for writing or deleting (which renaming needs) fails with a
// sharing violation, while loaders and readers still get in. A movable hold
// also has the right to delete, so that the holder can rename the file
// through its own handle; loaders share deleting, so they still get in.
#include "../locked_file.h"

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

HANDLE handleOf(void* h) { return static_cast<HANDLE>(h); }

std::vector<wchar_t> widePath(const CStr& path) {
    int n = MultiByteToWideChar(CP_ACP, 0, path.text(), -1, nullptr, 0);
    if (n <= 0) return {};
    std::vector<wchar_t> wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.text(), -1, wide.data(), n);
    return wide;
}

bool identityOfHandle(HANDLE h, CFileIdentity* id) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return false;
    id->volume = info.dwVolumeSerialNumber;
    id->index = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

}  // namespace

CLockedFile::CLockedFile(const CStr& path, bool movable) : handle(nullptr) {
    std::vector<wchar_t> wide = widePath(path);
    if (wide.empty()) return;
    HANDLE h = CreateFileW(wide.data(), GENERIC_READ | (movable ? DELETE : 0), FILE_SHARE_READ, nullptr, OPEN_EXISTING,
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

bool CLockedFile::moveTo(const CStr& target) {
    if (!handle) return false;
    std::vector<wchar_t> wide = widePath(target);
    if (wide.empty()) return false;
    DWORD n = GetFullPathNameW(wide.data(), 0, nullptr, nullptr);
    if (n == 0) return false;
    std::vector<wchar_t> full(n + 1, L'\0');
    n = GetFullPathNameW(wide.data(), DWORD(full.size()), full.data(), nullptr);
    if (n == 0 || n >= full.size()) return false;
    // The structure ends in the name; 8-byte units keep it aligned.
    size_t bytes = offsetof(FILE_RENAME_INFO, FileName) + (n + 1) * sizeof(wchar_t);
    std::vector<uint64_t> buffer((bytes + 7) / 8, 0);
    FILE_RENAME_INFO* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = DWORD(n * sizeof(wchar_t));
    for (DWORD i = 0; i < n; ++i) info->FileName[i] = full[i];
    return SetFileInformationByHandle(handleOf(handle), FileRenameInfo, info, DWORD(bytes)) != 0;
}

bool CLockedFile::identity(CFileIdentity* id) const { return handle && identityOfHandle(handleOf(handle), id); }

CStr CLockedFile::finalPath() const {
    if (!handle) return CStr();
    // By its drive or share; a volume mounted in a folder only has its
    // volume name ("\\?\Volume{...}\...").
    std::wstring path;
    for (DWORD volumeName : {DWORD(VOLUME_NAME_DOS), DWORD(VOLUME_NAME_GUID)}) {
        DWORD n = GetFinalPathNameByHandleW(handleOf(handle), nullptr, 0, FILE_NAME_NORMALIZED | volumeName);
        if (n == 0) continue;
        std::vector<wchar_t> wide(n + 1, L'\0');
        n = GetFinalPathNameByHandleW(handleOf(handle), wide.data(), DWORD(wide.size()),
                                      FILE_NAME_NORMALIZED | volumeName);
        if (n == 0 || n >= wide.size()) continue;
        path.assign(wide.data(), n);
        break;
    }
    if (path.empty()) return CStr();
    // "\\?\C:\..." and "\\?\UNC\host\share\..." in their plain forms.
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        path = L"\\\\" + path.substr(8);
    else if (path.compare(0, 4, L"\\\\?\\") == 0 && path.size() > 6 && path[5] == L':')
        path = path.substr(4);
    // Only a name the ANSI file functions give back whole.
    BOOL lost = FALSE;
    int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, nullptr, 0, nullptr, &lost);
    if (bytes <= 0 || lost) return CStr();
    std::vector<char> text(size_t(bytes), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, text.data(), bytes, nullptr, &lost);
    return lost ? CStr() : CStr(text.data());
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

bool fileIdentityOf(const CStr& path, CFileIdentity* id) {
    std::vector<wchar_t> wide = widePath(path);
    if (wide.empty()) return false;
    // Attributes only: whoever holds the file, it can be asked.
    HANDLE h = CreateFileW(wide.data(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = identityOfHandle(h, id);
    CloseHandle(h);
    return ok;
}
