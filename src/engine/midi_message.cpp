/*
 * Converts note numbers to names and back; the reverse search builds its candidates with noteName,
 * so both directions share one spelling.
 */
#include "midi_message.h"

namespace {
const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
}

CStr noteName(int note, bool withOctave) {
    // A negative note has no name part (also -12, where % gives 0).
    CStr name = note >= 0 ? CStr(kNoteNames[note % 12]) : CStr();
    // Note 0 gives "C-2", note 127 "G8".
    if (withOctave) name = name + intToStr(note / 12 - 2);
    return name;
}

int noteFromName(const CStr& name) {
    CStr wanted = name.upper();
    for (int note = 0; note < 128; ++note)
        if (noteName(note, true) == wanted) return note;
    return -1;
}
