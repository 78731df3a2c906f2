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
// Eight ints: x, y, width, height, open, maximised, page, pageAux.
void readEditorRect(CStream* s, CEditorRect& r);
void writeEditorRect(CStream* s, const char* name, const CEditorRect& r);
void writeIntBlock(CStream* s, const char* name, int32_t v);
