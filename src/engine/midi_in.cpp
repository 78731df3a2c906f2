#include "engine/device_components.h"
#include "engine/midi_buffer.h"

CMidiIn::CMidiIn(CProject* p) : CComp(p), port(-1) {
    name = "MIDI In";
    type = compMidiIn;
}

void CMidiIn::createPorts() {
    if (midiOutputs.count == 0) addMidiOutput();
}

// Device MIDI is put into the output pin by the engine callback before the
// graph pass; the block only keeps the pull protocol.
void CMidiIn::processBlock(int frames) {
    if (!beginBlock()) return;
    pullMidiInputs(frames);
    endBlock();
}

CComp* CMidiIn::copy() {
    CMidiIn* c = new CMidiIn(project);
    copyBase(c, this);
    copyPins(c, this);
    c->port = port;
    return c;
}
