// The text-file form of CStrList: lines joined by CR LF, none after the
// last; on reading every line is trimmed of blanks, CR and LF.

#include <string>

#include "file_stream.h"
#include "file_system.h"
#include "str_list.h"
#include "thread.h"

namespace {
enum WriteResult { notOpened, written, failed };

// A reader holds a settings file for a millisecond or so.
constexpr int kSaveMoveAttempts = 10;
constexpr int kSaveMoveWaitMs = 20;

WriteResult writeLines(const CList& list, const CStr& path) {
    CFileStream f(path, 1);
    if (!f.isOpen()) return notOpened;
    bool ok = true;
    int index = 0;
    CListNode* n = nullptr;
    while (void* it = list.next(n)) {
        if (index++ > 0 && f.write("\r\n", 2) != 2) ok = false;
        const CStr& t = static_cast<CStrItem*>(it)->text;
        int len = t.length();
        if (len > 0 && f.write(t.text(), len) != len) ok = false;
    }
    return f.close() && ok ? written : failed;
}
}  // namespace

// Settings and lists are written beside the file and moved over it, so a
// full disk, a failed write or a crash leaves the old file whole. The file
// is never rewritten in place: that empties it first. A move refused while
// another program (or thread) holds the file open is tried again for a
// while; then the save fails and the old file stays as it was.
bool CStrList::saveToFile(const CStr& path) const {
    CStr temp = strConcat(path, CStr(".~tmp"));
    WriteResult r = writeLines(list, temp);
    if (r == notOpened) return false;
    if (r == written) {
        for (int attempt = 0; attempt < kSaveMoveAttempts; ++attempt) {
            if (attempt > 0) sleepMs(kSaveMoveWaitMs);
            if (moveFileReplacing(temp, path)) return true;
        }
    }
    deleteFile(temp);
    return false;
}

bool CStrList::loadFromFile(const CStr& path) {
    CFileStream f(path, 0);
    if (!f.isOpen()) return false;
    clear();
    // Lines are taken whole, however long, and trimmed as CStr::trim does
    // before they become texts: one text made per line of a long file.
    std::string line;
    const auto addTrimmed = [this](std::string& l) {
        const auto trimmed = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
        size_t end = l.size();
        while (end > 0 && trimmed(l[end - 1])) --end;
        size_t start = 0;
        while (start < end && trimmed(l[start])) ++start;
        l.resize(end);
        add(CStr(l.c_str() + start));
        l.clear();
    };
    char piece[4096];
    int got;
    while ((got = f.read(piece, sizeof piece)) > 0) {
        for (int i = 0; i < got; ++i) {
            line.push_back(piece[i]);
            if (piece[i] == '\n') addTrimmed(line);
        }
    }
    // The text after the last line end, when there is any.
    if (!line.empty()) addTrimmed(line);
    return true;
}
