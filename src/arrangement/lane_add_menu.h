#pragma once
// The "Add/remove controller" menu of a track without the window: the
// entries a track can show as controller lanes (MIDI kinds, envelopes, the
// parameters of what it plays with their channels, EQ, inserts and sends),
// and the step an entry's choice makes.

#include <cstdint>
#include <vector>

#include "arrangement/header_meters.h"
#include "framework/base/str.h"

class CBase;
class CControllerLane;
class CList;
class CSequencer;
class CTrack;


struct CLaneAddItem {
    enum Kind : int32_t { entry, subMenu, separator, choices };
    int32_t kind = entry;
    CStr text;
    int32_t laneKind = 0;
    int32_t param = 0;           // parameter index or controller number
    CBase* target = nullptr;
    // The lane keeps a component, a channel or a send in one pointer field.
    int32_t targetKind = kLaneTargetNone;
    bool checked = false;        // a visible lane exists for it
    bool newColumn = false;      // entries 32, 64 and 96 of a 128-entry menu
    int32_t choiceCount = 0;     // a row of choices: parameters 0..count-1
    std::vector<CLaneAddItem> items;  // of a sub-menu
};

// The lane of the list that shows the entry: -102 by target and
// parameter, -6..-2 by kind, -1 by controller number; null otherwise.
CControllerLane* findControllerLane(CList* lanes, int32_t laneKind, CBase* target, int32_t param);
// The menu's entries for the track, in order.
std::vector<CLaneAddItem> buildLaneAddMenu(CSequencer* sequencer, CTrack* track);
// The text and tick of choice i of a row of choices.
CStr laneChoiceText(const CLaneAddItem& item, int32_t choice);
bool laneChoiceChecked(CTrack* track, const CLaneAddItem& item, int32_t choice);
// The entry's action, one undo step: a visible lane is hidden ("Remove "
// + its name), a hidden one shown, else a new lane is added ("Add " + its
// name). False when nothing was done: a 65th parameter lane finds no free
// automation list.
bool applyLaneAddItem(CSequencer* sequencer, CTrack* track, const CLaneAddItem& item, int32_t choice);
