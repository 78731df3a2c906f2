#include "ini_file.h"

#include <cstring>

CStr iniLineSection(const CStr& line) {
    CStr t = line.trim();
    int n = t.length();
    if (n > 2 && t.text()[0] == '[' && t.text()[n - 1] == ']') return t.mid(1, n - 2);
    return CStr();
}

CStr iniLineKey(const CStr& line) {
    int eq = line.find("=");
    return eq < 0 ? CStr() : line.mid(0, eq).trim();
}

CStr iniLineValue(const CStr& line) {
    int eq = line.find("=");
    return eq < 0 ? CStr() : line.mid(eq + 1, -1).trim();
}

namespace {

bool isHeader(const CStr& line) { return !iniLineSection(line).isEmpty(); }

bool sectionMatches(const CStr& line, const CStr& upperSection) {
    CStr s = iniLineSection(line);
    return !s.isEmpty() && s.upper() == upperSection;
}

bool keyMatches(const CStr& line, const CStr& upperKey) { return iniLineKey(line).upper() == upperKey; }

// Index of the first header of the section at or after from, or -1.
int findSection(const CStrList& lines, const CStr& upperSection, int from) {
    for (int i = from; i < lines.count(); ++i)
        if (sectionMatches(lines.getAt(i), upperSection)) return i;
    return -1;
}

// Index of the next header after i, or the number of lines.
int sectionEnd(const CStrList& lines, int header) {
    int i = header + 1;
    while (i < lines.count() && !isHeader(lines.getAt(i))) ++i;
    return i;
}

}  // namespace

CStr CIniFile::readString(const CStr& section, const CStr& key, const CStr& def) {
    CStrList lines;
    lines.loadFromFile(path);
    int h = findSection(lines, section.upper(), 0);
    if (h < 0) return def;
    CStr upperKey = key.upper();
    int end = sectionEnd(lines, h);
    for (int i = h + 1; i < end; ++i) {
        CStr line = lines.getAt(i);
        if (keyMatches(line, upperKey)) return iniLineValue(line);
    }
    return def;
}

void CIniFile::writeString(const CStr& section, const CStr& key, const CStr& value) {
    CStrList lines;
    lines.loadFromFile(path);
    int h = findSection(lines, section.upper(), 0);
    if (h < 0) {
        lines.add(CStr("[") + section + CStr("]"));
        lines.add(key + CStr("=") + value);
        lines.saveToFile(path);
        return;
    }
    CStr upperKey = key.upper();
    int end = sectionEnd(lines, h);
    for (int i = h + 1; i < end; ++i) {
        CStr line = lines.getAt(i);
        if (!keyMatches(line, upperKey)) continue;
        // The key keeps the spelling and blanks the file has.
        int eq = line.find("=");
        CStr prefix = eq < 0 ? line + CStr("=") : line.mid(0, eq + 1);
        lines.setAt(i, prefix + value);
        lines.saveToFile(path);
        return;
    }
    // After the section's last non-empty line, before the blank lines that
    // separate it from the next section.
    int j = end;
    while (j >= 2 && lines.getAt(j - 1).isEmpty()) --j;
    lines.insert(j, key + CStr("=") + value);
    lines.saveToFile(path);
}

int CIniFile::readInt(const CStr& section, const CStr& key, int def) {
    return strToIntDef(readString(section, key, CStr()), def);
}

void CIniFile::writeInt(const CStr& section, const CStr& key, int value) {
    writeString(section, key, intToStr(value));
}

void CIniFile::readSection(const CStr& section, CStrList* list) {
    CStrList lines;
    lines.loadFromFile(path);
    int h = findSection(lines, section.upper(), 0);
    if (h < 0) return;
    int end = sectionEnd(lines, h);
    for (int i = h + 1; i < end; ++i) {
        CStr line = lines.getAt(i).trim();
        if (!line.isEmpty()) list->add(line);
    }
}

void CIniFile::deleteKey(const CStr& section, const CStr& key) {
    CStrList lines;
    lines.loadFromFile(path);
    CStr upperSection = section.upper(), upperKey = key.upper();
    // Later sections of the same name are searched too.
    for (int h = findSection(lines, upperSection, 0); h >= 0; h = findSection(lines, upperSection, h + 1)) {
        int end = sectionEnd(lines, h);
        int i = h + 1;
        for (; i < end; ++i) {
            CStr k = iniLineKey(lines.getAt(i));
            if (!k.isEmpty() && k.upper() == upperKey) break;
        }
        if (i < end) {
            lines.removeAt(i);
            break;
        }
    }
    lines.saveToFile(path);
}

void CIniFile::deleteSection(const CStr& section) {
    CStrList lines;
    lines.loadFromFile(path);
    int h = findSection(lines, section.upper(), 0);
    if (h >= 0) {
        int end = sectionEnd(lines, h);
        for (int i = h; i < end; ++i) lines.removeAt(h);
    }
    lines.saveToFile(path);
}
