// Damaged payloads of the arpeggiator, the chord pads and the Multi Effect
// rack: every read ends, no count reaches past its table, and whatever
// loads can be saved again and still plays.
//
// The first byte chooses the reader; the rest is the payload.

#include <cstddef>
#include <cstdint>

#include "engine/dsp.h"
#include "framework/base/block_stream.h"
#include "framework/base/list.h"
#include "framework/base/mem_stream.h"
#include "processors/arpeggiator/arp_blocks.h"
#include "processors/arpeggiator/arp_program.h"
#include "processors/chords/chord_blocks.h"
#include "processors/chords/chord_pad.h"
#include "processors/multieffect/fx_blocks.h"
#include "processors/multieffect/fx_program.h"

namespace {

void arpeggiator(CMemStream* s) {
    CBlockReader r(s);
    CArpProgram* last = nullptr;
    CList programs;
    while (r.next()) {
        if (r.name == "prog") {
            last = readArpProgram(s, r.payloadEnd());
            if (last) programs.add(last);
        } else if (r.name == "veloSteps" && last) {
            readArpVeloSteps(s, r.payloadEnd(), last);
            s->seek(r.payloadEnd(), 0);
        } else {
            r.skip();
        }
    }
    CMemStream out;
    CListNode* n = nullptr;
    for (void* p = programs.next(n); p; p = programs.next(n)) {
        writeArpProgram(&out, static_cast<CArpProgram*>(p));
        delete static_cast<CArpProgram*>(p);
    }
}

void chords(CMemStream* s) {
    CBlockReader r(s);
    CList programs;
    while (r.next()) {
        if (r.name == "prog") programs.add(readChordProgram(s, r.payloadEnd()));
        else r.skip();
    }
    CMemStream out;
    CListNode* n = nullptr;
    for (void* p = programs.next(n); p; p = programs.next(n)) {
        writeChordProgram(&out, static_cast<CChordProgram*>(p));
        delete static_cast<CChordProgram*>(p);
    }
}

void multiEffect(CMemStream* s) {
    CList programs;
    int32_t index = 0;
    readFxBlocks(s, s->size, &programs, &index, 64, 44100.0f);
    CMemStream out;
    float inL[64], inR[64], outL[64], outR[64];
    CListNode* n = nullptr;
    for (void* p = programs.next(n); p; p = programs.next(n)) {
        CFxProgram* fxp = static_cast<CFxProgram*>(p);
        writeFxProgram(&out, fxp);
        // Every loaded effect must process a block with its loaded settings.
        for (int i = 0; i < 64; i++) inL[i] = inR[i] = (i % 7) * 0.1f - 0.3f;
        CListNode* e = nullptr;
        for (void* fx = fxp->effects.next(e); fx; fx = fxp->effects.next(e)) {
            static_cast<CDsp*>(fx)->process(inL, inR, outL, outR, 64);
        }
        delete fxp;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 8192) return 0;  // enough blocks, bounded memory
    CMemStream s;
    s.write(data + 1, static_cast<int>(size - 1));
    s.seek(0, 0);
    switch (data[0] % 3) {
    case 0: arpeggiator(&s); break;
    case 1: chords(&s); break;
    default: multiEffect(&s); break;
    }
    return 0;
}
