/*
 * Turns a document's tree into lines of text, walking it depth first with an explicit stack.
 * Entering a tagged element writes either its one-line form or its start tag; the end tag follows
 * once the frame's cursor has run out of children.
 */
#include <vector>

#include "xml.h"

namespace {

CStr openTag(const CXmlNode* n) { return CStr("<") + n->name + CStr(">"); }
CStr closeTag(const CXmlNode* n) { return CStr("</") + n->name + CStr(">"); }

}  // namespace

void CXmlDoc::write(CStrList* lines) {
    lines->add(CStr("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    writeNode(lines, root);
}

void CXmlDoc::writeNode(CStrList* lines, CXmlNode* node) {
    // Iterative, so a deep parsed tree cannot exhaust the stack.
    struct Frame {
        CXmlNode* node;
        CListNode* cursor;
        bool tagged;  // false for the root, whose tag is never written
    };
    std::vector<Frame> stack;
    auto enter = [&](CXmlNode* n, bool tagged) {
        if (tagged && n->children.count == 0) {
            lines->add(openTag(n) + n->text + closeTag(n));
            return;
        }
        if (tagged) lines->add(openTag(n));
        stack.push_back(Frame{n, nullptr, tagged});
    };
    enter(node, node != root);
    while (!stack.empty()) {
        // f refers into the vector, and enter may push and so move the frames: f must not be used
        // after that call.
        Frame& f = stack.back();
        void* child = f.node->children.next(f.cursor);
        if (child) {
            enter(static_cast<CXmlNode*>(child), true);
            continue;
        }
        if (f.tagged) lines->add(closeTag(f.node));
        stack.pop_back();
    }
}
