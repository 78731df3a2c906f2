// Bank and program images: parsing and the shared header writer.
#include "processors/vst/fx_bank.h"

#include <cstring>

#include "framework/base/stream.h"

namespace {

// Reads fields in the byte order chosen at construction and knows how many bytes remain, so that
// callers can check a size before they read or allocate.
class CFxReader {
public:
    CFxReader(CStream* s, bool bigEndian) : s(s), bigEndian(bigEndian), end(s->getSize()) {}
    int left() { return end - s->tell(); }
    bool has(int bytes) { return bytes >= 0 && left() >= bytes; }
    int32_t i32() { return bigEndian ? s->readIntBE() : s->readInt(); }
    float f32() { return bigEndian ? s->readFloatBE() : s->readFloat(); }
    bool skip(int bytes) {
        if (!has(bytes)) return false;
        s->seek(bytes, 1);
        return true;
    }

    CStream* s;
    bool bigEndian;
    int end;
};

// chunk magic, byte size (ignored), fx magic, version, fxID, fxVersion, count.
bool readHeader(CFxReader& r, int32_t fxMagic, CFxImage* out) {
    // Seven fields of 4 bytes each make the 28. The output fields are filled before the magics are
    // compared, so fxID, count and hasHeader are set even when a wrong magic gives false.
    if (!r.has(28)) return false;
    const int32_t chunkMagic = r.i32();
    r.i32();
    const int32_t magic = r.i32();
    r.i32();
    out->fxID = r.i32();
    r.i32();
    out->count = r.i32();
    out->hasHeader = true;
    return chunkMagic == fxChunkMagic && magic == fxMagic;
}

void readName(CFxReader& r, CFxProgramImage* p) {
    r.s->read(p->name, kFxNameBytes);
    // The array has one byte more than the file's field, so a name that fills all 28 bytes is
    // still terminated.
    p->name[kFxNameBytes] = 0;
}

CFxResult readChunk(CFxReader& r, CFxImage* out) {
    if (!r.has(4)) return fxBadFile;
    const int32_t size = r.i32();
    // Stored before any test, so the caller sees the size the image claims even when the chunk is
    // refused.
    out->chunkSize = size;
    if (size <= 0) return fxEmpty;
    if (!r.has(size)) return fxChunkFailed;
    out->chunk.resize(static_cast<size_t>(size));
    if (r.s->read(out->chunk.data(), size) != size) return fxChunkFailed;
    return fxApplied;
}

// n floats, n bounded by what is left.
bool readParams(CFxReader& r, int32_t n, CFxProgramImage* p) {
    // Dividing the remaining bytes avoids overflow: a count of 0x40000000 times 4 would wrap to 0
    // in 32 bits and pass.
    if (n < 0 || n > r.left() / 4) return false;
    p->params.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) p->params[static_cast<size_t>(i)] = r.f32();
    return true;
}

}  // namespace

CFxResult parseFxBank(CStream* s, bool opaque, bool bigEndian, CFxImage* out) {
    if (!s || !out) return fxBadFile;
    CFxReader r(s, bigEndian);
    // The header's 28 bytes and the 128 skipped here make up the 156 of kFxBankHeaderBytes.
    if (!readHeader(r, opaque ? fxOpaqueBankMagic : fxRegularBankMagic, out) || !r.skip(128)) return fxBadFile;
    if (opaque) return readChunk(r, out);
    // Every record holds at least its header.
    if (out->count < 0 || out->count > r.left() / kFxProgramHeaderBytes) return fxBadFile;
    // The count is bounded by now: with 560 bytes left, at most 560 / 56 = 10 records are
    // allocated.
    out->programs.resize(static_cast<size_t>(out->count));
    for (CFxProgramImage& p : out->programs) {
        // A separate image takes the record's header, so the bank's own fxID and count are not
        // overwritten; its count gives this record's number of parameters.
        CFxImage record;
        if (!readHeader(r, fxRegularProgramMagic, &record) || !r.has(kFxNameBytes)) return fxBadFile;
        readName(r, &p);
        if (!readParams(r, record.count, &p)) return fxBadFile;
    }
    return fxApplied;
}

CFxResult parseFxProgram(CStream* s, bool opaque, CFxImage* out) {
    if (!s || !out) return fxBadFile;
    // Unlike banks, programs are read in big-endian order only.
    CFxReader r(s, true);
    if (!readHeader(r, opaque ? fxOpaqueProgramMagic : fxRegularProgramMagic, out) || !r.has(kFxNameBytes))
        return fxBadFile;
    out->programs.resize(1);
    readName(r, &out->programs[0]);
    if (opaque) return readChunk(r, out);
    return readParams(r, out->count, &out->programs[0]) ? fxApplied : fxBadFile;
}

void writeFxHeader(CStream* s, int32_t fxMagic, int32_t fxID, int32_t count) {
    s->writeIntBE(fxChunkMagic);
    // The byte size is written as 0; readHeader skips this field.
    s->writeIntBE(0);
    s->writeIntBE(fxMagic);
    s->writeIntBE(1);
    s->writeIntBE(fxID);
    s->writeIntBE(1);
    s->writeIntBE(count);
}

void writeFxName(CStream* s, const char* name) {
    char bytes[kFxNameBytes] = {};
    // Copies at most 27 characters into a zeroed buffer, so the last byte stays 0; a null name
    // gives 28 zero bytes.
    if (name) std::strncpy(bytes, name, kFxNameBytes - 1);
    s->write(bytes, kFxNameBytes);
}
