/*
 * Saves by writing a temporary file in the target's folder, forcing it to the disk and renaming it
 * over the target. safeSaveFile creates and fills the temporary file itself, while commitSavedFile
 * takes one already written and closed; both end in moveOverTarget, which handles protected
 * targets and retries. All disk access goes through a CSaveFiles, with diskFiles used when the
 * caller passes none. The flush must come before the move, or a crash could leave the target's
 * name on incomplete data.
 */
#include "framework/base/safe_save.h"

#include <cstdio>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"

const char* const saveErrorText = "There was an error writing the project. Free up some disk space then try again";
const char* const saveInUseText =
    "Could not write project, file may be in use by another application. Click OK to try again";

namespace {

// Has no data members, so one instance can serve every save.
CSaveFiles diskFiles;

// Names tried for the temporary file before the save gives up.
constexpr int kMaxTempNames = 100000;

// "temp_file_name.qv", then "temp_file_name1.qv", ... in the target's
// folder ("" for a bare name).
CStr tempName(const CStr& target, int i) {
    const CStr folder = pathFolder(target);
    return i == 0 ? folder + CStr("temp_file_name.qv") : folder + CStr("temp_file_name") + intToStr(i) + CStr(".qv");
}

}  // namespace

bool CSaveFiles::exists(const CStr& path) { return fileExists(path); }

CStream* CSaveFiles::create(const CStr& path, bool* taken) {
    CFileStream* s = new CFileStream(path, 2);
    if (!s->isOpen()) {
        if (taken) *taken = s->existed;
        delete s;
        return nullptr;
    }
    return s;
}

// The stream must be one that create returned, since it is cast to CFileStream. Each later step
// stands left of the && so that it runs even after an earlier one failed; the file is closed and
// the stream deleted either way.
bool CSaveFiles::finish(CStream* stream) {
    CFileStream* s = static_cast<CFileStream*>(stream);
    bool ok = s->written == s->getSize();
    if (s->file) {
        ok = std::fflush(s->file) == 0 && ok;
        // The data must be on the disk before the move makes it the project.
#ifdef _WIN32
        ok = _commit(_fileno(s->file)) == 0 && ok;
#else
        ok = fsync(fileno(s->file)) == 0 && ok;
#endif
    }
    ok = s->close() && ok;
    delete s;
    return ok;
}

bool CSaveFiles::remove(const CStr& path) { return deleteFile(path); }

bool CSaveFiles::writable(const CStr& path) {
#ifdef _WIN32
    return _access(path.text(), 2) == 0;
#else
    return access(path.text(), W_OK) == 0;
#endif
}

CStr notOverwrittenText(const CStr& target) { return CStr("Could not overwrite file: ") + target; }

bool CSaveFiles::replace(const CStr& source, const CStr& target) { return moveFileReplacing(source, target); }

bool CSaveFiles::flush(const CStr& path) {
    std::FILE* f = std::fopen(path.text(), "r+b");
    if (!f) return false;
#ifdef _WIN32
    bool ok = _commit(_fileno(f)) == 0;
#else
    bool ok = fsync(fileno(f)) == 0;
#endif
    // fclose comes first so the file is closed even when the sync failed.
    return std::fclose(f) == 0 && ok;
}

namespace {

// A file flushed whole at temp takes the target's place.
CSaveResult moveOverTarget(CSaveFiles* files, const CStr& temp, const CStr& target, bool (*askRetry)(void*),
                           void* context) {
    // A protected target is not the user's to lose by a save: it stays, and
    // so does nothing of the new file.
    if (files->exists(target) && !files->writable(target)) {
        files->remove(temp);
        return saveNotOverwritten;
    }
    while (!files->replace(temp, target)) {
        // Without askRetry there is one attempt. The temporary file is kept here because it holds
        // the only copy of the new content.
        if (!askRetry || !askRetry(context)) return saveLeftInTemp;
    }
    return saveDone;
}

}  // namespace

CSaveResult commitSavedFile(const CStr& source, const CStr& target, bool (*askRetry)(void*), void* context,
                            CSaveFiles* files) {
    if (!files) files = &diskFiles;
    if (!files->flush(source)) {
        files->remove(source);
        return saveWriteFailed;
    }
    return moveOverTarget(files, source, target, askRetry, context);
}

CStr saveTempPath(const CStr& target, CSaveFiles* files) {
    if (!files) files = &diskFiles;
    int i = 0;
    while (files->exists(tempName(target, i))) ++i;
    return tempName(target, i);
}

CSaveResult safeSaveFile(const CSaveRequest& r, CStr* tempPath) {
    CSaveFiles* files = r.files ? r.files : &diskFiles;
    CStr temp;
    CStream* s = nullptr;
    bool taken = true;
    // Goes on to the next name only while names are taken. A create that fails for another reason,
    // such as a missing folder, leaves taken false and ends the loop at once.
    for (int i = 0; !s && taken && i < kMaxTempNames; ++i) {
        temp = tempName(r.target, i);
        if (files->exists(temp)) continue;
        taken = false;
        s = files->create(temp, &taken);
    }
    // Set before writing, so the caller knows where the content is if the result is
    // saveLeftInTemp.
    if (tempPath) *tempPath = temp;
    bool ok = s != nullptr;
    if (s) {
        ok = r.write && r.write(r.context, s);
        // Runs even when the writer failed, because finish is what closes and deletes the stream.
        ok = files->finish(s) && ok;
    }
    if (!ok) {
        if (files->exists(temp)) files->remove(temp);
        return saveWriteFailed;
    }
    return moveOverTarget(files, temp, r.target, r.askRetry, r.context);
}
