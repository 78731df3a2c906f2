// The song window's drop handlers: the grid, the track list's empty area
// and every track row; the "new track" marker of the track list; dropped
// MP3 files decoded inside the drop.
#include <vector>

#include "arrangement/mp3_drop.h"
#include "arrangement/song_drop_steps.h"
#include "arrangement/object_bar_actions.h"
#include "arrangement/track_delete.h"
#include "arrangement/track_menu_rules.h"
#include "arrangement/track_routing.h"
#include "arrangement/win/song_lane_drop.h"
#include "arrangement/win/song_view.h"
#include "engine/audio_file.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/file_system.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/menu.h"
#include "framework/gui/message_box.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/window.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/file_names.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

CMp3DecodeFn mp3DecodeHook = nullptr;

std::vector<CDragEntry> runningDragEntries(CApp* app) {
    std::vector<CDragEntry> v;
    CList* items = app ? app->dragItems() : nullptr;
    if (!items) return v;
    // An internal item's word is its name (a dragged row's path holds the
    // row's own name).
    for (CDropItem* d : listItems<CDropItem>(*items))
        v.push_back(CDragEntry{d->kind, d->kind == kDragInternal || d->path.isEmpty() ? d->name : d->path, d->object});
    return v;
}

namespace {

constexpr int32_t kNewTrackMarkHeight = 40;

// A routing entry of the track menu, for every selected track.
void routeSelectedTracks(CSongView* view) {
    CMenuItem* item = view->activeItem;
    if (!item || item->data <= 0 || item->data > static_cast<int32_t>(view->menuTargets.size())) return;
    CBase* target = view->menuTargets[static_cast<size_t>(item->data - 1)];
    const std::vector<CTrack*> tracks = selectedLaneTracks(view->sequencer);
    switch (item->tag) {
    case kRouteMidiFrom:
    case kRouteAudioFrom:
        toggleSourceCables(view->sequencer, tracks, target);
        break;
    case kRouteMidiTo:
    case kRouteAudioTo:
        toggleCablesInto(view->sequencer, tracks, target);
        break;
    case kRouteMidiIntoTrack:
        if (CTrack* into = static_cast<CTrack*>(target)) toggleCablesInto(view->sequencer, tracks, into->firstMidiInput());
        break;
    default:
        break;
    }
}

}  // namespace

void CSongView::bindDrops() {
    grid->onDrop = new CMouseDelegate(this, &CSongView::dropFiles);
    trackList->onDrop = new CMouseDelegate(this, &CSongView::onTrackListDrop);
    trackList->onDragOver = new CMouseDelegate(this, &CSongView::onTrackListDragOver);
    // The list paints its own background, then the marker below the rows.
    trackList->background = -1;
    trackList->onPaint = new CPaintDelegate(this, &CSongView::paintTrackList);
    commandHooks[kMenuDeleteTracks] = [](CSongView* view) { deleteSelectedTracks(view->sequencer); };
    commandHooks[kMenuConnect] = [](CSongView* view) { routeSelectedTracks(view); };
}

namespace {

CSongDropContext dropContext(CSongView* view) {
    CSongDropContext c;
    c.sequencer = view->sequencer;
    c.editState = view->editState;
    c.setCursor = [view](int32_t cursor) { view->setCursor(cursor); };
    c.laneAtY = [view](int32_t y) { return view->laneAtY(y); };
    c.partAt = [view](int32_t x, int32_t y) {
        // The snapshot's hit test takes points of the visible grid.
        return view->partAtGridPoint(x - view->editState->scroll.x, y - view->vScroll->position);
    };
    c.decodeMp3 = [view](const CStr& path) { return view->decodeMp3(path); };
    c.pointerInTrackList = [view](int32_t* y) {
        const CPoint p = cursorPosition();
        const CPoint origin = view->getPosition(false);
        const CRect list = view->trackList->getRectInWindow();
        const int32_t x = p.x - origin.x - list.left, top = p.y - origin.y - list.top;
        if (x < 0 || top < 0 || x >= list.right - list.left || top >= list.bottom - list.top) return false;
        *y = top + view->vScroll->position;
        return true;
    };
    c.controllerLaneAtPointer = [view]() -> CControllerLane* {
        // The row under the pointer: the release clears the drop target
        // before it drops.
        const CPoint p = cursorPosition();
        const CPoint origin = view->getPosition(false);
        for (CControl* at = view->childAt(p.x - origin.x, p.y - origin.y); at; at = at->parent)
            if (CTrackRow* row = dynamic_cast<CTrackRow*>(at))
                return row->item && row->item != row->track ? static_cast<CControllerLane*>(row->item) : nullptr;
        return nullptr;
    };
    return c;
}

}  // namespace

void CSongView::dropFiles(CControl*, int x, int y, int modifiers) {
    rebuildReleased();  // the rows' lanes first
    const std::vector<CDragEntry> items = runningDragEntries(app);
    if (items.empty()) return;
    x += editState->scroll.x;
    y += vScroll->position;
    const CSongDropContext c = dropContext(this);
    // The instrument drop takes only what the grid left, so the two never
    // hand the same items back and forth.
    const std::vector<CDragEntry> rest = dropFilesOnGrid(c, items, x, y);
    if (!rest.empty()) {
        CLane* lane = laneAtY(y);
        ::dropInstrument(c, lane ? lane->track : nullptr, rest, modifiers);
    }
    repaint();
}

void CSongView::dropOnLane(CLane* lane, int32_t tick, const std::vector<CDragEntry>& items, int32_t modifiers) {
    rebuildReleased();
    if (items.empty() || !lane) return;
    const CSongDropContext c = dropContext(this);
    const std::vector<CDragEntry> rest = dropFilesOnLane(c, lane, tick, items);
    if (!rest.empty()) ::dropInstrument(c, lane->track, rest, modifiers);
    repaint();
}

void dropOnSongLane(CSequencer* seq, CLane* lane, int32_t tick, const std::vector<CDragEntry>& items,
                    int32_t modifiers) {
    if (!seq || !lane || items.empty()) return;
    if (CSongView* view = dynamic_cast<CSongView*>(seq->editor)) {
        view->dropOnLane(lane, tick, items, modifiers);
        return;
    }
    // No song window: the same rules; MP3 files, which it decodes, are
    // passed over.
    CSongDropContext c;
    c.sequencer = seq;
    const std::vector<CDragEntry> rest = dropFilesOnLane(c, lane, tick, items);
    if (!rest.empty()) ::dropInstrument(c, lane->track, rest, modifiers);
}

void CSongView::dropInstrument(CTrack* track, int, int, int modifiers) {
    const std::vector<CDragEntry> items = runningDragEntries(app);
    if (items.empty()) return;
    ::dropInstrument(dropContext(this), track, items, modifiers);
    // The drop marks of the rows and of the list go (also after an empty step).
    repaint();
}

void CSongView::onTrackListDrop(CControl*, int x, int y, int modifiers) {
    trackList->dropHighlight = 0;
    dropInstrument(nullptr, x, y, modifiers);
}

void CSongView::onTrackRowDrop(CControl* c, int x, int y, int modifiers) {
    CTrackRow* row = static_cast<CTrackRow*>(c);
    // A controller lane's sub-row passes no track.
    dropInstrument(row->item == row->track ? row->track : nullptr, x, y, modifiers);
}

void CSongView::onTrackListDragOver(CControl*, int, int, int) {
    const uint8_t over = inputState.dropTarget == trackList ? 1 : 0;
    if (over == trackList->dropHighlight) return;
    trackList->dropHighlight = over;
    trackList->repaint();
}

void CSongView::paintTrackList(CControl*, CCanvas* canvas, CRect r) {
    canvas->fillRect(lookWinBkgnd.fillColor, r);
    trackList->scrollY = vScroll->position;
    if (inputState.dropTarget != trackList || editState->hoverTrack) return;
    const std::vector<CDragEntry> items = runningDragEntries(app);
    if (!canDropInstrument(items) && !canDropAudio(items)) return;
    // Where a new track would appear below the last row.
    const int32_t top = r.top + trackList->contentHeight - vScroll->position;
    drawRoundFrame(canvas, rgbColor(255, 0, 0), makeRect(r.left, top, r.right, top + kNewTrackMarkHeight));
}

CStr CSongView::decodeMp3(const CStr& path) {
    CProject* project = sequencer->project;
    // A saved project gets its audio folder made; an unsaved one has none.
    CStr folder = project ? project->audioFolder(true) : CStr();
    if (!folder.isEmpty() && !isDirectory(folder)) makeFolder(folder);
    if (folder.isEmpty() || !isDirectory(folder)) {
        messageBox(this, CStr("mp3"), CStr("Cannot convert mp3 - project must be saved"), resultOk);
        return CStr();
    }
    const CStr wav = uniqueFilePath(pathChangeExt(pathFileName(path), CStr()), CStr(".wav"), folder);
    // The decoder ends itself when it runs too long.
    static const volatile int32_t noCancel = 0;
    setCursor(2);
    if (mp3DecodeHook) mp3DecodeHook(path, wav, &noCancel);
    setCursor(1);
    if (!fileExists(wav)) {
        messageBox(this, CStr("mp3"), CStr("Could not decode file - make sure mp3 decoder is installed properly"),
                   resultOk);
        return CStr();
    }
    return wav;
}
