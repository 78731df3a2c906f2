#include "setup/file_map/file_map_file.h"

#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/file_stream.h"
#include "framework/base/str_list.h"
#include "framework/base/xml.h"

const char* const fileMapExtension = ".qvf";

namespace {

const char* const kListTag = "projectList";
const char* const kEntryTag = "project";

// Follows the open elements by name only (one buffer of names), so junk of
// any depth costs about its own size; keeps only the entries of the list.
class CFileMapSink : public CXmlSink {
public:
    explicit CFileMapSink(CStrList* out) : projects(out) {}

    void startElement(const std::string& name) override {
        const size_t depth = starts.size();
        if (depth == 0 && !listTaken && CStr(name.c_str()).upper() == CStr(kListTag).upper()) {
            listTaken = true;
            inList = true;
        } else if (depth == 1 && inList) {
            entryOpen = name == kEntryTag;
        }
        starts.push_back(static_cast<uint32_t>(names.size()));
        names.append(name);
    }

    void endElement(const std::string& name, const std::string& text) override {
        if (starts.empty() || names.compare(starts.back(), std::string::npos, name) != 0) return;
        names.resize(starts.back());
        starts.pop_back();
        const size_t depth = starts.size();
        if (depth == 1 && inList && entryOpen) {
            projects->add(CStr(text.c_str()));
            entryOpen = false;
        } else if (depth == 0 && inList) {
            inList = false;
        }
    }

    // An entry still open at the end counts with the text it has: none.
    void finish() {
        if (inList && entryOpen) projects->add(CStr());
    }
    bool foundList() const { return listTaken; }

private:
    CStrList* projects;
    std::string names;
    std::vector<uint32_t> starts;
    bool listTaken = false;
    bool inList = false;
    bool entryOpen = false;  // the open child of the list is an entry
};

}  // namespace

bool readFileMap(CStream* stream, CStrList* projects) {
    CFileMapSink sink(projects);
    readXml(stream, &sink);
    sink.finish();
    return sink.foundList();
}

void fileMapLines(const CStrList& projects, CStrList* lines) {
    CXmlDoc doc;
    CXmlNode* list = doc.addNode(CStr(kListTag), CStr());
    CListNode* n = nullptr;
    while (void* it = projects.list.next(n)) list->addChild(CStr(kEntryTag), static_cast<CStrItem*>(it)->text);
    doc.write(lines);
}

namespace {

// What "New..." writes until the first save: the section [map] with
// test=test, as the INI writer puts it (blank lines aside), or nothing.
bool isPlaceholder(CFileStream* f) {
    constexpr int kMost = 256;
    char bytes[kMost + 1];
    if (f->seek(0, 0) != 0) return false;
    const int n = f->read(bytes, kMost + 1);
    if (n < 0 || n > kMost) return false;
    std::string text;
    for (int i = 0; i < n; ++i)
        if (bytes[i] != ' ' && bytes[i] != '\t' && bytes[i] != '\r' && bytes[i] != '\n') text += bytes[i];
    return text.empty() || text == "[map]test=test";
}

}  // namespace

bool loadFileMap(const CStr& path, CStrList* projects, bool* isFileMap) {
    CFileStream f(path, 0);
    if (!f.isOpen()) return false;
    projects->clear();
    const bool list = readFileMap(&f, projects);
    if (isFileMap) *isFileMap = list || isPlaceholder(&f);
    return true;
}

bool saveFileMap(const CStr& path, const CStrList& projects) {
    CStrList lines;
    fileMapLines(projects, &lines);
    return lines.saveToFile(path);
}
