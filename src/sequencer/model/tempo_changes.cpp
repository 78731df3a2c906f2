/*
 * Adds, edits, deletes and drags the time-signature and tempo changes in a program's two lists. An
 * add or edit checks its target, asks a dialog hook for the values, checks or clamps the answer
 * and only then opens an undo step, so a cancelled or refused call leaves the song as it was. A
 * drag works the other way round: press notes the start, move writes new starts straight into the
 * change, and release puts the old start back before it records the final one as a single step.
 */
#include "tempo_changes.h"

#include <climits>

#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "grid.h"
#include "program.h"
#include "sequencer.h"
#include "song_parts.h"
#include "tempo_index.h"
#include "time_base.h"

// While a hook is null, the adds and edits that need it return false and change nothing.
TimeSigDialogHook timeSigDialog = nullptr;
TempoDialogHook tempoDialog = nullptr;

namespace {

constexpr int32_t kChangeFlags = changeSeqTransport | changeSeqParts;

int32_t clampTick(double t) { return t <= 0.0 ? 0 : t >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(t + 0.5); }

// The index before the first change that starts at or after the tick.
int32_t insertIndex(CList& list, int32_t tick) {
    // Counts the earlier starts: for 3840 in a list of 0, 1920 and 7680 the index is 2. An empty
    // list gives 0, and a tick past the last change gives the end of the list.
    int32_t at = 0;
    for (CPart* p : listItems<CPart>(list)) {
        if (p->start >= tick) break;
        ++at;
    }
    return at;
}

CPart* changeAt(CList& list, int32_t tick) {
    for (CPart* p : listItems<CPart>(list))
        if (p->start == tick) return p;
    return nullptr;
}

void markTempo(CUndoAction* step) {
    // Tags only the change recorded last, so this must directly follow the set call it is meant
    // for. A step without changes is left alone.
    if (CUndoChange* c = static_cast<CUndoChange*>(step->changes.last())) c->changeKind = kChangeTempo;
}

float projectTempo(CSequencer* seq) { return seq->project ? seq->project->tempo : 120.0f; }

}  // namespace

bool isValidTimeSignature(int32_t numerator, int32_t denominator) {
    return numerator >= 1 && numerator <= 255 && isValidDenominator(denominator);
}

bool addTimeSigChange(CWindow* parent, CSequencer* seq, int32_t tick) {
    CProgram* program = seq ? seq->currentProgram() : nullptr;
    if (!program || !seq->project) return false;
    // Only -1 stands for the song position here; other negative ticks become 0 on the next line.
    if (tick == -1) tick = clampTick(program->position);
    tick = program->snapToBeat(tick < 0 ? 0 : tick, 0, 4);
    // Tested after snapping, since the snapped tick is the one stored, and before the dialog, so
    // nobody fills it in for a place already taken.
    if (changeAt(program->timeSigs, tick)) return false;
    int32_t num = 4, den = 4;
    CStr name;
    if (!timeSigDialog || !timeSigDialog(parent, &num, &den, &name)) return false;
    if (!isValidTimeSignature(num, den)) return false;
    // Created only once the answer has passed, so the early returns above have nothing to free.
    CTimeSigPart* t = new CTimeSigPart;
    t->start = tick;
    t->numerator = num;
    t->denominator = den;
    t->setName(name);
    CUndoAction* step = seq->project->beginUndoStep(CStr("Add"), seq, kChangeFlags);
    step->recordInsert(t, &program->timeSigs, insertIndex(program->timeSigs, tick));
    seq->project->commitUndoStep(step, true);
    return true;
}

bool addTempoChange(CWindow* parent, CSequencer* seq, int32_t tick) {
    CProgram* program = seq ? seq->currentProgram() : nullptr;
    if (!program || !seq->project) return false;
    // Unlike the time-signature add, any negative tick means the song position.
    if (tick < 0) tick = clampTick(program->position);
    const int32_t rounded = program->snapToBeat(tick, 0, 4);
    // Both the tick asked for and its snapped place must be free of a tempo change.
    if (changeAt(program->tempos, tick) || changeAt(program->tempos, rounded)) return false;
    const float current = clampTempo(projectTempo(seq), 120.0f);
    float bpm = current;
    if (!tempoDialog || !tempoDialog(parent, &bpm)) return false;
    CTempoPart* t = new CTempoPart;
    t->start = rounded;
    // An answer of 300 is stored as 250; NaN or an infinity falls back to the tempo the dialog
    // opened with.
    t->bpm = clampTempo(bpm, current);
    CUndoAction* step = seq->project->beginUndoStep(CStr("Add"), seq, kChangeFlags);
    step->recordInsert(t, &program->tempos, insertIndex(program->tempos, rounded));
    seq->project->commitUndoStep(step, true);
    return true;
}

bool editTimeSigChange(CWindow* parent, CSequencer* seq, CTimeSigPart* change) {
    if (!seq || !seq->project || !change) return false;
    // The dialog works on copies, so a cancel or an invalid meter never reaches the change.
    int32_t num = change->numerator, den = change->denominator;
    CStr name = change->getName();
    if (!timeSigDialog || !timeSigDialog(parent, &num, &den, &name)) return false;
    if (!isValidTimeSignature(num, den)) return false;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Time Signature"), seq, kChangeFlags);
    step->setIntValue(&change->numerator, num);
    step->setIntValue(&change->denominator, den);
    change->setName(name);
    seq->project->commitUndoStep(step, true);
    return true;
}

bool editTempoChange(CWindow* parent, CSequencer* seq, CTempoPart* change) {
    if (!seq || !seq->project || !change) return false;
    float bpm = clampTempo(change->bpm, 120.0f);
    if (!tempoDialog || !tempoDialog(parent, &bpm)) return false;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Tempo"), seq, kChangeFlags);
    // A bpm that is not finite keeps the stored one.
    step->setFloatValue(&change->bpm, clampTempo(bpm, change->bpm));
    markTempo(step);
    seq->project->commitUndoStep(step, true);
    return true;
}

void deleteSongChange(CSequencer* seq, CPart* change) {
    CProgram* program = seq ? seq->currentProgram() : nullptr;
    if (!program || !seq->project || !change) return;
    // The list is found by membership, not by the part's type. A part in neither list ends the
    // call before an undo step is opened.
    CList* list = program->timeSigs.indexOf(change) >= 0 ? &program->timeSigs
                  : program->tempos.indexOf(change) >= 0 ? &program->tempos
                                                          : nullptr;
    if (!list) return;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Delete"), seq, kChangeFlags);
    step->recordRemove(change, list);
    seq->project->commitUndoStep(step, true);
}

void deleteAllTempoChanges(CSequencer* seq) {
    CProgram* program = seq ? seq->currentProgram() : nullptr;
    if (!program || !seq->project || program->tempos.count == 0) return;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Delete"), seq, kChangeFlags);
    for (CTempoPart* t : listItems<CTempoPart>(program->tempos)) step->recordRemove(t, &program->tempos);
    seq->project->commitUndoStep(step, true);
}

void CChangeDrag::press(CSequencer* s, CPart* c, int32_t tick) {
    seq = s;
    change = c;
    pressTick = tick;
    // Both starts begin equal, which is how release and cancel recognise a drag that moved
    // nothing. A null change leaves the drag inactive.
    originalStart = currentStart = c ? c->start : 0;
}

// Looked up afresh by move, cancel and release, because the current program or its lists may
// change while the mouse is down.
CList* CChangeDrag::listOfChange() const {
    CProgram* program = seq ? seq->currentProgram() : nullptr;
    if (!change || !program) return nullptr;
    CList* list = change->type == kPartTimeSig ? &program->timeSigs : &program->tempos;
    return list->indexOf(change) >= 0 ? list : nullptr;
}

void CChangeDrag::place(int32_t start) {
    CProgram* program = seq ? seq->currentProgram() : nullptr;
    if (!change || !program || !seq->project) return;
    {
        // The blocks read the tempo map: it changes between two of them.
        CProjectLock lock(seq->project);
        change->start = start;
        // Rebuilt under the same lock as the new start, so no block sees a moved change with an
        // old tempo index. A meter change does not enter that index.
        if (change->type == kPartTempo) program->tempoListChanged();
    }
    currentStart = start;
    seq->raiseChange(kChangeFlags);
}

void CChangeDrag::move(int32_t mouseTick) {
    CList* listPtr = listOfChange();
    if (!listPtr) return;
    const bool timeSig = change->type == kPartTimeSig;
    CPart* previous = nullptr;
    CPart* next = nullptr;
    bool seen = false;
    // One pass finds the neighbours in list order: the last part before the dragged one and the
    // first after it.
    for (CPart* p : listItems<CPart>(*listPtr)) {
        if (p == change) seen = true;
        else if (!seen) previous = p;
        else if (!next) next = p;
    }
    // Measured from the press, so the change keeps its distance to the mouse: start 960, pressed
    // at 1000, mouse at 2000 gives 1960, which the quarter grid below rounds to 1920. The sum is
    // made in 64 bits because it can leave the 32-bit range.
    const int64_t wanted = static_cast<int64_t>(originalStart) + mouseTick - pressTick;
    int64_t at;
    if (timeSig && previous) {
        // Beats of the previous change's meter, counted from its start.
        const int32_t beat = beatTicks(static_cast<CTimeSigPart*>(previous)->denominator);
        // With a beat of 480 ticks and the previous change at 3840, a wanted tick of 5000 is 1160
        // past it, snaps to 960 and gives 4800.
        const int64_t rel = wanted - previous->start;
        const int64_t clamped = rel < INT32_MIN ? INT32_MIN : rel > INT32_MAX ? INT32_MAX : rel;
        at = previous->start + static_cast<int64_t>(snapToGrid(beat, static_cast<int32_t>(clamped), true));
    } else {
        // Tempo changes and the first meter change use quarter notes from the song start; dragging
        // left of it stops at 0.
        const int64_t clamped = wanted < 0 ? 0 : wanted > INT32_MAX ? INT32_MAX : wanted;
        at = snapToGrid(kTicksPerQuarter, static_cast<int32_t>(clamped), true);
    }
    // Reached when a meter change is dragged far left of its predecessor: the snapped offset is
    // negative there.
    if (at < 0) return;
    if (timeSig) {
        // Strictly between the neighbours: the meter before it decides its
        // beat, and no two changes share a tick.
        if ((previous && at <= previous->start) || (next && at >= next->start)) return;
    } else {
        // A tempo change passes its neighbours (the list is put in order
        // again as it moves) but never lands on one.
        for (CPart* p : listItems<CPart>(*listPtr))
            if (p != change && p->start == at) return;
    }
    // Stored at once: the grid, the tempo map and playback follow the drag.
    if (at != currentStart) place(static_cast<int32_t>(at));
}

void CChangeDrag::cancel() {
    // A change that has left the current program is not moved back; the drag just ends.
    if (change && currentStart != originalStart && listOfChange()) place(originalStart);
    change = nullptr;
}

bool CChangeDrag::release() {
    CPart* c = change;
    // Must come before change is cleared, as the lookup reads it.
    const bool inSong = listOfChange() != nullptr;
    change = nullptr;
    if (!c || !inSong || !seq || !seq->project || currentStart == originalStart) return false;
    // The start from before the drag is what undo gives back.
    CUndoAction* step = seq->project->beginUndoStep(CStr("Move"), seq, kChangeFlags);
    {
        CProjectLock lock(seq->project);
        // Put back first so that the recorded step runs from the old start to currentStart;
        // otherwise both values would be the dragged one.
        c->start = originalStart;
    }
    step->setIntValue(&c->start, currentStart);
    if (c->type == kPartTempo) markTempo(step);
    seq->project->commitUndoStep(step, true);
    return true;
}
