// What a track does to each MIDI message it sends (its channel and input
// sensitivity) and the notes played thru it that it must release. Called
// on the audio thread.
#include "engine/midi_message.h"
#include "framework/base/geometry.h"
#include "track.h"

uint32_t CTrack::applyMidiChannel(uint32_t message) const {
    // System messages carry no channel: a clock or active sensing keeps its
    // status instead of becoming another system message.
    if (midiChannel < 0 || (message & 0xF0) == 0xF0) return message;
    return (message & ~0x0Fu) | (static_cast<uint32_t>(midiChannel) & 0x0Fu);
}

uint32_t CTrack::scaleVelocity(uint32_t message) const {
    if (!isNoteOn(message)) return message;
    const double s = sensitivity * 0.01;
    const int v = midiData2(message);
    int32_t scaled = roundToInt(126.0 * (s * (v - 1) / 126.0 + 1.0 - s)) + 1;
    // A sensitivity outside 0..100 must not make a note-off of the note or
    // carry into the status byte.
    scaled = clampInt(scaled, 1, 127);
    return (message & 0x00FFFFu) | (static_cast<uint32_t>(scaled) << 16);
}

void CTrack::updateHeldNotes(uint32_t message) {
    const int status = midiStatus(message);
    if (status != 0x80 && status != 0x90) return;
    const int note = midiData1(message) & 0x7F;
    if (isNoteOn(message)) {
        if (heldNotes[note] == 0) heldCount++;
        heldNotes[note] = message & 0x00FFFFu;  // velocity 0: the release
    } else if (heldNotes[note] != 0) {
        heldNotes[note] = 0;
        heldCount--;
    }
}
