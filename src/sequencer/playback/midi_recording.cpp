// GUI thread: the track idle's side of MIDI recording. The audio thread
// stamps what is played with its song tick and pushes it on the track's
// record ring; every idle empties the ring into the part the pass writes
// into (or, while step recording is on, into the step-record part).
//
// The lists the blocks play change only while this thread holds the
// engine guard; undoable changes (a new part, the swap that lets undo
// restore the old events) go through the project's open "Record" step,
// applied between blocks before the notes that need them are inserted.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <vector>

#include "engine/engine_messages.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/record_ring.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/time_base.h"
#include "sequencer/model/track.h"
#include "sequencer/playback/record_step.h"

namespace {

constexpr int32_t kDefaultNoteLength = 240;
constexpr int32_t kAutomationStep = 240;

int32_t clampTick(double t) {
    if (!(t > -2.0e9)) return t != t ? 0 : INT32_MIN + 1;
    if (t >= 2.0e9) return 2000000000;
    return static_cast<int32_t>(std::floor(t));
}

// As the program's last block found it: a loop the song has run past, or
// one an offline job does not keep, is not active.
bool loopActive(const CProgram* p) { return p->loopActive != 0 && p->loopEnd > p->loopStart; }

// A node the playback cursors of the part have just passed keeps them
// where they are: the running time takes in its delta, so the part goes on
// playing undisturbed. The guard is held.
void keepCursors(CPart* part, CEventNode* node) {
    if (!part || !node || !node->next) return;
    for (int i = 0; i < part->cursorCount && i < kMaxPartCursors; i++) {
        CPartCursor& c = part->cursors[i];
        if (c.current == node->next) c.time += node->delta;
    }
}

void insertPlayed(CProject* root, CPart* part, int32_t tick, CEventNode* node) {
    CProjectLock lock(root);
    part->insertEvent(tick, node);
    keepCursors(part, node);
    if (part->rootPart() != part) keepCursors(part->rootPart(), node);
}

// The index that keeps the lane's parts in start order.
int insertionIndex(CList& parts, int32_t start) {
    int i = 0;
    for (CPart* p : listItems<CPart>(parts)) {
        if (p->start > start) return i;
        ++i;
    }
    return -1;
}

}  // namespace

void CTrack::endRecordingPass() {
    for (COpenNote& n : openNotes) freeEventNode(n.event);
    openNotes.clear();
    touchedValues.clear();
    recordingStarted = 0;
    recordingPart = nullptr;
    lastAutomationPos = -1;
}

void CTrack::idleRecording() {
    if (!sequencer || !recordRing) return;
    if (trackType != kTrackInstrument && trackType != kTrackDrum && trackType != kTrackAudio) {
        recordRing->clear();
        return;
    }
    // Entries the ring had to drop are told when first found.
    const uint32_t dropped = recordRing->droppedCount();
    if (dropped != recordRing->reportedDrops) {
        char text[160];
        std::snprintf(text, sizeof text, "Recording: %u events played on \"%s\" were lost while the program was busy",
                      dropped - recordRing->reportedDrops, getName().text());
        recordRing->reportedDrops = dropped;
        engineMessage(CStr(text));
    }
    std::vector<CRecordEntry> entries;
    CRecordEntry e;
    while (recordRing->take(&e)) entries.push_back(e);
    // Parameter values touched on this thread come after what was played.
    entries.insert(entries.end(), touchedValues.begin(), touchedValues.end());
    touchedValues.clear();

    CPart* stepPart = sequencer->stepCursor.part();
    if (stepPart && trackType != kTrackAudio) {
        recordSteps(entries);
        return;
    }
    CProgram* program = sequencer->currentProgram();
    if (!armed || !program) return;
    // The pass begins with its first block (after a count-in); a Stop
    // before the first idle leaves a pass that began all the same.
    if (!recordingStarted) {
        if (!sequencer->recordingFlag.load() && sequencer->recordingFinished.load()) return;
        if (trackType != kTrackAudio)
            prepareRecordingPart(program);
        else if (takeReady.load())
            prepareTakePart(program);
        recordingStarted = 1;
    }
    if (trackType == kTrackAudio && takeReady.load()) followTake();
    for (const CRecordEntry& r : entries) {
        CPart* part = recordingPart;
        if (!part) break;
        const int32_t o = clampTick(r.tick - part->start - part->offset);
        if (r.kind & kRecordParameter) {
            recordAutomation(o, r.listIndex, r.value);
            // An audio part's length is its clip's: values do not stretch it.
            if (trackType == kTrackAudio) continue;
        } else if (trackType == kTrackDrum) {
            recordDrumHit(o, r.message);
        } else if (trackType == kTrackInstrument) {
            recordMessage(program, o, r.message);
        } else {
            continue;
        }
        growRecordingPart(o);
    }
    if (!entries.empty()) sequencer->raiseChange(changeSeqParts);
}

void CTrack::prepareRecordingPart(CProgram* program) {
    CProject* root = project;
    CUndoAction* step = recordStepOf(root);
    if (CPart* part = recordingPart) {
        if (step) {
            step->recordValue(&part->start);
            step->recordValue(&part->offset);
            step->recordValue(&part->length);
            // Undo gives back the events as they were before the pass.
            CPart* source = part->rootPart();
            recordEventSwap(step, source, source->clone(false));
        }
        applyRecordStep(root);
        return;
    }
    CLane* lane = recordLane ? recordLane : program->laneOf(this);
    if (!lane) return;
    CPart* part = trackType == kTrackDrum ? static_cast<CPart*>(new CDrumPart) : new CMidiPart;
    part->flags |= kPartSelected;
    part->name = getName();
    if (loopActive(program)) {
        part->start = program->loopStart;
        part->length = program->loopEnd - program->loopStart;
    } else {
        // The last quarter note at or before the pass's start.
        const int32_t s = clampTick(static_cast<double>(program->recordStart));
        part->start = s > 0 ? s - s % kTicksPerQuarter : 0;
        part->length = 2 * kTicksPerQuarter;
    }
    if (step) {
        step->recordInsert(part, &lane->parts, insertionIndex(lane->parts, part->start));
        applyRecordStep(root);
    } else {
        CProjectLock lock(root);
        const int at = insertionIndex(lane->parts, part->start);
        if (at < 0) lane->parts.add(part); else lane->parts.insert(at, part);
    }
    recordingPart = part;
    sequencer->raiseChange(changeSeqParts);
}

void CTrack::growRecordingPart(int32_t o) {
    CPart* part = recordingPart;
    const int64_t end = static_cast<int64_t>(o) + part->offset;
    if (end <= part->length || end >= INT32_MAX - kTicksPerQuarter) return;
    CProjectLock lock(project);
    part->length = static_cast<int32_t>(end - end % kTicksPerQuarter + kTicksPerQuarter);
}

void CTrack::recordDrumHit(int32_t o, uint32_t message) {
    if (!isNoteOn(message)) return;
    const int32_t row = static_cast<int32_t>(midiData1(message)) - 36;
    if (row < 0) return;
    CDrumEvent* d = newDrumEvent(nullptr);
    d->row = row;
    d->vol = static_cast<float>(midiData2(message)) * (1.0f / 127.0f);
    int32_t at = o;
    if (sequencer->autoQuantize == 1 && sequencer->grid) at = snapToGrid(sequencer->grid->stepTicks(), o, true);
    insertPlayed(project, recordingPart, at < 0 ? 0 : at, d);
}

void CTrack::recordMessage(CProgram* program, int32_t o, uint32_t message) {
    CPart* part = recordingPart;
    if (isNoteOn(message)) {
        // It enters the part with its note-off, which gives its length.
        CMidiEvent* n = newMidiEvent(nullptr);
        n->message = message;
        n->length = kDefaultNoteLength;
        openNotes.push_back(COpenNote{n, o < 0 ? 0 : o});
        return;
    }
    if (!isNoteOff(message)) {
        CMidiEvent* m = newMidiEvent(nullptr);
        m->message = message;
        m->length = 0;
        insertPlayed(project, part, o < 0 ? 0 : o, m);
        return;
    }
    const int note = midiData1(message), channel = ::midiChannel(message);
    for (size_t i = 0; i < openNotes.size(); i++) {
        CMidiEvent* n = openNotes[i].event;
        if (midiData1(n->message) != note || ::midiChannel(n->message) != channel) continue;
        int32_t tick = openNotes[i].tick;
        if (o >= tick) {
            n->length = o - tick > 1 ? o - tick : 1;
        } else {
            // Released after the loop wrapped: it sounded to the loop's end.
            const int64_t len = static_cast<int64_t>(program->loopEnd) - part->offset - part->start - tick;
            n->length = len > 1 ? (len < INT32_MAX ? static_cast<int32_t>(len) : INT32_MAX) : 1;
        }
        if (sequencer->autoQuantize == 1 && sequencer->grid) tick = snapToGrid(sequencer->grid->stepTicks(), tick, true);
        openNotes.erase(openNotes.begin() + static_cast<std::ptrdiff_t>(i));
        insertPlayed(project, part, tick < 0 ? 0 : tick, n);
        scrollToNote(static_cast<int32_t>(note));
        return;
    }
    // A note-off without its note-on is dropped.
}

void CTrack::scrollToNote(int32_t note) {
    if (!(flags & kTrackRowsOpen) || noteRowHeight <= 0) return;  // the in-track note view is closed
    const int32_t row = 127 - note;
    const int32_t top = row * noteRowHeight;
    if (top < noteViewScroll)
        noteViewScroll = top;
    else if (top + noteRowHeight >= noteViewScroll + noteViewHeight - 20)
        noteViewScroll = (row + 1) * noteRowHeight - noteViewHeight + 21;
}

void CTrack::recordAutomation(int32_t tick, int32_t listIndex, float value) {
    CProgram* program = sequencer ? sequencer->currentProgram() : nullptr;
    if (!program || !recordingPart || listIndex < 0 || listIndex >= kAutomationLists) return;
    CPart* part = recordingPart->rootPart();
    CProject* root = project;
    // Each loop wrap begins a new pass, whose values replace the last one's.
    const uint32_t pass = program->recordPasses.load(std::memory_order_acquire);
    if (pass != automationPass) {
        automationPass = pass;
        lastAutomationPos = -1;
    }
    const int32_t p = snapToGrid(kAutomationStep, tick, true);
    if (p == lastAutomationPos) return;
    const int32_t passStart = clampTick(static_cast<double>(program->recordStart) - part->start - part->offset);
    if (lastAutomationPos == -1 && part->firstLaneEvent(listIndex)) {
        const int64_t rangeEnd = loopActive(program) ? program->loopEnd : INT64_MAX;
        const int64_t rangeStart = static_cast<int64_t>(program->recordStart);
        CPart* copy = part->clone(false);
        freeEventChain(copy->laneList(listIndex).head());
        copy->setFirstLaneEvent(nullptr, listIndex);
        int64_t t = 0;
        for (CLaneEvent* n = part->firstLaneEvent(listIndex); n; n = nextEvent(n)) {
            t += n->delta;
            const int64_t absolute = t + part->start + part->offset;
            if (absolute >= rangeStart && absolute < rangeEnd) continue;
            copy->insertLaneEvent(static_cast<int32_t>(t), newLaneEvent(n, n->value), listIndex);
        }
        if (CUndoAction* step = recordStepOf(root)) {
            recordEventSwap(step, part, copy);
            applyRecordStep(root);
        } else {
            CProjectLock lock(root);
            part->swapEvents(copy);
            delete copy;
        }
        if (passStart < p) insertAutomationPoint(part, passStart, listIndex, value);
    }
    if (!part->firstLaneEvent(listIndex) && static_cast<int64_t>(p) + part->offset > 0)
        insertAutomationPoint(part, -part->offset, listIndex, value);
    insertAutomationPoint(part, p, listIndex, value);
    lastAutomationPos = p;
}

void CTrack::insertAutomationPoint(CPart* part, int32_t tick, int32_t listIndex, float value) {
    CProjectLock lock(project);
    CLaneEvent* e = part->insertLaneEvent(tick, newLaneEvent(nullptr, value), listIndex);
    keepCursors(part, e);
    if (recordingPart && recordingPart != part) keepCursors(recordingPart, e);
}

void CTrack::recordSteps(const std::vector<CRecordEntry>& entries) {
    CSequencer* seq = sequencer;
    CPart* stepPart = seq->stepCursor.part();
    CProject* root = project;
    CUndoAction* step = nullptr;
    CPart* copy = nullptr;
    int32_t position = seq->stepCursor.position();
    bool wrote = false;
    for (const CRecordEntry& r : entries) {
        if (r.kind & kRecordParameter) continue;
        if (isNoteOn(r.message)) {
            if (seq->stepNoteCount < kMaxStepNotes) seq->stepNotes[seq->stepNoteCount++] = r.message;
            seq->stepKeysHeld++;
            continue;
        }
        if (!isNoteOff(r.message)) continue;
        if (seq->stepKeysHeld > 0) seq->stepKeysHeld--;
        if (seq->stepKeysHeld > 0) continue;
        if (seq->stepNoteCount == 0) continue;
        if (!step && root) {
            step = root->beginUndoStep(CStr("Record"), seq, changeSeqParts);
            copy = stepPart->rootPart()->clone(false);
        }
        if (!copy) break;
        const int32_t stepTicks = seq->grid ? seq->grid->stepTicks() : kDefaultNoteLength;
        const int32_t length = stepPart->length;
        while (seq->stepNoteCount > 0) {
            const uint32_t m = seq->stepNotes[--seq->stepNoteCount];
            const int32_t note = static_cast<int32_t>(midiData1(m));
            if (stepPart->type == kPartDrum || trackType == kTrackDrum) {
                if (note < 36) continue;
                CDrumEvent* d = newDrumEvent(nullptr);
                d->row = note - 36;
                d->length = seq->grid ? seq->grid->snapStep() : 1;
                copy->insertEvent(position, d);
            } else {
                CMidiEvent* n = newMidiEvent(nullptr);
                n->message = applyMidiChannel(m);
                n->length = stepTicks;
                n->flags |= kEventSelected;
                int32_t at = position;
                // A part shorter than a step takes its note at its start.
                if (static_cast<int64_t>(at) + stepTicks > length) at = length - stepTicks > 0 ? length - stepTicks : 0;
                copy->insertEvent(at, n);
                seq->stepCursor.setNote(note);
            }
            wrote = true;
        }
        if (static_cast<int64_t>(position) + 2 * static_cast<int64_t>(stepTicks) < length)
            position += stepTicks;
        else
            position = length - stepTicks > 0 ? length - stepTicks : 0;
    }
    if (step) {
        recordEventSwap(step, stepPart->rootPart(), copy);
        root->commitUndoStep(step, false);
        seq->stepCursor.setPosition(position);
    }
    if (wrote) {
        {
            // The blocks read the flag word (a selected track takes live input).
            CProjectLock lock(root);
            flags |= kTrackStepEntered;
        }
        seq->raiseChange(changeSeqParts);
    }
}
