/*
 * A component that pulls MIDI into its input pins each block and keeps a port number, -1 at first,
 * which save, load and copy carry along.
 */
#include "engine/device_components.h"
#include "engine/midi_buffer.h"
#include "framework/base/block_stream.h"

CMidiOut::CMidiOut(CProject* p) : CComp(p), port(-1) {
    name = "MIDI Out";
    type = compMidiOut;
}

void CMidiOut::createPorts() {
    // Existing pins are kept, so a repeated call adds no second one.
    if (midiInputs.count == 0) addMidiInput();
}

void CMidiOut::processBlock(int frames) {
    if (!beginBlock()) return;
    pullMidiInputs(frames);
    endBlock();
}

void CMidiOut::save(CStream* s) {
    s->writeBlockHeader("device", 1);
    s->writeByte(port & 0xFF);
}

void CMidiOut::load(CStream* s, int end) {
    CBlockReader r(s, end);
    while (r.next()) {
        if (r.name == "device" && r.size >= 1) {
            int v = s->readByte() & 0xFF;
            // The byte written for -1 is 255, so 255 turns back into -1.
            port = v == 255 ? -1 : static_cast<int8_t>(v);
            // Skips whatever a longer block holds after the first byte.
            s->seek(r.payloadEnd(), 0);
        } else {
            r.skip();
        }
    }
}

CComp* CMidiOut::copy() {
    CMidiOut* c = new CMidiOut(project);
    c->copyBase(this);
    copyPins(c, this);
    c->port = port;
    return c;
}
