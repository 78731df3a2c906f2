// The part clipboard: copies of parts or of their selected events, pasted
// as new parts on lanes or merged into an existing part.
#include "clipboard.h"

#include <algorithm>
#include <unordered_set>

#include "audio_event_geometry.h"
#include "audio_splice.h"
#include "edit_math.h"
#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "part_copy.h"
#include "selection_delete.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/time_base.h"

int32_t& clipboardLaneOffset(CPart* part) {
    // Clipboard parts are never stored: the part's spare field holds it.
    return part->reserved1;
}

namespace {

// A part of the source's kind holding copies of the selected events, the
// first at tick 0 and the others at their distance to it. MIDI and drum
// copies keep the source's attributes but its offset (which would move the
// copies away from tick 0, or before the part's start where nothing
// sounds). Copied clips go into a new audio part of the source's name,
// single-clip until it holds two and counting one channel (a stereo first
// clip still shows as two), that grows from a new part's length to cover
// each clip's end.
CPart* copyOfSelectedEvents(CSequencer* seq, CPart* part) {
    CPart* copy = part->rootPart()->clone(true);
    std::vector<CTimedEvent> events = detachEvents(copy);
    const bool audio = copy->type == kPartAudio;
    CPart* c = copy;
    if (audio) {
        delete copy;
        c = new CAudioPart;  // a new part's single clip and channel count
    } else {
        c->aliasSource = nullptr;
        c->length = part->length;
        c->offset = 0;
        c->flags = part->flags;
    }
    c->start = part->start;
    c->setName(part->getName());
    int64_t first = -1;
    int32_t kept = 0;
    for (const CTimedEvent& e : events) {
        if (!(e.node->flags & kEventSelected)) {
            freeEventNode(e.node);
            continue;
        }
        if (first < 0) first = e.tick;
        const int32_t t = eventTick(e.tick - first);
        if (audio) {
            e.node->flags &= ~kEventSelected;
            // The part grows to cover each clip, to the nearest quarter note.
            const int64_t end = static_cast<int64_t>(t) +
                                audioEventLengthTicks(seq->project, static_cast<CAudioEvent*>(e.node));
            c->length = std::max(c->length, snapToGrid(960, clampInt64(end, 0, INT32_MAX), true));
        }
        c->insertEvent(t, e.node);
        kept++;
        if (audio && kept > 1) static_cast<CAudioPart*>(c)->multiclip = 1;
    }
    return c;
}

bool isMultiClip(CPart* p) { return p->type == kPartAudio && static_cast<CAudioPart*>(p)->multiclip != 0; }
bool isSingleClip(CPart* p) { return p->type == kPartAudio && static_cast<CAudioPart*>(p)->multiclip == 0; }

// Whether a step that undo took back holds the item out of the song: the
// commit of the step being built drops it.
bool heldByUndoneStep(CProject* root, const void* item) {
    for (int i = root->undoIndex + 1; i < root->undoList.count; ++i)
        for (CUndoChange* c : listItems<CUndoChange>(static_cast<CUndoAction*>(root->undoList.getAt(i))->changes))
            if (c->ownsHeld && c->holding.indexOf(item) >= 0) return true;
    return false;
}

// What a pasted part plays belongs to the song: a ghost's source in the
// pool, a clip's file in the project's list. One that an undone step took
// out, or that the root kept for the clipboard after such a step went,
// comes back with the paste's step (whose undo takes it out again). A
// source that a done step took out is left to that step, which brings it
// back when it is undone; no clipboard clip plays a file that a done step
// took out (the pool's Replace, the one step that takes a used file out,
// replaces it on the clipboard too: file_replace.h).
class CPasteReferences {
public:
    CPasteReferences(CSequencer* s, CUndoAction* st) : seq(s), root(s->project), step(st) {}

    void bringBack(CPart* pasted) {
        CPart* source = pasted->aliasSource;
        if (source && seq->partPool.indexOf(source) < 0 && wanted(source))
            step->recordInsert(source, &seq->partPool, -1)->changeKind = 19;
        if (pasted->type != kPartAudio) return;
        // Through the alias: the files of the source's clips.
        for (CEventNode* n = pasted->firstEvent(); n; n = n->next) bringBack(static_cast<CAudioEvent*>(n)->sample);
    }
    void bringBack(CAudioFile* file) {
        if (!file || root->audioFiles.indexOf(file) >= 0 || !wanted(file)) return;
        step->recordInsert(file, &root->audioFiles, -1);
        step->changeFlags |= 0x400000;
    }

private:
    bool wanted(CBase* item) {
        if (!brought.insert(item).second) return false;
        const int kept = root->clipboardKept.indexOf(item);
        if (kept >= 0) {
            root->clipboardKept.removeAt(kept);  // the step holds it now
            return true;
        }
        return heldByUndoneStep(root, item);
    }

    CSequencer* seq;
    CProject* root;
    CUndoAction* step;
    std::unordered_set<const void*> brought;
};

// A paste that listed files (spliced, or brought back) wakes the loader
// for their overviews once they are in the list.
void commitPaste(CSequencer* seq, CUndoAction* step) {
    const bool files = (step->changeFlags & 0x400000) != 0;
    seq->project->commitUndoStep(step, false);
    if (files) seq->project->wakeLoader();
}

}  // namespace

void CSequencer::clearClipboard() {
    for (CPart* p : listItems<CPart>(clipboard)) delete p;
    clipboard.clear();
    ++clipboardGeneration;
    // What the root kept for these parts alone goes with them.
    if (project) project->releaseClipboardKept();
}

void CSequencer::clipboardReferences(CList* out) {
    for (CPart* c : listItems<CPart>(clipboard)) {
        if (c->aliasSource) out->add(c->aliasSource);
        if (c->type != kPartAudio) continue;
        for (CEventNode* n = c->firstEvent(); n; n = n->next)
            if (CAudioFile* f = static_cast<CAudioEvent*>(n)->sample) out->add(f);
    }
}

void CSequencer::copyToClipboard(CPart* part) {
    if (!part) return;
    CPart* root = part->rootPart();
    CPart* c = nullptr;
    if ((part->type == kPartMidi || part->type == kPartDrum || isMultiClip(part)) && root->countSelectedEvents() > 0) {
        c = copyOfSelectedEvents(this, part);
    } else {
        c = part->clone(false);
        int32_t from = 0, to = 0;
        CAudioEvent* clip = isSingleClip(c) ? static_cast<CAudioEvent*>(c->mainList().head()) : nullptr;
        if (clip && editRangeInPart(part, &from, &to)) {
            const int64_t oldFrames = static_cast<int64_t>(clip->regionEnd) - clip->regionStart;
            clip->regionStart = from;
            clip->regionEnd = to;
            if ((clip->stretchMode == kStretchRepitch || clip->stretchMode == kStretchTime) && oldFrames > 0) {
                clip->length = clampInt64(static_cast<int64_t>(clip->length) * (to - from) / oldFrames, 1, INT32_MAX);
                c->length = clip->length;
            }
        }
    }
    clipboardLaneOffset(c) = 0;
    clipboard.add(c);
    ++clipboardGeneration;
}

void copyParts(CSequencer* seq) {
    if (!seq) return;
    seq->clearClipboard();
    if (CPart* single = seq->singleSelectedPart()) {
        seq->copyToClipboard(single);
    } else {
        // Lane offsets count rows of the track list: a paste lands as the
        // copy was laid out there.
        int first = -1;
        const std::vector<CLane*> lanes = shownLanes(seq);
        for (int i = 0; i < static_cast<int>(lanes.size()); i++) {
            CLane* l = lanes[static_cast<size_t>(i)];
            for (CPart* p : listItems<CPart>(l->parts)) {
                if (!(p->flags & kPartSelected)) continue;
                if (first < 0) first = i;
                CPart* c = p->clone(false);
                clipboardLaneOffset(c) = i - first;
                seq->clipboard.add(c);
            }
        }
    }
    int32_t earliest = INT32_MAX;
    for (CPart* p : listItems<CPart>(seq->clipboard)) earliest = std::min(earliest, p->start);
    for (CPart* p : listItems<CPart>(seq->clipboard)) p->start -= earliest;
}

bool cutParts(CSequencer* seq) {
    if (!seq || !seq->project) return false;
    copyParts(seq);
    return deleteSelection(seq, seq->singleSelectedPart());
}

bool pasteParts(CSequencer* seq, CLane* lane, int32_t mouseTick, CPart* partUnderMouse, bool inTrackEditor) {
    // An empty clipboard still deselects (below); its step holds no change
    // and is not kept.
    if (!seq || !seq->project) return false;
    const std::vector<CLane*> lanes = shownLanes(seq);
    // The grid step whether snapping is on or not.
    const int32_t tick = snapToGrid(seq->grid->stepTicks(), std::max(0, mouseTick), true);
    int b = 0;
    for (size_t i = 0; lane && i < lanes.size(); ++i)
        if (lanes[i] == lane) b = static_cast<int>(i);
    CUndoAction* step = seq->project->beginUndoStep(CStr("Paste"), seq, 0x1080);
    CPart* only = seq->clipboard.count == 1 ? static_cast<CPart*>(seq->clipboard.getAt(0)) : nullptr;
    // A part the lane no longer holds (an undo took it) is no target.
    CPart* target = lane && partUnderMouse && lane->parts.indexOf(partUnderMouse) >= 0 ? partUnderMouse : nullptr;
    if (lane && inTrackEditor && only && lane->acceptsPart(only) &&
        seq->pasteIntoPart(step, lane->track, only, target, tick)) {
        commitPaste(seq, step);
        return true;
    }
    seq->deselectAllParts();
    bool pasted = false;
    CPasteReferences references(seq, step);
    for (CPart* c : listItems<CPart>(seq->clipboard)) {
        const int64_t at = static_cast<int64_t>(b) + clipboardLaneOffset(c);
        CLane* target = at >= 0 && at < static_cast<int64_t>(lanes.size()) ? lanes[static_cast<size_t>(at)] : nullptr;
        if (!target || !target->acceptsPart(c)) continue;
        CPart* p = c->clone(false);
        p->start = clampInt64(static_cast<int64_t>(c->start) + tick, 0, INT32_MAX);
        p->flags |= kPartSelected;
        references.bringBack(p);
        step->recordInsert(p, &target->parts, -1);
        pasted = true;
    }
    commitPaste(seq, step);
    // A pasted ghost is one more alias of its source.
    seq->countAliases();
    return pasted;
}

bool CSequencer::pasteIntoPart(CUndoAction* step, CTrack* track, CPart* clip, CPart* target, int32_t tick) {
    (void)track;
    if (!step || !clip || !target) return false;
    const bool merge = (clip->type == kPartMidi && target->type == kPartMidi) ||
                       (clip->type == kPartDrum && target->type == kPartDrum) ||
                       (isMultiClip(clip) && isMultiClip(target));
    if (merge) {
        deselectAllParts();
        CPart* source = target->rootPart();
        CPart* copy = editableCopy(target);
        copy->markEvents(false);
        const int64_t at = static_cast<int64_t>(tick) - target->start;
        int64_t t = 0;
        CPasteReferences references(this, step);
        for (CEventNode* n = clip->firstEvent(); n; n = n->next) {
            t += n->delta;
            CEventNode* e = nullptr;
            if (clip->type == kPartMidi) e = newMidiEvent(static_cast<CMidiEvent*>(n));
            else if (clip->type == kPartDrum) e = newDrumEvent(static_cast<CDrumEvent*>(n));
            else e = newAudioEvent(static_cast<CAudioEvent*>(n));
            if (clip->type == kPartAudio) references.bringBack(static_cast<CAudioEvent*>(e)->sample);
            e->delta = 0;
            e->flags |= kEventSelected;
            copy->insertEvent(eventTick(at + t), e);
        }
        recordEventSwap(step, source, copy);
        return true;
    }
    if (isSingleClip(clip) && isSingleClip(target)) return spliceAudio(this, step, clip, target, tick);
    return false;
}

void copySelection(CSequencer* seq, CPart* edited) {
    if (!seq) return;
    seq->clearClipboard();
    if (edited) seq->copyToClipboard(edited);
}

bool pasteAtMouse(CSequencer* seq, CPart* edited, int32_t mouseTick, CGrid* grid) {
    if (!seq || !seq->project || !edited || seq->clipboard.count != 1) return false;
    const int32_t tick = snapToGrid((grid ? grid : seq->grid)->snapStep(), std::max(0, mouseTick), true);
    CUndoAction* step = seq->project->beginUndoStep(CStr("Paste"), seq, 0x1080);
    const bool done = seq->pasteIntoPart(step, nullptr, static_cast<CPart*>(seq->clipboard.getAt(0)), edited,
                                         clampInt64(static_cast<int64_t>(tick) + edited->start, 0, INT32_MAX));
    commitPaste(seq, step);
    return done;
}
