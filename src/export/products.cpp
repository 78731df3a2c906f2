#include "export/products.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/base/stream.h"
#include "framework/base/xml.h"

const char* const kProgramProductId = "razidazo";

namespace {

bool sameNoCase(const CStr& a, const char* b) {
    const char* p = a.text();
    for (; *p && *b; ++p, ++b) {
        char x = *p, y = *b;
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return *p == 0 && *b == 0;
}

// The first child of that name, any case; none when node is none.
CXmlNode* firstChild(CXmlNode* node, const char* name) {
    if (!node) return nullptr;
    CListNode* c = nullptr;
    while (void* it = node->children.next(c)) {
        CXmlNode* child = static_cast<CXmlNode*>(it);
        if (sameNoCase(child->name, name)) return child;
    }
    return nullptr;
}

const CStr& childText(CXmlNode* node, const char* name) {
    static const CStr none;
    CXmlNode* c = firstChild(node, name);
    return c ? c->text : none;
}

}  // namespace

// YYYYMMDD texts sort as their dates; other forms are compared the same
// way, without reading them as dates.
bool isDateLater(const CStr& a, const CStr& b) {
    return !a.isEmpty() && !b.isEmpty() && std::strcmp(a.text(), b.text()) < 0;
}

void clearProductEntries(CList* entries) {
    CListNode* c = nullptr;
    while (void* it = entries->next(c)) delete static_cast<CProductEntry*>(it);
    entries->clear();
}

void parseProducts(CStream* reply, const CProductQuery& query, CXmlDoc* doc, CList* entries) {
    clearProductEntries(entries);
    reply->seek(0, 0);
    doc->logTags = false;
    doc->parse(reply);
    CXmlNode* products = firstChild(doc->root, "products");
    if (!products) return;
    std::vector<CProductEntry*> found;
    CListNode* c = nullptr;
    while (void* it = products->children.next(c)) {
        CXmlNode* product = static_cast<CXmlNode*>(it);
        if (product->name != "product") continue;
        const CStr& id = childText(product, "id");
        bool wanted = query.productId.isEmpty() ? id != kProgramProductId : id == query.productId;
        if (!wanted) continue;
        CXmlNode* download = firstChild(product, "download");
        if (!download) continue;
        CXmlNode* picks[2] = {firstChild(download, "final"),
                              query.includeBeta ? firstChild(download, "beta") : nullptr};
        for (int i = 0; i < 2; ++i) {
            CXmlNode* version = picks[i];
            if (!version) continue;
            const CStr& url = childText(version, "win-url");
            const CStr& releaseDate = childText(version, "releaseDate");
            // Any address is listed: one the client cannot fetch fails as a
            // download does.
            if (url.isEmpty() || !isDateLater(query.date, releaseDate)) continue;
            CProductEntry* e = new CProductEntry;
            e->url = url;
            e->version = childText(version, "version");
            e->releaseDate = releaseDate;
            e->signature = childText(version, "signature");
            e->productId = id;
            e->beta = i == 1;
            found.push_back(e);
        }
    }
    // Newest first by the dates' bytes, as isDateLater orders them; one
    // date keeps the reply's order. Every date kept is not empty.
    std::stable_sort(found.begin(), found.end(), [](const CProductEntry* a, const CProductEntry* b) {
        return std::strcmp(b->releaseDate.text(), a->releaseDate.text()) < 0;
    });
    for (CProductEntry* e : found) entries->addAtCursor(e);
}
