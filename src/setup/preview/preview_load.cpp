// The preview loader's thread: audio files and what the two renders make.
#include "setup/preview/preview_load.h"

#include <cstring>
#include <new>

#include "engine/audio_file.h"
#include "framework/base/file_system.h"
#include "sequencer/files/rex_library.h"
#include "setup/preview/preview_rules.h"

// Both renders mix into what this returns, so the frames must start at zero. A negative frame
// count becomes 0, and a channel count other than 1 makes stereo.
CAudioFile* newPreviewSound(int32_t rate, int32_t channels, int64_t frames) {
    if (frames < 0) frames = 0;
    CAudioFile* f = new (std::nothrow) CAudioFile;
    if (!f) return nullptr;
    // Must come first: the byte count below reads frameBytes, which depends on the format set
    // here.
    f->setFormat(rate, 16, channels == 1 ? 1 : 2);
    const int64_t bytes = frames * f->frameBytes;
    // At least one byte is allocated, so an empty sound still has a data pointer and counts as
    // loaded.
    f->data = new (std::nothrow) uint8_t[bytes > 0 ? static_cast<size_t>(bytes) : 1]();
    if (!f->data) {
        delete f;
        return nullptr;
    }
    f->frameCount = static_cast<int32_t>(frames);
    f->streamed = 0;
    f->loaded = 1;
    return f;
}

CAudioFile* loadPreviewSound(const CStr& path, const CPreviewFormat& format, const CRexApi* rexApi,
                             int32_t* startDelay) {
    // Set before the first return, so a missing file also leaves a defined delay of 0.
    if (startDelay) *startDelay = 0;
    if (path.isEmpty() || !fileExists(path) || isDirectory(path)) return nullptr;
    const CStr ext = pathExt(pathFileName(path)).lower();
    CAudioFile* sound = nullptr;
    if (ext == ".rx2" || ext == ".rex") {
        if (rexApi) {
            sound = renderRexPreview(*rexApi, path, format);
        } else {
            // Held for this call only: released once the render is done, as the sound keeps its
            // frames in its own buffer.
            CRexApi api = CRexApi();
            if (loadRexLibrary(rexLibraryPath(), &api)) {
                sound = renderRexPreview(api, path, format);
                releaseRexLibrary(&api);
            } else {
                // No library: a sound that ends at once.
                sound = newPreviewSound(static_cast<int32_t>(format.sampleRate), 2, 0);
            }
        }
        if (startDelay) *startDelay = -1;
    } else if (ext == ".qvc") {
        sound = renderClipPreview(path, format);
        if (startDelay) *startDelay = -1;
    } else {
        sound = new (std::nothrow) CAudioFile;
        if (!sound) return nullptr;
        sound->streamed = 0;
        sound->memorySecondsLimit = kPreviewSeconds;
        // One that cannot be opened is still an answer: taken, it silences
        // what sounded before and is not asked for again.
        if (!sound->open(path)) sound->close();
    }
    // The player compares this path with the chosen one: a match stops it asking again and lets it
    // restart the sound without a load. Empty and unopened sounds therefore carry it too.
    if (sound) sound->path = path;
    return sound;
}
