#include "../file_system.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "../os_messages.h"

bool fileExists(const CStr& path) { return GetFileAttributesA(path.text()) != INVALID_FILE_ATTRIBUTES; }

bool isDirectory(const CStr& path) {
    DWORD a = GetFileAttributesA(path.text());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool isLinkedPath(const CStr& path) {
    // The attributes of the link itself: GetFileAttributes does not follow it.
    DWORD a = GetFileAttributesA(path.text());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool isRemovableDrive(const CStr& path) {
    if (!fileExists(path)) return false;
    CStr drive = pathDrive(path);
    return !drive.isEmpty() && GetDriveTypeA(drive.text()) == DRIVE_REMOVABLE;
}

namespace {

// Names in the code page the ANSI file functions use, as they would give them.
UINT fileNameCodePage() { return AreFileApisANSI() ? CP_ACP : CP_OEMCP; }

// Hands one entry to the visitor unless it is hidden, "." or "..". False
// when the visitor wants no more.
bool visitEntry(const wchar_t* wide, int wideLength, DWORD attributes, uint64_t fileId, CFolderVisitor visit,
                void* context) {
    if (attributes & FILE_ATTRIBUTE_HIDDEN) return true;
    if (wide[0] == L'.' && (wideLength == 1 || (wideLength == 2 && wide[1] == L'.'))) return true;
    // A name of 255 characters fits in three bytes a character.
    char name[1024];
    const int n = WideCharToMultiByte(fileNameCodePage(), 0, wide, wideLength, name, sizeof name - 1, nullptr, nullptr);
    if (n <= 0) return true;
    name[n] = 0;
    const CFolderEntry entry = {name, n, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                                (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0, fileId};
    return visit(context, entry);
}

enum WalkResult { kWalkDone, kWalkFailed, kWalkUnsupported };

// The directory read in batches of full entries with their file ids (the
// walks that follow links tell folders apart by them): nothing is
// converted twice, the fastest documented way found (Windows Vista and
// later).
WalkResult walkByHandle(const CStr& folder, CFolderVisitor visit, void* context) {
    HANDLE h = CreateFileA(folder.isEmpty() ? "." : folder.text(), FILE_LIST_DIRECTORY,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return kWalkUnsupported;
    // On the stack: a search lists thousands of folders, and a heap block
    // this big taken and given back for each costs the other threads its
    // lock under Wine. The entries hold 8-byte fields and the query wants
    // them 8-byte aligned, but an i686 stack promises 4 and g++ does not
    // realign it for 8: the batch starts at the first 8-byte boundary.
    constexpr DWORD kBatchBytes = 16 * 1024;
    unsigned char raw[kBatchBytes + 8];
    void* const batch = raw + ((8 - reinterpret_cast<uintptr_t>(raw) % 8) % 8);
    WalkResult result = kWalkDone;
    FILE_INFO_BY_HANDLE_CLASS infoClass = FileIdBothDirectoryRestartInfo;
    bool first = true;
    while (result == kWalkDone) {
        if (!GetFileInformationByHandleEx(h, infoClass, batch, kBatchBytes)) {
            const DWORD error = GetLastError();
            // A file system without this query takes the find calls.
            if (error != ERROR_NO_MORE_FILES) result = first ? kWalkUnsupported : kWalkFailed;
            break;
        }
        first = false;
        infoClass = FileIdBothDirectoryInfo;
        const char* at = reinterpret_cast<const char*>(batch);
        for (;;) {
            const FILE_ID_BOTH_DIR_INFO* e = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            if (!visitEntry(e->FileName, static_cast<int>(e->FileNameLength / sizeof(wchar_t)), e->FileAttributes,
                            static_cast<uint64_t>(e->FileId.QuadPart), visit, context)) {
                CloseHandle(h);
                return kWalkDone;
            }
            if (e->NextEntryOffset == 0) break;
            at += e->NextEntryOffset;
        }
    }
    CloseHandle(h);
    return result;
}

bool walkByFind(const CStr& folder, CFolderVisitor visit, void* context) {
    wchar_t pattern[MAX_PATH * 2];
    const int n = MultiByteToWideChar(fileNameCodePage(), 0, folder.text(), -1, pattern, MAX_PATH * 2 - 2);
    if (n <= 0) return false;
    wcscpy(pattern + n - 1, L"*");
    WIN32_FIND_DATAW fd;
    // Without the short names and in large batches (Windows 7 and later);
    // earlier systems take the plain call.
    HANDLE h = FindFirstFileExW(pattern, FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER) h = FindFirstFileW(pattern, &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    do {
        if (!visitEntry(fd.cFileName, static_cast<int>(wcslen(fd.cFileName)), fd.dwFileAttributes, 0, visit, context))
            break;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return true;
}

}  // namespace

bool walkFolder(const CStr& folder, CFolderVisitor visit, void* context) {
    const WalkResult result = walkByHandle(folder, visit, context);
    if (result == kWalkUnsupported) return walkByFind(folder, visit, context);
    return result == kWalkDone;
}

bool isFolderEmpty(const CStr& path) {
    if (!isDirectory(path)) return true;
    CStrList files;
    listFolder(pathAddSlash(path), CStr(), nullptr, &files, false);
    return files.count() == 0;
}

bool makeFolder(const CStr& path) { return CreateDirectoryA(path.text(), nullptr) != 0; }

CStr canonicalPath(const CStr& path) {
    if (path.isEmpty()) return path;
    char full[MAX_PATH * 4];
    DWORD n = GetFullPathNameA(path.text(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full) return path;
    char longName[MAX_PATH * 4];
    n = GetLongPathNameA(full, longName, sizeof longName);
    if (n == 0 || n >= sizeof longName) return CStr(full);
    return CStr(longName);
}

bool deleteFile(const CStr& path) { return DeleteFileA(path.text()) != 0; }

bool replaceFile(const CStr& source, const CStr& target) {
    CStr folder = pathFolder(target);
    if (folder.isEmpty()) folder = CStr(".");
    char temp[MAX_PATH + 16];
    // A unique file beside the target, so the final move stays on one volume.
    if (!GetTempFileNameA(folder.text(), "tqv", 0, temp)) return false;
    if (!CopyFileA(source.text(), temp, FALSE) ||
        !MoveFileExA(temp, target.text(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temp);
        return false;
    }
    return true;
}

bool moveFileReplacing(const CStr& source, const CStr& target) {
    return MoveFileExA(source.text(), target.text(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

CStr tempFolder() {
    char buf[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof buf, buf);
    if (n == 0 || n > MAX_PATH) return CStr();
    return pathAddSlash(CStr(buf));
}

CStr desktopFolder() {
    char buf[MAX_PATH + 1];
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, buf))) return CStr();
    return CStr(buf);
}

CStr programFolder() { return pathFolder(programPath()); }

CStr defaultDrive() { return CStr("c:"); }

void listRoots(CStrList* names, CStrList* paths) {
    names->add(CStr("Desktop"));
    paths->add(desktopFolder());
    DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(drives & (1u << i))) continue;
        CStr d = CStr(static_cast<char>('A' + i)) + CStr(":");
        names->add(d);
        paths->add(d);
    }
}
