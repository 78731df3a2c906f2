#pragma once
// Names of zip entries made safe for extraction below a target folder, and
// the entry attributes by the system that wrote the archive.

#include <cstdint>

#include "framework/base/str.h"

constexpr int kMaxZipNameBytes = 260;

// The stored name with drive prefixes, leading separators and everything up
// to a "\..\" (any separators) dropped, repeated until none applies; the
// separators are kept as stored. False when what is left would not stay
// inside the target folder or could not be a plain file there: a UNC or
// device path, a ".." or dots-only part, a ":" (a drive or a stream), a
// device name (CON, NUL, COM1; COM and LPT with a superscript one to three
// too), a character Windows does not allow in names, or more than
// kMaxZipNameBytes bytes. safe gets the name either way.
bool makeSafeZipName(const CStr& stored, CStr* safe);

// Attribute bits: 1 read-only, 2 hidden, 4 system, 0x10 folder, 0x20 archive.
enum : uint32_t {
    kZipReadOnly = 0x1,
    kZipHidden = 0x2,
    kZipSystem = 0x4,
    kZipFolder = 0x10,
    kZipArchive = 0x20
};
// From the entry's "version made by" and external attributes: MS-DOS,
// NTFS, VFAT and Macintosh archives keep DOS bits; any other host (Unix)
// keeps a mode whose directory bit gives the folder and whose owner-write
// bit clear gives read-only.
uint32_t zipEntryAttributes(uint32_t versionMadeBy, uint32_t externalAttributes);
