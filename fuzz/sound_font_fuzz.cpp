// Damaged SoundFont 2 banks: the reader checks every index and length it
// uses, the import builds whole programs or nothing, and every zone it
// makes plays only the frames it holds.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/mem_stream.h"
#include "instruments/sample_zone.h"
#include "instruments/sound_font.h"
#include "instruments/sound_font_import.h"
#include "instruments/synth_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    CMemStream s;
    s.write(data, static_cast<int>(size));
    s.seek(0, 0);
    CSoundFont bank;
    if (!bank.read(&s)) return 0;

    static std::vector<float> delayL(480000), delayR(480000);
    CProgramContext context;
    context.blockSize = 64;
    context.delayL = delayL.data();
    context.delayR = delayR.data();
    CList programs, pool;
    importSoundFont(bank, context, &programs, &pool, nullptr);
    CListNode* n = nullptr;
    while (void* z = pool.next(n)) {
        const CSampleZone* zone = static_cast<CSampleZone*>(z);
        if (zone->endFrame > zone->frameCount || zone->startFrame < 0 || zone->startFrame >= zone->frameCount ||
            (zone->loopOn == 1 && (zone->loopStart < 0 || zone->loopStart >= zone->endFrame)))
            __builtin_trap();
    }
    n = nullptr;
    while (void* p = programs.next(n)) delete static_cast<CSynthProgram*>(p);
    n = nullptr;
    while (void* z = pool.next(n)) delete static_cast<CSampleZone*>(z);
    return 0;
}
