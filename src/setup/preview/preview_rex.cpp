// The preview loader's thread: a loop rendered slice by slice into one
// 16-bit sound laid out at the project's tempo.
#include <algorithm>
#include <new>
#include <vector>

#include "engine/audio_file.h"
#include "sequencer/files/rex_import.h"
#include "sequencer/files/rex_library.h"
#include "sequencer/files/rex_session.h"
#include "setup/preview/preview_load.h"
#include "setup/preview/preview_rules.h"

CAudioFile* renderRexPreview(const CRexApi& api, const CStr& path, const CPreviewFormat& format) {
    // The range is tested before the cast, and NaN fails it and gives 44100. At the top rate of
    // 1e6 the 600 second limit is 6e8 frames, which still fits 32 bits.
    const int32_t rate = format.sampleRate >= 1.0f && format.sampleRate <= 1e6f ? static_cast<int32_t>(format.sampleRate)
                                                                               : 44100;
    CRexSession rex(api, path, rate);
    const int32_t count = rex.ok() ? rex.slices() : 0;
    const int32_t channels = rex.channels();
    // A refused file, an unusable slice count or an odd channel layout ends as a sound of no
    // frames, so the player gets an answer and does not ask again.
    if (count <= 0 || count > kRexMaxSlices || (channels != 1 && channels != 2))
        return newPreviewSound(rate, 2, 0);
    // The table is asked once: a library whose later answers differ cannot
    // make a slice run past the sound.
    std::vector<CPreviewSlice> slices(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) slices[static_cast<size_t>(i)].frames = rex.sliceFrames(i, &slices[static_cast<size_t>(i)].position);
    // Fills in each slice's at and cuts its frames in place, so the scratch size and the mixing
    // below must use the table as it stands after this call.
    const int64_t length = layoutPreviewSlices(&slices, rate, format.tempo, static_cast<int64_t>(rate) * kPreviewSeconds);
    CAudioFile* sound = newPreviewSound(rate, channels, length);
    if (!sound) return nullptr;
    int32_t most = 0;
    for (const CPreviewSlice& s : slices) most = std::max(most, s.frames);
    std::vector<float> left, right;
    if (most > 0) {
        left.resize(static_cast<size_t>(most));
        right.resize(static_cast<size_t>(most));
    }
    int16_t* frames = reinterpret_cast<int16_t*>(sound->data);
    for (int32_t i = 0; i < count; ++i) {
        const CPreviewSlice& s = slices[static_cast<size_t>(i)];
        if (s.frames <= 0) continue;
        // The scratch is shared by all slices: without clearing, a render that writes fewer frames
        // than asked would repeat the previous slice's tail.
        std::fill(left.begin(), left.begin() + s.frames, 0.0f);
        std::fill(right.begin(), right.begin() + s.frames, 0.0f);
        rex.render(i, s.frames, left.data(), channels == 2 ? right.data() : nullptr);
        int16_t* at = frames + static_cast<int64_t>(s.at) * channels;
        for (int32_t k = 0; k < s.frames; ++k) {
            // Added, not stored: at a tempo faster than the loop's own, a slice's tail runs on
            // under the start of the next. At a slower one the gap keeps its zeros.
            at[0] = mixPreviewSample(at[0], left[static_cast<size_t>(k)]);
            if (channels == 2) at[1] = mixPreviewSample(at[1], right[static_cast<size_t>(k)]);
            at += channels;
        }
    }
    return sound;
}
