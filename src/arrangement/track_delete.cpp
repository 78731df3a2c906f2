#include "arrangement/track_delete.h"

#include <algorithm>

#include "engine/cable.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "engine/list_items.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/events.h"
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

// The automation a parameter lane drew leaves every part of its track, in
// every program (an alias's source once).
void removeLaneAutomation(CUndoAction* step, CSequencer* seq, CTrack* track, CControllerLane* lane) {
    if (lane->laneKind != kKindParam || lane->outputKind != kLaneOutputParam) return;
    const int32_t list = lane->automationList;
    if (list < 0 || list > 63) return;
    std::vector<CPart*> done;
    for (CProgram* p : listItems<CProgram>(seq->programs))
        for (CLane* l : listItems<CLane>(p->lanes)) {
            if (l->track != track) continue;
            for (CPart* part : listItems<CPart>(l->parts)) {
                CPart* source = part->rootPart();
                if (std::find(done.begin(), done.end(), source) != done.end()) continue;
                done.push_back(source);
                if (!source->firstLaneEvent(list)) continue;
                CPart* copy = source->clone(false);
                freeEventChain(copy->firstLaneEvent(list));
                copy->setFirstLaneEvent(nullptr, list);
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
    std::vector<CTrack*> order;
    for (CLane* l : listItems<CLane>(seq->currentLanes()))
        if (l->track) order.push_back(l->track);
    // Selected tracks, then what lies in a taken folder, until nothing is
    // added (a folder's tracks may lie anywhere in lane order).
    for (CTrack* t : order)
        if ((t->flags & kTrackSelected) && !contains(out, t)) out.push_back(t);
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i]->trackType == kTrackFolder)
            for (CTrack* t : order)
                if (!contains(out, t) && insideFolder(t, out[i])) out.push_back(t);
    std::stable_sort(out.begin(), out.end(), [&order](CTrack* a, CTrack* b) {
        return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
    });
    if (selectAfter && !out.empty()) {
        // The first track that stays below the first deleted one, else the
        // last one above it.
        CTrack* before = nullptr;
        bool past = false;
        for (CTrack* t : order) {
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
    std::vector<std::pair<CTrack*, CControllerLane*>> lanesToGo;
    for (CLane* l : listItems<CLane>(seq->currentLanes())) {
        if (!l->track || contains(doomed, l->track)) continue;
        for (CControllerLane* c : listItems<CControllerLane>(l->track->controllerLanes))
            if (c->flags & 1) lanesToGo.push_back({l->track, c});
    }
    if (doomed.empty() && lanesToGo.empty()) return false;
    CUndoAction* step = project->beginUndoStep(CStr("Delete"), seq, 0x31);
    for (auto& tl : lanesToGo) {
        removeLaneAutomation(step, seq, tl.first, tl.second);
        step->recordRemove(tl.second, &tl.first->controllerLanes);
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
