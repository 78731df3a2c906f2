/*
 * Reads and writes small fields of project file blocks. Lengths taken from the file are checked
 * against the block's end before they are used, and floats are limited to the caller's range.
 */
#include "engine/block_fields.h"

#include <cmath>
#include <string>

#include "engine/comp.h"
#include "framework/base/stream.h"

// Subtracting from end avoids the overflow that adding a huge length to the position could cause.
bool hasBytes(CStream* s, int end, int bytes) { return bytes >= 0 && s->tell() >= 0 && s->tell() <= end - bytes; }

float readFloatIn(CStream* s, float lo, float hi, float def) {
    const float v = s->readFloat();
    if (!std::isfinite(v)) return def;
    return v < lo ? lo : (v > hi ? hi : v);
}

bool readStringIn(CStream* s, int end, CStr* out, bool negativeIsEmpty) {
    if (!hasBytes(s, end, 4)) return false;
    const int32_t n = s->readInt();
    if (n < 0) {
        if (!negativeIsEmpty) return false;
        *out = CStr();
        return true;
    }
    // Checked before the allocation, so a length from the file can't request more memory than the
    // block has bytes.
    if (!hasBytes(s, end, n)) return false;
    std::string text(static_cast<size_t>(n), '\0');
    if (n > 0 && s->read(&text[0], n) != n) return false;
    *out = CStr(text.c_str());
    return true;
}

void readEditorRect(CStream* s, CEditorRect& r) {
    int32_t w[8];
    for (int32_t& v : w) v = s->readInt();
    r.x = w[0];
    r.y = w[1];
    r.width = w[2];
    r.height = w[3];
    r.open = w[4];
    r.maximised = w[5];
    r.page = w[6];
    r.pageAux = w[7];
}

void writeEditorRect(CStream* s, const char* name, const CEditorRect& r) {
    // The size is eight ints of 4 bytes, in the order readEditorRect takes them.
    s->writeBlockHeader(CStr(name), 32);
    const int32_t w[8] = {r.x, r.y, r.width, r.height, r.open, r.maximised, r.page, r.pageAux};
    for (int32_t v : w) s->writeInt(v);
}

void writeIntBlock(CStream* s, const char* name, int32_t v) {
    s->writeBlockHeader(CStr(name), 4);
    s->writeInt(v);
}
