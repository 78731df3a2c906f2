// The products reply on any bytes: every entry kept has an address that is
// not empty and a date later than the one asked for, and the list is newest
// first.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "export/products.h"
#include "framework/base/mem_stream.h"
#include "framework/base/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    CMemStream s;
    s.write(data, int(size));
    for (const char* id : {"", "razidazo"}) {
        CXmlDoc doc;
        CList entries;
        CProductQuery q;
        q.productId = CStr(id);
        q.date = CStr("20000101");
        q.includeBeta = size % 2 == 1;
        parseProducts(&s, q, &doc, &entries);
        CProductEntry* before = nullptr;
        CListNode* c = nullptr;
        while (void* it = entries.next(c)) {
            CProductEntry* e = static_cast<CProductEntry*>(it);
            if (e->url.isEmpty() || !isDateLater(q.date, e->releaseDate)) abort();
            if (*id == 0 && e->productId == kProgramProductId) abort();
            if (before && isDateLater(before->releaseDate, e->releaseDate)) abort();
            before = e;
        }
        clearProductEntries(&entries);
    }
    return 0;
}
