#include "engine/path_checks.h"

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool isPlainFolderName(const CStr& name) {
    const char* t = name.text();
    const int n = name.length();
    if (n == 0 || name == "." || name == "..") return false;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (isSeparator(t[i]) || c == ':' || c < 32) return false;
    }
    return true;
}

bool liesUnder(const CStr& folder, const CStr& path) {
    if (folder.isEmpty() || path.isEmpty()) return false;
    CStr f = folder;
    const int fl = f.length();
    if (!isSeparator(f.text()[fl - 1])) f = f + CStr("\\");
    const int n = f.length();
    if (path.length() <= n || path.mid(0, n).upper() != f.upper()) return false;
    const CStr rest = path.mid(n, -1);
    const char* t = rest.text();
    const int len = rest.length();
    int start = 0;
    for (int i = 0; i <= len; ++i) {
        if (i < len && t[i] == ':') return false;
        if (i < len && !isSeparator(t[i])) continue;
        const CStr part = rest.mid(start, i - start);
        if (part == "." || part == "..") return false;
        start = i + 1;
    }
    return true;
}
