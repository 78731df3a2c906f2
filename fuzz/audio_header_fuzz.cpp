// WAV and AIFF headers from any bytes: the scan, the load into memory, a
// read at a few speeds, the peak overview and the waveform steps.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio_file.h"
#include "engine/audio_file_header.h"

namespace {

class NullSink : public CWaveSink {
public:
    void line(int, int, int, int) override {}
    void fillRect(int, int, int, int) override {}
    void text(int, int, int, int, const char*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    CMemoryByteSource src(bytes, static_cast<int64_t>(size));
    CAudioFileFormat format;
    parseAudioFileHeader(src, format);

    CAudioFile f;
    if (!f.openFromMemory(bytes, static_cast<int64_t>(size))) return 0;
    const int n = 64;
    float left[n], right[n];
    std::vector<float> scratch(CAudioFile::scratchFloats(n, 2.5));
    for (float step : {1.0f, 0.5f, 2.5f}) {
        CAudioReadRequest q;
        q.count = n, q.left = left, q.right = right, q.step = step, q.scratch = scratch.data();
        q.position = f.frameCount > n ? f.frameCount - n / 2 : 0;
        f.read(q);
        q.reverse = 1, q.regionStart = 0, q.regionLength = f.frameCount;
        f.read(q);
    }
    f.buildPeaks();
    NullSink sink;
    f.drawWaveSteps(sink, 0, 0, 200, 100, 0.01, 0, f.frameCount, false, 0);
    f.drawWaveSteps(sink, 0, 0, 200, 100, 1.0, 0, f.frameCount, true, 1);
    return 0;
}
