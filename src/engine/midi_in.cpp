// The MIDI In component: device MIDI arrives in its output pin (the engine
// callback puts it there); the block adds the on-screen keyboard's notes.
#include "engine/device_components.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "framework/base/block_stream.h"

// No pin is made here; createPorts adds the output pin, and only if there is none yet.
CMidiIn::CMidiIn(CProject* p)
    : CComp(p), heldNote(-1), keyboardBuffer(new CMidiBuffer(this)), pendingCount(0), selectedTrack(nullptr),
      target(nullptr), showKeyboard(1), keyboardHeight(-1), showTrack(1), rebuildEditor(0), sensitivity(100),
      quantize(-1), port(-1), position(0) {
    name = "MIDI In";
    type = compMidiIn;
    hasEditor = true;
    editorRect.width = 566;
    editorRect.height = 160;
}

CMidiIn::~CMidiIn() { delete keyboardBuffer; }

void CMidiIn::createPorts() {
    if (midiOutputs.count == 0) addMidiOutput();
}

// Goes through the ring because the block runs on another thread. When the ring is full the
// message is dropped.
void CMidiIn::addKeyboardMessage(double time, uint32_t message) { keyboardQueue.push(time, message); }

// The keyboard holds one note at a time. Pressing 64 while 60 is held sends the end of 60 first,
// then the start of 64. A release ends the held note whatever note is passed, and does nothing if
// none is held. A note-on with velocity 0 is a note-off in MIDI.
void CMidiIn::keyboardNote(int note, bool down) {
    if (down) {
        if (heldNote >= 0) addKeyboardMessage(0, packMidi(0x90, heldNote, 0));
        addKeyboardMessage(0, packMidi(0x90, note & 0x7F, 100));
        // The masked number is kept, so the later note-off names the same note that was started.
        heldNote = note & 0x7F;
    } else {
        if (heldNote >= 0) addKeyboardMessage(0, packMidi(0x90, heldNote, 0));
        heldNote = -1;
    }
}

namespace {

// The sensitivity a file may give: 0..100, or 127 (off); 101..126 would
// take low velocities out of range and mean no more than 100.
int32_t boundedSensitivity(int32_t s) {
    if (s < 0) return 0;
    if (s > 100 && s < 127) return 100;
    return s > 127 ? 127 : s;
}

// -1 (off) or a divisor that gives a grid of at least one tick.
int32_t boundedQuantize(int32_t q) { return q >= 1 && q <= kTicksPerQuarter ? q : -1; }

}  // namespace

// Each setting is a named block with its payload size, so load depends on neither their order nor
// their presence. The sizes given here must match the bytes written and what load expects.
void CMidiIn::save(CStream* s) {
    s->writeBlockHeader(CStr("device"), 1);
    // Port -1 is stored as 0xFF.
    s->writeByte(port & 0xFF);
    s->writeBlockHeader(CStr("autoq"), 4);
    s->writeInt(quantize);
    s->writeBlockHeader(CStr("sens"), 4);
    s->writeInt(sensitivity);
    s->writeBlockHeader(CStr("key"), 4);
    s->writeInt(showKeyboard);
    s->writeBlockHeader(CStr("keybHeight"), 4);
    s->writeInt(keyboardHeight);
    s->writeBlockHeader(CStr("params"), 4);
    s->writeInt(showTrack);
}

void CMidiIn::load(CStream* s, int end) {
    CBlockReader r(s, end);
    while (r.next()) {
        const int need = r.name == "device" ? 1 : 4;
        const bool known = r.name == "device" || r.name == "autoq" || r.name == "sens" || r.name == "key" ||
                           r.name == "keybHeight" || r.name == "params";
        // Unknown or too short blocks are passed over, and the setting keeps the value it had.
        if (!known || r.size < need || r.payloadEnd() - r.payloadStart < need) {
            r.skip();
            continue;
        }
        if (r.name == "device") {
            // The sign is restored from the byte: 0xFF gives -1. Every other negative value also
            // becomes -1, so a port above 127 does not survive saving.
            const int v = static_cast<int8_t>(s->readByte() & 0xFF);
            port = v < 0 ? -1 : v;
        } else {
            const int32_t v = s->readInt();
            if (r.name == "autoq")
                quantize = boundedQuantize(v);
            else if (r.name == "sens")
                sensitivity = boundedSensitivity(v);
            else if (r.name == "key")
                showKeyboard = v ? 1 : 0;
            else if (r.name == "keybHeight")
                keyboardHeight = v < -1 ? -1 : (v > 2048 ? 2048 : v);
            else
                showTrack = v ? 1 : 0;
        }
        // Moves to the payload's end even if the block was longer than the value read, so that the
        // next header is found.
        s->seek(r.payloadEnd(), 0);
    }
}

CComp* CMidiIn::copy() {
    // The constructor gives the copy its own keyboard buffer, which each destructor deletes
    // separately.
    CMidiIn* c = new CMidiIn(project);
    c->copyBase(this);
    c->copyPins(this);
    return c;
}
