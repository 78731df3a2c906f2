#include "sequencer/files/sample_compare.h"

#include <cstring>

#include "engine/audio_file.h"
#include "framework/base/list.h"
#include "instruments/sample_zone.h"

namespace {

int64_t wholeHz(float rate) { return rate > 0.0f && rate < 1.0e12f ? static_cast<int64_t>(rate) : 0; }

}  // namespace

bool sameAudioData(const CAudioFile* a, const CAudioFile* b) {
    if (!a || !b || a == b || a->streamed || b->streamed) return false;
    // Sizes first: the bytes are compared only for samples that could match.
    if (a->frameCount != b->frameCount || a->frameBytes != b->frameBytes) return false;
    // The same bytes in another encoding or at another rate sound otherwise.
    // Rates in whole Hz, as sample blocks store them: a sample that went
    // through a preset or clip file still matches the one it came from.
    if (a->bits != b->bits || a->channels != b->channels || (a->bigEndian != 0) != (b->bigEndian != 0) ||
        wholeHz(a->sampleRate) != wholeHz(b->sampleRate))
        return false;
    const int64_t bytes = static_cast<int64_t>(a->frameCount) * a->frameBytes;
    if (bytes <= 0) return true;
    if (!a->data || !b->data) return false;
    return std::memcmp(a->data, b->data, static_cast<size_t>(bytes)) == 0;
}

bool sameSampleZone(const CSampleZone* a, const CSampleZone* b) {
    return a && b && a->startFrame == b->startFrame && a->endFrame == b->endFrame && sameAudioData(a, b);
}

CAudioFile* findIdenticalSample(const CAudioFile* sample, const CList& list) {
    CListNode* n = nullptr;
    while (void* item = list.next(n)) {
        CAudioFile* f = static_cast<CAudioFile*>(item);
        if (sameAudioData(sample, f)) return f;
    }
    return nullptr;
}
