// The HTTP reply splitter on any bytes, cut into pieces where the first
// bytes say, with a small body cap: it never writes past the cap, never
// takes a reply without status 200, and a reply it took in pieces it also
// takes whole, with the same body.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "export/http_reply.h"
#include "framework/base/mem_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1 << 18)) return 0;
    const int64_t cap = 4096;
    int step = 1 + data[0] % 64;
    data += 1;
    size -= 1;
    CMemStream cutBody;
    CHttpReply cut(&cutBody, cap);
    bool going = true;
    for (size_t at = 0; going && at < size; at += size_t(step))
        going = cut.feed(data + at, int(size - at < size_t(step) ? size - at : size_t(step)));
    bool cutTaken = going && cut.finish();
    CMemStream wholeBody;
    CHttpReply whole(&wholeBody, cap);
    bool wholeTaken = whole.feed(data, int(size)) && whole.finish();
    if (cutTaken != wholeTaken || cutBody.getSize() != wholeBody.getSize()) abort();
    if (cutBody.getSize() > cap) abort();
    if (cutTaken && (cut.status != 200 || (cutBody.getSize() > 0 &&
                                            std::memcmp(cutBody.buffer, wholeBody.buffer, size_t(cutBody.getSize())) != 0)))
        abort();
    return 0;
}
