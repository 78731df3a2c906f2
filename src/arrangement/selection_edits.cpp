/*
 * Carries out the edit commands and the arrow-key moves on whatever is selected. Several commands
 * first ask for the single selected part: if there is one they act on its events, otherwise on the
 * selected parts of the shown lanes or on tracks. Edits to song content are gathered in an undo
 * step and committed at the end, while mere selection changes are written straight to the flags
 * and announced by change bits. navigateKey() returns those bits for its caller to raise, whereas
 * moveRowSelection() raises its own.
 */
#include "arrangement/selection_edits.h"

#include <algorithm>
#include <vector>

#include "arrangement/track_delete.h"
#include "arrangement/track_rows.h"
#include "engine/list_items.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/edit/clipboard.h"
#include "sequencer/edit/track_duplicate.h"
#include "sequencer/files/song_pieces.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/part_operations.h"
#include "sequencer/model/part_steps.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// The views to refresh after Duplicate and Append, which both add parts.
constexpr int32_t kRepeatFlags = changeSeqParts | changeSeqRedraw;

struct LanePart {
    CLane* lane;
    CPart* part;
};

// A snapshot taken before editing: the callers go on to change selection flags and lane lists,
// which would upset a walk over the live lists.
std::vector<LanePart> selectedParts(CSequencer* seq) {
    std::vector<LanePart> out;
    for (CLane* l : shownLanes(seq))
        for (CPart* p : listItems<CPart>(l->parts))
            if (p->flags & kPartSelected) out.push_back({l, p});
    return out;
}

// Summed in 64 bits, as a late start plus a length can pass the 32-bit range.
int64_t partEnd(CSequencer* seq, CPart* p) { return static_cast<int64_t>(p->start) + seq->partLength(p); }

}  // namespace

void deleteCommand(CSequencer* seq) {
    // Tracks are deleted only when deleteSelection() reports that it found nothing to do.
    if (seq && !deleteSelection(seq, seq->singleSelectedPart())) deleteSelectedTracks(seq);
}

void cutCommand(CSequencer* seq) {
    if (seq && !cutParts(seq)) deleteSelectedTracks(seq);
}

// Selects the note-ons of one key and deselects every other event of the part. With wholePart the
// automation events are deselected too, and a part that is not MIDI is accepted, in which case
// nothing ends up selected.
void selectNotesWithKey(CPart* part, int32_t key, bool wholePart) {
    if (!part || (part->type != kPartMidi && !wholePart)) return;
    const bool midi = part->type == kPartMidi;
    for (CEventNode* e = part->firstEvent(); e; e = e->next) {
        // Only events of a MIDI part may be cast; for others the message stays 0 and is not looked
        // at.
        const uint32_t m = midi ? static_cast<CMidiEvent*>(e)->message : 0;
        const bool hit = midi && midiStatus(m) == 0x90 && midiData1(m) == key;
        e->flags = static_cast<uint8_t>(hit ? e->flags | kEventSelected : e->flags & ~kEventSelected);
    }
    if (!wholePart) return;
    for (int32_t list = 0; list < kAutomationLists; list++)
        for (CLaneEvent* e = part->firstLaneEvent(list); e; e = nextEvent(e))
            e->flags = static_cast<uint8_t>(e->flags & ~kEventSelected);
}

void selectAll(CSequencer* seq) {
    if (!seq) return;
    // With a single part selected its contents are meant, not further parts, so the part selection
    // stays as it is and needs no signal of its own.
    if (CPart* single = seq->singleSelectedPart()) {
        single->markEvents(true);
    } else {
        for (CLane* l : shownLanes(seq)) selectPartsOf(&l->parts, true, false, nullptr);
        // The parts' selection changed: the object-bar shows them.
        seq->raiseChange(changeSeqSelection);
    }
    seq->raiseChange(changeSeqParts);
}

void invertSelection(CSequencer* seq) {
    if (!seq) return;
    if (CPart* single = seq->singleSelectedPart()) {
        // The part itself stays selected; only its events flip.
        for (CEventNode* e = single->firstEvent(); e; e = e->next) e->flags ^= kEventSelected;
    } else {
        for (CLane* l : shownLanes(seq))
            for (CPart* p : listItems<CPart>(l->parts)) p->flags ^= kPartSelected;
    }
    seq->raiseChange(changeSeqParts | changeSeqSelection);
}

// The copies move as one block by the span of the whole selection, so gaps between parts survive:
// parts at 0..1920 and 2880..3840 give copies at 3840 and 6720. Returns true only when parts were
// duplicated, not when the call went to the tracks.
bool duplicateSelection(CSequencer* seq) {
    if (!seq || !seq->project) return false;
    const std::vector<LanePart> parts = selectedParts(seq);
    if (parts.empty()) {
        duplicateTracks(seq);
        return false;
    }
    int64_t s = INT64_MAX, e = INT64_MIN;
    for (const LanePart& lp : parts) {
        s = std::min<int64_t>(s, lp.part->start);
        e = std::max(e, partEnd(seq, lp.part));
    }
    CUndoAction* step = seq->project->beginUndoStep(CStr("Duplicate"), seq, kRepeatFlags);
    CPart* earliest = nullptr;
    for (const LanePart& lp : parts) {
        CPart* copy = seq->copyPartForRepeat(lp.part, true, step);
        // A part that yields no copy is passed over and keeps its selection.
        if (!copy) continue;
        copy->start = static_cast<int32_t>(std::min<int64_t>(copy->start + (e - s), INT32_MAX));
        // The scroll mark is taken off each copy and given back to the earliest one after the
        // loop, so that a single copy asks to be scrolled into view.
        copy->flags &= ~kPartScrollIntoView;
        // The original lets go of its selection, so the same part is not picked up when the
        // command is repeated.
        lp.part->flags &= ~kPartSelected;
        if (!earliest || copy->start < earliest->start) earliest = copy;
        step->recordInsert(copy, &lp.lane->parts, 0)->changeKind = 3;
    }
    if (earliest) earliest->flags |= kPartScrollIntoView;
    seq->project->commitUndoStep(step, false);
    return true;
}

// Each part is replaced by one holding its events twice. The repeat is
// copied straight from the part: a ghost placed and taken out again in
// the same step would change nothing the step leaves behind.
void appendSelection(CSequencer* seq) {
    if (!seq || !seq->project) return;
    const std::vector<LanePart> parts = selectedParts(seq);
    CUndoAction* step = seq->project->beginUndoStep(CStr("Append"), seq, kRepeatFlags);
    for (const LanePart& lp : parts) {
        CPart* c = lp.part;
        CPart* n = newPartOfType(c->type);
        if (!n) continue;
        // Measured before anything changes, because it is both the offset of the second copy and
        // half of the new length. A part of 3840 ticks gets its events at 0 and at 3840 and
        // becomes 7680 long.
        const int64_t length = seq->partLength(c);
        n->setName(c->getName());
        n->flags = kPartSelected;
        n->start = c->start;
        n->length = c->length;
        // Audio parts also carry a channel setting, which the new part must be given by hand; it
        // is read from the root part.
        if (c->type == kPartAudio)
            static_cast<CAudioPart*>(n)->channels = static_cast<CAudioPart*>(c->rootPart())->channels;
        copyEventsInto(seq, n, c, 0);
        // Takes the larger value, so the part never ends up shorter than its length after the
        // first copy, and stops at the 32-bit limit.
        n->length = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(n->length, 2 * length), INT32_MAX));
        // A length that does not fit the 32-bit offset leaves out the second copy.
        if (length <= INT32_MAX) copyEventsInto(seq, n, c, static_cast<int32_t>(length));
        c->flags &= ~kPartSelected;
        // Both changes go into the same step, so undoing it brings the original back and takes the
        // doubled part away together.
        step->recordRemove(c, &lp.lane->parts)->changeKind = 6;
        step->recordInsert(n, &lp.lane->parts, -1)->changeKind = 3;
    }
    seq->project->commitUndoStep(step, false);
}

void transposeSelection(CSequencer* seq, int32_t semitones) {
    if (!seq || !seq->project) return;
    std::vector<CPart*> parts;
    if (CPart* single = seq->singleSelectedPart()) {
        parts.push_back(single->rootPart());
    } else {
        for (const LanePart& lp : selectedParts(seq)) {
            CPart* root = lp.part->rootPart();
            // Several selected parts can share one root. It is listed once, so the same events are
            // not transposed more than once.
            if (std::find(parts.begin(), parts.end(), root) == parts.end()) parts.push_back(root);
        }
    }
    CUndoAction* step = seq->project->beginUndoStep(CStr("Transpose"), seq, changeSeqParts);
    for (CPart* p : parts) {
        if (p->type != kPartMidi) continue;
        // The notes are changed in a clone and then swapped in through the step, so this loop
        // leaves the part's own events untouched.
        CPart* copy = p->clone(false);
        for (CEventNode* e = copy->firstEvent(); e; e = e->next) {
            e->flags &= ~kEventSelected;
            CMidiEvent* m = static_cast<CMidiEvent*>(e);
            const int32_t status = midiStatus(m->message);
            // Note-offs move along with note-ons, so that pairs still match on the key. Other
            // messages pass unchanged.
            if (status != 0x90 && status != 0x80) continue;
            // Keys stop at the ends of the range: 120 raised by 12 becomes 127, so notes there can
            // fall together and transposing back does not part them.
            const int32_t key = std::min(127, std::max(0, midiData1(m->message) + semitones));
            // The key is the second byte. Key 60 is 0x3C00 there and 72 is 0x4800; the mask leaves
            // the other bytes alone.
            m->message = (m->message & ~0xFF00u) | static_cast<uint32_t>(key) << 8;
        }
        recordEventSwap(step, p, copy);
    }
    seq->project->commitUndoStep(step, false);
}

int32_t keyStripKey(int32_t y, int32_t scroll, int32_t rowHeight) {
    if (rowHeight < 1) rowHeight = 1;
    // With y 25, scroll 480 and rows of 8 pixels this is row 63, so key 64. A row height below 1
    // was raised to 1 to keep the division valid.
    const int64_t key = 127 - (static_cast<int64_t>(y) + scroll) / rowHeight;
    return static_cast<int32_t>(std::min<int64_t>(127, std::max<int64_t>(0, key)));
}

// True means the press selected notes; false means it was a preview, or nothing when no table is
// given. Ctrl without a single selected part falls through to the preview.
bool keyStripPress(CSequencer* seq, int32_t key, bool ctrl, uint8_t* previewKeys) {
    // Clamped first because the key indexes the preview table, which must have 128 entries.
    key = std::min(127, std::max(0, key));
    CPart* single = ctrl && seq ? seq->singleSelectedPart() : nullptr;
    if (single) {
        selectNotesWithKey(single, key);
        seq->raiseChange(changeSeqParts);
        return true;
    }
    if (previewKeys) previewKeys[key] = 100;
    return false;
}

// Clears a preview only where the key is also marked as sounding. A key pressed but not sounding
// yet keeps its entry, and a later call can clear it. Both tables are read over 128 entries.
void keyStripRelease(uint8_t* previewKeys, const uint8_t* soundingKeys) {
    if (!previewKeys || !soundingKeys) return;
    for (int k = 0; k < 128; ++k)
        if (previewKeys[k] && soundingKeys[k]) previewKeys[k] = 0;
}

namespace {

// Left or Right without a part: the first current lane whose track is
// selected or shows controller lanes steps its part selection as the lane's
// own steps do (at the lane's end the selection is let go).
int32_t stepLanePart(CSequencer* seq, bool next, bool keep, CPart** shown) {
    for (CLane* l : shownLanes(seq)) {
        CTrack* t = l->track;
        if (!t || !((t->flags & kTrackSelected) || (t->flags & kTrackRowsOpen))) continue;
        // An empty lane ends the search; the lanes after it are not tried.
        if (l->parts.count == 0) return 0;
        *shown = next ? selectNextPart(l, keep) : selectPreviousPart(l, keep);
        return changeSeqParts | changeSeqSelection | changeSeqTransport;
    }
    return 0;
}

// The event filter of the first selected controller lane of an unselected
// track; false keeps the part's default.
bool laneFilter(CTrack* t, int32_t* filter, int32_t* number) {
    // A selected track takes no filter from its lanes, so the caller's defaults stand.
    if (!t || (t->flags & kTrackSelected)) return false;
    for (CControllerLane* c : listItems<CControllerLane>(t->controllerLanes)) {
        if (!(c->flags & 1)) continue;
        switch (c->laneKind) {
        // Only parameter and control-change lanes set a number as well; for the other kinds the
        // caller's number stays.
        case kKindParam: *filter = -102; *number = c->automationList; return true;
        case kKindControlChange: *filter = 0xB0; *number = c->number; return true;
        case kKindAftertouch: *filter = 0xA0; return true;
        case kKindProgramChange: *filter = 0xC0; return true;
        case kKindPitchBend: *filter = 0xE0; return true;
        case kKindChannelPressure: *filter = 0xD0; return true;
        default: return false;
        }
    }
    return false;
}

}  // namespace

// Handles one arrow key and returns the change bits the caller should raise, 0 when the key did
// nothing here. The cases are tried in order: the step cursor's note, a lane's part selection when
// no part is given, the step cursor's position, and last the events of the part.
int32_t navigateKey(CSequencer* seq, int32_t key, CPart* part, int32_t modifiers, CPart** shown,
                    CEventNode** event) {
    CPart* dummy = nullptr;
    CEventNode* noEvent = nullptr;
    if (!shown) shown = &dummy;
    if (!event) event = &noEvent;
    *shown = nullptr;
    *event = nullptr;
    // The range test relies on the four arrow codes lying between kKeyDown and kKeyLeft. Of the
    // modifiers only bit 16 is accepted; it extends the selection or turns a key step into an
    // octave.
    if (!seq || key > kKeyLeft || key < kKeyDown || (modifiers & ~16)) return 0;
    const bool keep = (modifiers & 16) != 0;
    const bool stepping = part && seq->stepCursor.part() == part;
    if (key == kKeyUp || key == kKeyDown) {
        if (!stepping) return 0;  // the selection moves by rows (moveRowSelection)
        int32_t d = (key == kKeyUp ? 1 : -1) * (keep ? 12 : 1);
        // In a drum part Up lowers the number, the reverse of a MIDI part.
        if (part->type == kPartDrum) d = -d;
        seq->stepCursor.setNote(std::min(127, std::max(0, seq->stepCursor.note() + d)));
        return changeSeqParts;
    }
    const bool next = key == kKeyRight;
    if (!part) return stepLanePart(seq, next, keep, shown);
    if (stepping) {
        // One grid cell, whether or not snapping is on: the cell Insert
        // fills and the cursor frames.
        const int32_t step = seq->grid ? std::max(1, seq->grid->stepTicks()) : 1;
        // The cursor counts from the part's offset, so the limits shift with it: length 3840 and
        // step 240 allow 0..3600, and with an offset of 480 they are -480..3120.
        const int64_t lo = -static_cast<int64_t>(part->offset);
        const int64_t hi = static_cast<int64_t>(seq->partLength(part)) - part->offset - step;
        int64_t at = static_cast<int64_t>(seq->stepCursor.position()) + (next ? step : -step);
        // In a part shorter than one step hi falls below lo; the inner maximum then pins the
        // cursor to lo.
        at = std::max(lo, std::min(std::max(lo, hi), at));
        seq->stepCursor.setPosition(static_cast<int32_t>(at));
        return changeSeqParts;
    }
    int32_t filter = part->type == kPartMidi ? 0x90 : 0, number = 0;
    // The result can be ignored because a lane that gives no filter leaves both values as set
    // above.
    laneFilter(seq->findTrackOfPart(part), &filter, &number);
    // Handled also when no further event matches (the selection may have
    // changed all the same): the views show it.
    *event = next ? part->selectNextEvent(keep, filter, number) : part->selectPreviousEvent(keep, filter, number);
    *shown = part;
    return changeSeqParts | changeSeqSelection;
}

// Moves or extends the row selection by one row, up when direction is negative. Returns the row it
// moved to. The result is -1 when it did not move, and also when, with nothing selected, it picked
// a starting row.
int moveRowSelection(CSequencer* seq, const CTrackRows& rows, int direction, bool exclusive, bool tracksOnly) {
    if (!seq) return -1;
    // Whatever moved, the selection's views refresh.
    seq->raiseChange(changeSeqSelection);
    const int n = static_cast<int>(rows.rows.size());
    if (n == 0) return -1;
    auto selected = [&](int i) { return (rows.rows[static_cast<size_t>(i)].item->flags & 1) != 0; };
    auto fits = [&](int i) { return !tracksOnly || !rows.rows[static_cast<size_t>(i)].subRow; };
    auto clearParts = [&] { seq->selectParts(nullptr, false, false, nullptr); };
    int source = -1;
    // Up starts from the first selected row and down from the last, so extending grows the block
    // at its outer edge: with rows 2 to 4 selected, up goes to 1 and down to 5.
    for (int i = 0; i < n; ++i)
        if (selected(i) && (source < 0 || direction > 0)) {
            source = i;
            if (direction < 0) break;
        }
    if (source < 0) {
        // Without a selected row there is nothing to extend, so only an exclusive move picks a
        // starting row.
        if (!exclusive) return -1;
        seq->clearTrackSelection();
        clearParts();
        // The first row (up) or the last (down), where the list stands.
        for (int i = direction < 0 ? 0 : n - 1; i >= 0 && i < n; i += direction < 0 ? 1 : -1)
            if (fits(i)) {
                rows.rows[static_cast<size_t>(i)].item->flags |= 1;
                break;
            }
        return -1;
    }
    int target = -1;
    for (int i = source + (direction < 0 ? -1 : 1); i >= 0 && i < n; i += direction < 0 ? -1 : 1)
        if (fits(i)) {
            target = i;
            break;
        }
    // At the end of the list, or when the neighbour is selected already, the rows keep their
    // selection.
    if (target < 0 || selected(target)) return -1;
    if (exclusive) {
        seq->clearTrackSelection();
        // The parts keep their selection when both rows belong to the same lane, as between rows
        // of one track.
        if (rows.rows[static_cast<size_t>(target)].lane != rows.rows[static_cast<size_t>(source)].lane) clearParts();
    }
    rows.rows[static_cast<size_t>(target)].item->flags |= 1;
    // A single part still selected shows its events selected.
    if (CPart* single = seq->singleSelectedPart()) seq->selectParts(single, true, false, nullptr);
    return target;
}
