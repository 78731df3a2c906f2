// Damaged block streams: the walk must end, strings must not overrun, and
// nothing may allocate more than the input can fill.

#include <cstddef>
#include <cstdint>

#include "framework/base/block_stream.h"
#include "framework/base/mem_stream.h"

namespace {

// A reader of the usual shape: a few known blocks read field by field,
// containers read as nested walks, everything else skipped by its size.
void readBlocks(CStream* s, int end, int depth) {
    CBlockReader r(s, end);
    while (r.next()) {
        if (r.name == "list" && depth < 64) {
            readBlocks(s, r.payloadEnd(), depth + 1);
        } else if (r.name == "num") {
            s->readInt();
            s->readShort();
            s->readByte();
        } else if (r.name == "str") {
            s->readString();
            s->readString();
        } else if (r.name == "flt") {
            s->readFloat();
            s->readDouble();
            s->readIntBE();
            s->readFloatBE();
            s->readShortBE();
        } else {
            r.skip();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    CMemStream s;
    s.write(data, static_cast<int>(size));
    s.seek(0, 0);
    readBlocks(&s, -1, 0);

    // Strings straight from the bytes, from every one of the first offsets.
    for (int at = 0; at < 8 && at < static_cast<int>(size); ++at) {
        s.seek(at, 0);
        while (!s.atEnd()) {
            int before = s.tell();
            s.readString();
            if (s.tell() == before) break;
        }
    }

    // Copy and patch on a second stream.
    CMemStream copy;
    copy.copyFrom(&s, static_cast<int>(size));
    int start = beginBlock(&copy, CStr("x"));
    copy.endBlock(start);
    return 0;
}
