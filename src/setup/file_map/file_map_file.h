#pragma once
// The filemap file (".qvf"): a list of project paths as XML, one tag per
// line. Paths are written as they stand (no entity encoding: stored lists
// rely on it) and read back the same way.

#include "framework/base/str.h"

class CStrList;
class CStream;

extern const char* const fileMapExtension;  // ".qvf"

// The first top-level element named "projectList" (any case) gives, in
// file order, the text of each child named exactly "project"; other
// elements are passed over. Any bytes read: what is kept grows with the
// entries found, never with the nesting or length of the rest.
// True when the stream held such a list.
bool readFileMap(CStream* stream, CStrList* projects);
// The header, the list's start tag, one line per path and the end tag (an
// empty list: the header and "<projectList></projectList>").
void fileMapLines(const CStrList& projects, CStrList* lines);
// The file's entries; false when it cannot be opened (the list is then
// left as it was). isFileMap tells whether the file may be written over:
// it held a list, holds nothing but blanks or is a new filemap's
// placeholder. Any other file in the folder is the user's and is kept.
bool loadFileMap(const CStr& path, CStrList* projects, bool* isFileMap = nullptr);
// CR LF between lines, none after the last; false when not written.
bool saveFileMap(const CStr& path, const CStrList& projects);
