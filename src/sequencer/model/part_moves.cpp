// Moving and copying the selected parts across lanes, and nudging the
// values of a part's selected events.
#include <algorithm>
#include <cmath>
#include <vector>

#include "drum_rows.h"
#include "engine/audio_file.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "event_moves.h"
#include "folders.h"
#include "lane.h"
#include "part.h"
#include "program.h"
#include "sequencer.h"
#include "sequencer/edit/part_copy.h"
#include "step_writes.h"
#include "track.h"

namespace {

// One planned move. The target is never null, because selectedWithTargets leaves out parts that
// have no lane to go to.
struct Moving {
    CPart* part;
    CLane* from;
    CLane* to;
};

// The selected parts whose target lane (index + laneOffset) takes them.
std::vector<Moving> selectedWithTargets(CList* lanes, int32_t laneOffset) {
    // The result is a finished list, so callers can record moves and inserts without walking the
    // lanes at the same time.
    std::vector<Moving> r;
    const int n = lanes->count;
    int i = 0;
    for (CLane* lane : listItems<CLane>(*lanes)) {
        // The index advances for each lane, even one without selected parts, so it matches the
        // lane's position. An offset of -1 on the first lane gives -1, no target, and its parts
        // are left out.
        const int64_t target = static_cast<int64_t>(i++) + laneOffset;
        CLane* to = target >= 0 && target < n ? static_cast<CLane*>(lanes->getAt(static_cast<int>(target))) : nullptr;
        for (CPart* p : listItems<CPart>(lane->parts))
            if ((p->flags & kPartSelected) && to && to->acceptsPart(p)) r.push_back(Moving{p, lane, to});
    }
    return r;
}

// The last tick a moved part may end on: far past any song, with room for
// the part's own length (an end past INT32_MAX would wrap).
constexpr int64_t kLastTick = 2000000000;

// A moved value never below 0 nor past INT32_MAX.
int32_t addClampedNonNegative(int32_t v, int64_t d) {
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(static_cast<int64_t>(v) + d, 0), INT32_MAX));
}

// A moved part's new start: never before 0, never ending past kLastTick.
int32_t movedStart(int32_t start, int64_t d, int32_t length) {
    // A length of 960 allows a start of at most 1999999040. A negative length counts as 0, and a
    // length beyond kLastTick leaves 0 as the only start.
    const int64_t last = std::max<int64_t>(0, kLastTick - std::max(length, 0));
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(static_cast<int64_t>(start) + d, 0), last));
}

// Also used for the 14-bit pitch bend value, not only for bytes.
int32_t clampByte(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

float clampF(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The message word holds the status in its low byte, the first data byte above it and the second
// above that. The channel in the low four bits is kept.
void nudgeMidi(CMidiEvent* m, int32_t amount) {
    const uint32_t status = m->message & 0xF0;
    const int32_t d1 = (m->message >> 8) & 0x7F, d2 = (m->message >> 16) & 0x7F;
    uint32_t out = m->message & 0xFF;
    // A note-on with velocity 0 is a note-off in MIDI, so it is left alone. For the same reason
    // the lower limit is 1: nudging down must not turn a note into its own end.
    if ((status == 0x90 && d2 > 0) || status == 0xA0 || status == 0xB0) {
        out |= static_cast<uint32_t>(d1) << 8 | static_cast<uint32_t>(clampByte(d2 + amount, 1, 127)) << 16;
    } else if (status == 0xC0 || status == 0xD0) {
        // Program change and channel pressure carry their value in the first data byte, so that
        // one is nudged.
        out |= static_cast<uint32_t>(clampByte(d1 + amount, 1, 127)) << 8 | static_cast<uint32_t>(d2) << 16;
    } else if (status == 0xE0) {
        // Pitch bend joins two 7-bit halves, the second data byte on top. The centre, 64 and 0, is
        // 8192; an amount of 1 makes it 8200, which splits back into 64 and 8.
        const int32_t v = clampByte((d2 << 7 | d1) + amount * 8, 0, 16383);
        out |= static_cast<uint32_t>(v & 0x7F) << 8 | static_cast<uint32_t>(v >> 7) << 16;
    } else {
        return;
    }
    m->message = out;
}

// Alt+Up and Down on one selected event: MIDI values, a drum step's
// parameter the pad's row shows.
void nudgeEvent(CEventNode* e, int32_t partType, CTrack* track, float drumStep, int32_t amount) {
    if (partType == kPartMidi) {
        nudgeMidi(static_cast<CMidiEvent*>(e), amount);
    } else if (partType == kPartDrum) {
        CDrumEvent* d = static_cast<CDrumEvent*>(e);
        // Without a track or an expanded pad the parameter falls back to 0, and the step's volume
        // is nudged.
        const CSound* pad = track ? drumPadAt(track, d->row) : nullptr;
        const int32_t param = pad && padExpanded(pad) ? padStepParam(pad) : 0;
        if (param == 1)
            d->pan = clampF(d->pan + drumStep, -1.0f, 1.0f);
        else if (param == 2)
            d->cutoff = clampF(d->cutoff + drumStep, 0.0f, 1.0f);
        else
            d->vol = clampF(d->vol + drumStep, 0.0f, 1.0f);
    }
}

}  // namespace

void CSequencer::moveSelectedParts(int32_t timeOffset, int32_t laneOffset, bool markFirst, CList* lanes,
                                   CUndoAction* pending) {
    if (!project) return;
    CList shown;
    if (!lanes) {
        shownLanes(this, &shown);
        lanes = &shown;
    }
    // Given a pending step, the move joins it instead of opening its own; writes.commit at the end
    // takes whichever one is used.
    CUndoAction* step = pending ? pending : project->beginUndoStep(CStr("Move"), this, changeSeqSelection | changeSeqParts);
    CStepWrites writes;
    if (timeOffset != 0 || laneOffset != 0) {
        CPart* earliest = nullptr;
        int32_t earliestStart = INT32_MAX;
        for (const Moving& m : selectedWithTargets(lanes, laneOffset)) {
            step->recordMove(m.part, &m.from->parts, &m.to->parts, -1)->changeKind = 2;
            // Each part is limited on its own: parts at 0 and 480 moved by -480 both end up at 0.
            const int32_t start = movedStart(m.part->start, timeOffset, partLength(m.part));
            writes.set(&m.part->start, start);
            // The strict comparison keeps the first part found among equal starts. The new starts
            // are compared, not the old ones, because the view should show where the parts land.
            if (start < earliestStart) {
                earliestStart = start;
                earliest = m.part;
            }
        }
        if (markFirst && earliest) writes.set(&earliest->flags, earliest->flags | kPartScrollIntoView);
    }
    writes.commit(project, step);
}

void CSequencer::copySelectedParts(int32_t timeOffset, int32_t laneOffset, int32_t releaseFlags, CList* lanes) {
    if (!project) return;
    CList shown;
    if (!lanes) {
        shownLanes(this, &shown);
        lanes = &shown;
    }
    CUndoAction* step = project->beginUndoStep(CStr("Copy"), this, changeSeqSelection | changeSeqParts);
    CStepWrites writes;
    if (timeOffset != 0 || laneOffset != 0) {
        const bool ghost = (releaseFlags & 16) == 0;  // Shift: independent copies
        for (const Moving& m : selectedWithTargets(lanes, laneOffset)) {
            // May itself record changes in the step, since a first ghost copy puts a pooled source
            // there. That is why it gets the step and must run before the commit.
            CPart* copy = copyPartForRepeat(m.part, ghost, step);
            if (!copy) continue;
            // The selection passes from the original to the copy. The original already lies in a
            // lane, so its flags change through the step; the copy is not in a lane yet and is set
            // directly.
            writes.set(&m.part->flags, m.part->flags & ~kPartSelected);
            copy->start = movedStart(m.part->start, timeOffset, partLength(m.part));
            copy->flags |= kPartSelected;
            step->recordInsert(copy, &m.to->parts, -1)->changeKind = 3;
        }
    }
    writes.commit(project, step);
    // Comes after the commit, because new ghosts and their source take effect only when the step
    // is applied.
    countAliases();
}

void CSequencer::nudgeEventValues(CPart* part, int32_t amount) {
    // Zero must be refused here, as the step sizes below divide by amount.
    if (!project || !part || amount == 0) return;
    CUndoAction* step = project->beginUndoStep(CStr("Move"), this, changeSeqParts);
    // Looks up the part as given rather than its root: the source of a ghost made by
    // copyPartForRepeat lies in partPool, where a search through the lanes would not find it.
    CTrack* track = findTrackOfPart(part);
    const float drumStep = (amount == 1 || amount == -1) ? 0.01f * amount : 0.4f / amount;
    CPart* root = part->rootPart();
    bool points = false;
    for (int32_t list = 0; list < kAutomationLists && !points; ++list)
        for (CLaneEvent* e = root->firstLaneEvent(list); e && !points; e = nextEvent(e))
            points = (e->flags & kEventSelected) != 0;
    if (points) {
        // Points change too: the whole part is exchanged for an edited copy.
        CPart* copy = editableCopy(part);
        // The copy holds the selected bits of the original events, so the same selection is edited
        // here without touching the lists in use.
        for (CEventNode* e = copy->firstEvent(); e; e = e->next)
            if (e->flags & kEventSelected) nudgeEvent(e, root->type, track, drumStep, amount);
        const float laneStep = 0.4f / amount;
        for (int32_t list = 0; list < kAutomationLists; ++list)
            for (CLaneEvent* e = copy->firstLaneEvent(list); e; e = nextEvent(e))
                if (e->flags & kEventSelected) e->value = clampF(e->value + laneStep, 0.0f, 1.0f);
        recordEventSwap(step, root, copy);
    } else {
        // Only the nudged events are recorded.
        CEventMoves* moves = new CEventMoves(root);
        int64_t tick = 0;
        for (CEventNode* e = root->mainList().head(); e; e = e->next) {
            tick += e->delta;
            if (!(e->flags & kEventSelected)) continue;
            CEventNode* changed = copyEventNode(root->type, e);
            if (!changed) continue;
            nudgeEvent(changed, root->type, track, drumStep, amount);
            // Both ticks are equal because only the value changes, not the position.
            moves->add(e, tick, tick, changed);
        }
        recordEventMoves(step, moves);
    }
    project->commitUndoStep(step, false);
}

void CSequencer::resizePartStarts(CPart* part, int32_t amount) {
    if (!project) return;
    CUndoAction* step = project->beginUndoStep(CStr("Resize"), this, changeSeqParts);
    CStepWrites writes;
    CProgram* prog = currentProgram();
    if (!part && prog && amount != 0) {
        // As the end resize: every lane of the program, a closed folder's too.
        for (CLane* l : listItems<CLane>(prog->lanes))
            for (CPart* p : listItems<CPart>(l->parts)) {
                if (!(p->flags & kPartSelected)) continue;
                const int32_t start = addClampedNonNegative(p->start, amount);
                // The distance really moved, after the limit at 0: a start of 480 with an amount
                // of -960 gives -480. Offset, length and clip use this value so that the part's
                // end stays in place.
                const int32_t moved = start - p->start;
                CAudioEvent* clip = p->type == kPartAudio && static_cast<CAudioPart*>(p->rootPart())->multiclip == 0
                                        ? static_cast<CAudioEvent*>(p->rootPart()->firstEvent())
                                        : nullptr;
                if (!clip) {
                    writes.set(&p->start, start);
                    // The offset moves against the start, so the content keeps its place in the
                    // song: start 480 and offset 0, moved by 240, become 720 and -240, and content
                    // time 0 still lies at 480.
                    writes.set(&p->offset, static_cast<int32_t>(std::max<int64_t>(INT32_MIN, static_cast<int64_t>(p->offset) - moved)));
                    writes.set(&p->length, static_cast<int32_t>(std::max<int64_t>(1, static_cast<int64_t>(p->length) - moved)));
                } else if (clip->stretchMode == kStretchRepitch || clip->stretchMode == kStretchTime) {
                    writes.set(&p->start, start);
                    writes.set(&p->length, static_cast<int32_t>(std::max<int64_t>(1, static_cast<int64_t>(p->length) - moved)));
                    // A stretched clip is fitted to the new span instead of being trimmed, so its
                    // length shrinks or grows with the part's and the offset stays.
                    writes.set(&clip->length, static_cast<int32_t>(std::max<int64_t>(1, static_cast<int64_t>(clip->length) - moved)));
                } else if (clip->sample) {
                    // The span in frames, from the earlier of the two starts.
                    const int32_t rate = static_cast<int32_t>(clip->sample->sampleRate);
                    const double span = moved >= 0 ? ticksToSamples(p->start, moved, rate)
                                                   : -ticksToSamples(start, -moved, rate);
                    const double frames = span * audioPitchFactor(clip);
                    // Tested before anything is written for this part, so an unusable span, NaN
                    // included, leaves its start and region unchanged together.
                    if (!(frames > -4.0e9 && frames < 4.0e9)) continue;
                    const int64_t d = static_cast<int64_t>(std::floor(frames + 0.5));
                    // No length is written for an unstretched clip; partLength derives it from the
                    // region once the sample is loaded.
                    writes.set(&p->start, start);
                    // The mirror of the end resize: here direction 0 trims the region's start and
                    // any other direction its end. The limits keep the edges from crossing and
                    // inside the file.
                    if (clip->direction != 0) {
                        const int64_t last = static_cast<int64_t>(clip->sample->frameCount) - 1;
                        writes.set(&clip->regionEnd, static_cast<int32_t>(std::min<int64_t>(last, std::max<int64_t>(clip->regionStart, clip->regionEnd - d))));
                    } else {
                        writes.set(&clip->regionStart, static_cast<int32_t>(std::min<int64_t>(clip->regionEnd, std::max<int64_t>(0, clip->regionStart + d))));
                    }
                }
            }
    }
    writes.commit(project, step);
}
