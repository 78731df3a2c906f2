// Part lengths, the resize command and the look-ups that find parts,
// lanes and tracks.
#include <cmath>

#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "event_moves.h"
#include "folders.h"
#include "lane.h"
#include "part.h"
#include "program.h"
#include "sequencer.h"
#include "track.h"

namespace {

// The single clip whose region sets the part's length, or null.
CAudioEvent* normalClip(CPart* part) {
    // Goes through firstEvent, so an alias yields its source's clip, while multiclip is read from
    // the part itself. The sample tests let partLengthNow read the sample rate without checking
    // again.
    if (!part || part->type != kPartAudio || static_cast<CAudioPart*>(part)->multiclip != 0) return nullptr;
    CAudioEvent* e = static_cast<CAudioEvent*>(part->firstEvent());
    if (!e || e->stretchMode != kStretchNormal || !e->sample || !e->sample->loaded) return nullptr;
    return e;
}

// Looser than normalClip: any stretch mode passes and the sample may be null or not loaded, so a
// caller must test both before using them.
CAudioEvent* singleClip(CPart* part) {
    if (!part || part->type != kPartAudio || static_cast<CAudioPart*>(part)->multiclip != 0) return nullptr;
    return static_cast<CAudioEvent*>(part->firstEvent());
}

// The part's selected note events: of a MIDI part its selected note
// messages, of a drum or audio part every selected hit or clip.
int32_t selectedNoteEvents(CPart* part) {
    int32_t n = 0;
    // firstEvent resolves an alias, so a ghost reports the selection of its source.
    for (CEventNode* e = part->firstEvent(); e; e = e->next)
        if ((e->flags & kEventSelected) &&
            (part->type != kPartMidi || (static_cast<CMidiEvent*>(e)->message & 0xF0) == 0x90))
            ++n;
    return n;
}

// Edit kind 7 (length) of the selected note events of a part, recorded as
// the nodes it changes with their new lengths.
void resizeEvents(CEventMoves* moves, CPart* part, int32_t amount, bool relative) {
    int64_t tick = 0;
    // mainList is the part's own list and empty for an alias, so the caller has to pass the root
    // part.
    for (CEventNode* e = part->mainList().head(); e; e = e->next) {
        // Deltas add up before any node is skipped; otherwise the ticks of later nodes would come
        // out too early.
        tick += e->delta;
        if (!(e->flags & kEventSelected)) continue;
        if (part->type == kPartMidi && (static_cast<CMidiEvent*>(e)->message & 0xF0) != 0x90) continue;
        // The new length goes into a copy. The node in the list stays as it is and serves as the
        // key for the recorded change.
        CEventNode* changed = copyEventNode(part->type, e);
        int32_t* len = nullptr;
        if (part->type == kPartMidi)
            len = &static_cast<CMidiEvent*>(changed)->length;
        else if (part->type == kPartDrum)
            len = &static_cast<CDrumEvent*>(changed)->length;
        else if (part->type == kPartAudio)
            len = &static_cast<CAudioEvent*>(changed)->length;
        if (!len) {
            freeEventNode(changed);
            continue;
        }
        const int64_t v = relative ? static_cast<int64_t>(*len) + amount : amount;
        // A result outside 1..INT32_MAX keeps the old length: 100 changed by -100 gives 0, so the
        // copy still says 100.
        if (v >= 1 && v <= INT32_MAX) *len = static_cast<int32_t>(v);
        moves->add(e, tick, tick, changed);
    }
}

}  // namespace

// Computes the length without writing to the part; partLength is the variant that also refreshes
// the field.
int32_t CSequencer::partLengthNow(CPart* part) {
    if (!part) return 960;
    // A single clip's part takes its length from the clip, never from the
    // field: the window's thread refreshes that field while blocks play.
    int32_t len = 0;
    if (CAudioEvent* e = normalClip(part)) {
        // regionEnd is inclusive: a region from 0 to 44099 holds 44100 frames.
        const int64_t frames = static_cast<int64_t>(e->regionEnd) - e->regionStart + 1;
        const double t = samplesToTicks(part->start, frames > 0 ? static_cast<double>(frames) : 0.0,
                                        static_cast<int32_t>(e->sample->sampleRate));
        // A pitch factor of 2 uses up the frames twice as fast and halves the ticks. NaN and huge
        // results fail the range test below, become 0 and end as the default 960.
        const double l = std::floor(t / audioPitchFactor(e));
        len = l >= 0.0 && l < 2.0e9 ? static_cast<int32_t>(l) : 0;
    } else {
        len = part->length;
    }
    return len != 0 ? len : 960;
}

int32_t CSequencer::partLength(CPart* part) {
    if (!part) return 960;
    if (normalClip(part)) {
        const int32_t len = partLengthNow(part);
        // Brings the stored length in line with the clip, for code that reads the field directly.
        // It is written only when it differs.
        if (part->length != len) part->length = len;
        return len;
    }
    return part->length != 0 ? part->length : 960;
}

void CSequencer::resizeSelectedEvents(CPart* part, int32_t amount, bool relative) {
    // Leaves before a step is begun, so a part without selected note events adds nothing to the
    // undo list.
    if (!part || !project || selectedNoteEvents(part) == 0) return;
    CUndoAction* step = project->beginUndoStep(CStr("Resize"), this, 0x90);
    CPart* source = part->rootPart();
    CEventMoves* moves = new CEventMoves(source);
    resizeEvents(moves, source, amount, relative);
    // As a length set in the object-bar: relative, the note-offs move with the ends.
    if (CUndoChange* c = recordEventMoves(step, moves)) {
        c->changeKind = relative ? kChangeResized : 2;
        c->changeValue = relative ? amount : 0;
    }
    project->commitUndoStep(step, false);
}

// Selected note events in the given part take precedence. Only without them does the command
// resize the selected parts of the current program.
void CSequencer::resizeSelection(CPart* part, int32_t amount, bool relative) {
    if (!project) return;
    if (part && selectedNoteEvents(part) > 0) {
        resizeSelectedEvents(part, amount, relative);
        return;
    }
    CProgram* prog = currentProgram();
    if (!prog) return;
    CUndoAction* step = project->beginUndoStep(CStr("Resize"), this, 0x90);
    // Every lane of the program, a closed folder's too.
    for (CLane* l : listItems<CLane>(prog->lanes))
        for (CPart* p : listItems<CPart>(l->parts)) {
            if (!(p->flags & kPartSelected)) continue;
            CAudioEvent* clip = singleClip(p);
            // MIDI and drum parts, multiclip parts and audio parts without events end up here.
            // Only the part's own length changes, so other aliases of the same source keep theirs.
            if (!clip || p->type != kPartAudio) {
                const int64_t v = relative ? static_cast<int64_t>(p->length) + amount : amount;
                if (v >= 1 && v <= INT32_MAX) step->setIntValue(&p->length, static_cast<int32_t>(v));
                continue;
            }
            // A stretched clip has a length of its own, so clip and part get the same value. The
            // relative case starts from the clip's length, not the part's.
            if (clip->stretchMode == kStretchRepitch || clip->stretchMode == kStretchTime) {
                const int64_t v = relative ? static_cast<int64_t>(clip->length) + amount : amount;
                if (v > 0 && v <= INT32_MAX) {
                    step->setIntValue(&clip->length, static_cast<int32_t>(v));
                    step->setIntValue(&p->length, static_cast<int32_t>(v));
                }
                continue;
            }
            CAudioFile* f = clip->sample;
            if (!f || !f->loaded || f->frameCount <= 0) continue;
            const int32_t last = f->frameCount - 1;
            const int32_t rate = static_cast<int32_t>(f->sampleRate);
            if (relative) {
                const int32_t end = p->start + partLength(p);
                // Converts exactly the span that is gained or lost: growing measures forward from
                // the old end, shrinking measures from the new end up to the old one and negates
                // the result.
                double samples = amount >= 0 ? ticksToSamples(end, amount, rate)
                                             : -ticksToSamples(end + amount, -amount, rate);
                // The inverse of the division in partLengthNow: at factor 2, each tick takes twice
                // as many frames.
                samples *= audioPitchFactor(clip);
                const double bound = 4.0e9;
                // Written as a negated test so that NaN is skipped too, before the value reaches
                // the casts to int32.
                if (!(samples > -bound && samples < bound)) continue;
                // The end of the part is the region's end when direction is 0 and the region's
                // start otherwise. Each edge stops at the opposite one, so at least one frame
                // remains, and at the limits of the file.
                if (clip->direction == 0) {
                    double e = clip->regionEnd + samples;
                    e = e < clip->regionStart ? clip->regionStart : e;
                    e = e > last ? last : e;
                    step->setIntValue(&clip->regionEnd, static_cast<int32_t>(e));
                } else {
                    double b = clip->regionStart - samples;
                    b = b > clip->regionEnd ? clip->regionEnd : b;
                    b = b < 0 ? 0 : b;
                    step->setIntValue(&clip->regionStart, static_cast<int32_t>(b));
                }
            } else {
                // The asked length counts from the region's start, so that a
                // region that starts later gets the same length.
                const double S = f->sampleRate * static_cast<double>(amount) / (project->tempo * 16.0);
                double e = clip->regionStart + S;
                e = e < clip->regionStart ? clip->regionStart : e;
                e = e > last ? last : e;
                step->setIntValue(&clip->regionEnd, static_cast<int32_t>(e));
            }
        }
    project->commitUndoStep(step, false);
}

CLane* CSequencer::findLaneOfPart(CPart* part) {
    if (!part) return nullptr;
    // Searches the lanes of every program, not just the current one. A part that lies in no lane
    // gives null.
    for (CProgram* p : listItems<CProgram>(programs))
        for (CLane* l : listItems<CLane>(p->lanes))
            if (l->parts.indexOf(part) >= 0) return l;
    return nullptr;
}

CTrack* CSequencer::findTrackOfPart(CPart* part) {
    CLane* l = findLaneOfPart(part);
    return l ? l->track : nullptr;
}

CPart* CSequencer::findSelectedPart(int32_t n, CLane** laneOut) {
    CPart* last = nullptr;
    CLane* lastLane = nullptr;
    int32_t count = 0;
    for (CLane* l : shownLanes(this))
        for (CPart* p : listItems<CPart>(l->parts))
            if (p->flags & kPartSelected) {
                last = p;
                lastLane = l;
                count++;
            }
    // With n at 0 or above the count must match exactly: for n = 1, two selected parts give null.
    // A negative n accepts any count and returns the last one found.
    if (n >= 0 && count != n) last = nullptr, lastLane = nullptr;
    if (laneOut) *laneOut = lastLane;
    return last;
}

bool CSequencer::singleSelectedPartAndTrack(CPart** partOut, CTrack** trackOut) {
    CLane* lane = nullptr;
    CPart* p = findSelectedPart(1, &lane);
    // The part counts only while its track has kTrackRowsOpen set. Past this line a non-null p
    // implies a valid lane and track, which the trackOut line relies on.
    if (p && (!lane || !lane->track || !(lane->track->flags & kTrackRowsOpen))) p = nullptr;
    if (partOut) *partOut = p;
    if (trackOut) *trackOut = p ? lane->track : nullptr;
    return p != nullptr;
}

CPart* CSequencer::singleSelectedPart() {
    CPart* p = nullptr;
    singleSelectedPartAndTrack(&p, nullptr);
    return p;
}
