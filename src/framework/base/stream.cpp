/*
 * Turns numbers, strings and sized blocks into bytes and back, on top of the virtual read, write,
 * seek and tell that a derived stream supplies. Integers are built by shifts, so the stored order
 * does not depend on the machine's, and floats pass through the integer calls as their bits.
 * Nothing stored marks a value's type, so fields must be read back in the order and width they
 * were written.
 */
#include "stream.h"

#include <cstring>
#include <string>

#include "byte_order.h"

namespace {

// Reads up to n (<= 8) bytes; bytes the stream could not supply stay zero.
void readBytes(CStream* s, uint8_t* b, int n) {
    memset(b, 0, n);
    s->read(b, n);
}

uint32_t le32(const uint8_t* b) {
    // The top byte is widened first: as a plain int, 0x80 or more shifted by 24 would run into the
    // sign bit.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint32_t be32(const uint8_t* b) {
    return (static_cast<uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

void putLe32(uint8_t* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}

void putBe32(uint8_t* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

// Relies on seek returning the new position, and goes back afterwards so that a caller in mid-read
// is not disturbed.
int CStream::getSize() {
    int here = tell();
    int end = seek(0, 2);
    seek(here, 0);
    return end;
}

void CStream::endBlock(int start) {
    int end = tell();
    seek(start, 0);
    // The size leaves out its own four bytes: start 100 and end 120 store 16.
    writeInt(end - start - 4);
    seek(end, 0);
}

int CStream::writeByte(int v) {
    uint8_t b = static_cast<uint8_t>(v);
    return write(&b, 1);
}

int CStream::writeShort(int v) {
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    return write(b, 2);
}

int CStream::writeInt(int v) {
    uint8_t b[4];
    putLe32(b, static_cast<uint32_t>(v));
    return write(b, 4);
}

int CStream::writeFloat(float v) { return writeInt(floatToBits(v)); }

int CStream::writeDouble(double v) {
    uint64_t u;
    memcpy(&u, &v, sizeof u);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
    return write(b, 8);
}

int CStream::writeIntBE(int v) {
    uint8_t b[4];
    putBe32(b, static_cast<uint32_t>(v));
    return write(b, 4);
}

int CStream::writeFloatBE(float v) { return writeIntBE(floatToBits(v)); }

int CStream::writeString(const CStr& s) {
    int n = s.length();
    int r = writeInt(n);
    if (n > 0) r += write(s.text(), n);
    return r;
}

// The size goes last, so its field begins four bytes before the end of the header; that is the
// start endBlock needs.
int CStream::writeBlockHeader(const CStr& name, int blockSize) {
    int r = writeString(name);
    return r + writeInt(blockSize);
}

int CStream::readByte() {
    uint8_t b = 0;
    read(&b, 1);
    return b;
}

int CStream::readShort() {
    uint8_t b[2];
    readBytes(this, b, 2);
    // Sign-extends: bytes FF FF give -1, where readShortBE gives 65535.
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

int CStream::readShortBE() {
    uint8_t b[2];
    readBytes(this, b, 2);
    return (b[0] << 8) | b[1];
}

int CStream::readInt() {
    uint8_t b[4];
    readBytes(this, b, 4);
    return static_cast<int32_t>(le32(b));
}

int CStream::readIntBE() {
    uint8_t b[4];
    readBytes(this, b, 4);
    return static_cast<int32_t>(be32(b));
}

float CStream::readFloat() { return bitsToFloat(readInt()); }

float CStream::readFloatBE() { return bitsToFloat(readIntBE()); }

double CStream::readDouble() {
    uint8_t b[8];
    readBytes(this, b, 8);
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
    double d;
    memcpy(&d, &u, sizeof d);
    return d;
}

CStr CStream::readString() {
    uint8_t lb[4];
    memset(lb, 0, sizeof lb);
    if (read(lb, 4) != 4) return CStr();
    int32_t n = static_cast<int32_t>(le32(lb));
    if (n <= 0) return CStr();
    // Grow with the bytes that actually arrive, so a damaged length can
    // neither overrun the buffer nor reserve memory the stream cannot fill.
    const int piece = 65536;
    std::string buf;
    while (static_cast<int>(buf.size()) < n) {
        // A length of 70000 is read as 65536 and then 4464 bytes; a short piece discards the whole
        // text.
        int want = n - static_cast<int>(buf.size());
        if (want > piece) want = piece;
        size_t at = buf.size();
        buf.resize(at + want);
        if (read(&buf[at], want) != want) return CStr();
    }
    // A stored zero byte ends the text there.
    return CStr(buf.c_str());
}

int CStream::copyFrom(CStream* source, int n) {
    int p = tell();
    if (n < 1) return p;
    char piece[1024];
    while (n > 0) {
        int want = n < static_cast<int>(sizeof piece) ? n : static_cast<int>(sizeof piece);
        int got = source->read(piece, want);
        // A source that ends early ends the copy without an error; the returned position does not
        // tell how much arrived.
        if (got <= 0) break;
        write(piece, got);
        n -= got;
    }
    seek(p, 0);
    return p;
}
