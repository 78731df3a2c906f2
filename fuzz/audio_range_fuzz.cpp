// Range processing of damaged WAV and AIFF bytes: a function byte and a
// range (two int32) before the file's bytes; rendered from memory and,
// through a reader of its own, from the bytes written to a file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "editing/audio_range.h"
#include "engine/audio_file.h"

namespace {

int32_t int32At(const uint8_t* b) {
    uint32_t v;
    std::memcpy(&v, b, 4);
    return static_cast<int32_t>(v);
}

// Writes to the null device and never removes it.
void openSink(CAudioFile* out, const CAudioFile& like) {
    out->removeUnkept = 0;
    out->streamed = 1;
    out->create(CStr("/dev/null"));
    // A damaged header's rate may lie past int's range.
    const float rate = like.sampleRate;
    out->setFormat(rate >= 1.0f && rate <= 1e7f ? static_cast<int>(rate) : 44100, like.bits, like.channels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 9) return 0;
    const int32_t function = bytes[0] % 12;
    const int32_t start = int32At(bytes + 1), end = int32At(bytes + 5);
    const uint8_t* file = bytes + 9;
    const size_t fileSize = size - 9;
    CAudioFile memory;
    if (memory.openFromMemory(file, static_cast<int64_t>(fileSize)) && memory.frameCount <= (1 << 18)) {
        CAudioFile out;
        openSink(&out, memory);
        renderAudioRange(&memory, &out, start, end, function);
    }
    static const std::string path = "/tmp/audio_range_fuzz_" + std::to_string(getpid()) + ".wav";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(file, 1, fileSize, f);
    std::fclose(f);
    CAudioFile source;
    source.removeUnkept = 0;
    if (source.open(CStr(path.c_str())) && source.frameCount <= (1 << 18)) {
        CAudioFile out;
        openSink(&out, source);
        processAudioRange(&source, &out, start, end, function);
    }
    return 0;
}
