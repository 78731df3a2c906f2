#pragma once
// File names of an export: a track's or bus's file in a one-file-per-track
// export, and names that collide with nothing on the disk.

#include <cstdint>

#include "framework/base/str.h"
#include "sequencer/model/file_names.h"

// prefix + the number in two digits + "_" + the name made safe for a file
// name ("track_03_Bass"): a "/" or "..\" in a track's name can neither
// fail the create nor leave the folder.
CStr exportFileStem(const char* prefix, int number, const CStr& name);
// folder\stem + ext, with 1, 2, ... after the stem while a file of that
// name exists with the extension or with `alsoExt` (the ".mp3" an MP3
// export turns it into; "" for none).
CStr uniqueExportPath(const CStr& stem, const CStr& ext, const CStr& alsoExt, const CStr& folder,
                      CFileExistsFn exists);
// The path up to its extension's dot (a dot in a folder's name stays).
CStr exportPathStem(const CStr& path);
