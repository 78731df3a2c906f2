/*
 * Makes each edit of markers and patterns one undo step: a function checks its arguments, begins a
 * step on the project, records the changes and commits it. Patterns refer to markers by pointer,
 * so deleting a marker also records the removal of the patterns that play it. The change flags
 * given to the step differ with what the edit can affect.
 */
#include "marker_edits.h"

#include <climits>

#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "lane.h"
#include "part.h"
#include "program.h"
#include "sequencer.h"
#include "song_parts.h"

namespace {

constexpr int32_t kMarkerAddFlags = changeSeqTransport | changeSeqParts;
// Deleting a marker can take patterns with it, hence the patterns bit.
constexpr int32_t kMarkerDeleteFlags = changeSeqPatterns | changeSeqTransport;

// Records the removal of every pattern of the program that plays the marker.
void removePatternsOf(CUndoAction* step, CProgram* program, CMarkerPart* marker) {
    for (CPattern* p : listItems<CPattern>(program->patterns))
        if (p->marker == marker) step->recordRemove(p, &program->patterns);
}

}  // namespace

bool addMarkerAtSelection(CSequencer* seq) {
    CProgram* program = seq ? seq->currentProgram() : nullptr;
    if (!program || !seq->project) return false;
    // The extremes mark an empty selection: from stays INT64_MAX until a selected part is found,
    // and 64 bits hold any part's start plus its length.
    int64_t from = INT64_MAX, to = INT64_MIN;
    // The selected parts of every lane of the program, shown or not.
    for (CLane* lane : listItems<CLane>(program->lanes))
        for (CPart* part : listItems<CPart>(lane->parts)) {
            if (!(part->flags & kPartSelected)) continue;
            const int64_t end = static_cast<int64_t>(part->start) + seq->partLength(part);
            if (part->start < from) from = part->start;
            if (end > to) to = end;
        }
    if (from == INT64_MAX) {
        // The locators serve only when no part is selected; a selection whose range is empty fails
        // below and does not fall back to them.
        if (program->loopStart >= program->loopEnd) return false;
        from = program->loopStart;
        to = program->loopEnd;
    }
    // The length must fit the marker's 32-bit field, though the sum of start and length was formed
    // in 64 bits.
    if (to <= from || from < 0 || to - from > INT32_MAX) return false;
    int32_t at = 0;
    // Counts the markers that start earlier, relying on the list's start order to stop at the
    // first later one. With starts 0, 3840 and 7680, a new marker at 5760 gets index 2; one at
    // 3840 is refused.
    for (CMarkerPart* m : listItems<CMarkerPart>(program->markers)) {
        if (m->start == from) return false;
        if (m->start > from) break;
        ++at;
    }
    CMarkerPart* marker = new CMarkerPart;
    marker->start = static_cast<int32_t>(from);
    marker->length = static_cast<int32_t>(to - from);
    // Read before the insert, after which the count could no longer be 0. The first marker is
    // jumped to even during playback; later ones only while the project is not playing.
    const bool jump = !(program->markers.count > 0 && seq->project->playing);
    CUndoAction* step = seq->project->beginUndoStep(CStr("Add"), seq, kMarkerAddFlags);
    step->recordInsert(marker, &program->markers, at);
    seq->project->commitUndoStep(step, true);
    // The jump target once the marker is in the list (it may set the loop
    // to the marker's range).
    if (jump) program->jumpToPart(marker, true);
    return true;
}

void deleteMarker(CSequencer* seq, CProgram* program, CMarkerPart* marker) {
    // A marker that is not in this program's list makes no step.
    if (!seq || !seq->project || !program || program->markers.indexOf(marker) < 0) return;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Delete"), seq, kMarkerDeleteFlags);
    // Recorded in the same step as the marker, so that undo never brings back one without the
    // other.
    removePatternsOf(step, program, marker);
    step->recordRemove(marker, &program->markers);
    seq->project->commitUndoStep(step, true);
}

bool deleteCurrentMarker(CSequencer* seq) {
    CProgram* p = seq ? seq->currentProgram() : nullptr;
    // The wanted marker is looked up in the list before use, since it may no longer be there.
    if (!p || p->markers.indexOf(p->wantedMarker) < 0) return false;
    deleteMarker(seq, p, p->wantedMarker);
    return true;
}

void deleteAllMarkers(CSequencer* seq, CProgram* program) {
    if (!seq || !seq->project || !program) return;
    // One step covers all markers and their patterns, so a single undo restores them. Patterns
    // whose marker is not in the list stay.
    CUndoAction* step = seq->project->beginUndoStep(CStr("Delete"), seq, kMarkerDeleteFlags);
    for (CMarkerPart* m : listItems<CMarkerPart>(program->markers)) {
        removePatternsOf(step, program, m);
        step->recordRemove(m, &program->markers);
    }
    seq->project->commitUndoStep(step, true);
}

void renameMarker(CSequencer* seq, CMarkerPart* marker, const CStr& name) {
    if (!seq || !seq->project || !marker) return;
    // The panel's and the transport's bits, as a delete raises them: the
    // strip, the chooser and the pattern names all show the name.
    CUndoAction* step = seq->project->beginUndoStep(CStr("Rename"), seq, kMarkerDeleteFlags);
    step->setName(marker, name);
    seq->project->commitUndoStep(step, true);
}

void duplicatePattern(CSequencer* seq, CProgram* program, int32_t index) {
    if (!seq || !seq->project || !program) return;
    CPattern* source = static_cast<CPattern*>(program->patterns.getAt(index));
    if (!source) return;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Duplicate"), seq, changeSeqPatterns);
    // Inserting at the source's own index pushes the source one place down: duplicating index 1 of
    // A B C gives A B B C, the first B being the new one. The new pattern shares the marker and
    // does not copy it.
    step->recordInsert(new CPattern(source->marker), &program->patterns, index);
    seq->project->commitUndoStep(step, true);
}

void deletePattern(CSequencer* seq, CProgram* program, int32_t index) {
    if (!seq || !seq->project || !program) return;
    CPattern* p = static_cast<CPattern*>(program->patterns.getAt(index));
    if (!p) return;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Delete"), seq, changeSeqPatterns);
    // Only the pattern goes; its marker stays in the program.
    step->recordRemove(p, &program->patterns);
    seq->project->commitUndoStep(step, true);
}

void deleteAllPatterns(CSequencer* seq, CProgram* program) {
    if (!seq || !seq->project || !program) return;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Delete"), seq, changeSeqPatterns);
    for (CPattern* p : listItems<CPattern>(program->patterns)) step->recordRemove(p, &program->patterns);
    seq->project->commitUndoStep(step, true);
}

// With A B C D, moving 0 to 2 passes place 3, before D, and gives B C A D; moving 3 to 1 passes
// place 1 and gives A D B C.
void movePattern(CSequencer* seq, CProgram* program, int32_t from, int32_t to) {
    if (!seq || !seq->project || !program) return;
    const int32_t n = program->patterns.count;
    // Checked before the step begins, so that a drop on the same place leaves no undo step.
    if (from == to || from < 0 || from >= n || to < 0 || to >= n) return;
    CPattern* p = static_cast<CPattern*>(program->patterns.getAt(from));
    CUndoAction* step = seq->project->beginUndoStep(CStr("Move"), seq, changeSeqPatterns);
    // The step's index names the place before the pattern now there: after
    // the target when moving down, so that the pattern ends at to.
    step->recordMove(p, &program->patterns, &program->patterns, to > from ? to + 1 : to);
    // Set through the step, so that undo restores the current index together with the order.
    step->setIntValue(&program->currentPattern, to);
    seq->project->commitUndoStep(step, true);
}
