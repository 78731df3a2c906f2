#pragma once
// Folder tracks: a track's `folder` names the folder track that holds it
// (null at the top). Every walk up the folder links stops after as many
// steps as the song has tracks, so a damaged song cannot hang one; the
// loader breaks cycles first. The mute and solo marks of lanes follow the
// folders: marking a folder marks what it holds, unmarking a track unmarks
// the folders above it.

#include <cstdint>

class CLane;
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
