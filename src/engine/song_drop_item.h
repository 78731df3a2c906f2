#pragma once
// A drag item carrying a song object (a component, track, lane or pad). An
// undo, then any step that drops the redo tail, can free the object while
// the drag runs: from then on the item says so, and the drag ends without
// a drop. Made on the GUI thread while the object is the song's.

#include "engine/release_mark.h"
#include "framework/gui/window.h"

class CSongDropItem : public CDropItem {
public:
    explicit CSongDropItem(const CProject* project) { mark.take(project); }
    bool objectGone() const override { return !mark.current(); }

private:
    CReleaseMark mark;
};
