/*
 * Matches a file by searching the filter text for its upper-cased last extension, dot included:
 * "a.b.wav" looks for ".WAV".
 */
#include <cctype>
#include <cstring>

#include "file_system.h"

bool nameMatchesUpperFilter(const char* name, int length, const char* upperFilter) {
    if (!*upperFilter) return true;
    int dot = length - 1;
    while (dot >= 0 && name[dot] != '.') --dot;
    if (dot < 0) return false;
    char ext[64];
    const int n = length - dot;
    // ext also needs room for the terminating zero, so 63 bytes with the dot is the longest it
    // takes.
    if (n >= static_cast<int>(sizeof ext))
        return strstr(upperFilter, CStr(name + dot).upper().text()) != nullptr;
    for (int i = 0; i < n; ++i) ext[i] = static_cast<char>(toupper(static_cast<unsigned char>(name[dot + i])));
    ext[n] = 0;
    return strstr(upperFilter, ext) != nullptr;
}

bool fileMatchesFilter(const CStr& fileName, const CStr& filter) {
    return nameMatchesUpperFilter(fileName.text(), fileName.length(), filter.upper().text());
}
