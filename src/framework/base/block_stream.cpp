#include "block_stream.h"

#include <cstring>
#include <string>

int beginBlock(CStream* s, const CStr& name) {
    s->writeString(name);
    int start = s->tell();
    s->writeInt(0);
    return start;
}

CBlockReader::CBlockReader(CStream* s, int end) : size(0), payloadStart(0), stream(s) {
    int streamEnd = s->getSize();
    limit = end < 0 || end > streamEnd ? streamEnd : end;
}

bool CBlockReader::next() {
    int pos = stream->tell();
    // A name length and a size need 8 bytes at least.
    if (pos < 0 || pos > limit - 8) return false;
    int32_t n = stream->readInt();
    if (n < 0 || n > limit - stream->tell() - 4) return false;
    std::string text(static_cast<size_t>(n), '\0');
    if (n > 0 && stream->read(&text[0], n) != n) return false;
    name = CStr(text.c_str());
    size = stream->readInt();
    payloadStart = stream->tell();
    return size >= 0 && payloadStart <= limit;
}

// From the payload's start: a reader may have taken some of its fields
// before refusing the block.
void CBlockReader::skip() { stream->seek(payloadEnd(), 0); }

int CBlockReader::payloadEnd() const {
    int64_t e = static_cast<int64_t>(payloadStart) + size;
    return e > limit ? limit : static_cast<int>(e);
}
