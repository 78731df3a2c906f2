#include "ini_file.h"

#include <cstring>
#include <vector>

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

// Whether the line can be a header at all, without copying it: headers
// are rare, and every read tests every line of the file.
bool mayBeHeader(const CStr& line) {
    const char* t = line.text();
    while (*t == ' ' || *t == '\r' || *t == '\n') ++t;  // as trim drops them
    return *t == '[';
}

bool isHeader(const CStr& line) { return mayBeHeader(line) && !iniLineSection(line).isEmpty(); }

bool sectionMatches(const CStr& line, const CStr& upperSection) {
    if (!mayBeHeader(line)) return false;
    CStr s = iniLineSection(line);
    return !s.isEmpty() && s.upper() == upperSection;
}

bool keyMatches(const CStr& line, const CStr& upperKey) { return iniLineKey(line).upper() == upperKey; }

// The lines of a loaded file by index: a list walked once, since reaching
// a line of the list by its index walks it from the start (a settings file
// may hold thousands of folder lines).
class CIniLines {
public:
    explicit CIniLines(CStrList& lines) {
        rows.reserve(static_cast<size_t>(lines.count()));
        CListNode* n = nullptr;
        while (CStrItem* item = static_cast<CStrItem*>(lines.list.next(n))) rows.push_back(item);
    }
    int count() const { return static_cast<int>(rows.size()); }
    const CStr& at(int i) const { return rows[static_cast<size_t>(i)]->text; }
    void set(int i, const CStr& text) { rows[static_cast<size_t>(i)]->text = text; }

private:
    std::vector<CStrItem*> rows;
};

// Index of the first header of the section at or after from, or -1.
int findSection(const CIniLines& lines, const CStr& upperSection, int from) {
    for (int i = from; i < lines.count(); ++i)
        if (sectionMatches(lines.at(i), upperSection)) return i;
    return -1;
}

// Index of the next header after i, or the number of lines.
int sectionEnd(const CIniLines& lines, int header) {
    int i = header + 1;
    while (i < lines.count() && !isHeader(lines.at(i))) ++i;
    return i;
}

// Adds the file's lines outside first .. end - 1 to kept, in order.
void keepOutside(const CStrList& file, int first, int end, CStrList* kept) {
    int i = 0;
    CListNode* n = nullptr;
    while (CStrItem* item = static_cast<CStrItem*>(file.list.next(n))) {
        if (i < first || i >= end) kept->add(item->text);
        ++i;
    }
}

}  // namespace

CStr CIniFile::readString(const CStr& section, const CStr& key, const CStr& def) {
    CStrList file;
    file.loadFromFile(path);
    CIniLines lines(file);
    int h = findSection(lines, section.upper(), 0);
    if (h < 0) return def;
    CStr upperKey = key.upper();
    int end = sectionEnd(lines, h);
    for (int i = h + 1; i < end; ++i) {
        const CStr& line = lines.at(i);
        if (keyMatches(line, upperKey)) return iniLineValue(line);
    }
    return def;
}

void CIniFile::writeString(const CStr& section, const CStr& key, const CStr& value) {
    CStrList file;
    file.loadFromFile(path);
    CIniLines lines(file);
    int h = findSection(lines, section.upper(), 0);
    if (h < 0) {
        file.add(CStr("[") + section + CStr("]"));
        file.add(key + CStr("=") + value);
        file.saveToFile(path);
        return;
    }
    CStr upperKey = key.upper();
    int end = sectionEnd(lines, h);
    for (int i = h + 1; i < end; ++i) {
        const CStr& line = lines.at(i);
        if (!keyMatches(line, upperKey)) continue;
        // The key keeps the spelling and blanks the file has.
        int eq = line.find("=");
        CStr prefix = eq < 0 ? line + CStr("=") : line.mid(0, eq + 1);
        lines.set(i, prefix + value);
        file.saveToFile(path);
        return;
    }
    // After the section's last non-empty line, before the blank lines that
    // separate it from the next section.
    int j = end;
    while (j >= 2 && lines.at(j - 1).isEmpty()) --j;
    file.insert(j, key + CStr("=") + value);
    file.saveToFile(path);
}

int CIniFile::readInt(const CStr& section, const CStr& key, int def) {
    return strToIntDef(readString(section, key, CStr()), def);
}

void CIniFile::writeInt(const CStr& section, const CStr& key, int value) {
    writeString(section, key, intToStr(value));
}

void CIniFile::readSection(const CStr& section, CStrList* list) {
    CStrList file;
    file.loadFromFile(path);
    CIniLines lines(file);
    int h = findSection(lines, section.upper(), 0);
    if (h < 0) return;
    int end = sectionEnd(lines, h);
    // Lines come trimmed from the file (CStrList::loadFromFile).
    for (int i = h + 1; i < end; ++i)
        if (!lines.at(i).isEmpty()) list->add(lines.at(i));
}

void CIniFile::deleteKey(const CStr& section, const CStr& key) {
    CStrList file;
    file.loadFromFile(path);
    CIniLines lines(file);
    CStr upperSection = section.upper(), upperKey = key.upper();
    // Later sections of the same name are searched too.
    for (int h = findSection(lines, upperSection, 0); h >= 0; h = findSection(lines, upperSection, h + 1)) {
        int end = sectionEnd(lines, h);
        int i = h + 1;
        for (; i < end; ++i) {
            CStr k = iniLineKey(lines.at(i));
            if (!k.isEmpty() && k.upper() == upperKey) break;
        }
        if (i < end) {
            file.removeAt(i);
            break;
        }
    }
    file.saveToFile(path);
}

void CIniFile::deleteSection(const CStr& section) {
    CStrList file;
    file.loadFromFile(path);
    CIniLines lines(file);
    int h = findSection(lines, section.upper(), 0);
    if (h < 0) {
        file.saveToFile(path);
        return;
    }
    CStrList kept;
    keepOutside(file, h, sectionEnd(lines, h), &kept);
    kept.saveToFile(path);
}

void CIniFile::replaceSection(const CStr& section, const CStrList& sectionLines) {
    CStrList file;
    file.loadFromFile(path);
    CIniLines lines(file);
    int h = findSection(lines, section.upper(), 0);
    CStrList kept;
    keepOutside(file, h, h >= 0 ? sectionEnd(lines, h) : -1, &kept);
    if (sectionLines.count() > 0) {
        kept.add(CStr("[") + section + CStr("]"));
        CListNode* n = nullptr;
        while (CStrItem* item = static_cast<CStrItem*>(sectionLines.list.next(n))) kept.add(item->text);
    }
    kept.saveToFile(path);
}
