#pragma once
// The "Audio pool" branch's rules: how many references each of the
// project's audio files has, how a pool node reads, which commands its menu
// offers, and the commands themselves. GUI thread; changes to the song and
// the pool go through undo steps of the project root.
//
// A file's use count counts every reference that can still play it: the
// audio events of every lane of every program of every sequencer (whatever
// the track's type), the part clipboards, and the parts and event copies
// that undo and redo steps hold, so a file counted unused is referenced by
// nothing and may go.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "framework/base/str.h"
#include "setup/audio_pool/pool_menu_plan.h"

class CAudioFile;
class CBase;
class CLane;
class CPart;
class CProject;
class CSequencer;
class CStrList;

// The use counts of one walk of the project.
class CPoolUseCounts {
public:
    explicit CPoolUseCounts(CProject* project);
    int32_t count(const CAudioFile* file) const;

private:
    void walkObject(CBase* object);
    void walkSequencer(CSequencer* sequencer);
    void walkLane(CLane* lane);
    void walkPart(CPart* part);

    std::unordered_map<const CAudioFile*, int32_t> counts;
    std::unordered_set<const void*> seen;  // each part and lane once
};

// Whether an undo or redo step names the file itself (one that put it into
// the pool or took it out, and can do so again): such a file is never
// freed or deleted from disk while the step lives, only taken out through
// a step.
bool poolFileInHistory(CProject* project, const CAudioFile* file);

// Whether the file's path lies in the project's audio folder (by name: a
// file there may be held in memory or missing).
bool poolFileInAudioFolder(CProject* project, CAudioFile* file);
// The node's text: the file name, " (RAM)" when held in memory, " (?)"
// when not opened, " (unused)" without references, all within "<" ">" when
// it lies in the project's audio folder, then " (cached)".
CStr poolNodeText(CProject* project, CAudioFile* file, int32_t useCount);

// Streamed files on disk outside the audio folder of a project saved to
// disk (0 for a project never saved).
int32_t countCopyablePoolFiles(CProject* project);

CPoolMenuPlan poolMenuPlan(CProject* project, CAudioFile* file, int32_t useCount);
// "Remove unused" is offered on the branch when some file is unused.
bool poolHasUnusedFiles(CProject* project);

// "Replace...": the file chosen (already) replaces the pool file in every
// audio event that uses it, anywhere the use count looks (the song's parts,
// the sources their ghosts play, the clipboard), with the region 0 to its
// last frame; one undo step "Replace" restores events and pool, and the
// clipboard's clips while it holds the same parts (replaceAudioFile). A
// file that does not open is taken all the same (listed " (?)", its clips
// silent); false only without a path.
bool replacePoolFile(CProject* project, CAudioFile* file, const CStr& newPath);
// "Remove": an unused file leaves the pool in the undo step "Copy".
bool removePoolFile(CProject* project, CAudioFile* file);
// "Delete": an unused file of the audio folder leaves the pool and the
// disk (no undo). False, the entry kept, when it is used, outside the
// folder or named by a step, or when the disk file could not be deleted
// (open elsewhere).
bool deletePoolFile(CProject* project, CAudioFile* file);
// "Remove unused": the unused files of the audio folder are deleted from
// disk and the other unused files dropped from the pool, neither undoably;
// only those a step names leave the pool in the undo step "Remove" (and
// stay on the disk). The paths that could not be deleted are added to
// `failed` (kept). Returns the number of files that left the pool.
int32_t removeUnusedPoolFiles(CProject* project, CStrList* failed);
// "Copy to Audio Folder": copies the file there (made when missing) and
// points it at the copy. Nothing happens when the file is there already or
// the folder cannot be made (a project never saved has none); a copy that
// fails leaves the file where it was.
enum CPoolCopyResult { kPoolCopyNothing, kPoolCopyDone, kPoolCopyFailed };
CPoolCopyResult copyPoolFileToAudioFolder(CProject* project, CAudioFile* file);
