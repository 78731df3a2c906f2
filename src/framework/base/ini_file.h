#pragma once
// A stateless view of an INI file: every read loads the whole file, every
// change rewrites it, so any number of views may name the same file.
// Sections and keys match case-insensitively; values are trimmed text.

#include "base_object.h"
#include "str_list.h"

// The section name when the trimmed line is a "[...]" header (longer than
// two characters), else "".
CStr iniLineSection(const CStr& line);
// The trimmed text before / after the first "="; "" when there is none.
CStr iniLineKey(const CStr& line);
CStr iniLineValue(const CStr& line);

class CIniFile : public CBase {
public:
    explicit CIniFile(const CStr& filePath) : path(filePath) {}

    CStr readString(const CStr& section, const CStr& key, const CStr& def);
    void writeString(const CStr& section, const CStr& key, const CStr& value);
    int readInt(const CStr& section, const CStr& key, int def);
    void writeInt(const CStr& section, const CStr& key, int value);
    // Adds every non-empty line of the section, whole, to the list.
    void readSection(const CStr& section, CStrList* list);
    void deleteKey(const CStr& section, const CStr& key);
    void deleteSection(const CStr& section);
    // The section's first occurrence goes and, when lines holds any, the
    // section with these lines is put at the end of the file: one read and
    // one write, however long the section.
    void replaceSection(const CStr& section, const CStrList& lines);

    CStr path;
};
