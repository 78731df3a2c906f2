#include "engine/midi_in_keyboard.h"

namespace {

// Per white key of the octave: the note in the lower zone, and in the upper
// zone's left and right halves (the neighbouring black keys).
const int kNotes[7][3] = {{0, 0, 1}, {2, 1, 3}, {4, 3, 4}, {5, 5, 6}, {7, 6, 8}, {9, 8, 10}, {11, 10, 11}};
const int kWhiteNotes[7] = {0, 2, 4, 5, 7, 9, 11};

}  // namespace

int keyboardNoteAt(int x, int y, int height) {
    if (x < 0) x = 0;
    const int w = kKeyboardWhiteWidth;
    const int k = x / w;
    const int o = x % (7 * w);
    const bool upper = y < keyboardBlackDepth(height);
    const bool left = (x % w) < w / 2;
    const int* row = kNotes[o / w];
    int note = (upper ? (left ? row[1] : row[2]) : row[0]) + (k / 7) * 12;
    return note > 127 ? 127 : note;
}

int keyboardWhiteNote(int k) { return kWhiteNotes[((k % 7) + 7) % 7] + (k / 7) * 12; }

bool keyboardHasBlackAfter(int k) {
    const int i = k % 7;
    return (i == 0 || i == 1 || i == 3 || i == 4 || i == 5) && k < kKeyboardWhiteKeys - 1 &&
           keyboardWhiteNote(k) + 1 <= 127;
}
