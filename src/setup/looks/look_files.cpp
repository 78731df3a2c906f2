/*
 * Reads a look file whole into memory and checks its first block before the live look is reset,
 * and saves by handing writeLook to the safe-save routine as a callback with the look as its
 * context.
 */
#include "setup/looks/look_files.h"

#include "framework/base/mem_stream.h"
#include "framework/base/safe_save.h"
#include "framework/gui/look.h"

namespace {

bool writeLook(void* context, CStream* stream) {
    CMemStream data;
    static_cast<CLookElements*>(context)->saveToStream(&data);
    // The data goes out in one write, and a short write counts as failure; a look that yields no
    // bytes writes nothing and succeeds.
    return data.getSize() == 0 || stream->write(data.buffer, data.getSize()) == data.getSize();
}

}  // namespace

bool isLookFileData(CMemStream* s) {
    if (!s || s->getSize() < 8) return false;
    s->seek(0, 0);
    const CStr key = s->readString();
    const int32_t n = s->readInt();
    const bool known = key == "img" || key == "itemid2" || key == "itemid";
    const bool fits = n >= 0 && n <= s->getSize() - s->tell();
    // Puts the stream back at its start, where loadLookFile's loadFromStream call must find the
    // first block.
    s->seek(0, 0);
    return known && fits;
}

bool loadLookFile(CLook* look, const CStr& path) {
    if (!look) return false;
    CMemStream s;
    if (!s.loadFromFile(path) || !isLookFileData(&s)) return false;
    look->reset();
    look->loadFromStream(&s);
    look->path = path;
    look->changed();
    return true;
}

bool saveLookFile(CLookElements* look, const CStr& path) {
    if (!look || path.isEmpty()) return false;
    CSaveRequest request;
    request.target = path;
    request.write = &writeLook;
    request.context = look;
    CStr temp;
    if (safeSaveFile(request, &temp) != saveDone) return false;
    look->path = path;
    return true;
}

CStr lookLoadFailedText(const CStr& path) { return CStr("Could not read the look file ") + path; }

CStr lookSaveFailedText(const CStr& path) { return CStr("Could not save the look file ") + path; }
