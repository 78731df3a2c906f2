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

CSaveFiles diskFiles;

// The target's folder with its separator, "" for a bare name.
CStr folderOf(const CStr& path) { return pathFolder(path); }

}  // namespace

bool CSaveFiles::exists(const CStr& path) { return fileExists(path); }

CStream* CSaveFiles::create(const CStr& path) {
    CFileStream* s = new CFileStream(path, 1);
    if (!s->isOpen()) {
        delete s;
        return nullptr;
    }
    return s;
}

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

CStr saveTempPath(const CStr& target, CSaveFiles* files) {
    if (!files) files = &diskFiles;
    CStr folder = folderOf(target);
    CStr path = folder + CStr("temp_file_name.qv");
    for (int i = 1; files->exists(path); ++i) path = folder + CStr("temp_file_name") + intToStr(i) + CStr(".qv");
    return path;
}

CSaveResult safeSaveFile(const CSaveRequest& r, CStr* tempPath) {
    CSaveFiles* files = r.files ? r.files : &diskFiles;
    CStr temp = saveTempPath(r.target, files);
    if (tempPath) *tempPath = temp;
    CStream* s = files->create(temp);
    bool ok = s != nullptr;
    if (s) {
        ok = r.write && r.write(r.context, s);
        ok = files->finish(s) && ok;
    }
    if (!ok) {
        if (files->exists(temp)) files->remove(temp);
        return saveWriteFailed;
    }
    // A protected target is not the user's to lose by a save: it stays, and
    // so does nothing of the new file.
    if (files->exists(r.target) && !files->writable(r.target)) {
        files->remove(temp);
        return saveNotOverwritten;
    }
    while (!files->replace(temp, r.target)) {
        if (!r.askRetry || !r.askRetry(r.context)) return saveLeftInTemp;
    }
    return saveDone;
}
