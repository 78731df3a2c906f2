#pragma once
// Files of a checked package put in place together. Each is unpacked from
// the held package (package_fetch.h) into a new file beside its target,
// hashed as it is written, then held so that no one else can write, rename
// or delete it, and hashed again through that hold: only a file whose bytes
// are the ones unpacked is moved in, by the hold itself, and it stays held
// until the caller lets go (after starting what it installed). Moving in is
// all or nothing: the old targets are kept aside until every new file is
// in place, and put back when one cannot be.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/locked_file.h"
#include "framework/base/str.h"

struct CZipArchive;

class CPackageInstall {
public:
    CPackageInstall() = default;
    // Lets go of the files; staged files never moved in are removed.
    ~CPackageInstall();
    CPackageInstall(const CPackageInstall&) = delete;
    CPackageInstall& operator=(const CPackageInstall&) = delete;

    // Unpacks the entry into target + kStagedSuffix (replacing a stale file
    // of that name) and holds it. False when it could not be written or its
    // bytes changed before they were held; nothing is left then.
    bool stage(CZipArchive* zip, int index, const CStr& target);
    // Moves every staged file over its target; false when one could not be
    // moved in, with every target as it was before.
    bool commit();
    // Lets go of every file.
    void release();
    // Lets go of every file but the one at that target (the program about
    // to be started): a hold that lets its holder move the file keeps out
    // the readers that do not share deleting, which loaders do.
    void releaseExcept(const CStr& target);

    int count() const { return int(files.size()); }
    CStr target(int i) const { return files[size_t(i)].target; }
    CStr stagedPath(int i) const { return files[size_t(i)].staged; }
    // The held file, to read it (its position is the reader's).
    CLockedFile* held(int i) { return files[size_t(i)].file.get(); }

    static const char* const kStagedSuffix;  // ".update-new"
    static const char* const kKeptSuffix;    // ".update-old"

private:
    struct CStaged {
        CStr target, staged;
        std::unique_ptr<CLockedFile> file;
        bool movedIn = false;
        bool keptOld = false;  // the old target lies at target + kKeptSuffix
    };
    std::vector<CStaged> files;
};

// Tests only: called with the staged file's path once it is written and
// before it is held (e.g. to change it there).
void setStagedHookForTests(void (*hook)(const CStr& stagedPath));
