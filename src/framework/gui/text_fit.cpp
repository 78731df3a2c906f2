#include "framework/gui/text_fit.h"

#include <string>

CStr fitTextToWidth(const CStr& text, int width, const std::function<int(const CStr&)>& measure) {
    if (measure(text) <= width) return text;
    const CStr dots("...");
    if (measure(dots) > width) return CStr();
    // Widths grow with the length: the longest start that fits, by halving.
    int lo = 0, hi = text.length() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (measure(text.mid(0, mid) + dots) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.mid(0, lo) + dots;
}

namespace {

using CMeasure = std::function<int(const CStr&)>;

// Texts here come from CStr values, so they hold no zero byte.
CStr strOf(const std::string& s) { return CStr(s.c_str()); }

int widthOf(const std::string& s, const CMeasure& measure) { return measure(strOf(s)); }

// The longest start of word (at least one character) that fits width:
// widths grow with the length, so by halving.
size_t fittingStart(const std::string& word, int width, const CMeasure& measure) {
    size_t lo = 1, hi = word.size();
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (widthOf(word.substr(0, mid), measure) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// A word wider than a line, cut into pieces: each the longest start that
// fits, ending after a path separator where the start holds one.
void breakLongWord(std::string word, int width, const CMeasure& measure, std::vector<std::string>* lines,
                   std::string* rest) {
    while (widthOf(word, measure) > width && word.size() > 1) {
        size_t cut = fittingStart(word, width, measure);
        const size_t sep = word.find_last_of("\\/", cut - 1);
        if (sep != std::string::npos && sep + 1 < cut && sep > 0) cut = sep + 1;
        lines->push_back(word.substr(0, cut));
        word.erase(0, cut);
    }
    *rest = word;
}

}  // namespace

std::vector<CStr> wrapTextToWidth(const CStr& text, int width, const CMeasure& measure, int maxLines) {
    std::vector<std::string> lines;
    const std::string all(text.text());
    size_t start = 0;
    while (true) {
        size_t end = all.find('\n', start);
        std::string para = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        std::string line;
        size_t pos = 0;
        bool any = false;
        while (pos <= para.size()) {
            size_t space = para.find(' ', pos);
            const std::string word = para.substr(pos, space == std::string::npos ? std::string::npos : space - pos);
            pos = space == std::string::npos ? para.size() + 1 : space + 1;
            if (word.empty() && any) continue;  // runs of blanks
            const std::string joined = line.empty() ? word : line + " " + word;
            if (line.empty() || widthOf(joined, measure) <= width) {
                if (widthOf(joined, measure) <= width) {
                    line = joined;
                    any = true;
                    continue;
                }
            } else {
                lines.push_back(line);
                line.clear();
            }
            breakLongWord(word, width, measure, &lines, &line);
            any = true;
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::vector<CStr> out;
    const bool cut = maxLines > 0 && static_cast<int>(lines.size()) > maxLines;
    if (cut) lines.resize(static_cast<size_t>(maxLines));
    for (const std::string& l : lines) out.push_back(strOf(l));
    if (cut) {
        std::string last = lines.back();
        // The longest start of the last line that still has room for "...".
        while (!last.empty() && widthOf(last + "...", measure) > width) last.pop_back();
        out.back() = strOf(last + "...");
    }
    return out;
}
