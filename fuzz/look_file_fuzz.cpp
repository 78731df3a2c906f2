// Look files of any content load (and save again) without harm.
#include <cstddef>
#include <cstdint>

#include "framework/base/mem_stream.h"
#include "framework/gui/look_elements.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    static CLookElements look;
    CMemStream in;
    in.write(data, (int)size);
    in.seek(0, 0);
    look.reset();
    look.loadFromStream(&in);
    CMemStream out;
    look.saveToStream(&out);
    out.seek(0, 0);
    look.reset();
    look.loadFromStream(&out);
    return 0;
}
