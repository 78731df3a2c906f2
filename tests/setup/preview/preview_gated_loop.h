#pragma once
// A stand-in loop library for the preview tests whose loads wait until the
// test lets one through, so a file can be asked for while another loads.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "preview_fixture.h"
#include "sequencer/files/rex_library.h"

namespace previewtest {

// The library's loads count themselves while they wait; a permit lets one
// through. A loop file holds its frame count and the value of its one slice.
inline std::atomic<int> gatedRexPermits{0};
inline std::atomic<int> gatedRexWaiting{0};

struct GatedRexLoop {
    int32_t frames;
    float value;
};

inline int32_t gatedRexInit() { return kRexNoError; }
inline void gatedRexExit() {}
inline int32_t gatedRexCreate(void** handle, const char* bytes, int32_t size, void*, void*) {
    gatedRexWaiting.fetch_add(1);
    int n = gatedRexPermits.load();
    while (n <= 0 || !gatedRexPermits.compare_exchange_weak(n, n - 1)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        n = gatedRexPermits.load();
    }
    gatedRexWaiting.fetch_sub(1);
    if (size < 8) return 0;
    GatedRexLoop* loop = new GatedRexLoop;
    std::memcpy(&loop->frames, bytes, 4);
    std::memcpy(&loop->value, bytes + 4, 4);
    *handle = loop;
    return kRexNoError;
}
inline void gatedRexDestroy(void** handle) {
    delete static_cast<GatedRexLoop*>(*handle);
    *handle = nullptr;
}
inline int32_t gatedRexInfo(void*, int32_t, CRexInfo* info) {
    *info = CRexInfo();
    info->channels = 1;
    info->slices = 1;
    return kRexNoError;
}
inline int32_t gatedRexSlice(void* handle, int32_t, int32_t, CRexSliceInfo* info) {
    info->position = 0;
    info->frames = static_cast<GatedRexLoop*>(handle)->frames;
    return kRexNoError;
}
inline int32_t gatedRexRate(void*, int32_t) { return kRexNoError; }
inline int32_t gatedRexRender(void* handle, int32_t, int32_t frames, float* buffers[2]) {
    for (int32_t i = 0; i < frames; ++i) buffers[0][i] = static_cast<GatedRexLoop*>(handle)->value;
    return kRexNoError;
}

inline CRexApi gatedRexApi() {
    CRexApi api = CRexApi();
    api.initialize = gatedRexInit;
    api.uninitialize = gatedRexExit;
    api.create = gatedRexCreate;
    api.destroy = gatedRexDestroy;
    api.getInfo = gatedRexInfo;
    api.getSliceInfo = gatedRexSlice;
    api.setOutputSampleRate = gatedRexRate;
    api.renderSlice = gatedRexRender;
    return api;
}

inline std::string gatedRexFile(const std::string& path, int32_t frames, float value) {
    std::vector<uint8_t> b;
    uint32_t v;
    std::memcpy(&v, &value, 4);
    putLe(&b, static_cast<uint32_t>(frames), 4);
    putLe(&b, v, 4);
    writeBytes(path, b);
    return path;
}

// A preview rig whose loader loads loops through the gated library, the
// gate shut at first. The gate opens for good before the rig's loader is
// stopped, whatever failed, and the library outlives the loader.
struct GatedRexRig {
    const CRexApi api = gatedRexApi();
    PreviewRig rig;
    struct Opener {
        ~Opener() { gatedRexPermits.store(1 << 20); }
    } opener;

    GatedRexRig() {
        gatedRexPermits.store(0);
        rig.player->getLoader()->rexApi = &api;
    }
    GatedRexRig(const GatedRexRig&) = delete;
    GatedRexRig& operator=(const GatedRexRig&) = delete;
};

// Waits (at most 30 s) until the loader has an answer or sits at the gate.
inline bool gatedRexSettle(PreviewRig& rig, int waiting) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        if (waiting ? gatedRexWaiting.load() == waiting : !rig.player->getLoader()->isBusy()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace previewtest
