#include "export/zip_names.h"

#include <cstring>

namespace {

bool isSep(char c) { return c == '\\' || c == '/'; }

// Index just past the first "<sep>..<sep>" in t, or -1.
int pastParentStep(const char* t) {
    for (int i = 0; t[i]; ++i)
        if (isSep(t[i]) && t[i + 1] == '.' && t[i + 2] == '.' && isSep(t[i + 3])) return i + 4;
    return -1;
}

bool equalsNoCase(const char* a, int n, const char* b) {
    if (int(std::strlen(b)) != n) return false;
    for (int i = 0; i < n; ++i) {
        char x = a[i];
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (x != b[i]) return false;
    }
    return true;
}

// The port number after "COM" or "LPT" that makes a device: 1-9, and the
// superscripts one to three, which Windows counts as digits there. The
// name reaches the file system through the ANSI code page: a superscript
// is one byte (0xB9, 0xB2, 0xB3) in the Western ones and two in UTF-8.
bool isPortNumber(const unsigned char* s, int n) {
    if (n == 1) return (s[0] >= '1' && s[0] <= '9') || s[0] == 0xB9 || s[0] == 0xB2 || s[0] == 0xB3;
    return n == 2 && s[0] == 0xC2 && (s[1] == 0xB9 || s[1] == 0xB2 || s[1] == 0xB3);
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices whatever extension
// follows, and so does a name ending in blanks or dots before it.
bool isDeviceName(const char* part, int n) {
    int base = 0;
    while (base < n && part[base] != '.') ++base;
    while (base > 0 && (part[base - 1] == ' ' || part[base - 1] == '.')) --base;
    static const char* const names[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* d : names)
        if (equalsNoCase(part, base, d)) return true;
    return base > 3 && (equalsNoCase(part, 3, "COM") || equalsNoCase(part, 3, "LPT")) &&
           isPortNumber(reinterpret_cast<const unsigned char*>(part) + 3, base - 3);
}

bool partIsSafe(const char* part, int n) {
    if (n == 0) return true;  // "a//b": the system reads one separator
    bool dotsOnly = true;
    for (int i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(part[i]);
        if (c < 32 || std::strchr(":*?\"<>|", c)) return false;
        if (c != '.') dotsOnly = false;
    }
    if (dotsOnly) return false;
    // Windows drops trailing dots and blanks: "a. " would be another name.
    if (part[n - 1] == '.' || part[n - 1] == ' ') return false;
    return !isDeviceName(part, n);
}

}  // namespace

bool makeSafeZipName(const CStr& stored, CStr* safe) {
    const char* t = stored.text();
    // "\\host\share" and "\\?\C:" reach another machine or the device space.
    bool unc = isSep(t[0]) && isSep(t[1]);
    for (bool changed = true; changed;) {
        changed = false;
        if (t[0] && t[1] == ':') {
            t += 2;
            changed = true;
        }
        if (isSep(t[0])) {
            t += 1;
            changed = true;
        }
        int past = pastParentStep(t);
        if (past >= 0) {
            t += past;
            changed = true;
        }
    }
    *safe = CStr(t);
    if (unc || int(std::strlen(t)) > kMaxZipNameBytes || !*t) return false;
    const char* part = t;
    for (const char* p = t;; ++p) {
        if (*p == 0 || isSep(*p)) {
            if (!partIsSafe(part, int(p - part))) return false;
            if (*p == 0) break;
            part = p + 1;
        }
    }
    return true;
}

uint32_t zipEntryAttributes(uint32_t versionMadeBy, uint32_t externalAttributes) {
    uint32_t host = (versionMadeBy >> 8) & 0xff;
    if (host == 0 || host == 11 || host == 14 || host == 7)
        return externalAttributes & (kZipReadOnly | kZipHidden | kZipSystem | kZipFolder | kZipArchive);
    uint32_t a = kZipArchive;
    if (externalAttributes & (1u << 30)) a |= kZipFolder;
    if (!(externalAttributes & (1u << 23))) a |= kZipReadOnly;
    return a;
}
