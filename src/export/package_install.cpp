#include "export/package_install.h"

#include <cstring>

#include "export/package_signature.h"
#include "export/zip_archive.h"
#include "framework/base/file_system.h"
#include "framework/base/safe_save.h"

const char* const CPackageInstall::kStagedSuffix = ".update-new";
const char* const CPackageInstall::kKeptSuffix = ".update-old";

namespace {
void (*stagedHook)(const CStr&) = nullptr;
}

void setStagedHookForTests(void (*hook)(const CStr& stagedPath)) { stagedHook = hook; }

CPackageInstall::~CPackageInstall() { release(); }

void CPackageInstall::release() {
    for (CStaged& f : files) {
        f.file->close();
        if (!f.movedIn) deleteFile(f.staged);
    }
    files.clear();
}

void CPackageInstall::releaseExcept(const CStr& target) {
    std::vector<CStaged> kept;
    for (CStaged& f : files) {
        if (f.target == target) {
            kept.push_back(std::move(f));
            continue;
        }
        f.file->close();
        if (!f.movedIn) deleteFile(f.staged);
    }
    files = std::move(kept);
}

bool CPackageInstall::stage(CZipArchive* zip, int index, const CStr& target) {
    CStr staged = target + CStr(kStagedSuffix);
    deleteFile(staged);
    // Written as a new file and flushed to the disk, as a save is.
    CSaveFiles disk;
    CStream* out = disk.create(staged, nullptr);
    if (!out) return false;
    uint8_t written[kSha256Bytes];
    int32_t r;
    {
        CHashingStream hashing(out);
        r = extractZipEntryTo(zip, index, &hashing);
        hashing.finish(written);
    }
    if (!disk.finish(out) || r != kZipOk) {
        deleteFile(staged);
        return false;
    }
    if (stagedHook) stagedHook(staged);
    // From here on only this hold can change the file; what it reads now is
    // what will be moved in and run.
    std::unique_ptr<CLockedFile> held(new CLockedFile(staged, true));
    uint8_t read[kSha256Bytes];
    if (!held->isOpen() || !sha256OfStream(held.get(), read) || std::memcmp(read, written, kSha256Bytes) != 0) {
        held->close();
        deleteFile(staged);
        return false;
    }
    CStaged f;
    f.target = target;
    f.staged = staged;
    f.file = std::move(held);
    files.push_back(std::move(f));
    return true;
}

bool CPackageInstall::commit() {
    size_t done = 0;
    bool ok = true;
    for (; done < files.size(); ++done) {
        CStaged& f = files[done];
        CStr kept = f.target + CStr(kKeptSuffix);
        deleteFile(kept);
        // A running program cannot be overwritten but can be renamed.
        f.keptOld = fileExists(f.target);
        if (f.keptOld && !moveFileReplacing(f.target, kept)) {
            f.keptOld = false;
            ok = false;
            break;
        }
        if (!f.file->moveTo(f.target)) {
            if (f.keptOld) moveFileReplacing(kept, f.target);
            f.keptOld = false;
            ok = false;
            break;
        }
        f.movedIn = true;
    }
    for (size_t i = done; i-- > 0;) {
        CStaged& f = files[i];
        CStr kept = f.target + CStr(kKeptSuffix);
        if (ok) {
            deleteFile(kept);  // a running program's old file stays until it ends
            continue;
        }
        // Back to the staged name, then the old file back in its place.
        if (f.file->moveTo(f.staged)) f.movedIn = false;
        if (f.keptOld) moveFileReplacing(kept, f.target);
        f.keptOld = false;
    }
    return ok;
}
