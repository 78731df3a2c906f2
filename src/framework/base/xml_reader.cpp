// The tolerant character-by-character reader. Tabs, CR and LF are dropped
// everywhere; an element's text is what stands between the last ">" before
// its end tag and that end tag.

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

// Builds the document's tree and its log from the reader's elements.
class CTreeSink : public CXmlSink {
public:
    explicit CTreeSink(CXmlDoc* d) : doc(d), current(d->root) {}

    void startElement(const std::string& name) override {
        ++depth;
        current = current->addChild(CStr(name.c_str()), CStr());
        // Each log line is built once: a long document has many.
        if (doc->logTags) {
            line.assign(size_t(indentDepth()), '.');
            line.append("<").append(name).append(">");
            doc->log->add(CStr(line.c_str()));
        }
    }

    void endElement(const std::string& name, const std::string& text) override {
        // The root has no tag: nothing may close it.
        if (current != doc->root && current->name == name.c_str()) {
            current->text = text.find('&') == std::string::npos ? CStr(text.c_str())
                                                                : CXmlDoc::decodeEntities(CStr(text.c_str()));
            if (doc->logTags) {
                line.assign(size_t(indentDepth()), '.');
                line.append(current->text.text()).append("</").append(name).append(">");
                doc->log->add(CStr(line.c_str()));
            }
            current = current->parent;
            if (depth > 0) --depth;
        } else {
            doc->log->add(CStr(("xml decode error: no start tag found for '</" + name + ">'").c_str()));
        }
    }

private:
    int indentDepth() const { return depth < kMaxLogIndent ? depth : kMaxLogIndent; }

    CXmlDoc* doc;
    CXmlNode* current;
    int depth = 0;
    std::string line;  // the log line being built
};

struct Reader {
    CXmlSink* sink;
    std::string tag, text;
    Mode mode = modeText;
    bool prologSeen = false;
    int counter = 0;

    void endOfTag() {
        if (mode == modeProlog) {
            prologSeen = true;
        } else if (mode == modeStartTag) {
            sink->startElement(tag.substr(0, tag.find(' ')));
        } else if (mode == modeEndTag) {
            sink->endElement(tag, text);
        }
        tag.clear();
        text.clear();
        mode = modeText;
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
        for (int i = 0; i < got; ++i) r.take(piece[i]);
        left -= got;
    }
}

void CXmlDoc::parse(CStream* stream) {
    CListNode* c = nullptr;
    while (void* it = root->children.next(c)) deleteXmlTree(static_cast<CXmlNode*>(it));
    root->children.clear();
    CTreeSink tree(this);
    readXml(stream, &tree);
}
