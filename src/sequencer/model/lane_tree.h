#pragma once
// Mute and solo marks of lanes, with folders: marking a folder's lane marks
// the lanes of every track inside it; unmarking a lane also unmarks the
// folders that hold its track. Every change goes through the lane's atomic
// flag operations, since the audio thread writes other bits of that word.

class CLane;
class CProgram;

void muteLaneTree(CProgram* program, CLane* lane);
void unmuteLaneTree(CProgram* program, CLane* lane);
void soloLaneTree(CProgram* program, CLane* lane);
void unsoloLaneTree(CProgram* program, CLane* lane);
// "(Un)mute all tracks" / "(Un)solo all tracks": with any lane of the
// program marked every lane is unmarked, else every lane is marked.
void toggleMuteAll(CProgram* program);
void toggleSoloAll(CProgram* program);
