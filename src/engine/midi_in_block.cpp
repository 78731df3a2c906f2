// Audio thread: the MIDI In component's block. The keyboard's notes pass
// the velocity curve and the auto-quantize delay, wait in the pending list
// until due, and join the output pin after the device's messages.
#include "engine/device_components.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"

namespace {

// Round to nearest, ties to even, without a library call (|v| < 2^51).
inline double roundEven(double v) {
    const double magic = 6755399441055744.0;
    return (v + magic) - magic;
}

uint32_t applySensitivity(uint32_t m, int s) {
    if (s >= 127 || !isNoteOn(m)) return m;
    const double v = midiData2(m);
    int out = static_cast<int>(roundEven(((v - 1.0) / 126.0 * s / 100.0 + (1.0 - s / 100.0)) * 126.0)) + 1;
    out = out < 1 ? 1 : (out > 127 ? 127 : out);
    return (m & 0xFF00FFFFu) | (static_cast<uint32_t>(out) << 16);
}

bool hasSequencer(CProject* p) {
    if (p->firstSequencer) return true;
    for (CComp* c : listItems<CComp>(p->children))
        if (c->type == compSequencer) return true;
    return false;
}

}  // namespace

void CMidiIn::processBlock(int frames) {
    if (!beginBlock()) return;
    pullMidiInputs(frames);
    CMidiBuffer* out = firstMidiOutput();
    CProject* p = project;
    if (out && p) {
        CKeyboardQueue::Item item;
        while (keyboardQueue.pop(&item)) keyboardBuffer->addMessage(item.time, item.message);
        for (CMidiBufferEvent* e = keyboardBuffer->first(); e; e = e->next) {
            const uint32_t m = applySensitivity(e->message, sensitivity);
            double t = e->time;
            int32_t delay = 0;
            if (isNoteOn(m) && quantize >= 1 && quantize <= kTicksPerQuarter && p->playing && hasSequencer(p)) {
                const int step = 4 * (kTicksPerQuarter / quantize);
                const double pos = position;
                const int whole = static_cast<int>(pos);
                const int g = whole - whole % step;
                double d = g - pos;
                // A note already on the grid plays at once; one just after
                // it waits for the next grid line.
                if (d < 0) d += step;
                t = p->ticksToSamples(d);
                delay = static_cast<int32_t>(t);
            }
            if (isNoteOff(m)) {
                // Not before the quantized note it ends: 120 ticks after it.
                for (int i = 0; i < pendingCount; ++i) {
                    const CPendingNote& n = pending[i];
                    if (n.delay > 0 && isNoteOn(n.message) && midiChannel(n.message) == midiChannel(m) && n.time > t)
                        t = n.time + p->ticksToSamples(120);
                }
            }
            if (pendingCount < kPending) pending[pendingCount++] = CPendingNote{static_cast<int32_t>(t), m, delay};
        }
        keyboardBuffer->clear();
        int kept = 0;
        for (int i = 0; i < pendingCount; ++i) {
            CPendingNote n = pending[i];
            if (n.time >= frames) {
                n.time -= frames;
                pending[kept++] = n;
            } else {
                // In time order with the device's messages already there.
                out->insertSorted(n.time > 0 ? n.time : 0, n.message, midiEntryMessage, 0, 0, nullptr, nullptr);
            }
        }
        pendingCount = kept;
    }
    if (p && p->playing) position += p->samplesToTicks(frames);
    endBlock();
}
