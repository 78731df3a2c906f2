#pragma once
// The string value passed around the whole program: one owned, zero-terminated
// 8-bit buffer (ANSI code page). Never null; copies never share a buffer.

#include <cstddef>

class CStr {
public:
    CStr();
    CStr(const char* s);
    CStr(const CStr& other);
    explicit CStr(char c);
    ~CStr();

    CStr& operator=(const CStr& other);
    CStr& operator=(const char* s);

    const char* text() const { return buf; }
    int length() const;
    bool isEmpty() const { return buf[0] == 0; }
    // Bytes the buffer can hold without growing (terminator not counted).
    size_t capacity() const { return cap; }

    CStr mid(int start, int n) const;
    CStr upper() const;
    CStr lower() const;
    CStr trim() const;
    int find(const char* sub) const;

    bool operator==(const char* s) const;
    bool operator!=(const char* s) const { return !(*this == s); }
    bool operator==(const CStr& s) const { return *this == s.text(); }
    bool operator!=(const CStr& s) const { return !(*this == s.text()); }

private:
    void assign(const char* s, size_t n);
    char* buf;
    size_t cap;
};

CStr strConcat(const CStr& a, const CStr& b);
inline CStr operator+(const CStr& a, const CStr& b) { return strConcat(a, b); }

CStr intToStr(int value);
CStr floatToStr(float value);
CStr formatInt(int value, const CStr& format);
int strToInt(const CStr& s);
int strToIntDef(const CStr& s, int def);
// A whole decimal number and nothing else (a sign, blanks around it) that
// fits an int; false for anything else, out stays as it was.
bool parseWholeInt(const CStr& s, int* out);

// Paths use the backslash; "/" is also taken as a separator where noted.
CStr pathFolder(const CStr& path);
CStr pathFileName(const CStr& path);
CStr pathChangeExt(const CStr& path, const CStr& ext);
CStr pathExt(const CStr& path);
CStr pathDrive(const CStr& path);
CStr pathAddSlash(const CStr& path);
CStr parentFolder(const CStr& path);
