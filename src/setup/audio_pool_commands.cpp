// GUI thread: the audio pool's commands. Every change of the song or the
// pool goes through an undo step, except what deletes a file from disk.
#include <vector>

#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/file_system.h"
#include "framework/base/str_list.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "setup/audio_pool.h"

namespace {

// Serves both as the flag of an undo step and as the argument of raiseChange, so the commands with
// a step and those without one report a pool change alike.
constexpr int32_t kPoolChanged = 0x400000;

}  // namespace

bool replacePoolFile(CProject* project, CAudioFile* file, const CStr& newPath) {
    // A file the pool no longer lists is refused here, before anything is opened or recorded.
    if (!project || !file || project->audioFiles.indexOf(file) < 0) return false;
    // Opened before the step begins: the modal file window (and the idle
    // it runs) came first, and a file that does not open changes nothing.
    CAudioFile* fresh = new CAudioFile;
    fresh->streamed = 1;
    if (newPath.isEmpty() || !fresh->open(newPath)) {
        delete fresh;
        return false;
    }
    fresh->peaksNeeded.store(1);
    fresh->buildPeaks();
    // Index of the last frame, read only after open has succeeded: a file of 1000 frames gives
    // 999.
    const int32_t last = fresh->frameCount - 1;
    // The file exchange and every part that used the file go into this one step, so a single undo
    // brings back the pool and the events together.
    CUndoAction* step = project->beginUndoStep(CStr("Replace"), project, 0x104);
    step->recordRemove(file, &project->audioFiles);
    step->recordInsert(fresh, &project->audioFiles, -1);
    for (CComp* c : listItems<CComp>(project->children)) {
        CSequencer* seq = c->type == compSequencer ? dynamic_cast<CSequencer*>(c) : nullptr;
        if (!seq) continue;
        for (CProgram* program : listItems<CProgram>(seq->programs))
            for (CLane* lane : listItems<CLane>(program->lanes))
                for (CPart* part : listItems<CPart>(lane->parts)) {
                    // Only an audio part gets past this test, which is what allows the events
                    // below to be cast statically to CAudioEvent.
                    if (!dynamic_cast<CAudioPart*>(part) || part->isAlias()) continue;
                    bool uses = false;
                    // Stops at the first event that plays the file; parts without one are left
                    // alone and cost no clone.
                    for (CEventNode* e = part->mainList().head(); e && !uses; e = e->next)
                        uses = static_cast<CAudioEvent*>(e)->sample == file;
                    if (!uses) continue;
                    // The events change through a copy exchanged by the step.
                    CPart* copy = part->clone(false);
                    for (CEventNode* e = copy->mainList().head(); e; e = e->next) {
                        CAudioEvent* a = static_cast<CAudioEvent*>(e);
                        if (a->sample != file) continue;
                        a->sample = fresh;
                        // The old bounds counted frames of the old file, which may be longer or
                        // shorter, so the event now spans the whole new one.
                        a->regionStart = 0;
                        a->regionEnd = last;
                    }
                    recordEventSwap(step, part, copy);
                }
    }
    project->commitUndoStep(step, true);
    return true;
}

bool removePoolFile(CProject* project, CAudioFile* file) {
    if (!project || !file || project->audioFiles.indexOf(file) < 0) return false;
    // Counted anew on each call. A file that an event still plays stays, so no event is left
    // pointing at a file outside the pool.
    if (CPoolUseCounts(project).count(file) != 0) return false;
    CUndoAction* step = project->beginUndoStep(CStr("Remove"), project, kPoolChanged);
    step->recordRemove(file, &project->audioFiles);
    project->commitUndoStep(step, true);
    return true;
}

bool deletePoolFile(CProject* project, CAudioFile* file) {
    if (!project || !file || !project->isInAudioFolder(file)) return false;
    if (CPoolUseCounts(project).count(file) != 0) return false;
    const bool deleted = project->deleteAudioFile(file);
    // No undo step reports this change, so it is raised by hand, also when the deletion failed.
    project->raiseChange(kPoolChanged);
    return deleted;
}

int32_t removeUnusedPoolFiles(CProject* project, CStrList* failed) {
    if (!project) return 0;
    std::vector<CAudioFile*> unused;
    {
        // The unused files are collected before the first one goes, so the counts and the walk
        // both see an unchanged pool.
        CPoolUseCounts uses(project);
        for (CAudioFile* f : listItems<CAudioFile>(project->audioFiles))
            if (uses.count(f) == 0) unused.push_back(f);
    }
    int32_t gone = 0;
    CUndoAction* step = project->beginUndoStep(CStr("Remove"), project, kPoolChanged);
    for (CAudioFile* f : unused) {
        if (project->isInAudioFolder(f)) {
            // Copied beforehand, since the failure list needs it after deleteAudioFile has had the
            // file.
            const CStr path = f->path;
            if (project->deleteAudioFile(f))
                ++gone;
            else if (failed)
                failed->add(path);
        } else {
            // Recorded, so the object is kept (and freed) by the history.
            step->recordRemove(f, &project->audioFiles);
            ++gone;
        }
    }
    project->commitUndoStep(step, true);
    // Files deleted from disk are not recorded in the step, so the change is raised separately.
    // With three unused files of which one cannot be deleted, the result is 2 and failed holds
    // that one's path.
    project->raiseChange(kPoolChanged);
    return gone;
}

bool copyPoolFileToAudioFolder(CProject* project, CAudioFile* file) {
    if (!project || !file || project->isInAudioFolder(file)) return false;
    const CStr folder = project->audioFolder(true);
    // Ends the command before the file is touched when there is no folder to copy into.
    if (folder.isEmpty() || !isDirectory(folder)) return false;
    const CStr before = file->path;
    project->copyToAudioFolder(file);
    project->raiseChange(kPoolChanged);
    // The path tells whether the copy took place: it differs from the one saved above only if the
    // file now points elsewhere.
    return file->path != before;
}
