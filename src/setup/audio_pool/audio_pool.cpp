// GUI thread: the audio pool's use counts, node texts and menu plan.
#include "setup/audio_pool/audio_pool.h"

#include "engine/audio_file.h"
#include "engine/engine_guard.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/file_system.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"

// Counts the audio events that refer to each file and derives node texts, the menu plan and the
// unused check from that. The constructor does the whole walk under the read lock; afterwards
// count() only looks up the result, so the counts are a snapshot and a later change of the song
// needs a new object. Without a project the counts stay empty.
CPoolUseCounts::CPoolUseCounts(CProject* project) {
    if (!project) return;
    // Steps change the lists walked here only while holding the guard.
    CModelReadLock lock(project->engine);
    for (CComp* c : listItems<CComp>(project->children))
        if (c->type == compSequencer) walkObject(c);
    // What undo and redo can bring back, and steps dropped during a menu
    // loop that are not freed yet.
    for (CUndoAction* step : listItems<CUndoAction>(project->undoList))
        for (CUndoChange* change : listItems<CUndoChange>(step->changes)) {
            walkObject(change->item);
            walkObject(change->partner);
            for (CBase* held : listItems<CBase>(change->holding)) walkObject(held);
        }
    for (CUndoAction* step : listItems<CUndoAction>(project->droppedSteps))
        for (CUndoChange* change : listItems<CUndoChange>(step->changes)) {
            walkObject(change->item);
            walkObject(change->partner);
        }
}

int32_t CPoolUseCounts::count(const CAudioFile* file) const {
    // Files get an entry only when an event refers to them, so a missing entry means 0.
    auto it = counts.find(file);
    return it == counts.end() ? 0 : it->second;
}

// Undo changes can hold objects of various kinds, or none: null and types not tested here are
// ignored. A part that sits in a lane and is also named by a step is reached twice, but the seen
// set lets it count once.
void CPoolUseCounts::walkObject(CBase* object) {
    if (!object) return;
    if (CPart* part = dynamic_cast<CPart*>(object)) {
        walkPart(part);
    } else if (CLane* lane = dynamic_cast<CLane*>(object)) {
        walkLane(lane);
    } else if (CProgram* program = dynamic_cast<CProgram*>(object)) {
        if (!seen.insert(program).second) return;
        for (CLane* l : listItems<CLane>(program->lanes)) walkLane(l);
    } else if (CSequencer* seq = dynamic_cast<CSequencer*>(object)) {
        walkSequencer(seq);
    }
}

void CPoolUseCounts::walkSequencer(CSequencer* seq) {
    if (!seen.insert(seq).second) return;
    for (CBase* p : listItems<CBase>(seq->programs)) walkObject(p);
    for (CPart* part : listItems<CPart>(seq->clipboard)) walkPart(part);
}

void CPoolUseCounts::walkLane(CLane* lane) {
    if (!seen.insert(lane).second) return;
    for (CPart* part : listItems<CPart>(lane->parts)) walkPart(part);
}

// The insert into seen comes before the recursion, so a source shared by two ghosts is counted
// once. The first test also keeps parts that are not audio away from the cast to CAudioEvent
// below. A part with two events on file A and one on file B adds 2 to A and 1 to B; events without
// a sample add nothing.
void CPoolUseCounts::walkPart(CPart* part) {
    if (!dynamic_cast<CAudioPart*>(part) || !seen.insert(part).second) return;
    // A ghost plays its source's list, counted once with the source (in the
    // pool, or kept for a ghost on the clipboard).
    if (part->aliasSource) walkPart(part->aliasSource);
    for (CEventNode* e = part->mainList().head(); e; e = e->next)
        if (const CAudioFile* f = static_cast<CAudioEvent*>(e)->sample) ++counts[f];
}

namespace {

// Looks for the file object itself, not for parts whose events use it: those are the use count's
// concern. A file can therefore have a count of 0 and still be named by a step.
bool stepNames(CUndoAction* step, const CAudioFile* file) {
    for (CUndoChange* c : listItems<CUndoChange>(step->changes))
        if (c->item == file || c->partner == file || c->holding.indexOf(file) >= 0) return true;
    return false;
}

}  // namespace

bool poolFileInHistory(CProject* project, const CAudioFile* file) {
    if (!project || !file) return false;
    for (CUndoAction* step : listItems<CUndoAction>(project->undoList))
        if (stepNames(step, file)) return true;
    for (CUndoAction* step : listItems<CUndoAction>(project->droppedSteps))
        if (stepNames(step, file)) return true;
    return false;
}

bool poolFileInAudioFolder(CProject* project, CAudioFile* file) {
    if (!project || !file || file->path.isEmpty() || project->projectPath.isEmpty()) return false;
    const CStr folder = project->audioFolder(false);
    // Both sides get a closing slash and upper case, so neither a missing slash nor different case
    // makes the same folder look different. Only files directly in the folder match, not those in
    // a folder below it.
    return !folder.isEmpty() && pathAddSlash(pathFolder(file->path)).upper() == pathAddSlash(folder).upper();
}

// The order of the steps shapes the text, as the brackets enclose only what was added before them.
// An opened kick.wav held in memory, unused, cached and in the audio folder reads "<kick.wav (RAM)
// (unused)> (cached)".
CStr poolNodeText(CProject* project, CAudioFile* file, int32_t useCount) {
    if (!file) return CStr();
    CStr text = pathFileName(file->path);
    if (!file->streamed) text = text + CStr(" (RAM)");
    if (!file->loaded) text = text + CStr(" (?)");
    if (useCount == 0) text = text + CStr(" (unused)");
    if (poolFileInAudioFolder(project, file)) text = CStr("<") + text + CStr(">");
    if (file->cached) text = text + CStr(" (cached)");
    return text;
}

namespace {

// Expects inFolder with its closing slash and in upper case already; the caller prepares it once
// for the whole loop.
bool outsideAudioFolder(const CStr& inFolder, CAudioFile* f) {
    return pathAddSlash(pathFolder(f->path)).upper() != inFolder;
}

}  // namespace

int32_t countCopyablePoolFiles(CProject* project) {
    if (!project || project->projectPath.isEmpty() || !fileExists(project->projectPath)) return 0;
    const CStr inFolder = pathAddSlash(project->audioFolder(false)).upper();
    int32_t n = 0;
    for (CAudioFile* f : listItems<CAudioFile>(project->audioFiles))
        if (f->streamed && !f->path.isEmpty() && fileExists(f->path) && outsideAudioFolder(inFolder, f)) ++n;
    return n;
}

// The use count comes from the caller, so it has to be fresh. Without a project or file the plan
// offers nothing.
CPoolMenuPlan poolMenuPlan(CProject* project, CAudioFile* file, int32_t useCount) {
    CPoolMenuPlan plan;
    if (!project || !file) return plan;
    const bool onDisk = !file->path.isEmpty() && fileExists(file->path) && !isDirectory(file->path);
    const bool inFolder = project->isInAudioFolder(file);
    plan.copyToFolder = onDisk && !inFolder;
    plan.copyAll = countCopyablePoolFiles(project) > 0;
    // Only a streamed file of the folder is deleted from disk; any other
    // unused file just leaves the pool, and so does one a step names (its
    // undo may list it again).
    const bool held = useCount == 0 && inFolder && poolFileInHistory(project, file);
    // For an unused file exactly one of erase and remove is set, for a used one neither. Unused,
    // in the folder and named by a step gives remove; the same file named by no step gives erase.
    plan.erase = useCount == 0 && inFolder && !held;
    plan.remove = useCount == 0 && (!inFolder || held);
    plan.showInFolder = onDisk;
    return plan;
}

bool poolHasUnusedFiles(CProject* project) {
    if (!project) return false;
    CPoolUseCounts uses(project);
    for (CAudioFile* f : listItems<CAudioFile>(project->audioFiles))
        if (uses.count(f) == 0) return true;
    return false;
}
