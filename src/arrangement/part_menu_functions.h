#pragma once
// The grid's part menu "Process" and "Add chord" sub-menus, without the
// window: "Process" only when every selected part is of one kind (MIDI,
// drum or audio), with that kind's functions; "Add chord" only for an
// in-track press on a single selected MIDI part, at the key and the tick
// under the press.

#include <cstdint>
#include <vector>

#include "arrangement/part_function_menus.h"

class CSequencer;

// The grid's part menu, entry by entry: a song view command or menu action
// (song_commands.h), a separator, or where the "Process" and "Add chord"
// sub-menus go.
enum CPartMenuSlot : int32_t { kPartMenuSeparator = -1, kPartMenuFunctions = -2 };
struct CPartMenuEntry {
    int32_t action;
    CStr text;
    bool checked = false;
};
struct CPartMenuState {
    CStr undoName, redoName;
    int32_t selected = 0;  // selected parts of the shown lanes
    int32_t ghosts = 0;    // of them ghosts
    bool stepRecordable = false;  // a single selected MIDI or drum part
    bool stepRecording = false;   // that part is step-recorded
};
// What the selection offers, groups parted by separators; an entry that
// acts on the selection only with one. "Split" always.
std::vector<CPartMenuEntry> partMenuEntries(const CPartMenuState& state);

// Empty when nothing is selected or the kinds are mixed.
std::vector<CPartFunctionEntry> partMenuProcessEntries(CSequencer* seq, const CStr& editorPath, bool editorExists);
// The key under a press in a track's note area: 127 at the top, rowHeight
// pixels per key; kept within 0..127.
int32_t partMenuChordKey(int32_t noteScroll, int32_t laneOriginY, int32_t y, int32_t rowHeight);
// The tick under x inside the part (x less the part's x, at pixels per
// quarter), floored to the snap step; never below 0.
int32_t partMenuChordTick(int32_t x, int32_t partOriginX, double zoom, int32_t snapStep);
