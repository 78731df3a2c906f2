#pragma once
// The rows of the track list as a table: one row per shown track of the
// current program in display order (the content of open folders after the
// folder, 8 pixels deeper per level) and one sub-row per visible controller
// lane of a track that lists its lanes. The table is rebuilt from the song
// on the GUI thread; the grid, the hit tests and the painters read its
// geometry without walking the tracks again.

#include <cstdint>
#include <vector>

#include "framework/base/list.h"
#include "framework/base/str.h"

class CBase;
class CControllerLane;
class CEditState;
class CLane;
class CProgram;
class CSequencer;
class CTrack;

struct CTrackRowInfo {
    CLane* lane;
    CTrack* track;
    CBase* item;        // the track, or the controller lane of a sub-row
    int32_t indent;     // pixels
    int32_t top;        // content y
    int32_t height;     // of this row
    int32_t laneHeight; // of the track with its sub-rows (track rows only)
    bool subRow;
    bool laneOpen;      // the track's lane area (its in-track editor) is shown
    bool rowsOpen;      // flag bit 1: the lane area, or a folder's content, is open
    int32_t trackType;
};

// Row geometry of the track views.
constexpr int32_t kFolderIndent = 8;
constexpr int32_t kMinOpenHeight = 80;
constexpr int32_t kMinLaneHeight = 40;
// A height drag stops here only so that the rows' running sums stay within
// range: far above any screen, and below the heights a song may hold.
constexpr int32_t kMaxRowHeight = 1 << 28;
constexpr int32_t kRowHeaderHeight = 20;

class CTrackRows {
public:
    // Refills the table from the sequencer's current program (empty without
    // one); holds the tracks' stored view fields to their ranges first.
    void rebuild(CSequencer* sequencer);
    void clear();

    // The lane whose track row (with its sub-rows) holds content y; null
    // below the last row or without rows.
    CLane* laneAtY(int32_t y) const;
    // The row index at content y, -1 when none.
    int rowAtY(int32_t y) const;
    // Index of a lane among the shown lanes, -1 when absent.
    int laneIndex(const CLane* lane) const;
    const CTrackRowInfo* trackRowOf(const CLane* lane) const;
    // Whether the table shows the item (track or controller lane).
    bool showsItem(const CBase* item) const;

    CProgram* program = nullptr;
    std::vector<CTrackRowInfo> rows;
    // The shown lanes in display order (the program's lanes are all lanes).
    std::vector<CLane*> currentLanes;
    CList laneList;  // the same lanes, for the edit functions that take a CList
    int32_t contentHeight = 0;

private:
    void addTrack(CLane* lane, int32_t indent, int32_t* y);
};

// A track's row height: the collapsed height for a folder or a closed lane
// area; else the open height, plus with lanes the visible controller lanes
// when they are listed (shown and not stacked).
int32_t trackRowHeight(const CTrack* track, bool withLanes);
// Whether the track shows its lane area (never a folder, whose row keeps
// its collapsed height); trackRowsOpen: the stored bit itself, which for a
// folder says that its content is shown.
bool trackLaneOpen(const CTrack* track);
bool trackRowsOpen(const CTrack* track);
// The running y of stacked rows advanced by a row's height; it stops at
// the most the sums may reach (a damaged song's heights add up).
int32_t addRowHeight(int32_t y, int32_t height);
// The note scroll that puts key 60 in the middle of the open area.
int32_t initialNoteScroll(int32_t noteRowHeight, int32_t openHeight);
// The y of each drum row of an open drum track's header, from 20.
std::vector<int32_t> drumRowTops(const CTrack* track);
// A row-height drag by d pixels: open heights never below 80, lane
// heights never below 40, and no growth past kMaxRowHeight.
int32_t resizedOpenHeight(int32_t height, int32_t d);
int32_t resizedLaneHeight(int32_t height, int32_t d);
// Shift-click: the selected row nearest to the pressed one (the upper one
// on equal distance); false without a selected row.
bool shiftSelectionRange(const std::vector<bool>& selected, int pressed, int* first, int* last);
// The bottom 4 pixels of an open track's row (not a folder's) or of a
// controller sub-row resize it.
bool isRowResizeZone(const CTrackRowInfo& row, int32_t y);
// The visible controller lane the stacked lane area shows: the one at the
// track's current index among the visible ones, else the first; null
// when none is visible.
CControllerLane* currentShownLane(const CTrack* track);
// The controller lane listed under an open track's own area at y of its
// row (lanes shown and not stacked, y at or below the open height), or
// null.
CControllerLane* controllerLaneAtY(const CTrack* track, int32_t y);
// A device link's text: the component's name, and for a MIDI Out component
// with a channel of 0 or more " - " and the channel counted from 1.
CStr deviceLinkText(const CStr& name, int32_t compType, int32_t midiChannel);
// The track's name as its header shows it ("frozen // " when frozen).
CStr trackHeaderName(const CStr& name, bool frozen);
// Clears the edit state's borrowed pointers whose objects the song no
// longer holds (a row the table dropped, a removed track or part).
void forgetGoneEditObjects(CEditState* state, CSequencer* sequencer, const CTrackRows& rows,
                           const std::vector<const void*>& liveRows);
