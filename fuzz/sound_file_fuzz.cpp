// Damaged sound files and synthesizer blocks: both readers skip what they
// cannot read and allocate nothing the input cannot fill; a note of every
// program read (at most four) then plays a few blocks without harm.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/midi_message.h"
#include "framework/base/mem_stream.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_blocks.h"
#include "instruments/synth_program.h"
#include "instruments/voice_pool.h"

namespace {

constexpr int kBlock = 64;

void play(CSynthProgram* program) {
    static std::vector<float> readL(kBlock), readR(kBlock), scratch(32768), mixL(kBlock), mixR(kBlock), outL(kBlock),
        outR(kBlock);
    CVoicePool voices;
    voices.readL = readL.data();
    voices.readR = readR.data();
    voices.readFrames = kBlock;
    voices.scratch = scratch.data();
    voices.scratchFloats = static_cast<int>(scratch.size());
    voices.noteOn(program, packMidi(0x90, 60, 100), true);
    for (int b = 0; b < 4; ++b) {
        if (b == 2) voices.noteOff(60);
        voices.renderVoices(program, kBlock, 0, mixL.data(), mixR.data(), outL.data(), outR.data());
    }
}

void deleteAll(CList& programs, CList& pool) {
    CListNode* n = nullptr;
    while (void* p = programs.next(n)) delete static_cast<CSynthProgram*>(p);
    programs.clear();
    n = nullptr;
    while (void* z = pool.next(n)) delete static_cast<CSampleZone*>(z);
    pool.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    static std::vector<float> delayL(480000), delayR(480000);
    CProgramContext context;
    context.blockSize = kBlock;
    context.delayL = delayL.data();
    context.delayR = delayR.data();

    CMemStream s;
    s.write(data, static_cast<int>(size));
    s.seek(0, 0);
    CList programs, pool;
    CBlockErrors errors;
    readProgram(&s, context, &programs, &pool, &errors);
    for (int i = 0; i < programs.count && i < 4; ++i) play(static_cast<CSynthProgram*>(programs.getAt(i)));
    deleteAll(programs, pool);

    // The same bytes as a synthesizer's stored state.
    int32_t channel = -1, current = 0;
    uint8_t options[kSynthOptionBytes] = {};
    CSynthData d;
    d.programs = &programs;
    d.pool = &pool;
    d.channelFilter = &channel;
    d.currentProgram = &current;
    d.options = options;
    d.context = context;
    s.seek(0, 0);
    readSynthPayload(&s, s.size, d, &errors);
    deleteAll(programs, pool);
    return 0;
}
