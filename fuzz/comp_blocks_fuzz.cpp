// Damaged component runs and cables, read into a fresh project by the
// component block reader: every read ends, no count or index reaches past
// its table, and whatever loads is written again and plays a few blocks.

#include <cstddef>
#include <cstdint>

#include "engine/comp_blocks.h"
#include "engine/project.h"
#include "framework/base/mem_stream.h"

namespace {

constexpr int kFrames = 64;

// One root for every input, emptied as the project reader empties it before
// it reads a file (a new root per input costs far more than the reading).
CProject* emptyProject() {
    static CProject* p = [] {
        CProject* root = new CProject(nullptr, true);
        root->setBlockSize(kFrames);
        return root;
    }();
    p->clear();
    p->deletePins();
    p->power = 1;
    p->flags = 0;
    p->hideChannels = 0;
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    CMemStream in;
    in.write(data, static_cast<int>(size));
    in.seek(0, 0);
    CProject* p = emptyProject();
    readCompBlocks(p, &in, in.size);
    CMemStream out;
    writeComp(&out, 0, p);
    for (CComp* c : listItems<CComp>(p->children)) writeComp(&out, 1, c);
    for (CComp* c : listItems<CComp>(p->buses)) writeComp(&out, 3, c);
    writeAudioCables(&out, p);
    for (int block = 0; block < 2; ++block) {
        p->prepare(kFrames);
        p->processBlock(kFrames);
    }
    return 0;
}
