/*
 * Decides which of three bars suits the selection and gathers what its fields show.
 * chooseObjectBar() tries selected events, then selected parts, and falls back to tracks.
 * planPartBar() and planTrackBar() reset the caller's plan, even without a sequencer, then walk
 * the shown lanes under the read lock, counting the selected objects by type and folding their
 * values into common ones. A plan keeps plain pointers into the model, so it must not be used
 * after those objects are gone.
 */
#include "arrangement/object_bar_plan.h"

#include "engine/cable.h"
#include "engine/project.h"
#include "sequencer/model/events.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// Folding 3 and 3 gives 3; folding 3 and 5 gives kBarDifferent, which then stays whatever follows.
void fold(int32_t* common, int32_t value) {
    if (*common == kBarUnset)
        *common = value;
    else if (*common != value)
        *common = kBarDifferent;
}

bool hasSelectedEvents(CPart* part) {
    // An alias finds its events in its root part, so the selection is looked up there, first among
    // the part's own events and then in its automation lists.
    CPart* root = part->rootPart();
    for (CEventNode* e = root->firstEvent(); e; e = e->next)
        if (e->flags & kEventSelected) return true;
    for (int i = 0; i < kAutomationLists; ++i)
        for (CEventNode* e = root->laneList(i).head(); e; e = e->next)
            if (e->flags & kEventSelected) return true;
    return false;
}

// The component a track's first MIDI output has a cable into.
CComp* fedComponent(CSequencer* seq, CTrack* track) {
    CMidiBuffer* out = track->firstMidiOutput();
    CProject* root = seq->project;
    if (!out || !root) return nullptr;
    // If the output feeds several components, the first in the project's order is returned.
    for (CComp* c : listItems<CComp>(root->children))
        for (CMidiCable* cable : listItems<CMidiCable>(c->midiCables))
            if (cable->sourcePin == out) return c;
    return nullptr;
}

}  // namespace

// The plans read the current lanes' parts, their events and the cables
// while no step changes them (the song's lock; blocks go on).
CBarKind chooseObjectBar(CSequencer* seq) {
    CProjectReadLock lock(seq ? seq->project : nullptr);
    CPart* single = seq ? seq->singleSelectedPart() : nullptr;
    // Must come before the parts test, which the same selected part would otherwise satisfy.
    if (single && hasSelectedEvents(single)) return CBarKind::kEvents;
    if (seq)
        for (CLane* l : shownLanes(seq))
            for (CPart* p : listItems<CPart>(l->parts))
                if (p->flags & kPartSelected) return CBarKind::kParts;
    return CBarKind::kTracks;
}

void planPartBar(CSequencer* seq, CPartBarPlan* plan) {
    *plan = CPartBarPlan();
    if (!seq) return;
    CProjectReadLock lock(seq->project);
    for (CLane* l : shownLanes(seq)) {
        const int32_t trackType = l->track ? l->track->trackType : 0;
        for (CPart* p : listItems<CPart>(l->parts)) {
            if (!(p->flags & kPartSelected)) continue;
            plan->parts.push_back(p);
            CPart* root = p->rootPart();
            plan->name = root->getName();
            bool multiclip = false;
            switch (p->type) {
            case kPartMidi: ++plan->midiParts; break;
            case kPartDrum: ++plan->drumParts; break;
            case kPartAudio:
                ++plan->audioParts;
                multiclip = static_cast<CAudioPart*>(root)->multiclip != 0;
                if (multiclip) ++plan->multiclipParts;
                break;
            default: break;
            }
            // Clip values come only from audio parts on audio tracks that are not multi-clip; a
            // multi-clip part goes to the length branch whatever its track's type.
            if (trackType == kTrackAudio && p->type == kPartAudio && !multiclip) {
                ++plan->singleClipParts;
                // A part without events still counts as single-clip but adds no values. Coarse and
                // fine are not folded, so they end up as those of the last such part with an
                // event.
                if (CAudioEvent* e = static_cast<CAudioEvent*>(root->firstEvent())) {
                    plan->coarse = e->semitones;
                    plan->fine = e->fine;
                    fold(&plan->direction, e->direction);
                    fold(&plan->mode, e->stretchMode);
                    // Rounded to whole percent before comparing: 0.756 becomes 76, and gains that
                    // round alike count as equal.
                    fold(&plan->gain, static_cast<int32_t>(e->gain * 100.0f + 0.5f));
                    fold(&plan->fadeIn, static_cast<int32_t>(e->fadeIn));
                    fold(&plan->fadeOut, static_cast<int32_t>(e->fadeOut));
                }
            } else if (trackType == kTrackInstrument || trackType == kTrackDrum || multiclip) {
                // A ghost's own length, not its source's.
                fold(&plan->length, p->length);
            }
        }
    }
    // showLength() hides the field only for kBarUnset, so differing lengths still show it, with 0.
    if (plan->length == kBarDifferent) plan->length = 0;
}

void planTrackBar(CSequencer* seq, CTrackBarPlan* plan) {
    *plan = CTrackBarPlan();
    if (!seq) return;
    CProjectReadLock lock(seq->project);
    for (CLane* l : shownLanes(seq)) {
        CTrack* t = l->track;
        if (!t || !(t->flags & kTrackSelected)) continue;
        plan->tracks.push_back(t);
        plan->last = t;
        switch (t->trackType) {
        case kTrackInstrument: ++plan->instruments; break;
        case kTrackAudio: ++plan->audio; break;
        case kTrackDrum: ++plan->drums; break;
        case kTrackFolder: ++plan->folders; break;
        default: break;
        }
        fold(&plan->recordFormat, t->recordChannels);
    }
    // The cables are searched only for a lone instrument track; otherwise programTarget stays null
    // from the reset.
    if (plan->single() && plan->last->trackType == kTrackInstrument) plan->programTarget = fedComponent(seq, plan->last);
}

