#pragma once
// The tagged block format of every binary file of the program: a block is
// its name (string), an int32 size counting the bytes after the size
// field, then the payload of typed values and nested blocks.
//
// Writing, size known in advance:  s->writeBlockHeader(name, size); payload.
// Writing, size patched afterwards:
//     int start = beginBlock(s, name); payload; s->endBlock(start);
//
// Reading: known blocks are read field by field and the next block starts
// right after the last field read (some blocks declare more bytes than
// their readers take); unknown blocks are skipped by their size.
//     CBlockReader r(s);
//     while (r.next()) {
//         if (r.name == "abcd") { ... read fields ... }
//         else r.skip();
//     }

#include "stream.h"

// Writes the name and a size placeholder; returns the start for endBlock.
int beginBlock(CStream* s, const CStr& name);

// Walks the blocks from the stream's position up to an end (the stream's
// end, or the end of an enclosing block). A damaged header (cut short, a
// negative size or a name longer than what remains) ends the walk, and
// the walk never runs past the stream's end, so a damaged file cannot make
// a reader loop.
class CBlockReader {
public:
    // end < 0: up to the stream's end.
    explicit CBlockReader(CStream* s, int end = -1);

    // Reads the next header into name and size; false when no whole header
    // is left before the end.
    bool next();
    // Goes to the end of the current block's payload (payloadEnd), however
    // much of it was read.
    void skip();
    // Where the current block's payload ends, by its declared size, capped
    // at the walk's end; pass it to a nested reader.
    int payloadEnd() const;
    int end() const { return limit; }

    CStr name;
    int32_t size;
    int payloadStart;

private:
    CStream* stream;
    int limit;
};
