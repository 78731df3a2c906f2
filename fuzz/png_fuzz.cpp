// PNG files and bare zlib streams of any content decode or are refused,
// never read or write out of bounds.
#include <cstddef>
#include <cstdint>

#include "framework/gui/inflate.h"
#include "framework/gui/picture.h"

namespace {

class NullImage : public CImage {
public:
    bool putByte(uint8_t) override { return ++count < 1 << 20; }
    int count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    CPicture pic(data, (int32_t)size);
    if (pic.ok && pic.width > 0) {
        volatile uint32_t sum = 0;
        for (int32_t y = 0; y < pic.height; y += 7) sum = sum + pic.pixelWord(pic.width - 1, y);
    }
    NullImage sink;
    inflateZlib((int32_t)size, data, &sink);
    return 0;
}
