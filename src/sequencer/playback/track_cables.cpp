// Audio thread: the cables into a track. A track's own block renders
// nothing (the sequencer's block does): running a track as a cable source
// is a no-op, so the order of the pulls decides what a block sees.
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "sequencer/model/track.h"

namespace {
// Merges the MIDI that cables bring into a track, in two passes split by whether a cable's source
// is a track. Both run the source's block, then copy its events in time order. The sequencer's
// block makes the first pass before the programs play and the second after them, when the tracks'
// buffers already hold this block's notes.
bool fromTrack(const CMidiCable* c) { return c->source && c->source->type == compTrack; }
}  // namespace

void CTrack::pullLiveInputs(int frames) {
    for (CMidiCable* cable : listItems<CMidiCable>(midiCables)) {
        if (fromTrack(cable)) continue;
        if (cable->source) cable->source->processBlock(frames);
        CMidiBuffer* from = cable->sourcePin;
        CMidiBuffer* to = cable->targetPin;
        if (!from || !to || from == to) continue;
        for (CMidiBufferEvent* e = from->first(); e; e = e->next) {
            if (e->kind == midiEntryConsumed) continue;
            // A control change that the map accepts stops here; one it declines is copied like
            // other events.
            if (e->kind == midiEntryMessage && midiStatus(e->message) == 0xB0 && applyControllerMap(this, to, e))
                continue;
            to->insertSorted(*e);
        }
    }
    if (trackType == kTrackAudio) pullAudioInputs(frames);
}

void CTrack::pullTrackCables(int frames) {
    // Null for other track types, which then take the events unchanged at the cable's own target
    // pin.
    CMidiBuffer* out = trackType == kTrackInstrument ? firstMidiOutput() : nullptr;
    for (CMidiCable* cable : listItems<CMidiCable>(midiCables)) {
        if (!fromTrack(cable)) continue;
        cable->source->processBlock(frames);
        CMidiBuffer* from = cable->sourcePin;
        CMidiBuffer* to = out ? out : cable->targetPin;
        if (!from || !to || from == to) continue;
        for (CMidiBufferEvent* e = from->first(); e; e = e->next) {
            if (e->kind == midiEntryConsumed) continue;
            if (e->kind == midiEntryMessage && midiStatus(e->message) == 0xB0 && applyControllerMap(this, to, e))
                continue;
            if (out && e->kind == midiEntryMessage) {
                // The channel is set on a copy, so the source's buffer keeps its events as they
                // were.
                CMidiBufferEvent c = *e;
                c.message = applyMidiChannel(e->message);
                to->insertSorted(c);
            } else {
                to->insertSorted(*e);
            }
        }
    }
    if (out && out->count > 0) midiOutBlocks.fetch_add(1, std::memory_order_relaxed);
}
