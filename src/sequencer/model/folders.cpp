#include "folders.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/project.h"
#include "engine/undo.h"
#include "lane.h"
#include "program.h"
#include "sequencer.h"
#include "track.h"

bool folderContains(CSequencer* seq, CTrack* folder, CTrack* track) {
    if (!folder || !track) return false;
    int32_t steps = seq ? seq->trackCount() : 0;
    for (CTrack* f = track->folder; f && steps-- >= 0; f = f->folder)
        if (f == folder) return true;
    return false;
}

int32_t breakFolderCycles(CSequencer* seq) {
    int32_t cleared = 0;
    for (CTrack* t : listItems<CTrack>(seq->tracks)) {
        if (t->folder && t->folder->trackType != kTrackFolder) {
            t->folder = nullptr;
            ++cleared;
        }
        // A track met again on its own way up closes a cycle: cut there.
        if (folderContains(seq, t, t)) {
            t->folder = nullptr;
            ++cleared;
        }
    }
    return cleared;
}

namespace {

// The walk of the track list's rows: each folder's lanes found once, each
// lane shown once, so the walk takes time in step with the song (steps
// refill the current lanes while they hold the engine).
struct CShownWalk {
    std::unordered_map<const CTrack*, std::vector<CLane*>> held;  // by folder, in program order
    std::unordered_set<const CLane*> seen;
    std::vector<CShownLane>* out;

    void add(CLane* lane, int32_t depth) {
        if (!seen.insert(lane).second) return;  // a lane shows once
        out->push_back({lane, depth});
        CTrack* t = lane->track;
        if (t->trackType != kTrackFolder || !(t->flags & kTrackRowsOpen) || depth >= kMaxFolderDepth) return;
        const auto it = held.find(t);
        if (it == held.end()) return;
        for (CLane* l : it->second) add(l, depth + 1);
    }
};

}  // namespace

std::vector<CShownLane> shownLaneRows(CProgram* program) {
    std::vector<CShownLane> out;
    if (!program) return out;
    CShownWalk walk;
    walk.out = &out;
    for (CLane* l : listItems<CLane>(program->lanes))
        if (l->track && l->track->folder) walk.held[l->track->folder].push_back(l);
    for (CLane* l : listItems<CLane>(program->lanes))
        if (l->track && !l->track->folder) walk.add(l, 0);
    return out;
}

std::vector<CLane*> shownLanes(CProgram* program) {
    std::vector<CLane*> out;
    for (const CShownLane& s : shownLaneRows(program)) out.push_back(s.lane);
    return out;
}

std::vector<CLane*> shownLanes(CSequencer* seq) {
    std::vector<CLane*> out;
    if (!seq) return out;
    // Under the model lock: a step applied on another thread refills them.
    CProjectReadLock lock(seq->project);
    for (CLane* l : listItems<CLane>(seq->currentLanes())) out.push_back(l);
    return out;
}

void shownLanes(CSequencer* seq, CList* out) {
    if (!seq) return;
    CProjectReadLock lock(seq->project);
    for (CLane* l : listItems<CLane>(seq->currentLanes())) out->add(l);
}

bool laneShown(CProgram* program, const CLane* lane) {
    if (!program || !lane || !lane->track || program->lanes.indexOf(lane) < 0) return false;
    int32_t depth = 0;
    for (const CTrack* t = lane->track; t->folder; t = t->folder) {
        const CTrack* f = t->folder;
        if (f->trackType != kTrackFolder || !(f->flags & kTrackRowsOpen) || !program->laneOf(const_cast<CTrack*>(f)))
            return false;
        if (++depth > kMaxFolderDepth) return false;
    }
    return true;
}

namespace {

void markTree(CProgram* program, CLane* lane, int32_t bit, bool on, int depth) {
    if (!lane) return;
    if (on) lane->setFlags(bit);
    else lane->clearFlags(bit);
    CTrack* t = lane->track;
    if (!t || t->trackType != kTrackFolder || depth > program->lanes.count) return;
    for (CLane* l : listItems<CLane>(program->lanes))
        if (l->track && l->track->folder == t) markTree(program, l, bit, on, depth + 1);
}

void unmarkParents(CProgram* program, CLane* lane, int32_t bit) {
    if (!lane || !lane->track) return;
    int32_t steps = program->lanes.count;
    for (CTrack* f = lane->track->folder; f && steps-- >= 0; f = f->folder)
        if (CLane* l = program->laneOf(f)) l->clearFlags(bit);
}

void toggleMarks(CProgram* program, CLane* lane, int32_t bit) {
    if (!program) return;
    // The lanes are chosen first: marking one changes what the next sees.
    std::vector<CLane*> chosen;
    if (lane) chosen.push_back(lane);
    else
        for (CLane* l : listItems<CLane>(program->lanes)) {
            CTrack* t = l->track;
            if (!t || !(t->flags & kTrackSelected)) continue;
            // Inside a selected folder: the folder's tree takes it along.
            bool inSelected = false;
            int32_t steps = program->lanes.count;
            for (CTrack* f = t->folder; f && steps-- >= 0 && !inSelected; f = f->folder)
                inSelected = (f->flags & kTrackSelected) != 0;
            if (inSelected) continue;
            chosen.push_back(l);
        }
    for (CLane* l : chosen) {
        if (l->readFlags() & bit) {
            markTree(program, l, bit, false, 0);
            unmarkParents(program, l, bit);
        } else {
            markTree(program, l, bit, true, 0);
        }
    }
}

}  // namespace

// The step's values are 32-bit words: a wider pointer takes two in the
// same change.
void setFolder(CUndoAction* step, CTrack* t, CTrack* folder) {
    int32_t* words = reinterpret_cast<int32_t*>(&t->folder);
    CUndoChange* c = step->recordValue(words);
    if (sizeof(CTrack*) > sizeof(int32_t)) c->firstValue = CUndoValue{words + 1, words[1]};
    t->folder = folder;
}

void muteLaneTree(CProgram* program, CLane* lane) { markTree(program, lane, kLaneMuted, true, 0); }
void soloLaneTree(CProgram* program, CLane* lane) { markTree(program, lane, kLaneSoloed, true, 0); }

void unmuteLaneTree(CProgram* program, CLane* lane) {
    markTree(program, lane, kLaneMuted, false, 0);
    unmarkParents(program, lane, kLaneMuted);
}

void unsoloLaneTree(CProgram* program, CLane* lane) {
    markTree(program, lane, kLaneSoloed, false, 0);
    unmarkParents(program, lane, kLaneSoloed);
}

namespace {

// With any lane of the program marked every lane is unmarked, else every
// lane is marked.
void toggleAll(CProgram* program, int32_t bit) {
    if (!program) return;
    bool any = false;
    for (CLane* l : listItems<CLane>(program->lanes))
        if (l->readFlags() & bit) any = true;
    for (CLane* l : listItems<CLane>(program->lanes)) {
        markTree(program, l, bit, !any, 0);
        if (any) unmarkParents(program, l, bit);
    }
}

}  // namespace

void toggleMuteAll(CProgram* program) { toggleAll(program, kLaneMuted); }
void toggleSoloAll(CProgram* program) { toggleAll(program, kLaneSoloed); }
void toggleMuteMarks(CProgram* program, CLane* lane) { toggleMarks(program, lane, kLaneMuted); }
void toggleSoloMarks(CProgram* program, CLane* lane) { toggleMarks(program, lane, kLaneSoloed); }

void moveSelectedToFolder(CSequencer* seq, CTrack* target, bool newFolder) {
    CProject* root = seq ? seq->project : nullptr;
    if (!root) return;
    CUndoAction* step = root->beginUndoStep(CStr("Movo to folder"), seq, 0x10);
    // The selected tracks first: the new folder joins the list when the
    // step is applied, not while it is recorded.
    std::vector<CTrack*> selected;
    for (CTrack* t : listItems<CTrack>(seq->tracks))
        if (t->flags & kTrackSelected) selected.push_back(t);
    for (CTrack* t : selected) {
        if (newFolder && !target) {
            CLane* lane = seq->addTrack(kTrackFolder, seq->currentProgram(), step, seq->tracks.indexOf(t));
            CTrack* f = lane ? lane->track : nullptr;
            if (!f)
                for (CUndoChange* c : listItems<CUndoChange>(step->changes))
                    if (c->applyTo == &seq->tracks) f = static_cast<CTrack*>(c->item);
            if (!f) break;
            f->folder = t->folder;
            target = f;
        }
        if (target == t) continue;  // a folder never goes into itself
        if (target && folderContains(seq, t, target)) {
            // The folder just below t on target's way up moves to t's own
            // folder at once, outside the step: an undo leaves it there.
            CTrack* below = target;
            int32_t steps = seq->trackCount();
            while (below->folder != t && below->folder && steps-- >= 0) below = below->folder;
            CProjectLock lock(root);
            below->folder = t->folder;
        }
        setFolder(step, t, target);
    }
    root->commitUndoStep(step, false);
}
