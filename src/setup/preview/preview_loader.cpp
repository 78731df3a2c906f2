// The preview loader's thread and its hand-off with the GUI thread.
#include "setup/preview/preview_loader.h"

#include "engine/audio_file.h"
#include "engine/settings_file.h"

CPreviewLoader::CPreviewLoader() { start(); }

CPreviewLoader::~CPreviewLoader() {
    stop();
    delete result;
}

void CPreviewLoader::request(const CStr& path, const CPreviewFormat& format) {
    if (isBusy()) return;
    requestedPath = path;
    requestedFormat = format;
    busy.store(true, std::memory_order_release);
    signal();
}

bool CPreviewLoader::takeAnswer(CAudioFile** sound, int32_t* startDelay, CStr* path) {
    if (isBusy() || !answered) return false;
    answered = false;
    if (sound) *sound = result;
    else delete result;
    result = nullptr;
    if (startDelay) *startDelay = resultDelay;
    if (path) *path = resultPath;
    return true;
}

void CPreviewLoader::run() {
    // The GUI thread may be writing the settings file at any time.
    CSettingsBarrier noSettings;
    for (;;) {
        wait();
        if (terminated.load()) return;
        if (!busy.load(std::memory_order_acquire)) continue;
        int32_t delay = 0;
        CAudioFile* sound = loadPreviewSound(requestedPath, requestedFormat, rexApi, &delay);
        delete result;  // an answer never taken (the GUI always takes it first)
        result = sound;
        resultDelay = delay;
        resultPath = requestedPath;
        answered = true;
        busy.store(false, std::memory_order_release);
    }
}
