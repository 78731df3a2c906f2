/*
 * Reads zip archives through minizip, from a file or from a caller's stream, and extracts entries
 * under limits on names, entry count and total bytes. Opening builds a CZipArchive whose function
 * table routes minizip's file access back into that struct, where short reads are noticed. A
 * request for an entry closes open data, moves there with readEntry and leaves its result in
 * lastResult; an extraction then opens the data and copies it out in pieces. The functions share
 * one position per archive, so a handle is for one thread at a time.
 */
#include "export/zip_archive.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "export/zip_names.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "unzip.h"

namespace {

constexpr int kCopyBytes = 16384;

#ifdef _WIN32
const char kSep = '\\';
#else
const char kSep = '/';
#endif

bool isSep(char c) { return c == '\\' || c == '/'; }

}  // namespace

// The state behind one open archive. current is where minizip stands; lastIndex, when not -1,
// equals it between requests and says that last is filled for that entry.
struct CZipArchive {
    unzFile file = nullptr;
    FILE* stream = nullptr;
    CStream* source = nullptr;  // the caller's stream, when opened over one
    int entryCount = 0;
    int current = -1;    // the entry minizip stands on; -1 before the first
    int dataOpen = -1;   // the entry whose data is open
    int lastIndex = -1;  // the entry read last, with its information
    CZipEntryInfo last;
    // A read came short since the operation began. minizip takes a read at
    // the end of the file for a zero byte and goes on (its extra-field loop
    // walks 64 KiB that way); from the first short read on every read
    // fails at once and the operation counts as failed.
    bool readShort = false;
    // The first entry that could not be read, and why: the entries from
    // there on lie past it in the directory, so none is tried again (a
    // damaged entry would otherwise be read anew for every later request).
    int failedAt = -1;
    int32_t failedCode = kZipOk;
    int32_t lastResult = kZipOk;
    int64_t calls = 0;
    // 512 MiB, that is 536870912 bytes, unless setZipByteBudget changes it.
    int64_t budget = int64_t(512) << 20;
    // Adds up over all entries extracted with this handle and is not set back between them.
    int64_t written = 0;
    std::vector<char> buffer;
};

namespace {

voidpf ZCALLBACK zipOpen(voidpf opaque, const void* name, int mode) {
    CZipArchive* z = static_cast<CZipArchive*>(opaque);
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    z->stream = std::fopen(static_cast<const char*>(name), "rb");
    return z->stream;
}

uLong ZCALLBACK zipRead(voidpf opaque, voidpf stream, void* buf, uLong size) {
    CZipArchive* z = static_cast<CZipArchive*>(opaque);
    if (z->readShort) return 0;
    ++z->calls;
    uLong n = uLong(std::fread(buf, 1, size, static_cast<FILE*>(stream)));
    if (n < size) z->readShort = true;
    return n;
}

uLong ZCALLBACK zipWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK zipTell(voidpf, voidpf stream) {
#ifdef _WIN32
    return ZPOS64_T(_ftelli64(static_cast<FILE*>(stream)));
#else
    return ZPOS64_T(ftello(static_cast<FILE*>(stream)));
#endif
}

long ZCALLBACK zipSeek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin) {
    ++static_cast<CZipArchive*>(opaque)->calls;
    // A seek clears the file's end-of-file mark, but readShort stays set until the next operation
    // begins, so seeking cannot hide a short read.
    int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END : SEEK_SET;
#ifdef _WIN32
    return _fseeki64(static_cast<FILE*>(stream), int64_t(offset), whence) == 0 ? 0 : -1;
#else
    return fseeko(static_cast<FILE*>(stream), off_t(offset), whence) == 0 ? 0 : -1;
#endif
}

int ZCALLBACK zipClose(voidpf opaque, voidpf stream) {
    static_cast<CZipArchive*>(opaque)->stream = nullptr;
    return std::fclose(static_cast<FILE*>(stream));
}

// A short read counts as an error, so that minizip's byte readers say so.
int ZCALLBACK zipError(voidpf opaque, voidpf stream) {
    return static_cast<CZipArchive*>(opaque)->readShort || std::ferror(static_cast<FILE*>(stream));
}

// The same over the caller's stream, which stays the caller's to close.
voidpf ZCALLBACK sourceOpen(voidpf opaque, const void*, int mode) {
    CZipArchive* z = static_cast<CZipArchive*>(opaque);
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    return z->source;
}

uLong ZCALLBACK sourceRead(voidpf opaque, voidpf stream, void* buf, uLong size) {
    CZipArchive* z = static_cast<CZipArchive*>(opaque);
    if (z->readShort) return 0;
    ++z->calls;
    // CStream::read takes an int. size is cut before the comparison below, so a full read of the
    // cut size is not taken for a short one.
    if (size > uLong(0x7fffffff)) size = 0x7fffffff;
    int n = static_cast<CStream*>(stream)->read(buf, int(size));
    uLong got = n > 0 ? uLong(n) : 0;
    if (got < size) z->readShort = true;
    return got;
}

ZPOS64_T ZCALLBACK sourceTell(voidpf, voidpf stream) { return ZPOS64_T(static_cast<CStream*>(stream)->tell()); }

long ZCALLBACK sourceSeek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin) {
    ++static_cast<CZipArchive*>(opaque)->calls;
    CStream* in = static_cast<CStream*>(stream);
    // Streams count in int: a place they cannot reach is a failed seek. A
    // step back arrives as a huge unsigned offset, as it does for fseek.
    int64_t base = origin == ZLIB_FILEFUNC_SEEK_CUR ? in->tell() : origin == ZLIB_FILEFUNC_SEEK_END ? in->getSize() : 0;
    int64_t step = int64_t(offset);
    // Both limits keep base + step far from overflow; with base 1000 and an offset that stands for
    // -22, to becomes 978.
    if (step > 0x7fffffff || step < -0x7fffffff) return -1;
    int64_t to = base + step;
    if (to < 0 || to > 0x7fffffff) return -1;
    return in->seek(int(to), 0) == int(to) ? 0 : -1;
}

int ZCALLBACK sourceClose(voidpf, voidpf) { return 0; }
int ZCALLBACK sourceError(voidpf opaque, voidpf) { return static_cast<CZipArchive*>(opaque)->readShort; }

int32_t setResult(CZipArchive* z, int32_t code) {
    if (z) z->lastResult = code;
    return code;
}

int32_t fromUnzip(int err) {
    switch (err) {
        case UNZ_OK: return kZipOk;
        case UNZ_ERRNO: return kZipReadFailed;
        case UNZ_PARAMERROR: return kZipBadArguments;
        case UNZ_CRCERROR:
        case UNZ_BADZIPFILE: return kZipCorrupt;
        default: return kZipCorrupt;
    }
}

void closeData(CZipArchive* z) {
    if (z->dataOpen >= 0) {
        unzCloseCurrentFile(z->file);
        z->dataOpen = -1;
    }
}

// Entry i and the ones after it cannot be read.
int32_t entryFailed(CZipArchive* z, int i, int err) {
    // minizip's place is uncertain after a failure: with current at -1 the next entry that is read
    // starts over from the first one.
    z->current = -1;
    z->lastIndex = -1;
    // After a failure at entry 7, a request for 9 gets the kept code without a read, while 3 can
    // still be read; a failure at 3 would then move the mark down.
    if (z->failedAt < 0 || i < z->failedAt) {
        z->failedAt = i;
        z->failedCode = fromUnzip(err);
    }
    return z->failedCode;
}

// Stands on entry i and reads its information into z->last.
int32_t readEntry(CZipArchive* z, int i) {
    if (i == z->lastIndex) return kZipOk;
    if (z->failedAt >= 0 && i >= z->failedAt) return z->failedCode;
    int err = UNZ_OK;
    z->readShort = false;
    // The directory is walked forwards only: from entry 2 to 5 takes three steps, from 5 to 2 a
    // restart and two steps. Reading in rising order is therefore cheapest.
    if (z->current < 0 || i < z->current) {
        err = unzGoToFirstFile(z->file);
        z->current = 0;
    }
    while (err == UNZ_OK && !z->readShort && z->current < i) {
        err = unzGoToNextFile(z->file);
        ++z->current;
    }
    // minizip may have gone on over a short read and reported success, so it is turned into an
    // error here and again after the information is read.
    if (err == UNZ_OK && z->readShort) err = UNZ_ERRNO;
    // current, not i: the entry at which the walk broke off is the first unreadable one.
    if (err != UNZ_OK) return entryFailed(z, z->current, err);
    unz_file_info64 fi;
    char name[kMaxZipNameBytes + 2];
    err = unzGetCurrentFileInfo64(z->file, &fi, name, sizeof(name), nullptr, 0, nullptr, 0);
    if (err == UNZ_OK && z->readShort) err = UNZ_ERRNO;
    if (err != UNZ_OK) return entryFailed(z, i, err);
    CZipEntryInfo& e = z->last;
    e.index = i;
    bool tooLong = fi.size_filename > kMaxZipNameBytes;
    // size_filename comes from the archive and may exceed the buffer, so the end mark is placed
    // within it; a name that long is cut and then refused.
    name[tooLong ? kMaxZipNameBytes : fi.size_filename] = 0;
    // makeSafeZipName has to be called first: e is reused, and with tooLong in front the name of
    // an earlier entry could stay in it.
    e.nameRefused = !makeSafeZipName(CStr(name), &e.name) || tooLong;
    e.attributes = zipEntryAttributes(fi.version, fi.external_fa);
    if (e.name.length() > 0 && isSep(e.name.text()[e.name.length() - 1])) e.attributes |= kZipFolder;
    e.compressedSize = int64_t(fi.compressed_size);
    e.size = int64_t(fi.uncompressed_size);
    z->lastIndex = i;
    return kZipOk;
}

CStr withNativeSeparators(const CStr& path) {
    CStr r(path);
    for (char* p = const_cast<char*>(r.text()); *p; ++p)
        if (isSep(*p)) *p = kSep;
    return r;
}

}  // namespace

// Makes the folder and any missing parents. For C:\a\b the parent C:\a is made first; there the
// cut falls at 2, behind the colon, which ends the recursion.
bool makeFolderPath(const CStr& path) {
    CStr p = withNativeSeparators(path);
    while (p.length() > 1 && isSep(p.text()[p.length() - 1])) p = p.mid(0, p.length() - 1);
    if (p.isEmpty() || isDirectory(p)) return !p.isEmpty();
    if (fileExists(p)) return false;
    // Parents first; a drive ("C:") or the root exists.
    int cut = p.length() - 1;
    while (cut > 0 && !isSep(p.text()[cut])) --cut;
    if (cut > 0 && !(cut == 2 && p.text()[1] == ':') && !makeFolderPath(p.mid(0, cut))) return false;
    // What counts is that the folder is there afterwards, so one made by another program in the
    // meantime is fine.
    makeFolder(p);
    return isDirectory(p);
}

namespace {

// Takes over z: it is returned on success and deleted on failure. minizip copies the table, so f
// may live on the caller's stack.
CZipArchive* openWith(CZipArchive* z, const char* path, zlib_filefunc64_def* f) {
    f->zwrite_file = zipWrite;
    f->opaque = z;
    z->file = unzOpen2_64(path, f);
    unz_global_info64 g;
    if (!z->file || unzGetGlobalInfo64(z->file, &g) != UNZ_OK) {
        if (z->file) unzClose(z->file);
        delete z;
        return nullptr;
    }
    // Limited before the cast, since a 64-bit count may not fit an int.
    z->entryCount = g.number_entry > ZPOS64_T(kMaxZipEntries) ? kMaxZipEntries + 1 : int(g.number_entry);
    return z;
}

}  // namespace

CZipArchive* openZipArchive(const CStr& path) {
    zlib_filefunc64_def f;
    f.zopen64_file = zipOpen;
    f.zread_file = zipRead;
    f.ztell64_file = zipTell;
    f.zseek64_file = zipSeek;
    f.zclose_file = zipClose;
    f.zerror_file = zipError;
    return openWith(new CZipArchive, path.text(), &f);
}

// The stream has to outlive the archive, which reads from it until closeZipArchive and does not
// close it.
CZipArchive* openZipArchive(CStream* in) {
    if (!in) return nullptr;
    CZipArchive* z = new CZipArchive;
    z->source = in;
    zlib_filefunc64_def f;
    f.zopen64_file = sourceOpen;
    f.zread_file = sourceRead;
    f.ztell64_file = sourceTell;
    f.zseek64_file = sourceSeek;
    f.zclose_file = sourceClose;
    f.zerror_file = sourceError;
    return openWith(z, "", &f);
}

int32_t lastZipResult(const CZipArchive* zip) { return zip ? zip->lastResult : kZipBadArguments; }
void setZipByteBudget(CZipArchive* zip, int64_t maxTotalBytes) {
    if (zip) zip->budget = maxTotalBytes;
}
int64_t zipFileCalls(const CZipArchive* zip) { return zip ? zip->calls : 0; }

int32_t getZipEntry(CZipArchive* zip, int index, CZipEntryInfo* info) {
    if (!zip) {
        if (info && index == -1) *info = CZipEntryInfo{0, CStr(), 0, 0, 0, false};
        return kZipBadArguments;
    }
    if (!info || index < -1 || index >= zip->entryCount) return setResult(zip, kZipBadArguments);
    closeData(zip);
    // Index -1 asks for the count, given in info->index. It is filled in even when the result is
    // kZipTooLarge.
    if (index == -1) {
        *info = CZipEntryInfo{zip->entryCount, CStr(), 0, 0, 0, false};
        return setResult(zip, zip->entryCount > kMaxZipEntries ? kZipTooLarge : kZipOk);
    }
    int32_t r = readEntry(zip, index);
    if (r == kZipOk) *info = zip->last;
    return setResult(zip, r);
}

namespace {

// Entry i's information for an extraction, or the code that refuses it.
int32_t entryToExtract(CZipArchive* zip, int index) {
    if (index < 0 || index >= zip->entryCount) return kZipBadArguments;
    if (index >= kMaxZipEntries) return kZipTooLarge;
    closeData(zip);
    int32_t r = readEntry(zip, index);
    if (r != kZipOk) return r;
    return zip->last.nameRefused ? kZipUnsafeName : kZipOk;
}

// Opens the data of the entry that readEntry stands on.
int32_t openEntryData(CZipArchive* zip, int index) {
    zip->readShort = false;
    int err = unzOpenCurrentFile(zip->file);
    if (err != UNZ_OK) return err == UNZ_PARAMERROR ? kZipNeedsPassword : kZipCorrupt;
    zip->dataOpen = index;
    return kZipOk;
}

// Inflates the open entry data into out and closes it.
int32_t copyEntryData(CZipArchive* zip, CStream* out) {
    if (zip->buffer.empty()) zip->buffer.resize(kCopyBytes);
    int32_t r = kZipOk;
    for (;;) {
        int n = unzReadCurrentFile(zip->file, zip->buffer.data(), kCopyBytes);
        if (n == 0) break;
        if (n < 0) {
            r = n == UNZ_CRCERROR ? kZipCorrupt : kZipInflateFailed;
            break;
        }
        // Checked before the write, so no byte beyond the budget gets out: with 100 bytes of
        // budget, 90 written and a piece of 20, nothing of the piece is written.
        if (zip->written + n > zip->budget) {
            r = kZipTooLarge;
            break;
        }
        zip->written += n;
        if (out->write(zip->buffer.data(), n) != n) {
            r = kZipWriteFailed;
            break;
        }
    }
    // Closing checks the CRC once all the data was read.
    int closed = unzCloseCurrentFile(zip->file);
    zip->dataOpen = -1;
    if (r == kZipOk && closed == UNZ_CRCERROR) r = kZipCorrupt;
    return r;
}

}  // namespace

int32_t extractZipEntry(CZipArchive* zip, int index, const CStr& target) {
    if (!zip) return kZipBadArguments;
    if (target.isEmpty()) return setResult(zip, kZipBadArguments);
    int32_t r = entryToExtract(zip, index);
    if (r != kZipOk) return setResult(zip, r);
    CStr path = withNativeSeparators(target);
    if (zip->last.attributes & kZipFolder) return setResult(zip, makeFolderPath(path) ? kZipOk : kZipOpenFailed);
    int cut = path.length() - 1;
    while (cut >= 0 && !isSep(path.text()[cut])) --cut;
    if (cut > 0 && !makeFolderPath(path.mid(0, cut))) return setResult(zip, kZipOpenFailed);
    // Opened before the target file, so an entry whose data cannot be opened leaves an existing
    // target alone.
    r = openEntryData(zip, index);
    if (r != kZipOk) return setResult(zip, r);
    CFileStream out(path, 1);
    if (!out.isOpen()) {
        closeData(zip);
        return setResult(zip, kZipOpenFailed);
    }
    r = copyEntryData(zip, &out);
    // close stands first so that it runs after a failed copy too; the file is closed before it is
    // deleted.
    if (!out.close() && r == kZipOk) r = kZipWriteFailed;
    if (r != kZipOk) deleteFile(path);
    return setResult(zip, r);
}

// Folders are refused, having no data to write. After a failure out may already hold part of the
// entry, which the caller has to discard.
int32_t extractZipEntryTo(CZipArchive* zip, int index, CStream* out) {
    if (!zip) return kZipBadArguments;
    if (!out) return setResult(zip, kZipBadArguments);
    int32_t r = entryToExtract(zip, index);
    if (r == kZipOk && (zip->last.attributes & kZipFolder)) r = kZipBadArguments;
    if (r == kZipOk) r = openEntryData(zip, index);
    if (r == kZipOk) r = copyEntryData(zip, out);
    return setResult(zip, r);
}

int32_t closeZipArchive(CZipArchive* zip) {
    if (!zip) return kZipBadArguments;
    closeData(zip);
    unzClose(zip->file);
    delete zip;
    return kZipOk;
}

// Extracts all entries in order and stops at the first failure. Files extracted before it stay on
// disk and are the ones listed in written, so the caller can clean up. folder and the entry name
// are joined as they are, so folder has to end with a separator.
int32_t extractZipArchive(const CStr& archivePath, const CStr& folder, int64_t maxTotalBytes,
                          CStrList* written) {
    CZipArchive* zip = openZipArchive(archivePath);
    if (!zip) return kZipOpenFailed;
    setZipByteBudget(zip, maxTotalBytes);
    CZipEntryInfo count;
    int32_t r = getZipEntry(zip, -1, &count);
    for (int i = 0; r == kZipOk && i < count.index; ++i) {
        CZipEntryInfo e;
        r = getZipEntry(zip, i, &e);
        if (r != kZipOk) break;
        if (e.nameRefused) {
            r = kZipUnsafeName;
            break;
        }
        CStr path = withNativeSeparators(folder + e.name);
        r = extractZipEntry(zip, i, path);
        if (r == kZipOk && written && !(e.attributes & kZipFolder)) written->add(path);
    }
    closeZipArchive(zip);
    return r;
}
