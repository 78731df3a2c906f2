// GUI thread: the preview player's requests, poll and takes.
#include "setup/preview/preview_player.h"

#include <new>

#include "engine/audio_file.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "framework/base/str_list.h"
#include "processors/vst/plugin_folders.h"
#include "setup/preview/preview_loader.h"
#include "setup/preview/preview_rules.h"
#include "setup/preview/preview_take.h"

CPreviewPlayer::CPreviewPlayer(CProject* p) : owner(p), loader(new CPreviewLoader) {}

CPreviewPlayer::~CPreviewPlayer() {
    // The loader first: its thread may still be making a sound.
    delete loader;
    loader = nullptr;
    publish(nullptr, sound);
    sound = nullptr;
    delete onInfoChanged;
}

void CPreviewPlayer::setFile(const CStr& path) {
    if (!path.isEmpty() && fileExists(path) && !isDirectory(path)) pendingPath = path;
}

void CPreviewPlayer::stop() {
    // A release before the poll took the file up must not let it play on.
    pendingPath = CStr();
    if (playing.load(std::memory_order_acquire)) stopRequested.store(true, std::memory_order_release);
}

void CPreviewPlayer::setSampleRateAndTempo(int rate, int bpm) {
    sampleRate = rate;
    tempo = bpm;
}

void CPreviewPlayer::setInfo(const CStr& first, const CStr& second, bool withSecond) {
    info.clear();
    if (!first.isEmpty()) info.add(first);
    if (withSecond) info.add(second);
    if (onInfoChanged) onInfoChanged->fire(this);
}

void CPreviewPlayer::publish(CPreviewTake* next, CAudioFile* retiredSound) {
    CPreviewTake* old = take.exchange(next, std::memory_order_acq_rel);
    if (!old && !retiredSound) return;
    // A block that took the old take before the exchange may still read it.
    if (owner) owner->waitForBlockEnd();
    delete old;
    delete retiredSound;
}

void CPreviewPlayer::restart() {
    CPreviewTake* t = makePreviewTake(sound, soundDelay, sampleRate, ++serial);
    publish(t, nullptr);
}

void CPreviewPlayer::poll() {
    if (!pendingPath.isEmpty()) {
        if (playing.load(std::memory_order_acquire)) {
            // The next block ends the running preview; a later poll takes the path up.
            stopRequested.store(true, std::memory_order_release);
        } else {
            currentPath = pendingPath;
            pendingPath = CStr();
            loadFailed = false;
            if (sound && sound->path == currentPath)
                restart();
            else
                publish(nullptr, nullptr);
            stopRequested.store(false, std::memory_order_relaxed);
            playing.store(true, std::memory_order_release);
        }
    }
    if (!loader || loader->isBusy()) return;
    CAudioFile* result = nullptr;
    int32_t delay = 0;
    CStr asked;
    if (loader->takeAnswer(&result, &delay, &asked)) {
        if (result) {
            CAudioFile* old = sound;
            sound = result;
            soundDelay = delay;
            const CStr name = pathFileName(result->path);
            if (!result->loaded)
                setInfo(name, CStr("Could not load"), true);
            else if (previewShowsFormat(result->path))
                setInfo(name, previewFormatLine(result->sampleRate, result->bits, result->channels), true);
            else
                setInfo(name, CStr(), false);
            // Also a file the user has moved away from meanwhile sounds: the
            // chosen one, asked for below, replaces it when it arrives. One
            // that could not be opened makes no take: the old one falls silent.
            publish(makePreviewTake(sound, soundDelay, sampleRate, ++serial), old);
        } else if (asked == currentPath) {
            // Asked once per choice: a vanished file or a clip without a part.
            loadFailed = true;
            setInfo(pathFileName(asked), CStr("Could not load"), true);
        }
    }
    if (playing.load(std::memory_order_acquire) && !loadFailed && !currentPath.isEmpty() &&
        (!sound || sound->path != currentPath)) {
        CPreviewFormat format;
        if (owner) {
            format.sampleRate = owner->sampleRate;
            format.tempo = owner->tempo;
        }
        if (pathExt(pathFileName(currentPath)).lower() == ".qvc") {
            // Read here: the loader's thread never opens the settings file.
            CStrList folders;
            readPluginFolders(&folders);
            for (int i = 0; i < folders.count(); ++i) format.pluginFolders.push_back(folders.getAt(i));
        }
        loader->request(currentPath, format);
        setInfo(CStr("Loading..."), CStr(), false);
    }
}
