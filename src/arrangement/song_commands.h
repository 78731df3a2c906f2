#pragma once
// The song window's key commands by name, and the window-free parts of the
// commands it owns: beat steps, zoom to the selection, splitting at the
// song position, inserting and removing bars between the locators.

#include <cstdint>

class CList;
class CSequencer;

// The command table in its order; runCommand compares names exactly.
enum CSongCommand : int32_t {
    cmdRename, cmdDuplicate, cmdAppend, cmdSelectAll, cmdSelectInvert, cmdEditInPlace, cmdEdit,
    cmdEditExternal, cmdMute, cmdSolo, cmdMutePart, cmdDelete, cmdZoomIn, cmdZoomOut, cmdOpenComp,
    cmdSplitAtCursor, cmdInsertBars, cmdRemoveBars, cmdLeftLocator, cmdRightLocator, cmdPlaySelection,
    cmdLoopSelection, cmdChStrip, cmdAddTrack, cmdZoomSelection, cmdQuantize, cmdPreview, cmdShowParams,
    cmdPriorProg, cmdNextProg, cmdSnap, cmdSnapPrior, cmdSnapNext, cmdAutoscroll, cmdNextBeat, cmdPriorBeat,
    cmdOctDown, cmdOctUp, cmdFreeze, cmdGlue, cmdUnghost, cmdObjectBar, cmdControlMap, cmdTimeSig,
    cmdTimeSigAdd, cmdTempoTrack, cmdMarkers, cmdCut, cmdCopy, cmdPaste, cmdAddMarker, cmdDeleteMarker,
    cmdNextMarker, cmdPriorMarker, cmdBounce, cmdCrossfade, cmdStepRec, cmdTrackZoomIn, cmdTrackZoomOut,
    kSongCommandCount
};

// Menu entries that run no key command, numbered after the table; the
// song window's hooks cover both (CSongView::commandHooks).
enum CSongMenuAction : int32_t {
    kMenuUndo = kSongCommandCount, kMenuRedo, kMenuBounceSampler, kMenuProcess, kMenuRenameParts,
    kMenuRenameTracks, kMenuSaveClip, kMenuMinimize, kMenuSaveTrackPreset, kMenuDeleteTracks,
    kMenuDuplicateTracks, kMenuConnect, kMenuLaneKind, kSongActionCount
};

// The command's index in the table, -1 for a name it does not hold.
int32_t songCommandIndex(const char* name);
const char* songCommandName(int32_t index);

// The beat after (direction > 0) or before the position's beat: the
// position cut down to a multiple of 960, then one beat on; never below 0.
int32_t beatStepTick(double position, int32_t direction);

// The smallest start and largest end of the selected parts of the lanes
// (of every part when none is selected and allWhenNone); false when there
// is no part.
bool selectionRange(CSequencer* seq, CList* lanes, bool allWhenNone, int32_t* begin, int32_t* end);

// The zoom that shows [begin, end) in a grid w pixels wide with 8 pixels
// on either side, and the scroll that puts begin there (its pixel cut
// down, not rounded). False for an empty range or a grid too narrow.
bool zoomForRange(int32_t begin, int32_t end, int32_t gridWidth, float* zoom, int32_t* scroll);

constexpr const char* kSetLocatorsText = "Please set left and right locators";

// "Insert bars" or "Remove bars" between the current program's locators;
// equal locators give the message "Please set left and right locators"
// with the sequencer's name as caption. False when nothing was done.
bool barsAtLocators(CSequencer* seq, bool remove);

// "Split" at the current program's song position (one step, change bits
// 0x1080): the selected events that span it of the single selected part
// (open in its track), else the parts the track list shows under it (the
// selected ones, or all when none is selected) cut in two there.
void splitAtSongPosition(CSequencer* seq);
