/*
 * Sets up the arpeggiator component, takes its settings from the GUI, and saves and loads them;
 * arpeggiator_block.cpp plays notes from the same fields. The program setters act on whatever
 * currentArpProgram returns and do nothing when it is null. A clear wanted by the GUI is only
 * requested here, and the audio thread carries it out before its next event or block.
 */
#include "arpeggiator.h"

#include "arp_blocks.h"
#include "engine/device_components.h"
#include "engine/undo.h"
#include "framework/base/block_stream.h"
#include "framework/base/stream.h"

CArpeggiator::CArpeggiator(CProject* project)
    : CComp(project), pendingNoteOffs(this), spareBuffer(this), latch(0), ccGate(-1), ccSwing(-1),
      switchOnRequested(0), powerChanged(0), random(arpDefaultRandom()), clearRequested(false) {
    name = "Arpeggiator";
    type = compArpeggiator;
    // The slot type gives its fields no starting values, so each slot is emptied here; generate
    // skips it until startChord makes it active.
    for (CArpChordSlot& s : chords) s = CArpChordSlot{};
    editorRect.width = 288;
    editorRect.height = 312;
}

CArpeggiator::~CArpeggiator() {}

CArpeggiator::EditorOpener CArpeggiator::editorOpener = nullptr;

void CArpeggiator::openEditor(int show) {
    if (editorOpener) editorOpener(this, show);
}

// The open window refreshes itself in CComp::idle.
void CArpeggiator::idle() { CComp::idle(); }

void CArpeggiator::createPorts() {
    addMidiInput();
    addMidiOutput();
    programs.add(new CArpProgram);
}

CArpProgram* CArpeggiator::currentArpProgram() {
    if (currentProgramIndex < 0 || currentProgramIndex >= programs.count) return nullptr;
    return static_cast<CArpProgram*>(programs.getAt(currentProgramIndex));
}

// Does not itself rebuild the active chord's sequence: that happens at the next note event, or at
// the end of a cycle in Random mode. generate reads the mode live, though, so a switch to or from
// Chord is heard at once.
void CArpeggiator::setMode(int mode) {
    if (CArpProgram* p = currentArpProgram()) p->setMode(mode);
}

void CArpeggiator::setOctaves(int octaves) {
    if (CArpProgram* p = currentArpProgram()) p->octaves = octaves;
}

void CArpeggiator::setGate(float gate) {
    if (CArpProgram* p = currentArpProgram()) p->gate = gate;
}

// Stored unchecked; generate plays with the count limited to 1..128, so 0 acts as 1.
void CArpeggiator::setStepCount(int count) {
    if (CArpProgram* p = currentArpProgram()) p->stepCount = count;
}

void CArpeggiator::setProbability(float probability) {
    if (CArpProgram* p = currentArpProgram()) p->probability = probability;
}

void CArpeggiator::setLatch(int on) {
    latch = on;
    CArpProgram* p = currentArpProgram();
    // With no key down, no note-off will come to empty the latched chord, so it has to be cleared.
    // While keys are down, their own note-offs remove the notes.
    if (on == 0 && p && p->keysDown <= 0) requestClearHeldNotes();
}

void CArpeggiator::setPower(int on) {
    if (on == 0) requestClearHeldNotes();
    CComp::setPower(on);
    powerChanged.store(1, std::memory_order_relaxed);
}

void CArpeggiator::objectChanged(CUndoChange* c, int direction) {
    if (!c || !c->item) return;
    const bool removal = c->forwardFrom && !c->forwardTo;
    // A change with both ends set is neither a removal nor an insertion, so chords play on.
    // Undoing an insertion takes the program out just as a deletion does.
    const bool insertion = c->forwardTo && !c->forwardFrom;
    // Undo (2) reverses what the change does.
    const bool leaving = removal ? direction != 2 : insertion && direction == 2;
    if (!leaving) return;
    // Its notes already started still end through the pending note-offs.
    for (CArpChordSlot& s : chords) {
        if (s.program != c->item) continue;
        s.active = false;
        s.program = nullptr;
    }
}

void CArpeggiator::clearHeldNotes() {
    for (CArpChordSlot& s : chords) s.active = false;
    // keysDown is left alone; in handleEvent a latched note-off that finds no held notes sets it
    // back to 0.
    if (CArpProgram* p = currentArpProgram()) p->heldCount = 0;
}

void CArpeggiator::writeProgram(CStream* stream, CArpProgram* program) { writeArpProgram(stream, program); }

void CArpeggiator::save(CStream* s) {
    s->writeBlockHeader("enabled", 4);
    s->writeInt(power);
    s->writeBlockHeader("latch", 4);
    s->writeInt(latch);
    s->writeBlockHeader("ccgate", 4);
    s->writeInt(ccGate);
    s->writeBlockHeader("ccswing", 4);
    s->writeInt(ccSwing);
    s->writeBlockHeader("progi", 4);
    s->writeInt(currentProgramIndex);
    CListNode* node = nullptr;
    for (void* item = programs.next(node); item; item = programs.next(node))
        writeProgram(s, static_cast<CArpProgram*>(item));
}

void CArpeggiator::load(CStream* s, int end) {
    CBlockReader r(s, end);
    CArpProgram* last = nullptr;  // the program the next "veloSteps" belongs to
    while (r.next()) {
        bool word = r.payloadEnd() - r.payloadStart >= 4;
        if (r.name == "enabled" && word) {
            power = s->readInt();  // stored directly: no clearing, no change flag
        } else if (r.name == "latch" && word) {
            latch = s->readInt();
        } else if (r.name == "ccgate" && word) {
            ccGate = s->readInt();
        } else if (r.name == "ccswing" && word) {
            ccSwing = s->readInt();
        } else if (r.name == "progi" && word) {
            // Unchecked: an index outside the list leaves no current program,
            // which every reader of it allows for.
            currentProgramIndex = s->readInt();
        } else if (r.name == "prog") {
            // A program that cannot be read leaves last null, so its "veloSteps" block is skipped
            // instead of landing on the program before it.
            last = readArpProgram(s, r.payloadEnd());
            if (last) programs.add(last);
        } else if (r.name == "veloSteps" && last) {
            readArpVeloSteps(s, r.payloadEnd(), last);
            last = nullptr;
            s->seek(r.payloadEnd(), 0);
        } else {
            r.skip();
        }
    }
}

CComp* CArpeggiator::copy() { return copyThroughPayload(new CArpeggiator(project)); }
