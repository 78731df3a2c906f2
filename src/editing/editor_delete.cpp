// GUI thread: the part editor's delete and cut of a range or the selection.
#include "editing/editor_delete.h"

#include <algorithm>

#include "editing/audio_range.h"
#include "editing/edit_copies.h"
#include "editing/event_edit.h"
#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/recorder.h"
#include "engine/undo.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

namespace {

// Gives the first event of an audio part whose multiclip flag is 0, and null for every other part.
// Callers use it both to test the part and to reach the clip.
CAudioEvent* singleClip(CPart* part) {
    if (!part || part->type != kPartAudio || static_cast<CAudioPart*>(part)->multiclip) return nullptr;
    return static_cast<CAudioEvent*>(part->firstEvent());
}

// The range of the clip's file rendered into a new file: the clone's clip
// plays it. False (message shown, nothing kept) on any failure.
bool processClip(CSequencer* seq, CUndoAction* step, CPart* part, bool cut) {
    CPart* source = part->rootPart();
    CAudioEvent* clip = singleClip(source);
    // Nothing to process counts as success: the step stays empty and no message appears.
    if (!clip || !clip->sample) return true;
    CAudioFile* in = clip->sample;
    int32_t from = 0, to = in->frameCount;
    const bool ranged = seq->editRangeInPart(part, &from, &to);
    CAudioFile* out = seq->writeSampleFile(in);
    if (!out) {
        seq->showMessage(CStr("Delete"), CStr("Could not create file"));
        return false;
    }
    const CAudioRangeResult r = processAudioRange(in, out, from, to, cut ? audioRemoveRange : audioDelete);
    out->keepFile = 1;
    const bool written = out->finishWriting();
    if (r != kRangeDone || !written) {
        // The path is copied first because the message below still needs it after out is deleted.
        const CStr path = out->path;
        out->keepFile = 0;
        delete out;  // removes the partial file
        seq->showMessage(CStr("Delete"), r == kRangeUnreadable ? CStr("Could not read file ") + in->path
                                                                : CStr("Could not write file ") + path);
        return false;
    }
    // The copy is made only once the new file is complete, so a failure above has put nothing in
    // the step.
    CPart* copy = copyForStep(part);
    CAudioEvent* e = singleClip(copy);
    e->sample = out;
    // regionEnd is the index of the last frame, not a count: if 200 of 1000 frames go, 800 remain
    // and an end of 999 becomes 799.
    if (e->regionEnd > out->frameCount - 1) e->regionEnd = out->frameCount - 1;
    if (cut && ranged) {
        // The marked frames are gone after a cut, so the markers are reset, and through the step
        // so that undo brings them back.
        step->setIntValue(&seq->editState->rangeStart, 0);
        step->setIntValue(&seq->editState->rangeEnd, 0);
        // Measured on the untouched source clip, since the copy's end may already have been pulled
        // in above. With a region of 1000, 250 frames removed and a length of 960, the factor is
        // 0.75 and the new length 720.
        const int64_t region = static_cast<int64_t>(clip->regionEnd) - clip->regionStart;
        const bool stretched = clip->stretchMode == kStretchRepitch || clip->stretchMode == kStretchTime;
        // A one-frame region has no span to scale by.
        if (stretched && region > 0) {
            const int64_t removed = static_cast<int64_t>(to) - from;
            const double f = static_cast<double>(region - removed) / static_cast<double>(region);
            // The factor reaches 0 or below when the range is as long as the region or longer; the
            // lower bound then leaves a length of 1. The upper bound keeps the cast to int32_t
            // defined.
            const double scaled = std::max(1.0, std::min(2147483647.0, clip->length * f));
            e->length = static_cast<int32_t>(scaled);
            step->setIntValue(&source->length, e->length);
        }
    }
    step->recordInsert(out, &seq->project->audioFiles, -1);
    recordEventSwap(step, source, copy);
    return true;
}

}  // namespace

bool deleteEditorSelection(CSequencer* seq, CPart* part, bool cut) {
    if (!seq || !seq->project || !part) return true;
    CProject* root = seq->project;
    int32_t from = 0, to = 0;
    bool ok = true;
    // A marked range takes precedence: this branch returns before the selected events are looked
    // at.
    if (seq->editRangeInPart(part, &from, &to)) {
        CUndoAction* step = root->beginUndoStep(CStr("Delete"), seq, 0x400080);
        if (singleClip(part->rootPart())) ok = processClip(seq, step, part, cut);
        // Empty after a failure: committing it leaves no step.
        root->commitUndoStep(step, false);
        return ok;
    }
    CUndoAction* step = root->beginUndoStep(CStr("Delete"), seq, 0x80);
    // Kind 0 counts the automation lists too, so a selection made only of automation points still
    // gets a copy and a swap.
    if (countSelectedEvents(part, 0, 0) > 0) {
        CPart* copy = copyForStep(part);
        copy->deleteSelectedEvents();
        recordEventSwap(step, part->rootPart(), copy);
    }
    root->commitUndoStep(step, false);
    return ok;
}
