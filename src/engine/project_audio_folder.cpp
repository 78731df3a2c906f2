// GUI thread: where the project's new audio files go. A saved project keeps
// them in its audio folder beside the project file; an unsaved project, or
// one on a removable drive, in the temporary audio folder.
//
// The audio folder's name comes from the project file, so it is taken only
// as one plain folder name, and every write or delete checks that its path
// lies under the project's folder: a crafted project can neither record,
// copy nor delete files elsewhere.
#include "engine/audio_file.h"
#include "engine/path_checks.h"
#include "engine/project.h"
#include "framework/base/file_system.h"

namespace {

// The project file's name without its extension + "_audio".
CStr defaultAudioFolderName(const CStr& projectPath) {
    if (projectPath.isEmpty()) return CStr();
    CStr name = pathChangeExt(pathFileName(projectPath), CStr());
    return name + CStr("_audio");
}

// folder + name + extension, else with 1, 2, ... after the name: the first
// that names no existing file.
CStr uniquePathIn(const CStr& folder, const CStr& name, const CStr& ext) {
    const CStr dir = pathAddSeparator(folder);
    CStr path = dir + name + ext;
    for (int i = 1; fileExists(path) && i < 100000; ++i) path = dir + name + intToStr(i) + ext;
    return path;
}

}  // namespace

void CProject::setAudioFolderName(const CStr& name) {
    audioFolderName = isPlainFolderName(name) ? name : defaultAudioFolderName(projectPath);
}

CStr CProject::tempAudioFolder() {
    if (!tempAudioFolderSetting.isEmpty() && isDirectory(tempAudioFolderSetting)) return tempAudioFolderSetting;
    return tempFolder();
}

CStr CProject::audioFolder(bool create) {
    if (projectPath.isEmpty()) return CStr();
    const CStr projectFolder = pathFolder(projectPath);
    if (!audioFolderName.isEmpty()) {
        if (!isPlainFolderName(audioFolderName)) audioFolderName = defaultAudioFolderName(projectPath);
        return pathAddSeparator(projectFolder) + audioFolderName;
    }
    if (!create) return CStr();
    const CStr name = defaultAudioFolderName(projectPath);
    const CStr folder = pathAddSeparator(projectFolder) + name;
    if (!fileExists(folder)) makeFolder(folder);
    audioFolderName = name;
    return folder;
}

CStr CProject::madeAudioFolder() {
    const CStr folder = audioFolder(true);
    if (!folder.isEmpty() && !isDirectory(folder)) makeFolder(folder);
    if (folder.isEmpty() || !isDirectory(folder) ||
        !liesUnder(pathFolder(projectPath), pathAddSeparator(folder) + CStr("x")))
        return CStr();
    return folder;
}

CStr CProject::takeFolder(int* temporary) {
    const bool temp = projectPath.isEmpty() || !fileExists(projectPath) || isRemovableDrive(projectPath);
    if (temporary) *temporary = temp ? 1 : 0;
    // A saved project's files go nowhere but its audio folder: one in the
    // temporary folder would be saved into the project by that path.
    return temp ? tempAudioFolder() : madeAudioFolder();
}

CStr CProject::newRecordingPath(const CStr& fileName, int* temporary) {
    const CStr folder = takeFolder(temporary);
    if (folder.isEmpty()) return CStr();
    const CStr file = pathFileName(fileName);
    return uniquePathIn(folder, pathChangeExt(file, CStr()), pathExt(file));
}

bool CProject::isInAudioFolder(CAudioFile* file) {
    if (!file || !file->streamed || !fileExists(file->path)) return false;
    if (projectPath.isEmpty() || audioFolderName.isEmpty()) return false;
    const CStr folder = audioFolder(false);
    if (!isDirectory(folder)) return false;
    return pathAddSeparator(pathFolder(file->path)).upper() == pathAddSeparator(folder).upper();
}

void CProject::copyToAudioFolder(CAudioFile* file) {
    if (!file || file->path.isEmpty()) return;
    const CStr folder = audioFolder(false);
    if (folder.isEmpty() || !isDirectory(folder)) return;
    const CStr name = pathFileName(file->path);
    const CStr target = uniquePathIn(folder, pathChangeExt(name, CStr()), pathExt(name));
    if (!liesUnder(pathFolder(projectPath), target)) return;
    if (copyFile(file->path, target)) file->path = target;
}

void CProject::gatherSamples() {
    const CStr folder = audioFolder(true);
    if (folder.isEmpty() || !isDirectory(folder)) return;
    const CStr inFolder = pathAddSeparator(folder).upper();
    for (CAudioFile* f : listItems<CAudioFile>(audioFiles)) {
        // A take of the unsaved project is moved by the save's write, which
        // also lets its temporary file go.
        if (f->takeFlag) continue;
        // A file already there stays, whether it streams or sits in memory
        // (copying it again would add a copy at every save).
        if (f->path.isEmpty() || pathAddSeparator(pathFolder(f->path)).upper() == inFolder) continue;
        if (!isInAudioFolder(f)) copyToAudioFolder(f);
    }
}
