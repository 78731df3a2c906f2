// GUI thread: a REX loop's slices as drum pads. A loop of other than one or
// two channels gives none; a slice longer than a minute, or one past what a
// whole loop may hold, keeps its pad without a sample (a slice renders in
// one call, as floats, before it becomes 16-bit).
#include <new>
#include <vector>

#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "mixer/kit_file.h"
#include "mixer/kit_steps.h"
#include "sequencer/files/rex_import.h"
#include "sequencer/files/rex_session.h"

namespace {

// A slice's 16-bit sample held in memory; null when memory runs out.
CSampleZone* renderSlice(CRexSession& rex, int32_t slice, int32_t frames, std::vector<float>* left,
                         std::vector<float>* right) {
    const int channels = rex.channels();
    const size_t n = static_cast<size_t>(frames);
    left->assign(n, 0.0f);
    right->assign(channels == 2 ? n : 0, 0.0f);
    rex.render(slice, frames, left->data(), channels == 2 ? right->data() : nullptr);
    uint8_t* data = new (std::nothrow) uint8_t[n * channels * 2];
    if (!data) return nullptr;
    int16_t* out = reinterpret_cast<int16_t*>(data);
    for (size_t i = 0; i < n; ++i) {
        *out++ = rexSample16((*left)[i]);
        if (channels == 2) *out++ = rexSample16((*right)[i]);
    }
    CSampleZone* z = new CSampleZone;
    z->setFormat(kRexRate, 16, channels);
    z->path = CStr("slice ") + intToStr(slice + 1);
    z->data = data;
    z->frameCount = frames;
    z->streamed = 0;
    z->loaded = 1;
    z->startFrame = 0;
    z->endFrame = frames - 1;
    z->buildPeaks();
    return z;
}

}  // namespace

void readRexKit(const CRexApi& api, const CStr& path, CTrack* track, int room, CKitContent* out) {
    CRexSession rex(api, path);
    if (!rex.ok() || (rex.channels() != 1 && rex.channels() != 2)) return;
    const int32_t count = rex.slices();
    if (count <= 0 || count > kRexMaxSlices) return;
    std::vector<float> left, right;
    int64_t total = 0;
    for (int32_t i = 0; i < count && i < room; ++i) {
        CDrumPad* pad = newKitPad(track);
        out->pads.push_back(pad);
        int32_t position = 0;
        const int32_t frames = rex.sliceFrames(i, &position);
        out->slicePositions.push_back(position);
        const int64_t bytes = static_cast<int64_t>(frames) * rex.channels() * 2;
        if (frames <= 0 || frames > kRexMaxSliceFrames || total + bytes > kRexMaxBytes) continue;
        total += bytes;
        CSampleZone* z = renderSlice(rex, i, frames, &left, &right);
        if (!z) continue;
        out->samples.push_back(z);
        pad->addZone(z);
    }
}
