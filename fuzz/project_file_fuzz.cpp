// Damaged project files, read by the whole project reader (project blocks,
// components with their payloads, the song, cables, relinking): every read
// ends, with no count or index past its table and nothing built beyond its
// budget; what loads plays a few blocks and is written again.

#include <cstddef>
#include <cstdint>

#include "../tests/support/play_blocks.h"
#include "app/component_factory.h"
#include "app/project_file.h"
#include "engine/project.h"
#include "engine/read_budget.h"
#include "framework/base/mem_stream.h"

namespace {

// One root for every input: the reader clears it first, as it clears the
// open project (a new root per input costs far more than the reading).
CProject* project() {
    static CProject* p = [] {
        registerComponentFactory();
        // Each input may build structures of 1 MB and 32 bytes for each of
        // its bytes, and 16 MB in all: the same budget logic as the
        // program's (64 MB and 512, 1 GB in all), scaled down so that every
        // input stays cheap and the fuzzer runs thousands a second.
        setReadBudgetRule(1 << 20, 32, 16 << 20);
        CProject* root = new CProject(nullptr, true);
        root->setBlockSize(64);
        return root;
    }();
    return p;
}

}  // namespace

// Freed blocks wait in a quarantine of 8 MB (not 256): an input frees what
// the one before built, and with the large quarantine every input touches
// fresh pages, which costs more than the reading. A use after a free inside
// one input still lands in quarantined memory.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=8"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    CMemStream in;
    in.write(data, static_cast<int>(size));
    in.seek(0, 0);
    CProject* p = project();
    CProjectFileHost host;
    if (readProject(p, &host, &in)) {
        playBlocks(p, 3);
        CMemStream out;
        writeProject(p, &host, &out);
    }
    // What the input loaded goes with it: an input that leaves more behind
    // than the one before would otherwise be run again by the leak check.
    p->clear();
    return 0;
}
