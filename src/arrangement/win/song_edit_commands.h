#pragma once
// The song window's editing commands on the selection: the command hooks
// they fill (delete, duplicate, append, select all, invert, crossfade, add
// track, the "Process" menu), the arrow keys, the glyph buttons that
// change the song, the controller lane menu, the colour menu and the
// add-track dialog.

#include <cstdint>
#include <vector>

#include "arrangement/part_function_menus.h"

class CControl;
class CMenu;
class CGlyphButton;
class CPart;
class CSongView;
class CSequencer;
class CTrack;
class CWindow;

// Fills the song window's command hooks of these commands.
void registerSongEditCommands();
// Runs a "Process" entry (its kind and index, part_function_menus.h);
// owner holds the outside editor's windows.
void runPartFunction(CSequencer* sequencer, CWindow* owner, int kind, int index);
// The grid's part menu: "Process" and "Add chord" at a press at content
// x, y (song_part_menu_functions.cpp).
void addPartMenuFunctions(CSongView* view, CMenu* menu, int32_t x, int32_t y);
// The entries as menu items that run their part function.
void addPartFunctionItems(CSongView* view, CMenu* menu, const std::vector<CPartFunctionEntry>& entries);
// Plain arrow keys (Shift keeps the selection): true when handled.
bool navigateSongKey(CSongView* view, int key, CPart* part, int modifiers);
// The glyph buttons handled here; false for the others.
bool runSongGlyphCommand(CSongView* view, CGlyphButton* button);
// The "+" button's menu of the track's controller lanes.
void showLaneAddMenu(CSongView* view, CGlyphButton* button);
// Fills a menu with the track's lane entries (showLaneAddMenu's content).
void fillLaneAddMenu(CSongView* view, CMenu* menu, CTrack* track);
// The colour swatch's menu.
void showColorMenu(CSongView* view, CControl* swatch);
void runAddTrackDialog(CSongView* view);
// The keyboard strip of an open instrument track: a press asks for the key
// (with Ctrl it selects the key's notes of the single selected part), the
// release lets go of the keys the audio side sounds.
void onKeyStripPress(CSongView* view, CControl* strip, int x, int y, int flags);
void onKeyStripRelease(CSongView* view, CControl* strip, int x, int y, int flags);
// A right release on a drum row's wave: a popup with "Delete" of its pad.
void onPadWaveRelease(CSongView* view, CControl* wave, int x, int y, int flags);
// "Rename...": the prompt, then the name for the selection of the kind
// (CRenameKind, selection_renames.h) (song_renames.cpp).
void renameFromPrompt(CSongView* view, int kind);
// The popup these commands opened last; valid only while it is open.
extern CMenu* songEditMenu;
