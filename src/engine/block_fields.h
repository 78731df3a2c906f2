#pragma once
// Fields the project file's blocks share (components, song, project): reads
// bounded by the block's end, and the small fixed blocks.
#include <cstdint>

class CStream;
class CStr;
struct CEditorRect;

// At least `bytes` are left before `end` (false for a negative count).
bool hasBytes(CStream* s, int end, int bytes);
// A length-prefixed string that must end inside the block; false leaves it
// unread. A negative length reads as "" where the block allows it.
bool readStringIn(CStream* s, int end, CStr* out, bool negativeIsEmpty = true);
// A float of a file, held to lo..hi; a NaN or infinite value gives def.
// Every float a reader takes goes through here or another range check:
// a damaged file's value must never reach a cast, a loop count or a
// buffer length unbounded.
float readFloatIn(CStream* s, float lo, float hi, float def);
// The bound of values that have no range of their own: far beyond any
// setting, small enough for every product with a rate or a tick count.
constexpr float kFileFloatBound = 1e6f;
// Eight ints: x, y, width, height, open, maximised, page, pageAux.
void readEditorRect(CStream* s, CEditorRect& r);
void writeEditorRect(CStream* s, const char* name, const CEditorRect& r);
void writeIntBlock(CStream* s, const char* name, int32_t v);
