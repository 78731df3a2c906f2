/*
 * Sets up pads with fixed room for notes, and deletes a program's pads when the program goes.
 */
#include "chord_pad.h"

CChordPad::CChordPad() : root(-1), notes(kChordNotes), sounding(kChordNotes), level(0.0f) {}

CChordProgram::CChordProgram() { name = "program"; }

CChordProgram::~CChordProgram() {
    CListNode* node = nullptr;
    for (void* item = chords.next(node); item; item = chords.next(node)) delete static_cast<CChordPad*>(item);
    chords.clear();
}
