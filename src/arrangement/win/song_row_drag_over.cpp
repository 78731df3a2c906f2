// The drag-over of the track list's rows: the drop target the edit state
// keeps for the rows' red marks and the drop.
#include "arrangement/track_row_drag_over.h"
#include "arrangement/win/song_lane_drop.h"
#include "arrangement/win/song_view.h"
#include "framework/gui/app.h"
#include "sequencer/model/edit_state.h"

void CSongView::onTrackRowDragOver(CControl* c, int x, int y, int) {
    CTrackRow* row = static_cast<CTrackRow*>(c);
    // The call after the pointer left the row comes with a point outside it.
    const CRowDragTarget now =
        trackRowDragTarget(sequencer, runningDragEntries(app), row->track, row->item, x, y, row->width, row->height);
    CRowDragTarget was;
    was.padDropMode = editState->padDropMode;
    was.pad = editState->hoverPadRow;
    was.track = editState->hoverTrack;
    if (now == was) return;
    editState->padDropMode = now.padDropMode;
    editState->hoverPadRow = now.pad;
    editState->hoverTrack = now.track;
    trackList->repaint();
}

void CSongView::clearStaleDropMarks() {
    // A drag given up over a row (or dropped outside the windows) gets no
    // last drag-over call: its mark goes once no drag runs.
    if (app && app->dragItems()) return;
    // The pressed row a finished drag kept for its drop.
    if (editState->dragKind == kEditNone) editState->dragTrack = nullptr;
    if (!editState->hoverTrack && !editState->hoverPadRow && !editState->padDropMode) return;
    editState->hoverTrack = nullptr;
    editState->hoverPadRow = nullptr;
    editState->padDropMode = 0;
    trackList->repaint();
}
