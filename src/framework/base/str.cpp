/*
 * Implements the string class and the number and path helpers built on it. A string's buf points
 * either to the shared emptyText, with cap 0, or to a malloc block of cap + 1 bytes that it owns.
 * Construction from text, assignment and mid all go through assign, which alone allocates or
 * replaces the block; the destructor frees it. The helpers take strings by const reference and
 * return new ones, mostly through mid and strConcat. When memory runs out the result is an empty
 * string, not an exception.
 */
#include "str.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Shared read-only terminator for strings that own no heap buffer yet
// (default construction, or an allocation that failed).
char emptyText[1] = {0};
}

CStr::CStr() : buf(emptyText), cap(0) {}

CStr::CStr(const char* s) : buf(emptyText), cap(0) {
    if (s) assign(s, strlen(s));
}

CStr::CStr(const CStr& other) : buf(emptyText), cap(0) {
    assign(other.buf, strlen(other.buf));
}

CStr::CStr(char c) : buf(emptyText), cap(0) {
    char t[2] = {c, 0};
    // A zero character gives the empty string.
    assign(t, c ? 1 : 0);
}

CStr::~CStr() {
    if (buf != emptyText) free(buf);
}

// n leaves out the terminator, and s need not be terminated at n. The buffer grows to exactly n
// and never shrinks; when growing fails, the string becomes empty and keeps its old block and cap.
void CStr::assign(const char* s, size_t n) {
    if (n > cap) {
        // The source may live inside our own buffer: copy before freeing.
        char* grown = static_cast<char*>(malloc(n + 1));
        if (!grown) {
            if (buf != emptyText) buf[0] = 0;
            return;
        }
        memcpy(grown, s, n);
        grown[n] = 0;
        if (buf != emptyText) free(buf);
        buf = grown;
        cap = n;
        return;
    }
    if (n == 0) {
        // emptyText is shared by all strings without a block, so it is never written to.
        if (buf != emptyText) buf[0] = 0;
        return;
    }
    // memmove, because s may point into this same buffer.
    memmove(buf, s, n);
    buf[n] = 0;
}

CStr& CStr::operator=(const CStr& other) {
    if (this != &other) assign(other.buf, strlen(other.buf));
    return *this;
}

CStr& CStr::operator=(const char* s) {
    assign(s ? s : "", s ? strlen(s) : 0);
    return *this;
}

int CStr::length() const { return static_cast<int>(strlen(buf)); }

bool CStr::operator==(const char* s) const { return strcmp(buf, s ? s : "") == 0; }

// Out-of-range arguments are clamped and a negative n means the rest. With "abcdef", mid(4, 10)
// gives "ef" and mid(-2, 3) gives "abc": a negative start does not shorten n.
CStr CStr::mid(int start, int n) const {
    int len = length();
    if (start < 0) start = 0;
    if (start > len) start = len;
    if (n < 0 || n > len - start) n = len - start;
    CStr r;
    r.assign(buf + start, static_cast<size_t>(n));
    return r;
}

CStr CStr::upper() const {
    CStr r(*this);
    // The cast matters: toupper is undefined for negative values, which bytes above 127 become
    // where char is signed.
    for (char* p = r.buf; *p; ++p) *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
    return r;
}

CStr CStr::lower() const {
    CStr r(*this);
    for (char* p = r.buf; *p; ++p) *p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
    return r;
}

namespace {
// Tabs are not in the set, so trim keeps them.
bool isTrimmed(char c) { return c == ' ' || c == '\r' || c == '\n'; }
}

CStr CStr::trim() const {
    int len = length();
    int i = 0;
    while (i < len && isTrimmed(buf[i])) ++i;
    int j = len - 1;
    while (j >= 1 && isTrimmed(buf[j])) --j;
    // A string of only trimmed characters leaves i at len and ends here.
    if (i > j || i >= len) return CStr();
    if (i == j) return isTrimmed(buf[i]) ? CStr() : mid(i, 1);
    return mid(i, j - i + 1);
}

int CStr::find(const char* sub) const {
    // An empty sub counts as not found, where strstr would report a match at 0.
    if (!sub || !*sub) return -1;
    const char* p = strstr(buf, sub);
    return p ? static_cast<int>(p - buf) : -1;
}

CStr strConcat(const CStr& a, const CStr& b) {
    size_t la = strlen(a.text()), lb = strlen(b.text());
    char* t = static_cast<char*>(malloc(la + lb + 1));
    if (!t) return CStr();
    memcpy(t, a.text(), la);
    // The extra byte copies b's terminator.
    memcpy(t + la, b.text(), lb + 1);
    CStr r(t);
    free(t);
    return r;
}

CStr intToStr(int value) {
    char t[16];
    snprintf(t, sizeof t, "%d", value);
    return CStr(t);
}

CStr floatToStr(float value) {
    // "%f" of a large float can run past 300 characters.
    char t[400];
    snprintf(t, sizeof t, "%f", static_cast<double>(value));
    return CStr(t);
}

// The format must consume exactly one int, as "%03d" does.
CStr formatInt(int value, const CStr& format) {
    // A fixed buffer of 256 characters; longer output is cut, never overrun.
    char t[256];
    snprintf(t, sizeof t, format.text(), value);
    return CStr(t);
}

namespace {
// atoi with the out-of-range case defined: clamps to the int32 range.
int atoiClamped(const char* s) {
    errno = 0;
    // strtoll saturates on overflow, so numbers too long even for long long still clamp correctly
    // below.
    long long v = strtoll(s, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}
}

int strToInt(const CStr& s) { return atoiClamped(s.text()); }

// Gives def for empty text, any character besides digits, comma, point and minus, or two
// separators or minuses. Parsing stops at the first separator: "12.5" gives 12, "1,2,3" gives def.
int strToIntDef(const CStr& s, int def) {
    const char* t = s.text();
    if (!*t) return def;
    int separators = 0, minus = 0;
    for (const char* p = t; *p; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9') continue;
        if (c == ',' || c == '.') { ++separators; continue; }
        if (c == '-') { ++minus; continue; }
        return def;
    }
    if (separators >= 2 || minus >= 2) return def;
    return atoiClamped(t);
}

bool parseWholeInt(const CStr& s, int* out) {
    const CStr t = s.trim();
    const char* p = t.text();
    if (*p == '-' || *p == '+') ++p;
    if (!*p) return false;
    for (const char* q = p; *q; ++q)
        if (*q < '0' || *q > '9') return false;
    // More digits than any int holds, whatever their value.
    const char* digits = p;
    while (*digits == '0' && digits[1]) ++digits;
    // INT_MAX has 10 digits, and any 10 digits fit a long long, so the range test below is exact:
    // 9999999999 is parsed, then refused. Leading zeros were skipped and do not count.
    if (strlen(digits) > 10) return false;
    const long long v = strtoll(t.text(), nullptr, 10);
    if (v > INT_MAX || v < INT_MIN) return false;
    *out = static_cast<int>(v);
    return true;
}

namespace {
bool isSep(char c) { return c == '\\' || c == '/'; }

// Index 0 is not examined, so "/name" counts as a bare file name with no folder.
int lastSepFrom1(const char* t, int len) {
    for (int i = len - 1; i >= 1; --i)
        if (isSep(t[i])) return i;
    return -1;
}
}

// Keeps the separator, so pathFolder plus pathFileName gives the path again: "a/b.qv" splits into
// "a/" and "b.qv".
CStr pathFolder(const CStr& path) {
    int i = lastSepFrom1(path.text(), path.length());
    return i < 0 ? CStr() : path.mid(0, i + 1);
}

CStr pathFileName(const CStr& path) {
    int i = lastSepFrom1(path.text(), path.length());
    return i < 0 ? path : path.mid(i + 1, -1);
}

// ext brings its own dot. A dot at index 0 starts a name, not an extension, so ".cfg" gets ext
// appended; pathExt does accept that dot.
CStr pathChangeExt(const CStr& path, const CStr& ext) {
    const char* t = path.text();
    for (int i = path.length() - 1; i >= 1; --i)
        if (t[i] == '.') return strConcat(path.mid(0, i), ext);
    return strConcat(path, ext);
}

CStr pathExt(const CStr& path) {
    const char* t = path.text();
    for (int i = path.length() - 1; i >= 0; --i)
        if (t[i] == '.') return path.mid(i, -1);
    return CStr();
}

CStr pathDrive(const CStr& path) {
    int i = path.find(":");
    return i < 0 ? CStr() : strConcat(path.mid(0, i + 1), CStr("\\"));
}

CStr pathAddSlash(const CStr& path) {
    int len = path.length();
    // An empty path stays empty instead of turning into the root.
    if (len == 0 || path.text()[len - 1] == '\\') return path;
    return strConcat(path, CStr("\\"));
}

// Trailing backslashes are ignored and the result has none: "C:\a\b\" gives "C:\a", and "C:\"
// gives an empty string. Only the backslash separates here.
CStr parentFolder(const CStr& path) {
    const char* t = path.text();
    int len = path.length();
    while (len > 0 && t[len - 1] == '\\') --len;
    for (int i = len - 1; i >= 0; --i)
        if (t[i] == '\\') return path.mid(0, i);
    return CStr();
}
