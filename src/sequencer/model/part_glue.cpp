// Gluing runs of selected parts, turning ghosts into independent parts,
// and the copies that repeat a part (ghost or independent).
#include <algorithm>

#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "lane.h"
#include "part.h"
#include "part_operations.h"
#include "program.h"
#include "sequencer.h"
#include "sequencer/files/song_pieces.h"

CEventNode* copyEventOfType(int32_t type, const CEventNode* e) {
    CEventNode* c = nullptr;
    switch (type) {
    case kPartMidi: c = newMidiEvent(static_cast<const CMidiEvent*>(e)); break;
    case kPartAudio: c = newAudioEvent(static_cast<const CAudioEvent*>(e)); break;
    case kPartDrum: c = newDrumEvent(static_cast<const CDrumEvent*>(e)); break;
    default: break;
    }
    if (c) c->delta = 0;
    return c;
}

void copyEventsInto(CSequencer* seq, CPart* target, CPart* source, int32_t offset) {
    if (!seq || !target || !source || target->type != source->type) return;
    CPart* src = source->rootPart();
    const int64_t length = seq->partLength(source);
    int64_t m = 0;
    bool had = target->firstEvent() != nullptr;
    for (CEventNode* e = src->firstEvent(); e; e = e->next) {
        m += e->delta;
        const int64_t p = m - source->offset;
        if (p < 0 || p >= length) continue;
        const int64_t at = p + offset;
        if (at < 0 || at > INT32_MAX) continue;
        CEventNode* c = copyEventOfType(target->type, e);
        if (!c) continue;
        if (target->type == kPartMidi) {
            CMidiEvent* n = static_cast<CMidiEvent*>(c);
            if ((n->message & 0xF0) == 0x90 && at + n->length > target->length && target->length > at)
                n->length = static_cast<int32_t>(target->length - at);
        }
        if (target->type == kPartAudio) {
            if (had) static_cast<CAudioPart*>(target)->multiclip = 1;
            had = true;
        }
        target->insertEvent(static_cast<int32_t>(at), c);
    }
    for (int32_t list = 0; list < kAutomationLists; ++list) {
        int64_t t = 0;
        for (CLaneEvent* e = src->firstLaneEvent(list); e; e = nextEvent(e)) {
            t += e->delta;
            const int64_t p = t - source->offset;
            const int64_t at = p + offset;
            if (p < 0 || p >= length || at < 0 || at > INT32_MAX) continue;
            target->insertLaneEvent(static_cast<int32_t>(at), newLaneEvent(e, e->value), list);
        }
    }
}

namespace {

bool gluable(const CPart* p) { return p->type == kPartMidi || p->type == kPartAudio || p->type == kPartDrum; }

// A part without events of the part's class, with its own fields.
CPart* blankLike(CPart* part) {
    CPart* p = newPartOfType(part->type);
    if (!p) return nullptr;
    p->setName(part->getName());
    p->colour = part->colour;
    p->flags = part->flags;
    p->start = part->start;
    p->offset = part->offset;
    p->length = part->length;
    if (part->type == kPartAudio) {
        static_cast<CAudioPart*>(p)->multiclip = static_cast<CAudioPart*>(part)->multiclip;
        static_cast<CAudioPart*>(p)->channels = static_cast<CAudioPart*>(part)->channels;
    }
    return p;
}

}  // namespace

void CSequencer::glue() {
    CProgram* prog = currentProgram();
    if (!prog || !project) return;
    CUndoAction* step = project->beginUndoStep(CStr("Glue"), this, changeSeqSelection | changeSeqParts);
    // Every lane of the program, a closed folder's too.
    for (CLane* lane : listItems<CLane>(prog->lanes)) {
        std::vector<std::vector<CPart*>> runs(1);
        for (CPart* p : listItems<CPart>(lane->parts)) {
            if (p->flags & kPartSelected) {
                runs.back().push_back(p);
            } else if (!runs.back().empty()) {
                runs.emplace_back();
            }
        }
        for (const std::vector<CPart*>& run : runs) {
            if (run.empty() || !gluable(run[0])) continue;
            CPart* first = run[0];
            // From the run's earliest start (the lanes keep their parts in
            // start order, so that is the first part's): a part of the run
            // that starts before the first keeps its early events.
            int64_t start = first->start;
            for (CPart* p : run)
                if (p->type == first->type) start = std::min<int64_t>(start, p->start);
            CPart* glued = newPartOfType(first->type);
            glued->setName(first->getName());
            glued->flags = kPartSelected;
            glued->start = static_cast<int32_t>(start);
            glued->length = 0;
            if (first->type == kPartAudio)
                static_cast<CAudioPart*>(glued)->channels = static_cast<CAudioPart*>(first->rootPart())->channels;
            for (CPart* p : run) {
                if (p->type != first->type) continue;
                // The glued part reaches each part's end before that part's
                // events go in: a note is cut where its part ended, as it
                // sounded before (a later part may lengthen it no further).
                const int64_t end = static_cast<int64_t>(p->start) + partLength(p) - start;
                glued->length = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(glued->length, end), INT32_MAX));
                copyEventsInto(this, glued, p, static_cast<int32_t>(p->start - start));
                step->recordRemove(p, &lane->parts)->changeKind = 6;
            }
            step->recordInsert(glued, &lane->parts, -1)->changeKind = 3;
        }
    }
    project->commitUndoStep(step, false);
}

void CSequencer::unghost() {
    CProgram* prog = currentProgram();
    if (!prog || !project) return;
    CUndoAction* step = project->beginUndoStep(CStr("Un-ghost"), this, changeSeqParts);
    // Every lane of the program, a closed folder's too.
    for (CLane* lane : listItems<CLane>(prog->lanes))
        for (CPart* p : listItems<CPart>(lane->parts)) {
            if (!(p->flags & kPartSelected) || !p->aliasSource) continue;
            CPart* copy = p->aliasSource->clone(false);
            copy->aliasSource = nullptr;
            copy->start = p->start;
            copy->length = p->length;
            copy->offset = p->offset;
            step->recordRemove(p, &lane->parts)->changeKind = 6;
            step->recordInsert(copy, &lane->parts, -1)->changeKind = 3;
        }
    project->commitUndoStep(step, false);
    countAliases();
}

CPart* CSequencer::copyPartForRepeat(CPart* part, bool ghost, CUndoAction* step) {
    if (!part) return nullptr;
    const bool single = part->type == kPartAudio && static_cast<CAudioPart*>(part->rootPart())->multiclip == 0;
    if (single || !ghost || !step) {
        if (!part->aliasSource) return part->clone(false);
        CPart* c = part->aliasSource->clone(false);
        c->aliasSource = nullptr;
        c->start = part->start;
        c->length = part->length;
        c->offset = part->offset;
        c->setName(part->getName());
        c->flags = part->flags;
        return c;
    }
    if (part->aliasSource) return part->clone(false);
    // The part becomes a ghost of a new pooled source holding its events;
    // made by the step's application, so the lanes never see it half done
    // and undo makes it a plain part again.
    CPart* source = part->clone(false);
    source->flags &= ~kPartSelected;
    step->recordInsert(source, &partPool, -1)->changeKind = 19;
    CUndoChange* c = step->recordIntValue(nullptr);
    c->item = part;
    c->scratch.add(source);
    c->changeKind = kChangeAliasSource;
    CPart* r = blankLike(part);
    if (r) r->aliasSource = source;
    return r;
}
