#pragma once
// Reading and writing look files (".qvl") for the Looks page and the
// start-up: a file that is no look file changes nothing, and a save writes
// a temporary file moved over the target only when it is whole.

#include "framework/base/str.h"

class CLook;
class CLookElements;
class CMemStream;

// True when the bytes begin with a block a look file begins with ("img",
// "itemid2" or "itemid") whose size fits in the data.
bool isLookFileData(CMemStream* s);

// Loads the look file: the look is reset, the file's records applied, its
// path stored and the change notified. False, and the look untouched, when
// the file cannot be read or is no look file.
bool loadLookFile(CLook* look, const CStr& path);

// Saves the look through a temporary file; on success the look's path
// becomes the file. False when nothing was written (the target as before).
bool saveLookFile(CLookElements* look, const CStr& path);

// The message of a look file that could not be read or written.
CStr lookLoadFailedText(const CStr& path);
CStr lookSaveFailedText(const CStr& path);
