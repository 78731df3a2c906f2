#pragma once
// Folder tracks: a track's `folder` names the folder track that holds it
// (null at the top). Every walk up the folder links stops after as many
// steps as the song has tracks, so a damaged song cannot hang one; the
// loader breaks cycles first. The mute and solo marks of lanes follow the
// folders: marking a folder marks what it holds, unmarking a track unmarks
// the folders above it.

#include <cstdint>
#include <vector>

class CLane;
class CList;
class CProgram;
class CSequencer;
class CTrack;
class CUndoAction;

// Records a track's folder link in the step (undo exchanges it back) and
// sets it.
void setFolder(CUndoAction* step, CTrack* t, CTrack* folder);
// Whether `folder` lies above `track` (directly or further up).
bool folderContains(CSequencer* seq, CTrack* folder, CTrack* track);
// Records a track's folder link in the step (undo gives the old one back)
// and sets it.
void setFolder(CUndoAction* step, CTrack* t, CTrack* folder);
// Clears the folder link of every track that would otherwise be inside
// itself (a damaged song); returns how many links it cleared.
int32_t breakFolderCycles(CSequencer* seq);

// Folders inside folders are followed this deep at most.
constexpr int32_t kMaxFolderDepth = 64;

// The lanes of the program the track list shows, in its order: each
// top-level track's lane, an open folder's followed by the lanes of what
// it holds (depth: the folders above it). A lane whose folder chain is
// closed, deeper than kMaxFolderDepth, broken or looping is hidden. The
// selection and the commands on it see the shown lanes only: a part in a
// closed folder is out of the user's reach.
struct CShownLane {
    CLane* lane;
    int32_t depth;
};
std::vector<CShownLane> shownLaneRows(CProgram* program);
std::vector<CLane*> shownLanes(CProgram* program);
// A copy of the sequencer's current lanes (CSequencer::currentLanes: the
// shown lanes of the current program), taken under the model lock: what
// the operations walk, safe from a step that another thread applies and
// from the song changing on the way.
std::vector<CLane*> shownLanes(CSequencer* seq);
// The same lanes appended to a list, for the functions that take one.
void shownLanes(CSequencer* seq, CList* out);
// Whether shownLanes holds the lane; allocates nothing (a command that runs
// between audio blocks asks too).
bool laneShown(CProgram* program, const CLane* lane);

void muteLaneTree(CProgram* program, CLane* lane);
void unmuteLaneTree(CProgram* program, CLane* lane);
void soloLaneTree(CProgram* program, CLane* lane);
void unsoloLaneTree(CProgram* program, CLane* lane);
// The lane, or every lane whose track is selected and whose folder is not,
// flips its mark with the tree rule.
void toggleMuteMarks(CProgram* program, CLane* lane);
// "(Un)mute all tracks" / "(Un)solo all tracks": with any lane of the
// program marked every lane is unmarked, else every lane is marked.
void toggleMuteAll(CProgram* program);
void toggleSoloAll(CProgram* program);
void toggleSoloMarks(CProgram* program, CLane* lane);

// The track menu's "Move To Folder": one undo step "Movo to folder" that
// sets the folder of every selected track (in track order) to target;
// newFolder first makes a folder track at the first selected track's
// place, in that track's folder. A target inside a moved track has the
// folder below that track on its way up moved to the track's own folder
// (in the same step), so no folder ends up inside itself.
void moveSelectedToFolder(CSequencer* seq, CTrack* target, bool newFolder);
