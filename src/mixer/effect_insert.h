#pragma once
// Effects into a channel's insert list or the project's FX bus list, each
// change one undo step on the project: a built-in effect in a new Multi
// Effect rack, a VST plug-in, an effect-rack preset (".qve"), or an insert
// or bus dragged from another list (moved, or copied with Ctrl). What lands
// in the FX bus list becomes a bus cabled to the first Audio Out.
//
// Threads: GUI thread. Racks and plug-ins are made and loaded before the
// step; the step reaches the graph between blocks.

#include <vector>

#include "framework/base/str.h"

class CComp;
class CList;
class CProject;
class CUndoAction;

// The add-effect menu's built-ins, in its order (with "Guitar Amp").
extern const char* const kBuiltinEffects[8];
// The mixer's right-click menu offers these seven (no "Guitar Amp").
extern const char* const kMixerMenuEffects[7];
bool isBuiltinEffect(const CStr& name);
// True for the project's FX bus list and the insert lists of its
// components' and buses' channels (and of their inserts).
bool isSlotListOf(CProject* project, CList* list);

// A new rack at the routing-page position (200, 200) holding one program
// of the named built-in effect; renamed after the effect when asked.
CComp* newEffectRack(CProject* project, const CStr& effect, bool nameAfterEffect);
// A new plug-in component for a library path (or a bare file name, found
// in the plug-in folders), loaded; inserted even when it does not load.
CComp* newPluginComp(CProject* project, const CStr& path);
// Records the insertion of a new component (pin buffers made) into list at
// index (-1 the end); into the FX bus list it is cabled to the first Audio
// Out when there is one and the component has an output channel.
void recordEffectInsert(CProject* project, CUndoAction* step, CComp* comp, CList* list, int index);
void recordBusCable(CProject* project, CUndoAction* step, CComp* comp);

// The add-effect action's choice: one undo step "Add" (change flags 0x11).
// A built-in name makes a rack (named after the effect when nameRack);
// anything else is a plug-in path, put first in the recent section when
// recentKey is not empty. Returns the new component.
// The recent-effects list keeps 16 entries (keys 0 to 15).
constexpr int kRecentEffects = 16;
CComp* addEffectToList(CProject* project, CList* target, const CStr& name, const CStr& recentKey, bool nameRack);

// One item of a drop on a slot list.
struct CSlotDropItem {
    int kind = 0;             // 0 file, 15 plug-in, 18 internal
    CStr path;                // files and plug-ins
    CStr text;                // an internal item without a component
    CComp* comp = nullptr;    // a dragged slot
    CList* source = nullptr;  // the list it was dragged from
};

// True when comp may move into target: it is still in its source list and
// target is not an insert list inside it (its own or one of its inserts').
bool slotMoveAllowed(CComp* comp, CList* source, CList* target);

// Whose slot list takes the drop: the mixer's names the step after the
// plug-ins, puts them in the recent list and names a preset's rack after
// its file; the drum window's side strip does none of that.
enum class CSlotDropKind { mixer, trackWindow };

// A drop on a slot list as one undo step "Drop" (change flags 1; from the
// mixer named "Drop A, B" after the plug-ins): plug-ins (kind 15, or ".dll"
// files), ".qve" presets, "Multi Effect" from the palette, dragged slots
// (copied with ctrl, else moved: from another list without their cables).
// Every item lands at index, so items dropped at a row end up reversed.
// Items refused or unknown are skipped. The step is committed.
void dropOnSlotList(CProject* project, CList* target, int index, const std::vector<CSlotDropItem>& items, bool ctrl,
                    CSlotDropKind kind = CSlotDropKind::mixer);
