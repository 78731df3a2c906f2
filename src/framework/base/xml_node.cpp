/*
 * Builds, searches and destroys the element tree of a document. Elements come from two places:
 * addChild allocates each one on the heap, while addParsedChild places it in the document's store,
 * which marks it in flags. deleteXmlTree reads that mark to choose between a bare destructor call
 * and delete, so a tree mixing both kinds comes down in one walk. The store's memory may go only
 * after those destructors have run, which sets the order of steps in clearRoot and in the
 * document's destructor.
 */
#include "xml.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {
// In flags: the element lives in its document's store, not on its own.
const int32_t kXmlNodeInStore = 1;
}  // namespace

// Fixed-size chunks of elements, freed all at once. A chunk comes from
// plain operator new, which promises only 8 bytes on i686.
static_assert(alignof(CXmlNode) <= 8, "an element needs no more than the heap's alignment");
class CXmlNodeStore {
public:
    ~CXmlNodeStore() { release(); }
    CXmlNodeStore() = default;
    CXmlNodeStore(const CXmlNodeStore&) = delete;
    CXmlNodeStore& operator=(const CXmlNodeStore&) = delete;

    CXmlNode* make() {
        // used counts within the last chunk: the 257th element finds it at 256 and opens a second
        // chunk. Filled chunks stay where they are, so pointers to earlier elements remain valid
        // until release().
        if (chunks.empty() || used == kChunkNodes) {
            chunks.push_back(static_cast<unsigned char*>(::operator new(kChunkNodes * sizeof(CXmlNode))));
            used = 0;
        }
        CXmlNode* n = new (chunks.back() + size_t(used++) * sizeof(CXmlNode)) CXmlNode(CStr());
        n->flags |= kXmlNodeInStore;
        return n;
    }
    // Every element made here must have been destroyed.
    void release() {
        for (unsigned char* c : chunks) ::operator delete(c);
        chunks.clear();
        used = 0;
    }

private:
    static const int kChunkNodes = 256;
    std::vector<unsigned char*> chunks;
    int used = 0;
};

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
        // The children are queued before their parent is destroyed, because the list that links
        // them goes with it.
        CListNode* c = nullptr;
        while (void* it = n->children.next(c)) pending.push_back(static_cast<CXmlNode*>(it));
        if (n->flags & kXmlNodeInStore)
            n->~CXmlNode();
        else
            delete n;
    }
}

CXmlDoc::CXmlDoc() : log(new CStrList), root(new CXmlNode(CStr())), store(new CXmlNodeStore) {}

CXmlDoc::~CXmlDoc() {
    deleteXmlTree(root);
    delete store;
    delete log;
}

void CXmlDoc::clearRoot() {
    CListNode* c = nullptr;
    while (void* it = root->children.next(c)) deleteXmlTree(static_cast<CXmlNode*>(it));
    // The list still holds pointers to the elements just deleted, so it must be emptied before
    // anything walks or extends the root again.
    root->children.clear();
    store->release();
}

CXmlNode* CXmlDoc::addParsedChild(CXmlNode* parent, const char* name) {
    CXmlNode* child = store->make();
    child->name = name;
    child->parent = parent;
    parent->children.add(child);
    return child;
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
    std::string out;
    decodeEntities(text.text(), &out);
    return CStr(out.c_str());
}

void CXmlDoc::decodeEntities(const char* text, std::string* out) {
    // One pass equals replacing the first "&apos;" until none is left: an
    // apostrophe can never complete a new one.
    static const char entity[] = "&apos;";
    const size_t len = sizeof entity - 1;
    out->clear();
    for (const char* p = text; *p;) {
        const char* amp = strchr(p, '&');
        if (!amp) {
            out->append(p);
            break;
        }
        out->append(p, size_t(amp - p));
        if (strncmp(amp, entity, len) == 0) {
            out->push_back('\'');
            p = amp + len;
        } else {
            // Only the ampersand is consumed, so an entity right behind it is still found:
            // "a&&apos;b" becomes "a&'b".
            out->push_back('&');
            p = amp + 1;
        }
    }
}
