/*
 * Turns a digit key with its modifier bits into a marker of the program, checking the index
 * against the list's length.
 */
#include "pattern_keys.h"

#include "sequencer/model/program.h"
#include "sequencer/model/song_parts.h"

int32_t patternKeyIndex(int32_t key, int32_t modifiers) {
    if (key < '0' || key > '9') return -1;
    int32_t i = key == '0' ? 9 : key - '1';
    // The bits add up: '3' is index 2, and with both set 32.
    if (modifiers & 32) i += 10;
    if (modifiers & 64) i += 20;
    return i;
}

CMarkerPart* patternKeyMarker(CProgram* program, int32_t key, int32_t modifiers) {
    const int32_t i = patternKeyIndex(key, modifiers);
    if (!program || i < 0 || i >= program->markers.count) return nullptr;
    return static_cast<CMarkerPart*>(program->markers.getAt(i));
}
