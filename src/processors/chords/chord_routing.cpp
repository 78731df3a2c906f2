// The chord pads' audio-thread side: played notes and pad presses become
// the notes of their chords; a new chord cuts the sounding one.
#include "chord.h"
#include "engine/midi_message.h"

void CChord::endLeftNotes(double time, CChordSink* sink) {
    for (int32_t i = 0; i < leftSounding.count; i++) sink->send(time, packMidi(0x80, leftSounding[i], 0));
    leftSounding.reset();
}

void CChord::routeEvent(double time, uint32_t message, CChordSink* sink) {
    // Before a chord can start one of those notes again.
    endLeftNotes(time, sink);
    int32_t note = midiData1(message);
    if (isNoteOn(message)) {
        CChordPad* c = chordForNote(note);
        if (!c) return;
        if (CChordPad* old = playingChord) {
            for (int32_t i = 0; i < old->sounding.count; i++) sink->send(time, packMidi(0x90, old->sounding[i], 0));
            old->sounding.reset();
        }
        selectPad(c);
        // The chord sounds at velocity 100 whatever the key's velocity.
        for (int32_t i = 0; i < c->notes.count; i++) {
            sink->send(time, packMidi(0x90, c->notes[i], 100));
            c->sounding.append(c->notes[i]);
        }
        c->level.store(1.0f, std::memory_order_relaxed);
    } else if (isNoteOff(message)) {
        CChordPad* c = chordForNote(note);
        if (!c) return;
        for (int32_t i = 0; i < c->sounding.count; i++) sink->send(time, packMidi(0x80, c->sounding[i], 0));
        c->sounding.reset();
        if (c == playingChord) selectPad(nullptr);
    }
    // Every other event is dropped while the pads are on.
}

void CChord::releaseChord(double time, CChordSink* sink) {
    endLeftNotes(time, sink);
    CChordPad* c = playingChord;
    if (!c) return;
    for (int32_t i = 0; i < c->sounding.count; i++) sink->send(time, packMidi(0x80, c->sounding[i], 0));
    c->sounding.reset();
    selectPad(nullptr);
}

void CChord::drainPads(CChordSink* sink) {
    endLeftNotes(0.0, sink);
    uint32_t m;
    while (padBuffer.pop(&m)) routeEvent(0.0, m, sink);
}
