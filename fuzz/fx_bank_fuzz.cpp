// Damaged bank (FXB) and program (FXP) files read into a plug-in: every
// read ends, nothing is allocated beyond the file, the plug-in never gets a
// program, parameter or chunk outside what it has or what the file holds,
// names arrive terminated, and what it then writes reads back.
//
// The first byte chooses the reader (bits 0-1: 0 bank, 1 older
// little-endian bank, 2 and 3 program) and the plug-in's layout (bit 2:
// opaque chunks); the rest is the file.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/project.h"
#include "framework/base/mem_stream.h"
#include "processors/vst/vst_host_ui.h"
#include "processors/vst/vst_plugin.h"

namespace {

constexpr int kPrograms = 4;
constexpr int kParams = 8;

struct FuzzPlugin {
    AEffect effect{};
    float params[kPrograms][kParams] = {};
    int program = 0;
    uint8_t chunk[64] = {};
    int chunkSize = 16;

    static FuzzPlugin* of(AEffect* e) { return static_cast<FuzzPlugin*>(e->object); }

    static intptr_t VSTCALL dispatch(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr, float) {
        FuzzPlugin* f = of(e);
        switch (opcode) {
        case effSetProgram:
            if (value < 0 || value >= kPrograms) __builtin_trap();
            f->program = static_cast<int>(value);
            return 0;
        case effGetProgram: return f->program;
        case effSetProgramName:
            if (!ptr || std::strlen(static_cast<const char*>(ptr)) > 28) __builtin_trap();
            return 0;
        case effGetProgramName: std::strcpy(static_cast<char*>(ptr), "fuzz"); return 0;
        case effGetChunk:
            *static_cast<void**>(ptr) = f->chunk;
            return f->chunkSize;
        case effSetChunk: {
            // Every byte handed over must be there (ASan checks the reads).
            const uint8_t* bytes = static_cast<const uint8_t*>(ptr);
            unsigned sum = 0;
            for (intptr_t i = 0; i < value; ++i) sum += bytes[i];
            f->chunkSize = value < 64 ? static_cast<int>(value) : 64;
            std::memcpy(f->chunk, bytes, static_cast<size_t>(f->chunkSize));
            f->chunk[0] = static_cast<uint8_t>(sum);
            return 0;
        }
        default: return 0;
        }
    }
    static void VSTCALL set(AEffect* e, int32_t index, float v) {
        if (index < 0 || index >= kParams) __builtin_trap();
        of(e)->params[of(e)->program][index] = v;
    }
    static float VSTCALL get(AEffect* e, int32_t index) {
        return index >= 0 && index < kParams ? of(e)->params[of(e)->program][index] : 0.0f;
    }

    explicit FuzzPlugin(bool opaque) {
        effect.magic = kEffectMagic;
        effect.dispatcher = dispatch;
        effect.setParameter = set;
        effect.getParameter = get;
        effect.numPrograms = kPrograms;
        effect.numParams = kParams;
        effect.flags = opaque ? effFlagsProgramChunks : 0;
        effect.uniqueID = 0x46757A7A;  // 'Fuzz'
        effect.object = this;
    }
};

CProject* project() {
    static CProject* p = [] {
        CVstHostUi quiet;
        quiet.message = [](const CStr&, const CStr&) {};
        setVstHostUi(quiet);
        return new CProject(nullptr, true);
    }();
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    const int reader = data[0] & 3;
    FuzzPlugin fake((data[0] & 4) != 0);
    CVstPlugin plugin(project());
    if (!plugin.openEffect(&fake.effect, false)) __builtin_trap();
    CMemStream s;
    s.write(data + 1, static_cast<int>(size - 1));
    s.seek(0, 0);
    if (reader == 0) plugin.readBank(&s);
    else if (reader == 1) plugin.readBankOld(&s);
    else plugin.readProgram(&s);

    // Whatever the plug-in holds now is written and read back whole.
    CMemStream out;
    const bool bank = reader < 2;
    if (bank) plugin.writeBank(&out);
    else plugin.writeProgram(&out);
    out.seek(0, 0);
    int32_t chunkSize = 0;
    const CFxResult r = bank ? plugin.applyBankImage(&out, true, &chunkSize) : plugin.applyProgramImage(&out, &chunkSize);
    if (r != fxApplied) __builtin_trap();
    return 0;
}
