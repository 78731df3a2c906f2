/*
 * Moves MIDI messages to other channels on their way from the input pin to the output pin, through
 * a map of 16 entries that keeps each channel as it is until changed.
 */
#include "engine/device_components.h"
#include "engine/midi_buffer.h"

CMidiChannels::CMidiChannels(CProject* p, bool withPins) : CComp(p) {
    name = "MIDI Chs";
    type = compMidiChannels;
    for (int c = 0; c < 16; ++c) channelMap[c] = c;
    if (!withPins) return;
    addMidiInput();
    addMidiOutput();
}

void CMidiChannels::processBlock(int frames) {
    if (!beginBlock()) return;
    pullMidiInputs(frames);
    CMidiBuffer* in = firstMidiInput();
    CMidiBuffer* out = firstMidiOutput();
    if (in && out) {
        for (CMidiBufferEvent* e = in->first(); e; e = e->next) {
            int to = channelMap[e->message & 0x0F];
            // A negative map entry mutes its channel. Otherwise only the low four bits change:
            // with channel 2 mapped to 9, status 0x92 becomes 0x99.
            if (to < 0) continue;
            uint32_t m = (e->message & ~0x0Fu) | static_cast<uint32_t>(to & 0x0F);
            if (CMidiBufferEvent* n = out->add(e->time, m, e->kind, e->value, e->index, e->event, nullptr))
                n->extra = 0;
        }
    }
    endBlock();
}

// Only the component of the same project; the map is not copied.
CComp* CMidiChannels::copy() { return new CMidiChannels(project); }
