#include "xml.h"

#include <cstring>
#include <string>
#include <vector>

CXmlNode::CXmlNode(const CStr& nodeName) : parent(nullptr) { name = nodeName; }

CXmlNode* CXmlNode::addChild(const CStr& childName, const CStr& childText) {
    CXmlNode* child = new CXmlNode(childName);
    child->text = childText;
    child->parent = this;
    children.add(child);
    return child;
}

void deleteXmlTree(CXmlNode* node) {
    if (!node) return;
    std::vector<CXmlNode*> pending{node};
    while (!pending.empty()) {
        CXmlNode* n = pending.back();
        pending.pop_back();
        CListNode* c = nullptr;
        while (void* it = n->children.next(c)) pending.push_back(static_cast<CXmlNode*>(it));
        delete n;
    }
}

CXmlDoc::CXmlDoc() : log(new CStrList), root(new CXmlNode(CStr())) {}

CXmlDoc::~CXmlDoc() {
    deleteXmlTree(root);
    delete log;
}

CXmlNode* CXmlDoc::findChild(const CStr& name, CXmlNode* node) {
    if (!node) node = root;
    CStr wanted = name.upper();
    CListNode* c = nullptr;
    while (void* it = node->children.next(c)) {
        CXmlNode* child = static_cast<CXmlNode*>(it);
        if (child->name.upper() == wanted) return child;
    }
    return nullptr;
}

CStr CXmlDoc::decodeEntities(const CStr& text) {
    // One pass equals replacing the first "&apos;" until none is left: an
    // apostrophe can never complete a new one.
    static const char entity[] = "&apos;";
    const size_t len = sizeof entity - 1;
    std::string out;
    for (const char* p = text.text(); *p;) {
        if (strncmp(p, entity, len) == 0) {
            out.push_back('\'');
            p += len;
        } else {
            out.push_back(*p++);
        }
    }
    return CStr(out.c_str());
}
