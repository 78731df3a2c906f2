// A loop library answering what the input says (results, channel and slice
// counts, slice lengths, rendered values, NaN among them): the kit made
// from it stays within its bounds, whatever the answers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "instruments/synth_layer.h"
#include "mixer/kit_file.h"
#include "sequencer/files/rex_library.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/track.h"
#include "song_fuzz_root.h"

namespace {

// The callbacks take no context argument, so the input and the read position are shared here and
// set again at the start of each run.
const uint8_t* gData = nullptr;
size_t gSize = 0, gAt = 0;

// Past the end this gives 0 without reading, and a tail shorter than 4 bytes is dropped, so a
// short input still answers every call.
int32_t nextInt() {
    int32_t v = 0;
    if (gAt + 4 <= gSize) std::memcpy(&v, gData + gAt, 4);
    gAt += 4;
    return v;
}

// Low three bits of zero give 0, anything else 1; a used-up input therefore answers 0 from here
// on.
int32_t answer() { return (nextInt() & 7) == 0 ? 0 : 1; }

int32_t init() { return answer(); }
void uninit() {}
// Handle and result come from separate integers, so a result of 1 can arrive with a null handle.
int32_t create(void** handle, const char*, int32_t, void*, void*) {
    static int loop;
    *handle = (nextInt() & 15) == 0 ? nullptr : &loop;
    return answer();
}
void destroy(void** handle) { *handle = nullptr; }
int32_t getInfo(void*, int32_t, CRexInfo* info) {
    // The remainder keeps its sign: channels run from -3 to 3, slices from -299 to 299.
    info->channels = nextInt() % 4;
    info->slices = nextInt() % 300;
    return answer();
}
int32_t sliceInfo(void*, int32_t, int32_t, CRexSliceInfo* info) {
    info->position = nextInt();
    // For example 5000 becomes 904, while -1 has all the mask bits set and stays -1.
    const int32_t f = nextInt();
    // Mostly short slices, now and then a huge or negative one.
    info->frames = (f & 0xF00000) == 0xF00000 ? f : f % 4096;
    return answer();
}
int32_t setRate(void*, int32_t) { return 1; }
int32_t render(void*, int32_t, int32_t frames, float* buffers[2]) {
    float v;
    const int32_t bits = nextInt();
    // Copying the bits lets any float pattern through, NaN included.
    std::memcpy(&v, &bits, 4);
    for (int c = 0; c < 2; ++c)
        if (buffers[c])
            for (int32_t i = 0; i < frames; ++i) buffers[c][i] = v;
    return answer();
}

// Written once per process; create ignores the path and the content.
const std::string& loopPath() {
    static const std::string path = [] {
        const std::string p = "/tmp/rex_answers_fuzz.rx2";
        if (FILE* f = std::fopen(p.c_str(), "wb")) {
            std::fputs("loop", f);
            std::fclose(f);
        }
        return p;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gData = data;
    gSize = size;
    gAt = 0;
    CRexApi api = CRexApi();
    api.initialize = init;
    api.uninitialize = uninit;
    api.create = create;
    api.destroy = destroy;
    api.getInfo = getInfo;
    api.getSliceInfo = sliceInfo;
    api.setOutputSampleRate = setRate;
    api.renderSlice = render;
    CSequencer* seq = fuzzSong();
    CLane* lane = seq->linkTrack(kTrackDrum, nullptr, -1);
    if (!lane || !lane->track) return 0;
    loadDrumPadFile(seq, lane->track, CStr(loopPath().c_str()), &api);
    if (lane->track->drumKitLayer()->sounds.count > kKitMaxPads) __builtin_trap();
    return 0;
}
