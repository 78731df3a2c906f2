#pragma once
// Reading downloaded zip packages: a thin layer over minizip's unzip that
// lists the entries under names made safe (zip_names.h) and extracts one
// entry to a file, making its folders on the way. Nothing is ever written
// into an archive.
//
// Bounded against hostile archives: at most kMaxZipEntries entries, and
// the bytes actually written (never the headers' claims) count against the
// archive's maxTotalBytes; an entry whose data fails its CRC is an error
// and its file is removed.

#include <cstdint>

#include "framework/base/str.h"
#include "framework/base/str_list.h"

class CStream;
struct CZipArchive;

struct CZipEntryInfo {
    int index = -1;  // for the request with index -1: the number of entries
    CStr name;       // made safe; see nameRefused
    uint32_t attributes = 0;
    int64_t compressedSize = 0;
    int64_t size = 0;
    bool nameRefused = false;  // the name would leave the target folder
};

enum : int32_t {
    kZipOk = 0,
    kZipOpenFailed = 0x200,      // the archive or the target file
    kZipWriteFailed = 0x400,
    kZipCorrupt = 0x700,         // also a CRC that does not match
    kZipReadFailed = 0x800,
    kZipNeedsPassword = 0x1000,
    kZipBadArguments = 0x10000,
    kZipNotReadable = 0x80000,
    kZipAlreadyOpen = 0x1000000,
    kZipInflateFailed = 0x5000000,
    kZipUnsafeName = 0x2000000,  // the entry's name would leave the target
    kZipTooLarge = 0x4000000     // past the entry count or the byte budget
};

constexpr int kMaxZipEntries = 4096;

// Null when the file cannot be opened as a zip archive.
CZipArchive* openZipArchive(const CStr& path);
// The same over a stream the caller keeps open until the archive is closed:
// a file held since its bytes were checked is read through that hold, never
// opened again by name.
CZipArchive* openZipArchive(CStream* in);
// Index -1 gives the count in info->index (0 for a null handle). An entry
// that cannot be read makes it and every later one fail with its code at
// once: the reader stops at the first failed read.
int32_t getZipEntry(CZipArchive* zip, int index, CZipEntryInfo* info);
int32_t extractZipEntry(CZipArchive* zip, int index, const CStr& target);
// The entry's data written to out from where it stands (a file entry only;
// an entry of an unsafe name is refused as by extractZipEntry). On a
// failure out holds what got through.
int32_t extractZipEntryTo(CZipArchive* zip, int index, CStream* out);
int32_t closeZipArchive(CZipArchive* zip);
// The code of the archive's last operation.
int32_t lastZipResult(const CZipArchive* zip);
// The budget for the bytes all extractions of the archive may write.
void setZipByteBudget(CZipArchive* zip, int64_t maxTotalBytes);
// Calls of the archive's read and seek functions so far (tests: an entry
// asked for twice is read once).
int64_t zipFileCalls(const CZipArchive* zip);

// Extracts every entry of the archive into the folder (which ends with a
// separator), each under its safe name. Stops at the first failure: an
// unsafe name, a damaged entry, the budget. The paths written are added to
// written (when given) so the caller can remove them. kZipOk or the code.
int32_t extractZipArchive(const CStr& archivePath, const CStr& folder, int64_t maxTotalBytes,
                          CStrList* written);

// Makes the folder and the parents it lacks; true when it exists after.
bool makeFolderPath(const CStr& path);
