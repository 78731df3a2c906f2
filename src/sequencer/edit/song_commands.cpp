// Grid cycling, step recording and its follow-up, the selection of the
// program's parts, time-signature aware snapping and "Remix".
#include "song_commands.h"

#include "edit_math.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/time_base.h"
#include "sequencer/model/track.h"

int32_t cycleGrid(CGrid* grid, int32_t direction) {
    if (!grid) return 0;
    int32_t i = grid->index();
    if (direction < 0) i = i == 0 ? 6 : i - 1;
    if (direction > 0) i = i == 6 ? 0 : i + 1;
    grid->setIndex(i);
    return i;
}

// The scroll stays if the whole step is visible. Otherwise the step's start goes to the middle:
// with scroll 0 and width 800, a step from pixel 790 to 814 gives 790 - 400 = 390. Near the song's
// start the result stops at 0.
int32_t stepFollowScrollX(int32_t positionTicks, int32_t stepTicks, int32_t scrollX, int32_t visibleWidth,
                          double zoom) {
    const int64_t x = ticksToPixels(positionTicks, zoom);
    const int64_t end = ticksToPixels(static_cast<int64_t>(positionTicks) + stepTicks, zoom);
    if (end <= static_cast<int64_t>(scrollX) + visibleWidth && x >= scrollX) return scrollX;
    const int64_t centred = x - visibleWidth / 2;
    return clampInt64(centred < 0 ? 0 : centred, 0, INT32_MAX);
}

// The lowest 20 pixels of the view do not count as visible. Note 60 with rows of 10 spans 670 to
// 680; in a view of 220 at scroll 0 that lies below the usable 200, so the scroll becomes 680 -
// 100 = 580. For the highest notes the result can be negative.
int32_t stepFollowScrollY(int32_t note, int32_t rowHeight, int32_t scrollY, int32_t viewHeight) {
    const int64_t row = 127 - note;
    const int64_t top = row * rowHeight;
    const int64_t bottom = (row + 1) * rowHeight;
    if (top >= scrollY && bottom <= static_cast<int64_t>(scrollY) + viewHeight - 20) return scrollY;
    return clampInt64(bottom - (viewHeight - 20) / 2, INT32_MIN, INT32_MAX);
}

bool selectStepNotes(CSequencer* seq, int32_t stepTicks) {
    CPart* part = seq ? seq->stepCursor.part() : nullptr;
    if (!part) return false;
    const int32_t note = seq->stepCursor.note();
    const int64_t from = seq->stepCursor.position();
    // A step of 0 or less counts as one tick, so the range tested below is not empty.
    const int64_t to = from + (stepTicks > 0 ? stepTicks : 1);
    bool changed = false;
    // Every other event is deselected, the automation lists' too.
    CPart* root = part->rootPart();
    for (int32_t i = 0; i < kAutomationLists; i++)
        for (CEventNode* n = root->laneList(i).head(); n; n = n->next)
            if (n->flags & kEventSelected) {
                n->flags &= static_cast<uint8_t>(~kEventSelected);
                changed = true;
            }
    int64_t t = 0;
    for (CEventNode* n = part->firstEvent(); n; n = n->next) {
        t += n->delta;
        // -1 marks an event that is not on the step note. It fails the test for length >= 0 below
        // and is deselected.
        int64_t length = -1;
        if (part->type == kPartMidi) {
            const CMidiEvent* m = static_cast<CMidiEvent*>(n);
            if (isNoteOn(m->message) && midiData1(m->message) == note) length = m->length;
        } else if (part->type == kPartDrum) {
            const CDrumEvent* d = static_cast<CDrumEvent*>(n);
            if ((d->row & 0xFF) == note) length = d->length;
        }
        // Both ranges exclude their end, and a length of 0 counts as one tick. For a step from 96
        // to 192, a note at 48 with length 48 ends at 96 and stays out, with length 49 it is in,
        // and a note at 192 is out.
        const bool on = length >= 0 && t < to && t + (length > 0 ? length : 1) > from;
        if (on != ((n->flags & kEventSelected) != 0)) changed = true;
        if (on) n->flags |= kEventSelected;
        else n->flags &= static_cast<uint8_t>(~kEventSelected);
    }
    return changed;
}

bool followStepRecording(CSequencer* seq, int32_t scrollX, int32_t visibleWidth, double zoom, CStepFollow* out) {
    if (!seq || !out) return false;
    // Held until the function returns, so the part and track found below are used under the same
    // lock that they were looked up under.
    CProjectReadLock lock(seq->project);
    // The part may have left the song since step recording began.
    CPart* part = seq->stepCursor.part();
    if (!part || !seq->holdsPart(part)) return false;
    CTrack* track = seq->findTrackOfPart(part);
    if (!track) return false;
    // The result is written only from here on; when false is returned, the caller's values are
    // unchanged.
    out->noteScrolled = false;
    if (part->type == kPartMidi) {
        const int32_t y =
            stepFollowScrollY(seq->stepCursor.note(), track->noteRowHeight, track->noteViewScroll, track->noteViewHeight);
        if (y != track->noteViewScroll) {
            track->setNoteScroll(y);
            out->noteScrolled = true;
        }
    }
    const int32_t step = seq->grid->stepTicks();
    // The cursor counts in the part's content, so the part's start and offset are added to get the
    // song position. The sum is formed in 64 bits before it is clamped.
    const int64_t position = static_cast<int64_t>(part->start) + part->offset + seq->stepCursor.position();
    out->scrollX = stepFollowScrollX(clampInt64(position, 0, INT32_MAX), step, scrollX, visibleWidth, zoom);
    out->selectionChanged = selectStepNotes(seq, step);
    return true;
}

void minimizeTracks(CSequencer* seq) {
    if (!seq) return;
    // Any height other than 20 goes to 20 first: a track of 100 becomes 20, and the next call
    // makes it 40.
    for (CLane* l : shownLanes(seq))
        if (l->track && (l->track->flags & kTrackSelected)) l->track->rowHeight = l->track->rowHeight == 20 ? 40 : 20;
    seq->raiseChange(changeSeqRedraw);
}

// Compares sounds by address, not by content, and looks only at drum tracks that have a kit.
// Returns null for a null sound or one that no kit holds.
CTrack* CSequencer::findTrackOfSound(CSound* sound) {
    if (!sound) return nullptr;
    for (CTrack* t : listItems<CTrack>(tracks)) {
        bool found = false;
        if (t->trackType == kTrackDrum && t->drumKitProgram())
            t->drumKitProgram()->forEachSound([&](CSound* s) { found = found || s == sound; });
        if (found) return t;
    }
    return nullptr;
}

// One command for both directions: a running step recording is ended, otherwise one starts at
// position 0 of the single selected part, if that is a MIDI or drum part.
void CSequencer::toggleStepRecording() {
    if (stepCursor.part()) {
        stepCursor.clear();
    } else if (CPart* p = singleSelectedPart()) {
        if (p->type == kPartMidi || p->type == kPartDrum) {
            // The note has to be set first, because the next line reads it back from the cursor.
            // MIDI parts start on key 60, drum parts on row 0.
            stepCursor.setNote(p->type == kPartMidi ? 60 : 0);
            stepCursor.set(p, stepCursor.note(), 0);
        }
    }
    raiseChange(changeSeqParts);
}

// The grid is counted from the time signature change in force at the tick, not from the song's
// start. With a change at 100, tick 200 is snapped as a distance of 100, and the 100 is added
// back. The :: picks the free function, which this method's name would otherwise hide.
int32_t CProgram::snapToGrid(int32_t tick, int32_t step) {
    CTimeSigPart* t = timeSigAt(tick);
    const int32_t last = t ? t->start : 0;
    const int64_t snapped =
        static_cast<int64_t>(last) + ::snapToGrid(step, static_cast<int32_t>(static_cast<int64_t>(tick) - last), true);
    return clampInt64(snapped, INT32_MIN, INT32_MAX);
}

void CProgram::collectSelectedParts(CList* list) {
    if (!list) return;
    for (CLane* l : listItems<CLane>(lanes))
        for (CPart* p : listItems<CPart>(l->parts))
            if (p->flags & kPartSelected) list->add(p);
}

// Keeps the list ascending by start. A change with the same start as an existing one goes in front
// of it.
void CProgram::insertTimeSignature(CTimeSigPart* change) {
    if (!change) return;
    int at = 0;
    while (at < timeSigs.count && static_cast<CPart*>(timeSigs.getAt(at))->start < change->start) ++at;
    timeSigs.insert(at, change);
}

// Builds a new program out of the played ranges of the source, laid end to end in playing order.
// The source's parts are only cloned, and program, parts and the switch to the new program all
// belong to one undo step.
void CSequencer::remix(CProgram* source) {
    if (!source || !project) return;
    // The ranges as they were played, whatever became of their markers.
    const int32_t count = source->remixCount < CProgram::kMaxRemix ? source->remixCount : CProgram::kMaxRemix;
    if (count <= 0) return;
    const std::vector<CProgram::CPlayedPattern> played(source->remix, source->remix + count);
    CUndoAction* step = project->beginUndoStep(CStr("Remix"), this, 0x802);
    CProgram* program = newProgram();
    remixCounter++;
    program->setName(CStr("Remix") + intToStr(remixCounter));
    // Read before the insertion below: the present count is the index the new program will have at
    // the end of the list.
    step->setIntValue(&currentProgramIndex, programs.count);
    step->recordInsert(program, &programs, -1);
    // Where the current range begins in the new program. It grows by each range's full length, so
    // silence inside a range is kept.
    int64_t sum = 0;
    for (const CProgram::CPlayedPattern& m : played) {
        const int64_t b = m.start;
        const int64_t n = m.length;
        // Lanes are paired by index; those beyond the shorter of the two lists are passed over.
        for (int li = 0; li < source->lanes.count && li < program->lanes.count; li++) {
            CLane* from = static_cast<CLane*>(source->lanes.getAt(li));
            CLane* to = static_cast<CLane*>(program->lanes.getAt(li));
            for (CPart* p : listItems<CPart>(from->parts)) {
                const int64_t ps = p->start;
                const int64_t pl = partLength(p);
                // Ranges that merely touch do not overlap: a part ending exactly where the range
                // begins is left out.
                if (!(ps < b + n && b < ps + pl)) continue;
                CPart* copy = p->clone(false);
                // The part began before the range, so its head is cut off and the offset lowered
                // by the same amount to keep the content in place. A part from 0 to 384 with
                // offset 0 and a range from 96 get offset -96 and length 288.
                if (ps < b) {
                    copy->offset = clampInt64(static_cast<int64_t>(p->offset) + ps - b, INT32_MIN, INT32_MAX);
                    copy->length = clampInt64(pl - (b - ps), 1, INT32_MAX);
                    copy->start = clampInt64(sum, 0, INT32_MAX);
                } else {
                    copy->start = clampInt64(sum + (ps - b), 0, INT32_MAX);
                    copy->length = clampInt64(pl, 1, INT32_MAX);
                }
                // Trims what would reach into the next range's place: with a range length of 192,
                // the 288 ticks left in that example become 192.
                if (static_cast<int64_t>(copy->start) + copy->length > sum + n)
                    copy->length = clampInt64(sum + n - copy->start, 1, INT32_MAX);
                step->recordInsert(copy, &to->parts, -1);
            }
        }
        sum += n;
    }
    project->commitUndoStep(step, false);
    countAliases();
}
