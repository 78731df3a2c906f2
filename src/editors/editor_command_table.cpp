/*
 * Holds fixed tables for the editor's commands, toolbar and grid list, with lookups that give a
 * fallback for an unknown name or an index out of range. Two toggles, which write through the
 * caller's pointers, keep triplet and dotted exclusive.
 */
#include "editors/editor_command_table.h"

#include <cstring>

namespace {

// The order must match CEditorCommand, because a name's place is its command value. A missing
// entry would leave a null pointer for strcmp to read.
const char* const kNames[kEditorCommandCount] = {
    "loop", "leftlocator", "rightlocator", "delete", "selectAll", "selectInvert", "quantize", "zoomin",
    "zoomout", "snap", "snapPrior", "snapNext", "autoscroll", "objectbar", "octdown", "octup", "cut", "copy",
    "paste", "playselection", "steprec", "preview", "trackzoomin", "trackzoomout", "splitatcursor",
};

const CToolbarButtonPlace kView[] = {
    {edBtnEventList, 2, "Show event list", nullptr},
    {edBtnObjectBar, 20, "Show object-bar", "objectbar"},
};
const CToolbarButtonPlace kSnap[] = {
    {edBtnSnap, 2, "Snap to grid on/off", "snap"},
    {edBtnTriplet, 20, "Triplet on/off", nullptr},
    {edBtnDotted, 38, "Dotted on/off", nullptr},
    {edBtnRelative, 56, "Absolute/relative snap", nullptr},
};
const CToolbarButtonPlace kZoom[] = {
    {edBtnZoomOut, 0, "Zoom Out", "zoomout"},
    {edBtnZoomDrag, 20, "Zoom", nullptr},
    {edBtnZoomIn, 40, "Zoom In", "zoomin"},
};
// Each x is the previous x plus its width plus 8: 2 + 40 + 8 = 50, then 50 + 120 + 8 = 178.
const CToolbarGroupPlace kGroups[kToolbarGroupCount] = {
    {2, 40, kView, 2},
    {50, 120, kSnap, 4},
    {178, 58, kZoom, 3},
};

const char* const kGridTexts[kGridEntryCount] = {"128", "64", "32", "16", "8", "4", "Bar"};

}  // namespace

int32_t editorCommandIndex(const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < kEditorCommandCount; ++i)
        if (std::strcmp(name, kNames[i]) == 0) return i;
    return -1;
}

const char* editorCommandName(int32_t index) {
    return index >= 0 && index < kEditorCommandCount ? kNames[index] : "";
}

const CToolbarGroupPlace& toolbarGroup(int32_t index) {
    // The result is a reference and cannot be null, so an index out of range yields the view
    // group.
    return kGroups[index >= 0 && index < kToolbarGroupCount ? index : 0];
}

const char* gridEntryText(int32_t index) { return index >= 0 && index < kGridEntryCount ? kGridTexts[index] : ""; }

void toggleTriplet(uint8_t* triplet, uint8_t* dotted) {
    *triplet = *triplet ? 0 : 1;
    if (*triplet) *dotted = 0;
}

void toggleDotted(uint8_t* triplet, uint8_t* dotted) {
    *dotted = *dotted ? 0 : 1;
    // With triplet on, switching dotted on clears triplet; switching dotted off skips this line
    // and leaves triplet as it was.
    if (*dotted) *triplet = 0;
}
