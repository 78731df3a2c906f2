#include "../file_system.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>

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

void listFolder(const CStr& folder, const CStr& filter, CStrList* folders, CStrList* files,
                bool onlyFoldersWithFiles) {
    CStrListBatch sortFolders(folders), sortFiles(files);
    WIN32_FIND_DATAA fd;
    const CStr pattern = folder + CStr("*");
    // Without the short names and in large batches: a folder of thousands of
    // entries lists several times faster. Systems before Windows 7 know
    // neither and take the plain call.
    HANDLE h = FindFirstFileExA(pattern.text(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER) h = FindFirstFileA(pattern.text(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    CStr upperFilter = filter.upper();
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) continue;
        if (!strcmp(fd.cFileName, ".") || !strcmp(fd.cFileName, "..")) continue;
        CStr name(fd.cFileName);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!folders) continue;
            if (onlyFoldersWithFiles) {
                bool found = false;
                folderContainsFiles(folder + name, upperFilter, &found);
                if (!found) continue;
            }
            folders->add(name);
        } else if (files && fileMatchesFilter(name, upperFilter)) {
            files->add(name);
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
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
