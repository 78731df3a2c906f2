#pragma once
// What a release in the part editor's lanes hands on (lane_edit.h): the
// selection by rectangle, move and copy through the lane event operations
// the song view's in-track lanes use (line, curve and start resize too), and
// the menu and delete through the editor.

#include <functional>

#include "editing/lane_event_ops.h"

class CPartEditActions : public CInTrackActions {
public:
    CPartEditActions(CSequencer* sequencer, CTrack* track, int32_t rowHeight)
        : CInTrackActions(sequencer, track, rowHeight) {}

    void laneMenu(int32_t x, int32_t y) override {
        if (onMenu) onMenu(x, y);
    }
    void deleteSelection(CPart* part) override {
        if (onDelete) onDelete();
    }

    std::function<void(int32_t, int32_t)> onMenu;
    std::function<void()> onDelete;
};
