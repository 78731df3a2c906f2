#pragma once
// What a release in the part editor's lanes hands on (lane_edit.h): the
// selection by rectangle, move, copy, line, curve and start resize, each
// one undo step on a copy of the part, and delete through the editor.

#include <functional>

#include "editors/lane_edit.h"

class CSequencer;
class CTrack;

class CPartEditActions : public CLaneEditActions {
public:
    CPartEditActions(CSequencer* sequencer, CTrack* track, int32_t rowHeight)
        : sequencer(sequencer), track(track), rowHeight(rowHeight) {}

    void selectInRect(CEditState* s, CPart* part, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void moveOrEdit(CEditState* s, CPart* part, int32_t move, int32_t key, int32_t length, int32_t velocity) override;
    void copy(CEditState* s, CPart* part, int32_t time, int32_t key, int32_t flags) override;
    void laneMenu(int32_t x, int32_t y) override {
        if (onMenu) onMenu(x, y);
    }
    void deleteSelection(CPart* part) override {
        if (onDelete) onDelete();
    }
    void drawLine(CEditState* s, CPart* part, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void editCurve(CPart* part, int32_t list, float value, bool absolute) override;
    void resizeStarts(CPart* part, int32_t amount) override;

    std::function<void(int32_t, int32_t)> onMenu;
    std::function<void()> onDelete;

private:
    CSequencer* sequencer;
    CTrack* track;
    int32_t rowHeight;
};
