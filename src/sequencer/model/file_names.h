#pragma once
// Names for new files (takes, renders, freezes, copies into the audio
// folder) and the block-stream file-type probe.

#include <cstdint>

#include "framework/base/str.h"

typedef bool (*CFileExistsFn)(const CStr& path);

// folder + "\" (unless the folder ends in one) + name + extension, else the
// same with 1, 2, 3 ... after the name: the first path that names no
// existing file. exists answers for the disk.
CStr uniqueFilePath(const CStr& name, const CStr& extension, const CStr& folder, CFileExistsFn exists);
// The same against the disk (Windows build).
CStr uniqueFilePath(const CStr& name, const CStr& extension, const CStr& folder);

// The int32 of the first top-level "filetype" block of a block-stream file;
// -1 when the file has none or cannot be opened.
int32_t readFileType(const CStr& path);
