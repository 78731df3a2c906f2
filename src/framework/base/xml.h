#pragma once
// The small XML subset of the program: elements with text, no attributes,
// one element per line on output, no escaping. The reader is tolerant: it
// never fails and logs what it could not match.

#include <string>

#include "base_object.h"
#include "list.h"
#include "str_list.h"

class CStream;

// What the tolerant reader meets, in document order: each start tag's
// element name, and each end tag's name with the text that stands before
// it, as it stands (no entity decoded). CXmlDoc builds its tree through
// one; a reader that keeps only part of a document needs no tree.
class CXmlSink {
public:
    virtual ~CXmlSink() {}
    virtual void startElement(const std::string& name) = 0;
    virtual void endElement(const std::string& name, const std::string& text) = 0;
};

// Reads the whole stream from its start through the sink.
void readXml(CStream* stream, CXmlSink* sink);

class CXmlNode : public CBase {
public:
    explicit CXmlNode(const CStr& nodeName);
    // Frees the child list only; the tree's owner deletes the elements
    // (deleteXmlTree).
    ~CXmlNode() override {}

    CXmlNode* addChild(const CStr& childName, const CStr& childText);
    CXmlNode* childAt(int index) const { return static_cast<CXmlNode*>(children.getAt(index)); }

    CXmlNode* parent;
    CStr text;
    CList children;  // of CXmlNode*, in document order
};

// Deletes a node and every element below it (iteratively: parsed trees
// may be deep).
void deleteXmlTree(CXmlNode* node);

class CXmlNodeStore;

// A root element (its own name is never written or read) and the parse
// log. The document owns both and the whole tree.
class CXmlDoc {
public:
    CXmlDoc();
    ~CXmlDoc();
    CXmlDoc(const CXmlDoc&) = delete;
    CXmlDoc& operator=(const CXmlDoc&) = delete;

    CXmlNode* addNode(const CStr& name, const CStr& text) { return root->addChild(name, text); }
    // Appends the document's lines, the header line first (list not sorted).
    void write(CStrList* lines);
    // Appends one element; for the root its children only.
    void writeNode(CStrList* lines, CXmlNode* node);
    // Replaces the root's children by the elements read from the stream.
    void parse(CStream* stream);
    static CStr decodeEntities(const CStr& text);
    // The same into a buffer the caller reuses.
    static void decodeEntities(const char* text, std::string* out);
    // The first child (of the root when node is none) whose name matches
    // case-insensitively, or none.
    CXmlNode* findChild(const CStr& name, CXmlNode* node = nullptr);

    CStrList* log;
    CXmlNode* root;
    // Off: parse logs only its errors, not a line per tag (a long reply
    // nobody reads the log of).
    bool logTags = true;

private:
    friend class CXmlTreeSink;
    // The elements parse reads live side by side in the document's store
    // (one allocation for many) until the next parse or the document's end.
    CXmlNode* addParsedChild(CXmlNode* parent, const char* name);
    // Deletes every element below the root and empties the store.
    void clearRoot();
    CXmlNodeStore* store;
};
