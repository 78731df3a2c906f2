// Splitting a part into two at a tick, with the variants that insert or
// remove time at the split.
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/audio_file.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "lane.h"
#include "part.h"
#include "part_operations.h"
#include "sequencer.h"
#include "sequencer/files/song_pieces.h"
#include "sequencer/edit/audio_event_geometry.h"

namespace {

struct Half {
    CPart* part = nullptr;
    int64_t start = 0;  // song tick its content position 0 lies at
};

void setupHalf(Half& h, CPart* old, const CStr& name, int64_t start, int64_t length, int32_t colour) {
    h.part = newPartOfType(old->type);
    h.part->setName(name);
    h.part->flags = old->flags & ~kPartSelected;
    h.part->colour = colour;
    h.part->start = static_cast<int32_t>(start);
    h.part->offset = 0;
    h.part->length = static_cast<int32_t>(length > 1 ? length : 1);
    h.start = start;
    if (old->type == kPartAudio) {
        CAudioPart* a = static_cast<CAudioPart*>(h.part);
        a->multiclip = static_cast<CAudioPart*>(old->rootPart())->multiclip;
        a->channels = static_cast<CAudioPart*>(old->rootPart())->channels;
    }
}

// How many frames of the clip (counted from the end a reversed clip starts
// at) have played ticks after its start at song tick `at`: in Normal mode
// through the tempo map and the transpose, as the clip voices play it; in
// the stretching modes in proportion to the clip's length in ticks. -1 when
// it cannot be told.
int64_t playedFrames(CSequencer* seq, const CAudioEvent* e, int64_t at, int32_t ticks, int32_t lengthTicks) {
    if (!e->sample) return -1;
    if (e->stretchMode == kStretchNormal) {
        const int32_t from = static_cast<int32_t>(at < 0 ? 0 : (at > INT32_MAX ? INT32_MAX : at));
        const double frames =
            seq->ticksToSamples(from, ticks, static_cast<int32_t>(e->sample->sampleRate)) * audioPitchFactor(e);
        if (!(frames > -4.0e9 && frames < 4.0e9)) return -1;
        // The tempo map's sums come a hair short of whole frames.
        return static_cast<int64_t>(std::floor(frames + 1e-6));
    }
    const double tempo = seq->project ? seq->project->tempo : 120.0;
    const int32_t s = audioEventSampleAt(e, ticks, lengthTicks, tempo);
    return s < 0 ? -1 : static_cast<int64_t>(s) - e->regionStart;
}

// Ends a clip that starts at song tick t at the tick `at` (nothing when it
// ends before).
void cutClipAt(CSequencer* seq, CAudioEvent* c, int64_t t, int64_t at) {
    const int32_t len = audioEventLengthTicks(seq->project, c);
    if (t + len <= at || !c->sample) return;
    const int64_t d = playedFrames(seq, c, t, static_cast<int32_t>(at - t), len);
    const int64_t frames = static_cast<int64_t>(c->regionEnd) - c->regionStart + 1;
    if (d <= 0 || d >= frames) return;
    if (c->direction)
        c->regionStart = static_cast<int32_t>(c->regionEnd - d + 1);
    else
        c->regionEnd = static_cast<int32_t>(c->regionStart + d - 1);
    c->fadeOut = 0.0f;
    if (c->stretchMode != kStretchNormal) c->length = static_cast<int32_t>(at - t);
}

// The frame of a single-clip part's clip that plays offset ticks in,
// counted forward from the region's begin (a reversed clip mirrors it).
int64_t singleClipSplitFrame(CSequencer* seq, CPart* part, CAudioEvent* e, int32_t offset, int32_t length) {
    const int64_t d = playedFrames(seq, e, part->start, offset, length);
    return d < 0 ? -1 : d + e->regionStart;
}

}  // namespace

bool CSequencer::splitPart(CLane* lane, CPart* part, int32_t offset, int32_t extra, int32_t mode, CUndoAction* step) {
    if (!lane || !part || !step || lane->parts.indexOf(part) < 0) return false;
    if (part->type != kPartMidi && part->type != kPartAudio && part->type != kPartDrum) return false;
    if (mode < kSplitBoth || mode > kSplitCutOut) return false;
    const int32_t length = partLength(part);
    if (offset <= 0 || offset >= length) return false;
    if (extra < 0) extra = 0;
    if (mode == kSplitCutOut && extra >= length - offset) return false;
    CPart* src = part->rootPart();
    const bool audio = part->type == kPartAudio;
    const bool single = audio && static_cast<CAudioPart*>(src)->multiclip == 0;
    const CStr name = part->getName();
    const int32_t colour = (single || part->type == kPartDrum) ? -1 : (src->colour != -1 ? src->colour : part->colour);
    const int64_t splitAt = static_cast<int64_t>(part->start) + offset;
    const int64_t rightShift = mode == kSplitCutOut ? extra : 0;
    Half left, right;
    if (mode != kSplitKeepRight) setupHalf(left, part, name, part->start, offset, colour);
    if (mode != kSplitKeepLeft) setupHalf(right, part, name, splitAt + rightShift, length - offset - rightShift, colour);

    if (single) {
        CAudioEvent* clip = static_cast<CAudioEvent*>(src->firstEvent());
        const int64_t frames = clip && clip->sample ? clip->sample->frameCount.load() : 0;
        const int64_t s = clip ? singleClipSplitFrame(this, part, clip, offset, length) : -1;
        if (!clip || s < 1 || s >= frames - 1) {
            delete left.part;
            delete right.part;
            return false;
        }
        const bool reversed = clip->direction != 0;
        if (left.part) {
            CAudioEvent* c = newAudioEvent(clip);
            c->delta = 0;
            c->flags = 0;
            // Mirrored: the left half ends one frame before the split, so
            // the reversed left half begins one frame after the mirror of
            // it and no frame plays in both halves.
            if (reversed)
                c->regionStart = static_cast<int32_t>(clip->regionEnd + static_cast<int64_t>(clip->regionStart) - (s - 1));
            else
                c->regionEnd = static_cast<int32_t>(s - 1);
            c->fadeOut = 0.0f;
            c->length = left.part->length;
            left.part->insertEvent(0, c);
        }
        if (right.part) {
            // Cut out: the right half goes on from the frame under the end of
            // the cut.
            int64_t r = mode == kSplitCutOut ? singleClipSplitFrame(this, part, clip, offset + extra, length) : s;
            if (r < s) r = s;
            if (r >= frames) r = frames - 1;
            CAudioEvent* c = newAudioEvent(clip);
            c->delta = 0;
            c->flags = 0;
            if (reversed)
                c->regionEnd = static_cast<int32_t>(clip->regionEnd + static_cast<int64_t>(clip->regionStart) - r);
            else
                c->regionStart = static_cast<int32_t>(r);
            c->fadeIn = 0.0f;
            c->length = right.part->length;
            right.part->insertEvent(0, c);
        }
    } else {
        const int64_t origin = static_cast<int64_t>(part->start) + part->offset;
        int64_t m = 0;
        for (CEventNode* e = src->firstEvent(); e; e = e->next) {
            m += e->delta;
            const int64_t t = origin + m;
            if (t < splitAt && left.part) {
                CEventNode* c = copyEventOfType(part->type, e);
                // A clip sounds to its region's end whatever its part's
                // length: the left half's copy ends at the split.
                if (audio) cutClipAt(this, static_cast<CAudioEvent*>(c), t, splitAt);
                left.part->insertEvent(static_cast<int32_t>(t - left.start), c);
            }
            if (right.part && t >= right.start) {
                right.part->insertEvent(static_cast<int32_t>(t - right.start), copyEventOfType(part->type, e));
                continue;
            }
            // A clip that starts before the right half's content and sounds
            // on past it goes on there from the frame it has reached (also
            // one that starts inside a cut-out range).
            if (!audio || !right.part) continue;
            const CAudioEvent* a = static_cast<const CAudioEvent*>(e);
            const int32_t len = audioEventLengthTicks(project, a);
            if (t + len <= right.start || !a->sample) continue;
            const int64_t d = playedFrames(this, a, t, static_cast<int32_t>(right.start - t), len);
            const int64_t frames = static_cast<int64_t>(a->regionEnd) - a->regionStart + 1;
            if (d <= 0 || d >= frames) continue;
            CAudioEvent* c = newAudioEvent(a);
            c->delta = 0;
            if (a->direction)
                c->regionEnd = static_cast<int32_t>(a->regionEnd - d);
            else
                c->regionStart = static_cast<int32_t>(a->regionStart + d);
            c->fadeIn = 0.0f;
            if (c->stretchMode != kStretchNormal) c->length = static_cast<int32_t>(t + len - right.start);
            right.part->insertEvent(0, c);
        }
    }
    // Automation: a point exactly at the split goes into both halves.
    for (int32_t list = 0; list < kAutomationLists; ++list) {
        const int64_t origin = static_cast<int64_t>(part->start) + part->offset;
        int64_t m = 0;
        for (CLaneEvent* e = src->firstLaneEvent(list); e; e = nextEvent(e)) {
            m += e->delta;
            const int64_t t = origin + m;
            if (left.part && t >= left.start && t <= splitAt)
                left.part->insertLaneEvent(static_cast<int32_t>(t - left.start), newLaneEvent(e, e->value), list);
            if (right.part && t >= right.start)
                right.part->insertLaneEvent(static_cast<int32_t>(t - right.start), newLaneEvent(e, e->value), list);
        }
    }
    if (right.part) {
        int64_t st = right.part->start;
        if (mode == kSplitBoth) st += extra;
        if (mode == kSplitKeepRight || mode == kSplitCutOut) st -= extra;
        right.part->start = static_cast<int32_t>(st < 0 ? 0 : (st > INT32_MAX ? INT32_MAX : st));
    }
    step->recordRemove(part, &lane->parts)->changeKind = 6;
    if (left.part) step->recordInsert(left.part, &lane->parts, -1)->changeKind = 3;
    if (right.part) step->recordInsert(right.part, &lane->parts, -1)->changeKind = 3;
    return true;
}

int32_t recordSplitAt(CSequencer* seq, const std::vector<CLane*>& lanes, int32_t tick, CUndoAction* step) {
    if (!seq || !step) return 0;
    bool anySelected = false;
    for (CLane* l : lanes)
        for (CPart* p : listItems<CPart>(l->parts)) anySelected = anySelected || (p->flags & kPartSelected);
    // The parts first: the step takes them out of the lists only when it is
    // applied, but the halves are recorded into the same lists.
    std::vector<std::pair<CLane*, CPart*>> cuts;
    for (CLane* l : lanes)
        for (CPart* p : listItems<CPart>(l->parts)) {
            if (anySelected && !(p->flags & kPartSelected)) continue;
            const int64_t end = static_cast<int64_t>(p->start) + seq->partLength(p);
            if (p->start < tick && tick < end) cuts.push_back({l, p});
        }
    int32_t n = 0;
    for (const auto& c : cuts)
        if (seq->splitPart(c.first, c.second, tick - c.second->start, 0, CSequencer::kSplitBoth, step)) ++n;
    return n;
}
