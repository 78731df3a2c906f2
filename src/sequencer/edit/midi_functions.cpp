// The MIDI part functions of the part menu ("Quantize length" ... "Random")
// and "Add chord": each builds a changed copy of a part's events and
// exchanges it for the part's events in one undo step.
#include <algorithm>
#include <cmath>
#include <vector>

#include "edit_math.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/random.h"
#include "part_copy.h"
#include "processors/chords/chord_table.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/time_base.h"

namespace {

// A name's position here is the function number that the switch in run tests, so the two have to
// be changed together.
const char* const kFunctionNames[] = {"Quantize length", "Legato",         "Slice",      "Fixed length",
                                      "Reverse",         "Delete doubles", "Half tempo", "Double tempo"};

// A note of a long part sliced at a fine grid would make millions of
// notes: a note gives at most this many slices, the last one the rest.
constexpr int64_t kMaxSlices = 65536;

// The casts are unchecked: type has to be that of the part the node came from. run asks for a
// length only after isNote has said yes.
int32_t* lengthOf(CEventNode* n, int32_t type) {
    if (type == kPartDrum) return &static_cast<CDrumEvent*>(n)->length;
    return &static_cast<CMidiEvent*>(n)->length;
}

bool isNote(CEventNode* n, int32_t type) {
    return type == kPartDrum || isNoteOn(static_cast<CMidiEvent*>(n)->message);
}

// The selected MIDI and drum parts of the current lanes, each source once.
std::vector<CPart*> selectedSources(CSequencer* seq) {
    // Aliases are resolved to their source first. Two selected aliases of one source would
    // otherwise send its events through the function twice, and "Half tempo" would stretch them by
    // four instead of two.
    std::vector<CPart*> r;
    for (CLane* l : shownLanes(seq))
        for (CPart* p : listItems<CPart>(l->parts)) {
            if (!(p->flags & kPartSelected)) continue;
            CPart* s = p->rootPart();
            if (std::find(r.begin(), r.end(), s) == r.end()) r.push_back(s);
        }
    return r;
}

// One function applied to one part. The nodes in events belong to run: each is either linked into
// the copy or freed, so none of them may be used by the caller afterwards.
class CMidiFunction {
public:
    CMidiFunction(int f, int32_t step, int32_t length, int32_t type) : function(f), grid(step), partLength(length), type(type) {}

    // Applies the function to the detached events and links what stays
    // into the copy.
    void run(CPart* copy, std::vector<CTimedEvent>& events, bool onlySelected) {
        // For each event, the tick of the next one that starts strictly later, or -1 if there is
        // none. It is filled from the back so that events on one tick share the value: ticks 0, 0,
        // 96 give 96, 96, -1.
        std::vector<int64_t> nextLater(events.size(), -1);
        for (size_t i = events.size(); i-- > 0;) {
            if (i + 1 < events.size())
                nextLater[i] = events[i + 1].tick > events[i].tick ? events[i + 1].tick : nextLater[i + 1];
        }
        for (size_t i = 0; i < events.size(); i++) {
            CEventNode* n = events[i].node;
            int64_t tick = events[i].tick;
            const bool eligible = !onlySelected || (n->flags & kEventSelected);
            // Events that are not eligible still have to be linked in, or the swap would lose
            // them. Drum parts take only functions 4, 6 and 7, which is also why slice and
            // hasLaterDouble can cast their nodes to CMidiEvent.
            if (!eligible || (type == kPartDrum && function != 4 && function != 6 && function != 7)) {
                copy->insertEvent(eventTick(tick), n);
                continue;
            }
            const bool note = isNote(n, type);
            int32_t* len = note ? lengthOf(n, type) : nullptr;
            switch (function) {
            case 0:
                // A length that snaps to less than one step, such as 0, is raised to a full step.
                if (note) *len = std::max(snapToGrid(grid, *len, true), grid);
                break;
            case 1:
                if (!note) break;
                // Notes of a chord all reach to the next later tick, and the last ones to the
                // part's end: ticks 0, 0, 96 in a part of 384 get lengths 96, 96, 288. A last note
                // at or behind the part's end keeps its length.
                if (nextLater[i] >= 0) *len = clampInt64(nextLater[i] - tick, 0, INT32_MAX);
                else if (tick < partLength) *len = clampInt64(partLength - tick, 0, INT32_MAX);
                break;
            case 2:
                if (note) {
                    slice(copy, static_cast<CMidiEvent*>(n), tick);
                    // slice has linked its own nodes and freed this one, so the insertion after
                    // the switch must not be reached.
                    continue;
                }
                break;
            case 3:
                if (note) *len = grid;
                break;
            case 4: {
                // Mirrored in the part; what would start before it starts at 0.
                const int64_t l = note ? std::max(*len, 0) : 0;
                // The note's old end becomes its new start: in a part of 384, a note at 96 with
                // length 48 moves to 384 - 96 - 48 = 240.
                tick = std::max<int64_t>(0, partLength - tick - l);
                break;
            }
            case 5:
                // Of several equal notes on one tick the last in the list stays. The check looks
                // only forward from i, so it does not touch the nodes freed earlier, whose
                // pointers are still in events.
                if (note && hasLaterDouble(events, i)) {
                    freeEventNode(n);
                    continue;
                }
                break;
            case 6:
                // Half the tempo means twice the ticks: a note at 96 with length 24 goes to 192
                // with length 48. The products are formed in 64 bits and clamped on their way
                // back.
                tick *= 2;
                if (note) *len = clampInt64(static_cast<int64_t>(*len) * 2, INT32_MIN, INT32_MAX);
                break;
            case 7:
                // Integer division drops the odd tick: 97 becomes 48, and a length of 1 becomes 0.
                tick /= 2;
                if (note) *len /= 2;
                break;
            }
            copy->insertEvent(eventTick(tick), n);
        }
    }

private:
    // Replaces the note by copies laid end to end. Length 100 at grid 48 gives slices of 48, 48
    // and 4; a length below 1 counts as 1 and gives a single slice.
    void slice(CPart* copy, CMidiEvent* n, int64_t tick) {
        const int64_t length = std::max(n->length, 1);
        // The division rounds up, so the step grows just enough to respect the limit: length
        // 200000 at grid 1 gets a step of 4 and 50000 slices.
        const int64_t step = std::max<int64_t>(grid, (length + kMaxSlices - 1) / kMaxSlices);
        for (int64_t at = 0; at < length; at += step) {
            CMidiEvent* s = newMidiEvent(n);
            s->delta = 0;
            s->length = static_cast<int32_t>(std::min(step, length - at));
            copy->insertEvent(eventTick(tick + at), s);
        }
        // Freed only after the loop, because every slice is made from this node.
        freeEventNode(n);
    }

    // Events on one tick are neighbours in the list, so the scan ends at the first other tick.
    // Only the key is compared; notes that differ in channel or velocity still count as doubles.
    bool hasLaterDouble(const std::vector<CTimedEvent>& events, size_t i) const {
        const CMidiEvent* m = static_cast<CMidiEvent*>(events[i].node);
        for (size_t j = i + 1; j < events.size() && events[j].tick == events[i].tick; j++) {
            const CMidiEvent* o = static_cast<CMidiEvent*>(events[j].node);
            if (isNoteOn(o->message) && midiData1(o->message) == midiData1(m->message)) return true;
        }
        return false;
    }

    int function;
    int32_t grid;
    int64_t partLength;
    int32_t type;
};

}  // namespace

void CSequencer::applyMidiFunction(int index) {
    if (index == 8) {
        randomizeEvents();
        return;
    }
    if (index < 0 || index > 7 || !project) return;
    CUndoAction* step = project->beginUndoStep(CStr("Reverse"), this, 0x80);
    // The step is opened with a fixed label and takes the chosen function's name here.
    step->label = kFunctionNames[index];
    // At least 1, since "Fixed length" writes this value into the notes as it is.
    const int32_t gridStep = std::max(1, grid->snapStep());
    for (CPart* source : selectedSources(this)) {
        if (source->type != kPartMidi && source->type != kPartDrum) continue;
        CPart* copy = editableCopy(source);
        // Has to be asked before detachEvents empties the copy's list. With nothing selected, the
        // function applies to the whole part.
        const bool onlySelected = copy->countSelectedEvents() > 0;
        CMidiFunction f(index, gridStep, partLength(source), source->type);
        std::vector<CTimedEvent> events = detachEvents(copy);
        f.run(copy, events, onlySelected);
        recordEventSwap(step, source, copy);
    }
    project->commitUndoStep(step, false);
}

// Exchanges ticks between events at random, as many times as there are eligible events. The set of
// occupied ticks stays the same, and each event keeps its content and length; only who sits where
// changes.
void CSequencer::randomizeEvents() {
    if (!project) return;
    CUndoAction* step = project->beginUndoStep(CStr("Random"), this, 0x80);
    for (CPart* source : selectedSources(this)) {
        if (source->type != kPartMidi && source->type != kPartDrum) continue;
        CPart* copy = editableCopy(source);
        std::vector<CTimedEvent> events = detachEvents(copy);
        std::vector<size_t> eligible;
        for (size_t i = 0; i < events.size(); i++)
            if (events[i].node->flags & kEventSelected) eligible.push_back(i);
        // Without a selection all events take part.
        if (eligible.empty())
            for (size_t i = 0; i < events.size(); i++) eligible.push_back(i);
        const size_t n = eligible.size();
        if (n > 1) {
            for (size_t k = 0; k < n; k++) {
                const size_t a = static_cast<size_t>(std::floor(randomUnit() * (n - 1)));
                const size_t b = static_cast<size_t>(std::floor(randomUnit() * (n - 1)));
                if (a != b && a < n && b < n) std::swap(events[eligible[a]].tick, events[eligible[b]].tick);
            }
        }
        // The swaps leave the vector out of tick order, so each event goes in by its tick and not
        // by its place in the vector.
        for (const CTimedEvent& e : events) copy->insertEvent(eventTick(e.tick), e.node);
        recordEventSwap(step, source, copy);
    }
    project->commitUndoStep(step, false);
}

void CSequencer::addChordFromMenu(const CStr& chordName, CPart* part) {
    // A part an undo took out lives in the redo tail, which this step drops.
    if (!part || !project || !holdsPart(part)) return;
    CChordTable table;
    const CChordEntry* found = nullptr;
    int tones = 0;
    // Three-tone chords are searched first, so a name found in both sizes gives the three-tone
    // one. The break leaves only the inner loop; the test of found ends the outer.
    for (int size = 3; size <= 4 && !found; size++)
        for (const CChordEntry& e : table.entriesOfSize(size))
            if (e.entryName == chordName) {
                found = &e;
                tones = size;
                break;
            }
    // Left before the undo step is opened, so an unknown name leaves no empty step behind.
    if (!found) return;
    CUndoAction* step = project->beginUndoStep(CStr("Transpose"), this, 0x1080);
    CPart* source = part->rootPart();
    CPart* copy = editableCopy(source);
    copy->markEvents(false);
    const int32_t length = options[kOptNoteSettings] && editState ? editState->noteLength : std::max(1, grid->snapStep());
    // Only the octave of the pending key counts: key 64 gives 60, and chord notes 0, 4, 7 then
    // become keys 60, 64, 67.
    const int32_t octave = pendingChordKey / 12 * 12;
    for (int i = 0; i < tones; i++) {
        const int32_t key = octave + found->notes[i];
        // A key above 127 has no note: that tone is left out.
        if (key < 0 || key > 127) continue;
        CMidiEvent* e = newMidiEvent(nullptr);
        e->message = packMidi(0x90, key, 100);
        e->length = length;
        e->flags |= kEventSelected;
        copy->insertEvent(std::max(0, pendingChordTick), e);
    }
    recordEventSwap(step, source, copy);
    project->commitUndoStep(step, false);
}
