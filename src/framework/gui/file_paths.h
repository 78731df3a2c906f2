#pragma once
// The path arithmetic of the file window, apart from its controls.

#include "framework/base/str.h"

class CStrList;

// The segments of a folder path for the path strip: "C:\Music\Loops" gives
// the labels C:, Music, Loops with the paths C:, C:\Music, C:\Music\Loops.
// A leading "\" is a segment of its own.
void pathSegments(const CStr& folder, CStrList* labels, CStrList* paths);

// True for a path with a drive ("C:...") or starting with "\".
bool isAbsolutePath(const CStr& path);

// The path the file window answers for a typed name: a name that is not
// absolute lies in the folder; a file name without an extension gets the
// filter text as its extension.
CStr chosenFilePath(const CStr& typed, const CStr& folder, const CStr& filter);

// True when a and b name the same folder (letter case and a trailing "\"
// do not count).
bool sameFolder(const CStr& a, const CStr& b);
