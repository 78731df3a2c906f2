/*
 * Keeps the chord component's programs, pad state and saved form, and looks after notes that still
 * sound while programs are edited. Pad presses from the window become packed MIDI messages in
 * padBuffer, which the audio side drains. An edit arrives as a series of objectChanged calls
 * closed by changesDone. Between them, handOver holds a sounding chord that has left, until its
 * notes pass to an inserted chord or move to leftSounding.
 */
#include "chord.h"

#include "chord_blocks.h"
#include "engine/comp_panel.h"
#include "engine/midi_message.h"
#include "engine/undo.h"
#include "framework/base/block_stream.h"
#include "framework/base/stream.h"

CChord::CChord(CProject* project)
    : CComp(project), playingChord(nullptr), clipboard(nullptr), keyMap(0), editMode(1), selectedPadIndex(0),
      scrollX(0), handOver(nullptr), leftSounding(2 * kChordNotes) {
    name = "Chord";
    type = compChord;
    power = 0;
    editorRect.width = 272;
    editorRect.height = 127;
}

CChord::~CChord() {
    // The window releases held pads into this component's queue as it goes:
    // it goes first.
    if (editor) delete panelLink(editor);
    // Cleared so that the rest of the teardown, the base destructor included, finds no pointer to
    // the deleted window.
    editor = nullptr;
    delete clipboard;
}

CChord::EditorOpener CChord::editorOpener = nullptr;

void CChord::openEditor(int show) {
    if (editorOpener) editorOpener(this, show);
}

// Only one-sided changes count; one with both lists set, or neither, is ignored. Undoing an
// insertion is a leaving, undoing a removal an arrival. The leaving must come before the arrival
// within a step, as replaceChord records them, or the notes are not handed on.
void CChord::objectChanged(CUndoChange* c, int direction) {
    if (!c || !c->item) return;
    const bool removal = c->forwardFrom && !c->forwardTo;
    const bool insertion = c->forwardTo && !c->forwardFrom;
    if (!removal && !insertion) return;
    // Undo (2) reverses what the change does.
    const bool leaving = removal ? direction != 2 : direction == 2;
    if (CChordPad* pad = dynamic_cast<CChordPad*>(c->item)) {
        if (leaving && pad == playingChord) {
            handOver = pad;
            playingChord = nullptr;
        } else if (!leaving && handOver) {
            pad->sounding.reset();
            for (int32_t i = 0; i < handOver->sounding.count; i++) pad->sounding.append(handOver->sounding[i]);
            // The old chord may come back through undo, so it must not keep notes that the new one
            // now has to end.
            handOver->sounding.reset();
            playingChord = pad;
            handOver = nullptr;
        }
    } else if (CChordProgram* p = dynamic_cast<CChordProgram*>(c->item)) {
        // A program that leaves takes its chords out of reach.
        if (leaving && playingChord && p->chords.indexOf(playingChord) >= 0) {
            // The chords go along with their program, so no successor is awaited and the notes are
            // queued for their note-offs at once.
            leaveSounding(playingChord);
            playingChord = nullptr;
        }
    }
}

void CChord::changesDone(CUndoAction*, int) {
    // No chord came in the place of the one that left.
    if (!handOver) return;
    leaveSounding(handOver);
    handOver = nullptr;
}

void CChord::leaveSounding(CChordPad* pad) {
    // A note already waiting is not added twice: with 60 waiting, a chord of 60, 64, 67 adds only
    // 64 and 67.
    for (int32_t i = 0; i < pad->sounding.count; i++)
        if (!leftSounding.contains(pad->sounding[i])) leftSounding.append(pad->sounding[i]);
    pad->sounding.reset();
}

// The constructor leaves this out and load only appends, so the component that loadChordSetFrom
// makes gets no extra empty program.
void CChord::createPorts() { programs.add(new CChordProgram); }

CChordProgram* CChord::currentChordProgram() {
    // load takes the index from the stream unchecked, so the range is tested at each use.
    if (currentProgramIndex < 0 || currentProgramIndex >= programs.count) return nullptr;
    return static_cast<CChordProgram*>(programs.getAt(currentProgramIndex));
}

CChordPad* CChord::chordForNote(int32_t note) {
    CChordProgram* p = currentChordProgram();
    int32_t i = note - kFirstPadNote;
    if (!p || i < 0 || i >= p->chordCount()) return nullptr;
    return p->chordAt(i);
}

void CChord::selectPad(CChordPad* chord) {
    playingChord = chord;
    raiseChange(changeRepaint);  // the chord window repaints from its idle
}

void CChord::padNoteOn(int32_t i) {
    CChordProgram* p = currentChordProgram();
    if (power && p && i >= 0 && i < p->chordCount()) padBuffer.push(packMidi(0x90, kFirstPadNote + i, 100));
}

void CChord::padNoteOff(int32_t i) {
    CChordProgram* p = currentChordProgram();
    // A note-on with velocity 0 is MIDI's other form of note-off; pad 2 sends note 38.
    if (power && p && i >= 0 && i < p->chordCount()) padBuffer.push(packMidi(0x90, kFirstPadNote + i, 0));
}

void CChord::idle() {
    if (CChordProgram* p = currentChordProgram()) {
        for (int32_t i = 0; i < p->chordCount(); i++) {
            CChordPad* pad = p->chordAt(i);
            // A level of 1.0 reaches 0 on the seventh idle call; the fade depends on calls, not on
            // elapsed time.
            float v = pad->level.load(std::memory_order_relaxed) - 0.15f;
            pad->level.store(v < 0.0f ? 0.0f : v, std::memory_order_relaxed);
        }
    }
    CComp::idle();
}

void CChord::writeProgram(CStream* s, CChordProgram* program) { writeChordProgram(s, program); }

void CChord::save(CStream* s) {
    s->writeBlockHeader("enabled", 4);
    s->writeInt(power ? 1 : 0);
    s->writeBlockHeader("keyMap", 4);
    s->writeInt(keyMap);
    s->writeBlockHeader("editMode", 4);
    s->writeInt(editMode);
    s->writeBlockHeader("progi", 4);
    s->writeInt(currentProgramIndex);
    CListNode* node = nullptr;
    for (void* item = programs.next(node); item; item = programs.next(node))
        writeProgram(s, static_cast<CChordProgram*>(item));
    s->writeBlockHeader("scrollx", 4);
    s->writeInt(scrollX);
}

void CChord::load(CStream* s, int end) {
    CBlockReader r(s, end);
    while (r.next()) {
        // A known block too short for its int32 falls through to skip, and the field keeps its
        // earlier value.
        bool word = r.payloadEnd() - r.payloadStart >= 4;
        if (r.name == "enabled" && word) power = s->readInt();
        else if (r.name == "keyMap" && word) keyMap = s->readInt();
        else if (r.name == "editMode" && word) editMode = s->readInt();
        else if (r.name == "scrollx" && word) scrollX = s->readInt();
        else if (r.name == "progi" && word) currentProgramIndex = s->readInt();
        else if (r.name == "prog") programs.add(readChordProgram(s, r.payloadEnd()));
        else r.skip();
    }
}
