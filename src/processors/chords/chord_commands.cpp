#include "chord_commands.h"

#include "chord.h"
#include "chord_pad.h"
#include "chord_table.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/mem_stream.h"
#include "processors/program_commands.h"

namespace {

constexpr int32_t kFlags = 0x800;
constexpr int kWhite = 20;
constexpr int kOctave = 140;
constexpr int kBlackZone = 22;
constexpr int kLowest = 36;

int clampNote(int n) { return n < 0 ? 0 : (n > 127 ? 127 : n); }

// The step's chord list and the pad's chord (null when the pad lies
// beyond the list); false without a current program or for a bad pad.
bool padOf(CChord* chord, int pad, CChordProgram** program, CChordPad** old) {
    *program = chord ? chord->currentChordProgram() : nullptr;
    if (!*program || !chord->project || pad < 0 || pad >= 8) return false;
    *old = (*program)->chordAt(pad);
    return true;
}

// Puts the new chord in pad's place in one step: the old one leaves (the
// step keeps it) and the new one comes in at its index; a pad beyond the
// list first gets empty chords up to it, the last being the new one.
void replaceChord(CChord* chord, CChordProgram* program, int pad, CChordPad* old, CChordPad* fresh,
                  const char* label) {
    CProject* project = chord->project;
    CUndoAction* step = project->beginUndoStep(label, chord, kFlags);
    if (old) {
        step->recordRemove(old, &program->chords);
        step->recordInsert(fresh, &program->chords, pad);
    } else {
        for (int i = program->chordCount(); i < pad; ++i) step->recordInsert(new CChordPad, &program->chords, -1);
        step->recordInsert(fresh, &program->chords, -1);
    }
    project->commitUndoStep(step, true);
}

void writeCurrentChords(void* context, CStream* stream) {
    CChord* chord = static_cast<CChord*>(context);
    chord->writeProgram(stream, chord->currentChordProgram());
}

}  // namespace

CChordPad* copyChordPad(const CChordPad* pad) {
    CChordPad* c = new CChordPad;
    if (!pad) return c;
    c->root = pad->root;
    for (int i = 0; i < pad->notes.count; ++i) c->notes.append(pad->notes[i]);
    c->chordName = pad->chordName;
    c->suffix = pad->suffix;
    c->setName(pad->name);
    return c;
}

bool addChordProgram(CChord* chord) { return addProgramStep(chord, new CChordProgram, kFlags); }

bool deleteChordProgram(CChord* chord) { return deleteProgramStep(chord, new CChordProgram, kFlags); }

bool toggleChordNote(CChord* chord, int pad, int note) {
    CChordProgram* program;
    CChordPad* old;
    if (!padOf(chord, pad, &program, &old) || note < 0 || note > 127) return false;
    CChordPad* fresh = new CChordPad;
    bool present = false;
    for (int i = 0; old && i < old->notes.count; ++i) {
        if (old->notes[i] == note)
            present = true;
        else
            fresh->notes.append(old->notes[i]);
    }
    // A full chord takes no further note; the click is still a step, which
    // exchanges the chord for an unchanged copy.
    if (!present && !(old && old->notes.count >= kChordNotes)) {
        // Ascending: re-insert the kept notes around the new one.
        CChordPad* sorted = new CChordPad;
        bool placed = false;
        for (int i = 0; i < fresh->notes.count; ++i) {
            if (!placed && fresh->notes[i] > note) {
                sorted->notes.append(note);
                placed = true;
            }
            sorted->notes.append(fresh->notes[i]);
        }
        if (!placed) sorted->notes.append(note);
        delete fresh;
        fresh = sorted;
    }
    nameChord(fresh);
    replaceChord(chord, program, pad, old, fresh, "Edit chord");
    return true;
}

bool transposeChord(CChord* chord, int pad, int step) {
    CChordProgram* program;
    CChordPad* old;
    if (!padOf(chord, pad, &program, &old) || !old) return false;
    CChordPad* fresh = new CChordPad;
    for (int i = 0; i < old->notes.count; ++i) fresh->notes.append(clampNote(old->notes[i] + step));
    nameChord(fresh);
    replaceChord(chord, program, pad, old, fresh, "Copy");
    return true;
}

bool setChordRoot(CChord* chord, int pad, int root) {
    CChordProgram* program;
    CChordPad* old;
    if (!padOf(chord, pad, &program, &old) || !old || old->root < 0 || root < 0 || root > 11) return false;
    return transposeChord(chord, pad, root - old->root);
}

bool clearChord(CChord* chord, int pad) {
    CChordProgram* program;
    CChordPad* old;
    if (!padOf(chord, pad, &program, &old) || !old) return false;
    replaceChord(chord, program, pad, old, new CChordPad, "Clear");
    return true;
}

bool copyChord(CChord* chord, int pad) {
    CChordProgram* program;
    CChordPad* old;
    if (!padOf(chord, pad, &program, &old) || !old) return false;
    delete chord->clipboard;
    chord->clipboard = copyChordPad(old);
    return true;
}

bool pasteChord(CChord* chord, int pad) {
    CChordProgram* program;
    CChordPad* old;
    if (!padOf(chord, pad, &program, &old) || !chord->clipboard) return false;
    CChordPad* fresh = copyChordPad(chord->clipboard);
    nameChord(fresh);
    replaceChord(chord, program, pad, old, fresh, "Copy");
    return true;
}

int chordKeyboardNote(int x, int y) {
    if (x < 0 || y < 0 || y >= kChordKeyboardHeight) return -1;
    const int octave = x / kOctave;
    const int base = kLowest + 12 * octave;
    int note;
    if (y > kBlackZone) {
        static const int white[7] = {0, 2, 4, 5, 7, 9, 11};
        note = base + white[(x % kOctave) / kWhite];
    } else {
        // Black keys straddle the white keys' edges: E-F and B-C have none.
        static const int black[7] = {-1, 1, 3, -1, 6, 8, 10};
        const int zone = ((x + 10) % kOctave) / kWhite;
        if (black[zone] < 0) return -1;
        note = base + black[zone];
    }
    return note <= 127 ? note : -1;
}

bool chordKeyRect(int note, int* x, int* width, bool* black) {
    if (note < kLowest || note > 127) return false;
    static const int whiteIndex[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
    static const int blackLeft[12] = {-1, 0, -1, 1, -1, -1, 3, -1, 4, -1, 5, -1};
    const int octave = (note - kLowest) / 12, pc = (note - kLowest) % 12;
    if (whiteIndex[pc] >= 0) {
        *x = octave * kOctave + whiteIndex[pc] * kWhite;
        *width = kWhite;
        *black = false;
    } else {
        // Over the edge after the white key it follows, 20 wide.
        *x = octave * kOctave + (blackLeft[pc] + 1) * kWhite - 10;
        *width = kWhite;
        *black = true;
    }
    return true;
}

int loadChordSet(CChord* chord, const CStr& path) {
    if (!chord || !chord->project) return -1;
    CMemStream m;
    if (!m.loadFromFile(path)) return -1;
    m.seek(0, 0);
    return loadChordSetFrom(chord, &m, m.size);
}

int loadChordSetFrom(CChord* chord, CStream* stream, int size) {
    if (!chord || !chord->project || !stream) return -1;
    // Read into a component of its own: the live list changes in the step.
    CChord source(chord->project);
    source.load(stream, size);
    return appendProgramsStep(chord, &source.programs, "Open", kFlags, true, kMaxFilePrograms);
}

int saveChordSet(CChord* chord, const CStr& path) {
    if (!chord || !chord->currentChordProgram()) return -1;
    return savePresetFile(path, writeCurrentChords, chord);
}
