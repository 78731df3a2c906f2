// Damaged project files, read by the whole project reader (project blocks,
// components with their payloads, the song, cables, relinking): every read
// ends, with no count or index past its table and no allocation beyond
// what the file holds; whatever loads is written again.

#include <cstddef>
#include <cstdint>

#include "app/component_factory.h"
#include "app/project_file.h"
#include "engine/project.h"
#include "framework/base/mem_stream.h"

namespace {

// One root for every input: the reader clears it first, as it clears the
// open project (a new root per input costs far more than the reading).
CProject* project() {
    static CProject* p = [] {
        registerComponentFactory();
        CProject* root = new CProject(nullptr, true);
        root->setBlockSize(64);
        return root;
    }();
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    CMemStream in;
    in.write(data, static_cast<int>(size));
    in.seek(0, 0);
    CProject* p = project();
    CProjectFileHost host;
    if (readProject(p, &host, &in)) {
        CMemStream out;
        writeProject(p, &host, &out);
    }
    // What the input loaded goes with it: an input that leaves more behind
    // than the one before would otherwise be run again by the leak check.
    p->clear();
    return 0;
}
