#include "program_selector.h"

#include "engine/project.h"
#include "engine/undo.h"
#include "lane.h"
#include "part.h"
#include "program.h"
#include "sequencer.h"
#include "step_writes.h"
#include "track.h"

void addProgram(CSequencer* seq) {
    if (!seq || !seq->project) return;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Add"), seq, 0x802);
    CProgram* p = seq->newProgram();
    step->recordInsert(p, &seq->programs, -1);
    // Written with the insertion: a block never finds the index past the
    // list (no current program, its live input and transport lost).
    CStepWrites writes;
    writes.set(&seq->currentProgramIndex, seq->programs.count);
    writes.commit(seq->project, step);
}

void deleteProgram(CSequencer* seq) {
    if (!seq || !seq->project) return;
    CProgram* cur = seq->currentProgram();
    if (!cur) return;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Delete"), seq, 0x800);
    const int32_t index = seq->currentProgramIndex;
    const int32_t count = seq->programs.count;
    CStepWrites writes;
    if (count == 1) {
        // The fresh program comes in first, so that the one going finds a
        // current program to hand its sounding notes' note-offs to.
        step->recordInsert(seq->newProgram(), &seq->programs, 0);
        step->recordRemove(cur, &seq->programs);
        writes.set(&seq->currentProgramIndex, 0);
    } else {
        step->recordRemove(cur, &seq->programs);
        // The last entry going leaves the one before it current, never an
        // index past the list.
        writes.set(&seq->currentProgramIndex, index >= count - 1 ? count - 2 : index);
    }
    writes.commit(seq->project, step);
}

void selectProgram(CSequencer* seq, int32_t i) {
    if (!seq || i < 0 || i >= seq->programs.count || i == seq->currentProgramIndex) return;
    // Between blocks: the block reads the index and the started flags.
    CProjectLock lock(seq->project);
    CProgram* old = seq->currentProgram();
    CProgram* next = seq->programAtIndex(i);
    if (seq->playingFlag.load() && old && old->started) {
        old->stopRequest.store(1);
        next->position = next->previousPosition = old->position;
        next->samplePosition = old->samplePosition;
        next->start();
    }
    seq->currentProgramIndex = i;
    seq->refreshCurrentLanes();
    seq->raiseChange(changeSeqProgram);
    // Its lanes may freeze other tracks than the old one's.
    if (seq->project) seq->project->raiseChange(changeRouting);
}

CStr programItemText(CSequencer* seq, int32_t i) {
    CProgram* p = seq ? seq->programAtIndex(i) : nullptr;
    return p ? p->getName() : CStr();
}

namespace {

template <typename F>
void forSelectedClips(CSequencer* seq, F f) {
    CProgram* prog = seq ? seq->currentProgram() : nullptr;
    if (!prog) return;
    bool lengths = false;
    for (CLane* l : listItems<CLane>(prog->lanes)) {
        if (!l->track || l->track->trackType != kTrackAudio) continue;
        for (CPart* p : listItems<CPart>(l->parts)) {
            if (p->type != kPartAudio || !(p->flags & kPartSelected)) continue;
            const bool multi = static_cast<CAudioPart*>(p)->multiclip != 0;
            for (CEventNode* e = p->firstEvent(); e; e = e->next) {
                if (multi && !(e->flags & kEventSelected)) continue;
                CAudioEvent* a = static_cast<CAudioEvent*>(e);
                f(a);
                if (a->stretchMode == kStretchNormal) lengths = true;
            }
        }
    }
    if (lengths) seq->raiseChange(changeSeqParts);
}

}  // namespace

void setSelectedClipSemitones(CSequencer* seq, int32_t value) {
    forSelectedClips(seq, [value](CAudioEvent* a) { a->semitones = value; });
}

void setSelectedClipFine(CSequencer* seq, int32_t value) {
    const float fine = value * 0.01f;
    forSelectedClips(seq, [fine](CAudioEvent* a) { a->fine = fine; });
}
