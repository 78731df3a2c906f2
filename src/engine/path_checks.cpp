/*
 * Two purely textual checks that never touch the file system: one judges a single folder name, the
 * other whether a full path stays below a folder. Both refuse "." and ".." as well as colons, but
 * only the first looks for device names and wildcards.
 */
#include "engine/path_checks.h"

#include <initializer_list>

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The names the system keeps for devices: "CON" or "con.txt" opens the
// console, not a folder beside the project.
bool isDeviceName(const CStr& name) {
    CStr base = name;
    const int dot = base.find(".");
    // Cutting at the first dot and then trimming makes "nul .tar.gz" compare as "NUL".
    if (dot >= 0) base = base.mid(0, dot);
    base = base.trim().upper();
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (base == device) return true;
    if (base.length() == 4 && (base.mid(0, 3) == "COM" || base.mid(0, 3) == "LPT")) {
        const char digit = base.text()[3];
        return digit >= '1' && digit <= '9';
    }
    return false;
}

}  // namespace

bool isPlainFolderName(const CStr& name) {
    const char* t = name.text();
    const int n = name.length();
    if (n == 0 || name == "." || name == "..") return false;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (isSeparator(t[i]) || c == ':' || c < 32) return false;
        // Wildcards and the characters no file name may hold.
        if (c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|') return false;
    }
    return !isDeviceName(name);
}

bool liesUnder(const CStr& folder, const CStr& path) {
    if (folder.isEmpty() || path.isEmpty()) return false;
    CStr f = folder;
    const int fl = f.length();
    // The closing separator keeps "C:\Song" from matching "C:\Songs\a.wav".
    if (!isSeparator(f.text()[fl - 1])) f = f + CStr("\\");
    const int n = f.length();
    // A path no longer than the prefix is the folder itself, which does not count as inside.
    if (path.length() <= n || path.mid(0, n).upper() != f.upper()) return false;
    const CStr rest = path.mid(n, -1);
    const char* t = rest.text();
    const int len = rest.length();
    int start = 0;
    // Runs one step past the end so that the last part is checked too: in "a\.." the ".." is only
    // seen when i equals len.
    for (int i = 0; i <= len; ++i) {
        if (i < len && t[i] == ':') return false;
        if (i < len && !isSeparator(t[i])) continue;
        const CStr part = rest.mid(start, i - start);
        if (part == "." || part == "..") return false;
        start = i + 1;
    }
    return true;
}
