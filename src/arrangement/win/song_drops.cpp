// The song window's drop handlers: the grid, the track list's empty area
// and every track row; the "new track" marker of the track list; dropped
// MP3 files decoded off the GUI thread and placed when their WAV is there.
#include <atomic>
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
#include "framework/base/thread.h"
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

// One MP3 file decoding on a thread of its own; the window's idle places
// the WAV at the remembered point when the thread is done.
class CMp3Job : public CThread {
public:
    ~CMp3Job() override { stop(); }
    void run() override {
        if (mp3DecodeHook) mp3DecodeHook(mp3, wav, &cancel);
        done.store(true);
    }
    CStr mp3, wav;
    int32_t x = 0, y = 0;
    // A drop on a given lane: the lane (looked up again when placing) and
    // the tick, in place of the grid point.
    bool onLane = false;
    CLane* lane = nullptr;
    int32_t tick = 0;
    volatile int32_t cancel = 0;
    std::atomic<bool> done{false};
};

}  // namespace

class CMp3Decodes {
public:
    std::vector<CMp3Job*> jobs;
};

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
    c.decodeMp3 = [view](const CStr& path, int32_t x, int32_t y) { view->decodeMp3(path, x, y); };
    c.decodeMp3OnLane = [view](const CStr& path, CLane* lane, int32_t tick) {
        view->decodeMp3(path, 0, 0, lane, tick);
    };
    c.pointerInTrackList = [view](int32_t* y) {
        const CPoint p = cursorPosition();
        const CPoint origin = view->getPosition(false);
        const CRect list = view->trackList->getRectInWindow();
        const int32_t x = p.x - origin.x - list.left, top = p.y - origin.y - list.top;
        if (x < 0 || top < 0 || x >= list.right - list.left || top >= list.bottom - list.top) return false;
        *y = top + view->vScroll->position;
        return true;
    };
    c.controllerLaneAtPointer = []() -> CControllerLane* {
        for (CControl* at = inputState.dropTarget; at; at = at->parent)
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

void CSongView::decodeMp3(const CStr& path, int32_t x, int32_t y, CLane* lane, int32_t tick) {
    CProject* project = sequencer->project;
    // A saved project gets its audio folder made; an unsaved one has none.
    CStr folder = project ? project->audioFolder(true) : CStr();
    if (!folder.isEmpty() && !isDirectory(folder)) makeFolder(folder);
    if (folder.isEmpty() || !isDirectory(folder)) {
        messageBox(this, CStr("mp3"), CStr("Cannot convert mp3 - project must be saved"), 0);
        return;
    }
    if (!mp3Decodes) mp3Decodes = new CMp3Decodes;
    CMp3Job* job = new CMp3Job;
    job->mp3 = path;
    job->wav = uniqueFilePath(pathChangeExt(pathFileName(path), CStr()), CStr(".wav"), folder);
    // Taken now, so that a second MP3 of the drop gets the next name.
    if (FILE* f = fopen(job->wav.text(), "wb")) fclose(f);
    job->x = x;
    job->y = y;
    job->onLane = lane != nullptr;
    job->lane = lane;
    job->tick = tick;
    job->waitOnStop = true;
    mp3Decodes->jobs.push_back(job);
    if (!job->start()) job->done.store(true);
}

void CSongView::pollMp3Decodes() {
    if (!mp3Decodes) return;
    std::vector<CMp3Job*>& jobs = mp3Decodes->jobs;
    for (size_t i = 0; i < jobs.size();) {
        CMp3Job* job = jobs[i];
        if (!job->done.load()) {
            ++i;
            continue;
        }
        jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
        const CStr wav = job->wav;
        const int32_t x = job->x, y = job->y, tick = job->tick;
        const bool onLane = job->onLane;
        // The lane only while the song still lists it: an undo may have
        // taken it away during the decoding (its address is only compared).
        CProgram* program = sequencer->currentProgram();
        CLane* lane = onLane && program && program->lanes.indexOf(job->lane) >= 0 ? job->lane : nullptr;
        delete job;
        CProject* project = sequencer->project;
        CUndoAction* step = project ? project->beginUndoStep(CStr("Drop"), sequencer, 0x400010) : nullptr;
        CAudioFile* f = step && fileExists(wav) ? project->loadAudioFileInStep(wav, step) : nullptr;
        if (!f) {
            if (step) project->commitUndoStep(step, false);
            deleteFile(wav);
            messageBox(this, CStr("mp3"), CStr("Could not decode file - make sure mp3 decoder is installed properly"), 0);
            continue;
        }
        // Kept: it lies in the saved project's audio folder, and the
        // project's writer never marks files to keep.
        f->keepFile = 1;
        if (onLane)
            dropSampleOnLane(dropContext(this), f, lane, tick, step, nullptr);
        else
            dropSampleAt(dropContext(this), f, x, y, step);
        project->commitUndoStep(step, false);
        project->startBackgroundThreads();
        project->wakeLoader();
    }
}

void CSongView::cancelMp3Decodes() {
    if (!mp3Decodes) return;
    for (CMp3Job* job : mp3Decodes->jobs) {
        job->cancel = 1;
        const CStr wav = job->wav;
        delete job;  // waits for the decoder to end
        deleteFile(wav);
    }
    delete mp3Decodes;
    mp3Decodes = nullptr;
}
