// Damaged payloads of the arpeggiator, the chord pads, the Multi Effect
// rack and the plug-in component, read by the components themselves: every
// read ends, no count reaches past its table, and whatever loads can be
// saved again and plays a few blocks (the plug-in's is read back and must
// give the same bytes).
//
// The first byte chooses the component; the rest is its payload. Choice 4
// opens the bytes as a chord set (".qvh") the way the chord window does:
// read into a component of its own, appended in an undo step, undone and
// redone.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/audio_pin.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "framework/base/mem_stream.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/chords/chord.h"
#include "processors/chords/chord_commands.h"
#include "processors/program_commands.h"
#include "processors/multieffect/multi_effect.h"
#include "processors/vst/vst_plugin.h"

namespace {

constexpr int kFrames = 64;

CProject* project() {
    static CProject* p = [] {
        CProject* root = new CProject(nullptr, true);
        root->setBlockSize(kFrames);
        return root;
    }();
    return p;
}

class CNullSink : public CChordSink {
public:
    void send(double, uint32_t message) override { last = message; }
    uint32_t last = 0;
};

void arpeggiator(CMemStream* s) {
    CArpeggiator arp(project());
    arp.addMidiInput();
    arp.addMidiOutput();
    arp.load(s, s->size);
    CMemStream out;
    arp.save(&out);
    // Play a chord through whatever settings loaded.
    for (int block = 0; block < 8; block++) {
        arp.prepare(kFrames);
        CMidiBuffer* in = arp.firstMidiInput();
        if (block == 0)
            for (int n : {60, 64, 67, 71}) in->addMessage(n - 60, packMidi(0x90, n, 100));
        if (block == 5) in->addMessage(3, packMidi(0x80, 64, 0));
        arp.processBlock(kFrames);
    }
}

void chords(CMemStream* s) {
    CChord chord(project());
    chord.load(s, s->size);
    CMemStream out;
    chord.save(&out);
    CNullSink sink;
    for (int note = 30; note < 60; note++) {
        chord.routeEvent(0, packMidi(0x90, note, 90), &sink);
        if (note % 3 == 0) chord.routeEvent(0, packMidi(0x80, note - 1, 0), &sink);
    }
    chord.setPower(1);
    for (int pad = -1; pad < 20; pad++) chord.padNoteOn(pad);
    chord.drainPads(&sink);
    chord.idle();
}

void chordSet(CMemStream* s) {
    CChord chord(project());
    chord.createPorts();
    chord.setPower(1);
    loadChordSetFrom(&chord, s, s->size);
    // Programs come only within the bound.
    if (chord.programs.count > 1 + kMaxFilePrograms) __builtin_trap();
    CNullSink sink;
    for (int note = 36; note < 44; note++) chord.routeEvent(0, packMidi(0x90, note, 90), &sink);
    project()->undo();
    project()->redo();
    CMemStream out;
    chord.save(&out);
    project()->clearUndoHistory();
}

void multiEffect(CMemStream* s) {
    CMultiEffect rack(project());
    rack.createPins();
    rack.load(s, s->size);
    CMemStream out;
    rack.save(&out);
    for (int block = 0; block < 2; block++) {
        rack.prepare(kFrames);
        CAudioInPin* in = rack.firstAudioInput();
        for (int i = 0; i < kFrames; i++) in->bufferL[i] = in->bufferR[i] = (i % 7) * 0.1f - 0.3f;
        rack.processBlock(kFrames);
    }
}

void plugin(CMemStream* s) {
    CVstPlugin a(project());
    a.load(s, s->size);
    CMemStream first;
    a.save(&first);
    first.seek(0, 0);
    CVstPlugin b(project());
    b.load(&first, first.size);
    CMemStream second;
    b.save(&second);
    if (second.size != first.size || memcmp(second.buffer, first.buffer, static_cast<size_t>(first.size)) != 0)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 8192) return 0;  // enough blocks, bounded memory
    CMemStream s;
    s.write(data + 1, static_cast<int>(size - 1));
    s.seek(0, 0);
    switch (data[0] % 5) {
    case 0: arpeggiator(&s); break;
    case 1: chords(&s); break;
    case 2: multiEffect(&s); break;
    case 3: plugin(&s); break;
    default: chordSet(&s); break;
    }
    return 0;
}
