#pragma once
// The part editor's key commands in the order runCommand compares them,
// and its toolbar: three groups of buttons (view, snap, zoom) by id and
// place, the hint texts, and the snap group's grid list.

#include <cstdint>

enum CEditorCommand : int32_t {
    edCmdLoop, edCmdLeftLocator, edCmdRightLocator, edCmdDelete, edCmdSelectAll, edCmdSelectInvert,
    edCmdQuantize, edCmdZoomIn, edCmdZoomOut, edCmdSnap, edCmdSnapPrior, edCmdSnapNext, edCmdAutoscroll,
    edCmdObjectBar, edCmdOctDown, edCmdOctUp, edCmdCut, edCmdCopy, edCmdPaste, edCmdPlaySelection,
    edCmdStepRec, edCmdPreview, edCmdTrackZoomIn, edCmdTrackZoomOut, edCmdSplitAtCursor, kEditorCommandCount
};

// The command's index in the table, -1 for a name it does not hold.
int32_t editorCommandIndex(const char* name);
const char* editorCommandName(int32_t index);

// Toolbar button ids: they pick the glyph and the click.
enum CEditorButtonId : int32_t {
    edBtnZoomOut = -5, edBtnZoomDrag = -4, edBtnZoomIn = -3,
    edBtnSnap = 20, edBtnTriplet = 21, edBtnDotted = 22, edBtnRelative = 23,
    edBtnEventList = 32, edBtnObjectBar = 33,
};

struct CToolbarButtonPlace {
    int32_t id;
    int32_t x;          // inside its group
    const char* hint;
    const char* command;  // whose key the hint shows, or null
};
struct CToolbarGroupPlace {
    int32_t x, width;
    const CToolbarButtonPlace* buttons;
    int32_t buttonCount;
};

constexpr int32_t kToolbarGroupY = 2, kToolbarGroupHeight = 18, kToolbarButtonSize = 18;
constexpr int32_t kGridListX = 74;
constexpr int32_t kToolbarGroupCount = 3;
// View group, snap group, zoom group, left to right with 8 pixels between.
const CToolbarGroupPlace& toolbarGroup(int32_t index);

// The grid list's entries, index 0..6 as the grid's step index.
constexpr int32_t kGridEntryCount = 7;
const char* gridEntryText(int32_t index);

// The snap switches: switching triplet or dotted on switches the other
// off; switching either off leaves the other.
void toggleTriplet(uint8_t* triplet, uint8_t* dotted);
void toggleDotted(uint8_t* triplet, uint8_t* dotted);
