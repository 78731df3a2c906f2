// Splitting a part into two at a tick, with the variants that insert or
// remove time at the split.
#include <cmath>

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

// The frame of a single-clip part's clip that plays offset ticks in.
int64_t singleClipSplitFrame(CSequencer* seq, CPart* part, CAudioEvent* e, int32_t offset, int32_t length) {
    if (!e->sample) return -1;
    if (e->stretchMode == kStretchNormal) {
        const double frames = seq->ticksToSamples(part->start, offset, static_cast<int32_t>(e->sample->sampleRate));
        if (!(frames > -4.0e9 && frames < 4.0e9)) return -1;
        // The tempo map's sums come a hair short of whole frames.
        return static_cast<int64_t>(std::floor(frames + 1e-6)) + e->regionStart;
    }
    const double tempo = seq->project ? seq->project->tempo : 120.0;
    return audioEventSampleAt(e, offset, length, tempo);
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
        const int64_t frames = clip && clip->sample ? clip->sample->frameCount : 0;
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
            int64_t r = s;
            if (mode == kSplitCutOut && project && project->tempo > 0.0f) {
                const double tempo = project->tempo;
                r += static_cast<int64_t>(std::floor(extra * clip->sample->sampleRate / (tempo * 16.0)));
            }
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
        const double tempo = project ? project->tempo : 120.0;
        int64_t m = 0;
        for (CEventNode* e = src->firstEvent(); e; e = e->next) {
            m += e->delta;
            const int64_t t = origin + m;
            if (t < splitAt) {
                if (left.part) left.part->insertEvent(static_cast<int32_t>(t - left.start), copyEventOfType(part->type, e));
                // A clip that sounds on past the split goes on in the right
                // half from the frame under the split.
                if (audio && right.part && mode != kSplitCutOut) {
                    const CAudioEvent* a = static_cast<const CAudioEvent*>(e);
                    const int32_t len = audioEventLengthTicks(project, a);
                    if (t + len > splitAt && a->sample) {
                        const int32_t s = audioEventSampleAt(a, static_cast<int32_t>(splitAt - t), len, tempo);
                        if (s > 0 && s < a->sample->frameCount) {
                            CAudioEvent* c = newAudioEvent(a);
                            c->delta = 0;
                            c->regionStart = s;
                            c->fadeIn = 0.0f;
                            if (c->stretchMode != kStretchNormal) c->length = static_cast<int32_t>(t + len - splitAt);
                            right.part->insertEvent(0, c);
                        }
                    }
                }
            } else if (right.part && t - right.start >= 0) {
                right.part->insertEvent(static_cast<int32_t>(t - right.start), copyEventOfType(part->type, e));
            }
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
        right.part->start = static_cast<int32_t>(st < 0 ? 0 : st);
    }
    step->recordRemove(part, &lane->parts)->changeKind = 6;
    if (left.part) step->recordInsert(left.part, &lane->parts, -1)->changeKind = 3;
    if (right.part) step->recordInsert(right.part, &lane->parts, -1)->changeKind = 3;
    return true;
}
