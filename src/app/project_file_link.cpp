#include "app/project_file_link.h"

#include "engine/comp_blocks.h"
#include "engine/project.h"
#include "framework/base/block_stream.h"
#include "framework/base/stream.h"

namespace {
CProjectWriter writerHook = nullptr;
CProjectReader readerHook = nullptr;
}  // namespace

void setProjectFileHandlers(CProjectWriter writer, CProjectReader reader) {
    writerHook = writer;
    readerHook = reader;
}

CProjectWriter projectWriter() { return writerHook; }
CProjectReader projectReader() { return readerHook; }

bool writeProjectBasic(void*, CProject* p, CStream* s) {
    s->writeString(CStr("QVF"));
    s->writeBlockHeader(CStr("bpm"), 4);
    s->writeFloat(p->setTempoValue);
    s->writeBlockHeader(CStr("loop"), 4);
    s->writeInt(p->loopOn);
    writeComp(s, placeRoot, p);
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(p->children.next(n))) writeComp(s, placeChild, c);
    n = nullptr;
    while (CComp* c = static_cast<CComp*>(p->buses.next(n))) writeComp(s, placeBus, c);
    writeAudioCables(s, p);
    p->modified = false;
    return true;
}

bool readProjectBasic(CProject* p, CStream* s, void (*clearFirst)(void*), void* context) {
    if (s->readString() != "QVF") return false;
    if (clearFirst) clearFirst(context);
    CCompBlockReader comps(p);
    CBlockReader r(s);
    while (r.next()) {
        if (comps.readBlock(s, r.name, r.payloadEnd())) continue;
        if (r.name == "bpm" && r.size >= 4) {
            float bpm = s->readFloat();
            if (bpm >= kMinTempo && bpm <= kMaxTempo) p->setTempo(bpm);
            s->seek(r.payloadEnd(), 0);
        } else if (r.name == "loop" && r.size >= 4) {
            p->setLoop(s->readInt() != 0);
            s->seek(r.payloadEnd(), 0);
        } else {
            r.skip();
        }
    }
    comps.finish();
    p->modified = false;
    return true;
}
