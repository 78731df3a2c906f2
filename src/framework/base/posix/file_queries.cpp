// The native builds' stand-ins for the folder queries that pure code makes
// (the engine's audio folders and library folders).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "framework/base/file_system.h"

// stat follows links, so a folder counts as existing and a link whose target is gone does not.
bool fileExists(const CStr& path) {
    struct stat st;
    return !path.isEmpty() && stat(path.text(), &st) == 0;
}

bool isDirectory(const CStr& path) {
    struct stat st;
    return !path.isEmpty() && stat(path.text(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat looks at the link itself; stat would follow it and never report S_ISLNK.
bool isLinkedPath(const CStr& path) {
    struct stat st;
    return !path.isEmpty() && lstat(path.text(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool isRemovableDrive(const CStr& path) { return false; }

bool makeFolder(const CStr& path) { return !path.isEmpty() && mkdir(path.text(), 0777) == 0; }

CStr tempFolder() {
    const char* t = std::getenv("TMPDIR");
    CStr folder = t && *t ? CStr(t) : CStr("/tmp");
    int n = folder.length();
    // The result ends in a slash so a file name can be appended directly: a TMPDIR of /var/tmp
    // gives /var/tmp/.
    return n > 0 && folder.text()[n - 1] == '/' ? folder : folder + CStr("/");
}

CStr programFolder() {
    char buf[4096];
    // readlink adds no terminator, so one byte of the buffer stays free for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return CStr();
    buf[n] = 0;
    return pathFolder(CStr(buf));
}

CStr desktopFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return CStr();
    const CStr folder = CStr(home) + CStr("/Desktop");
    return isDirectory(folder) ? folder : CStr();
}

// The two lists run in parallel by index; the Desktop path is empty when desktopFolder finds no
// such folder.
void listRoots(CStrList* names, CStrList* paths) {
    names->add(CStr("Desktop"));
    paths->add(desktopFolder());
    // One file system here: its root stands for the drives.
    names->add(CStr("/"));
    paths->add(CStr("/"));
}
