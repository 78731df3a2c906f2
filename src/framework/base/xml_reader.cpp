// The tolerant reader. Tabs, CR and LF are dropped everywhere; an element's
// text is what stands between the last ">" before its end tag and that end
// tag. Runs of ordinary characters are copied whole; only the characters
// that can change the reader's state are looked at one by one.

#include <cstring>
#include <string>

#include "stream.h"
#include "xml.h"

namespace {

enum Mode { modeText, modeStartTag, modeEndTag, modeInstruction, modeProlog, modeCdata };

const char kCdataOpen[] = "![CDATA[";
const int kCdataOpenLength = 8;
// The log's depth prefix is capped so a very deep document cannot make
// the log grow with the square of its depth.
const int kMaxLogIndent = 64;

}  // namespace

// Builds the document's tree and its log from the reader's elements.
class CXmlTreeSink : public CXmlSink {
public:
    explicit CXmlTreeSink(CXmlDoc* d) : doc(d), current(d->root) {}

    void startElement(const std::string& name) override {
        ++depth;
        current = doc->addParsedChild(current, name.c_str());
        if (doc->logTags) {
            line.assign(size_t(indentDepth()), '.');
            line.append("<").append(name).append(">");
            doc->log->add(line.c_str());
        }
    }

    void endElement(const std::string& name, const std::string& text) override {
        // The root has no tag: nothing may close it.
        if (current != doc->root && current->name == name.c_str()) {
            if (text.find('&') == std::string::npos) {
                current->text = text.c_str();
            } else {
                CXmlDoc::decodeEntities(text.c_str(), &decoded);
                current->text = decoded.c_str();
            }
            if (doc->logTags) {
                line.assign(size_t(indentDepth()), '.');
                line.append(current->text.text()).append("</").append(name).append(">");
                doc->log->add(line.c_str());
            }
            current = current->parent;
            if (depth > 0) --depth;
        } else {
            line.assign("xml decode error: no start tag found for '</").append(name).append(">'");
            doc->log->add(line.c_str());
        }
    }

private:
    int indentDepth() const { return depth < kMaxLogIndent ? depth : kMaxLogIndent; }

    CXmlDoc* doc;
    CXmlNode* current;
    int depth = 0;
    std::string line;     // the log line being built
    std::string decoded;  // an element's text with its entities decoded
};

namespace {

// Which characters end a run of ordinary ones, by mode.
enum : unsigned char {
    stopAlways = 1,     // "<", ">", tab, CR, LF
    stopCdata = 2,      // "]"
    stopStartTag = 4,   // "/", "?" and the first character of the CDATA opener
};

struct StopTable {
    unsigned char bits[256] = {};
    StopTable() {
        for (char c : {'<', '>', '\t', '\r', '\n'}) bits[static_cast<unsigned char>(c)] = stopAlways;
        bits[static_cast<unsigned char>(']')] = stopCdata;
        for (char c : {'/', '?', kCdataOpen[0]}) bits[static_cast<unsigned char>(c)] = stopStartTag;
    }
};
const StopTable kStops;

struct Reader {
    CXmlSink* sink;
    std::string tag, text, name;
    Mode mode = modeText;
    bool prologSeen = false;
    int counter = 0;

    void endOfTag() {
        if (mode == modeProlog) {
            prologSeen = true;
        } else if (mode == modeStartTag) {
            // The name ends at the first blank: attributes are dropped.
            size_t blank = tag.find(' ');
            if (blank == std::string::npos) {
                sink->startElement(tag);
            } else {
                name.assign(tag, 0, blank);
                sink->startElement(name);
            }
        } else if (mode == modeEndTag) {
            sink->endElement(tag, text);
        }
        tag.clear();
        text.clear();
        mode = modeText;
    }

    // The characters that end a run of ordinary ones in this mode.
    unsigned char stopsNow() const {
        if (mode == modeCdata) return stopAlways | stopCdata;
        if (mode == modeStartTag) return stopAlways | stopStartTag;
        return stopAlways;
    }

    void take(char c) {
        if (c == '\t' || c == '\r' || c == '\n') return;
        if (c == '<') {
            mode = prologSeen ? modeStartTag : modeProlog;
            counter = 0;
            return;
        }
        if (mode == modeCdata) {
            if (c == ']' && counter < 2) {
                ++counter;
                return;
            }
            if (c == '>' && counter == 2) {
                counter = 3;  // end of the section; text after it still counts
                return;
            }
        }
        if (c == '>') {
            endOfTag();
            return;
        }
        if (mode == modeStartTag) {
            // A character that breaks the "![CDATA[" sequence is an ordinary
            // one: the match starts over, and "/" or "?" count again.
            if (counter > 0 && c != kCdataOpen[counter]) counter = 0;
            if (counter == 0 && c == '/') {
                mode = modeEndTag;
                return;
            }
            if (counter == 0 && c == '?') {
                mode = modeInstruction;
                return;
            }
            // The sequence's characters stay in the name ("<!--" names an
            // element "!--") until the whole opener has been seen.
            tag.push_back(c);
            if (c == kCdataOpen[counter] && ++counter == kCdataOpenLength) {
                mode = modeCdata;
                counter = 0;
                tag.clear();
            }
            return;
        }
        if (mode == modeEndTag) {
            tag.push_back(c);
            return;
        }
        text.push_back(c);
    }

    void takeAll(const char* p, const char* end) {
        while (p < end) {
            // Inside a partly matched CDATA opener every character counts.
            if (mode == modeStartTag && counter > 0) {
                take(*p++);
                continue;
            }
            const unsigned char stops = stopsNow();
            const char* run = p;
            while (p < end && !(kStops.bits[static_cast<unsigned char>(*p)] & stops)) ++p;
            if (p > run) (mode == modeStartTag || mode == modeEndTag ? tag : text).append(run, size_t(p - run));
            if (p < end) take(*p++);
        }
    }
};

}  // namespace

void readXml(CStream* stream, CXmlSink* sink) {
    Reader r;
    r.sink = sink;
    int left = stream->getSize();
    stream->seek(0, 0);
    char piece[512];
    while (left > 0) {
        int want = left < static_cast<int>(sizeof piece) ? left : static_cast<int>(sizeof piece);
        int got = stream->read(piece, want);
        if (got <= 0) break;
        r.takeAll(piece, piece + got);
        left -= got;
    }
}

void CXmlDoc::parse(CStream* stream) {
    clearRoot();
    CXmlTreeSink tree(this);
    readXml(stream, &tree);
}
