// GUI thread: the audio pool's commands. Changes of the song go through
// undo steps; "Delete" and "Remove unused" change the pool without one.
#include <vector>

#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/file_system.h"
#include "framework/base/str_list.h"
#include "sequencer/edit/file_replace.h"
#include "setup/audio_pool/audio_pool.h"

namespace {

constexpr int32_t kPoolChanged = 0x400000;

}  // namespace

bool replacePoolFile(CProject* project, CAudioFile* file, const CStr& newPath) {
    if (!project || !file || project->audioFiles.indexOf(file) < 0) return false;
    if (newPath.isEmpty()) return false;
    // Opened before the step begins: the modal file window (and the idle
    // it runs) came first. A file that does not open is taken all the same
    // and listed " (?)": its clips get the region 0 to -1 and play nothing,
    // as a project's missing file does; the path is the user's, never a
    // file of ours to remove with the object.
    CAudioFile* fresh = new CAudioFile;
    fresh->streamed = 1;
    if (!fresh->open(newPath)) {
        fresh->path = newPath;
        fresh->frameCount = 0;
        fresh->removeUnkept = 0;
    }
    fresh->peaksNeeded.store(1);
    fresh->buildPeaks();
    replaceAudioFile(project, file, fresh);
    return true;
}

bool removePoolFile(CProject* project, CAudioFile* file) {
    if (!project || !file || project->audioFiles.indexOf(file) < 0) return false;
    if (CPoolUseCounts(project).count(file) != 0) return false;
    CUndoAction* step = project->beginUndoStep(CStr("Copy"), project, kPoolChanged);
    step->recordRemove(file, &project->audioFiles);
    project->commitUndoStep(step, true);
    return true;
}

bool deletePoolFile(CProject* project, CAudioFile* file) {
    if (!project || !file || !project->isInAudioFolder(file)) return false;
    if (CPoolUseCounts(project).count(file) != 0 || poolFileInHistory(project, file)) return false;
    const bool deleted = project->deleteAudioFile(file);
    project->raiseChange(kPoolChanged);
    return deleted;
}

int32_t removeUnusedPoolFiles(CProject* project, CStrList* failed) {
    if (!project) return 0;
    std::vector<CAudioFile*> unused;
    {
        CPoolUseCounts uses(project);
        for (CAudioFile* f : listItems<CAudioFile>(project->audioFiles))
            if (uses.count(f) == 0) unused.push_back(f);
    }
    int32_t gone = 0;
    CUndoAction* step = project->beginUndoStep(CStr("Remove"), project, kPoolChanged);
    for (CAudioFile* f : unused) {
        if (poolFileInHistory(project, f)) {
            // Freeing or deleting it would leave the step naming a file
            // that is gone: it leaves through this step instead.
            step->recordRemove(f, &project->audioFiles);
            ++gone;
        } else if (project->isInAudioFolder(f)) {
            const CStr path = f->path;
            if (project->deleteAudioFile(f))
                ++gone;
            else if (failed)
                failed->add(path);
        } else if (project->dropAudioFile(f)) {
            ++gone;
        }
    }
    project->commitUndoStep(step, true);
    project->raiseChange(kPoolChanged);
    return gone;
}

CPoolCopyResult copyPoolFileToAudioFolder(CProject* project, CAudioFile* file) {
    if (!project || !file || project->isInAudioFolder(file)) return kPoolCopyNothing;
    const CStr folder = project->audioFolder(true);
    if (folder.isEmpty() || !isDirectory(folder)) return kPoolCopyNothing;
    const CStr before = file->path;
    project->copyToAudioFolder(file);
    project->raiseChange(kPoolChanged);
    return file->path != before ? kPoolCopyDone : kPoolCopyFailed;
}
