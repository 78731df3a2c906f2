// Damaged "mixer" payloads read by the Mixer page: every read ends inside
// the bytes, and whatever loads is written again and reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/project.h"
#include "framework/base/mem_stream.h"
#include "mixer/mixer_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    static CProject* project = new CProject(nullptr, true);
    static CMixerPage* page = new CMixerPage(project);
    CMemStream in;
    in.write(data, static_cast<int>(size));
    in.seek(0, 0);
    page->load(&in, in.size);
    CMemStream once, twice;
    page->save(&once);
    once.seek(0, 0);
    const int programs = page->programs.count;
    page->load(&once, once.size);
    if (page->programs.count != programs) std::abort();
    page->save(&twice);
    if (once.size != twice.size || std::memcmp(once.buffer, twice.buffer, once.size) != 0) std::abort();
    return 0;
}
