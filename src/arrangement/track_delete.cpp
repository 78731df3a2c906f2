#include "arrangement/track_delete.h"

#include <algorithm>

#include "engine/cable.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "engine/list_items.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/events.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

bool insideFolder(CTrack* t, CTrack* folder) {
    // A folder chain is short; the bound keeps a damaged cycle finite.
    int depth = 0;
    for (CTrack* f = t->folder; f && depth < 256; f = f->folder, ++depth)
        if (f == folder) return true;
    return false;
}

bool contains(const std::vector<CTrack*>& v, const CTrack* t) { return std::find(v.begin(), v.end(), t) != v.end(); }

// The automation the track's going lanes drew leaves every part of the
// track, in every program (an alias's source once), whatever a lane sends
// (a parameter, a controller, pitch bend): its list is free for the next
// lane. A list another lane of the track keeps (one not selected) stays.
// One copy a part: a second swap recorded from the unchanged part would
// bring the first list back.
void removeLaneAutomation(CUndoAction* step, CSequencer* seq, CTrack* track,
                          const std::vector<CControllerLane*>& going) {
    bool lists[kAutomationLists] = {};
    bool any = false;
    for (CControllerLane* lane : going) {
        const int32_t list = lane->automationList;
        if (lane->laneKind != kKindParam || list < 0 || list >= kAutomationLists) continue;
        bool kept = false;
        for (CControllerLane* other : listItems<CControllerLane>(track->controllerLanes))
            kept = kept || (std::find(going.begin(), going.end(), other) == going.end() &&
                            other->laneKind == kKindParam && other->automationList == list);
        if (!kept) lists[list] = any = true;
    }
    if (!any) return;
    std::vector<CPart*> done;
    for (CProgram* p : listItems<CProgram>(seq->programs))
        for (CLane* l : listItems<CLane>(p->lanes)) {
            if (l->track != track) continue;
            for (CPart* part : listItems<CPart>(l->parts)) {
                CPart* source = part->rootPart();
                if (std::find(done.begin(), done.end(), source) != done.end()) continue;
                done.push_back(source);
                bool drawn = false;
                for (int32_t list = 0; list < kAutomationLists; ++list) drawn = drawn || (lists[list] && source->firstLaneEvent(list));
                if (!drawn) continue;
                CPart* copy = source->clone(false);
                for (int32_t list = 0; list < kAutomationLists; ++list) {
                    if (!lists[list]) continue;
                    freeEventChain(copy->firstLaneEvent(list));
                    copy->setFirstLaneEvent(nullptr, list);
                }
                recordEventSwap(step, source, copy);
            }
        }
}

// Cables from the track's outputs into a track that stays (held in that
// track's own lists).
void removeCablesInto(CUndoAction* step, CTrack* from, CTrack* into) {
    for (CMidiCable* c : listItems<CMidiCable>(into->midiCables))
        if (c->sourcePin && from->midiOutputs.indexOf(c->sourcePin) >= 0) step->recordRemove(c, &into->midiCables);
    for (CAudioCable* c : listItems<CAudioCable>(into->audioCables))
        if (c->sourceChannel && from->outputChannels.indexOf(c->sourceChannel) >= 0)
            step->recordRemove(c, &into->audioCables);
}

}  // namespace

std::vector<CTrack*> collectTracksToDelete(CSequencer* seq, CTrack** selectAfter) {
    std::vector<CTrack*> out;
    if (selectAfter) *selectAfter = nullptr;
    if (!seq) return out;
    std::vector<CTrack*> order, shown;
    // A taken folder takes what it holds, shown or not.
    if (CProgram* p = seq->currentProgram())
        for (CLane* l : listItems<CLane>(p->lanes))
            if (l->track) order.push_back(l->track);
    for (CLane* l : shownLanes(seq))
        if (l->track) shown.push_back(l->track);
    // Selected tracks the track list shows (one in a closed folder is out of
    // the user's sight), then what lies in a taken folder, until nothing is
    // added (a folder's tracks may lie anywhere in lane order).
    for (CTrack* t : shown)
        if ((t->flags & kTrackSelected) && !contains(out, t)) out.push_back(t);
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i]->trackType == kTrackFolder)
            for (CTrack* t : order)
                if (!contains(out, t) && insideFolder(t, out[i])) out.push_back(t);
    std::stable_sort(out.begin(), out.end(), [&order](CTrack* a, CTrack* b) {
        return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
    });
    if (selectAfter && !out.empty()) {
        // The first shown track that stays below the first deleted one, else
        // the last one above it.
        CTrack* before = nullptr;
        bool past = false;
        for (CTrack* t : shown) {
            if (contains(out, t)) {
                past = true;
            } else if (past) {
                *selectAfter = t;
                break;
            } else {
                before = t;
            }
        }
        if (!*selectAfter) *selectAfter = before;
    }
    return out;
}

bool deleteSelectedTracks(CSequencer* seq) {
    if (!seq || !seq->project) return false;
    CProject* project = seq->project;
    CTrack* selectAfter = nullptr;
    const std::vector<CTrack*> doomed = collectTracksToDelete(seq, &selectAfter);
    std::vector<std::pair<CTrack*, std::vector<CControllerLane*>>> lanesToGo;
    // Selected controller lanes go only with a lane the track list shows
    // (none inside a closed folder).
    for (CLane* l : shownLanes(seq)) {
        if (!l->track || contains(doomed, l->track)) continue;
        std::vector<CControllerLane*> going;
        for (CControllerLane* c : listItems<CControllerLane>(l->track->controllerLanes))
            if (c->flags & 1) going.push_back(c);
        if (!going.empty()) lanesToGo.push_back({l->track, going});
    }
    if (doomed.empty() && lanesToGo.empty()) return false;
    // A track that records ends its pass first: its take is whole and stays
    // with its part, and undo brings the track back unarmed.
    for (CTrack* t : doomed) seq->endTrackRecording(t);
    CUndoAction* step = project->beginUndoStep(CStr("Delete"), seq, 0x31);
    for (auto& tl : lanesToGo) {
        removeLaneAutomation(step, seq, tl.first, tl.second);
        for (CControllerLane* c : tl.second) step->recordRemove(c, &tl.first->controllerLanes);
    }
    for (CTrack* t : doomed) {
        // Step recording writes into a part of the track: it ends first.
        if (CPart* stepPart = seq->stepCursor.part())
            for (CProgram* p : listItems<CProgram>(seq->programs))
                if (CLane* l = p->laneOf(t))
                    if (l->parts.indexOf(stepPart) >= 0) seq->stepCursor.clear();
        project->recordCableRemovals(t, step);
        // Cables from this track into tracks that stay (their own lists).
        for (CTrack* other : listItems<CTrack>(seq->tracks)) {
            if (contains(doomed, other)) continue;
            removeCablesInto(step, t, other);
        }
        step->recordRemove(t, &seq->tracks);
        // The sequencer's lists only mirror the track's own pins.
        for (CBase* p : listItems<CBase>(t->midiInputs)) step->recordRemove(p, &seq->midiInputs)->ownsHeld = 0;
        for (CBase* p : listItems<CBase>(t->midiOutputs)) step->recordRemove(p, &seq->midiOutputs)->ownsHeld = 0;
        for (CBase* p : listItems<CBase>(t->audioInputs)) step->recordRemove(p, &seq->audioInputs)->ownsHeld = 0;
        for (CBase* p : listItems<CBase>(t->outputChannels)) step->recordRemove(p, &seq->outputChannels)->ownsHeld = 0;
        for (CProgram* p : listItems<CProgram>(seq->programs))
            if (CLane* l = p->laneOf(t)) step->recordRemove(l, &p->lanes);
    }
    if (!doomed.empty() && selectAfter) {
        step->recordFlags(&selectAfter->flags);
        selectAfter->flags |= kTrackSelected;
    }
    project->commitUndoStep(step, false);
    return true;
}
