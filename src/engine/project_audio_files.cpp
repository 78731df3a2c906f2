// GUI thread: the project's audio files, its background threads and the
// files deleted when the project goes.
#include <cstdio>

#include "engine/audio_file.h"
#include "engine/background_threads.h"
#include "engine/engine_messages.h"
#include "engine/path_checks.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/file_system.h"
#include "framework/base/thread.h"

void CProject::startBackgroundThreads() {
    if (!loaderThread) {
        loaderThread = new CLoaderThread(this);
        if (loaderThread->start())
            loaderThread->setPriority(-2);
        else {
            delete loaderThread;
            loaderThread = nullptr;
        }
    }
    if (!streamThread) {
        streamThread = new CStreamThread(this);
        if (streamThread->start())
            streamThread->setPriority(1);
        else {
            delete streamThread;
            streamThread = nullptr;
        }
    }
}

void CProject::stopBackgroundThreads() {
    delete loaderThread;
    loaderThread = nullptr;
    delete streamThread;
    streamThread = nullptr;
}

void CProject::pauseBackgroundThreads() {
    threadsPaused.fetch_add(1);
    while (loaderBusy.load() || streamBusy.load()) sleepMs(1);
}

void CProject::resumeBackgroundThreads() {
    // A file may have joined the list meanwhile (an undo or redo puts one
    // back) after the loader's last pass found nothing to build.
    if (threadsPaused.fetch_sub(1) == 1) wakeLoader();
}

void CProject::addStreamClient(CComp* comp) {
    for (std::atomic<CComp*>& slot : streamClients) {
        CComp* none = nullptr;
        if (slot.compare_exchange_strong(none, comp)) return;
    }
}

void CProject::removeStreamClient(CComp* comp) {
    pauseBackgroundThreads();
    for (std::atomic<CComp*>& slot : streamClients) {
        CComp* here = comp;
        slot.compare_exchange_strong(here, nullptr);
    }
    resumeBackgroundThreads();
}

void CProject::wakeLoader() {
    if (loaderThread) loaderThread->signal();
}

CAudioFile* CProject::openAudioFile(const CStr& path, bool streamed, bool* isNew) {
    *isNew = false;
    if (path.isEmpty()) return nullptr;
    if (streamed) {
        const CStr wanted = path.upper();
        for (CAudioFile* f : listItems<CAudioFile>(audioFiles))
            if (f->streamed && f->path.upper() == wanted) return f;
    }
    CAudioFile* f = new CAudioFile();
    f->streamed = streamed ? 1 : 0;
    if (!f->open(path)) {
        f->path = CStr();  // not created here: nothing of it may be removed
        delete f;
        return nullptr;
    }
    *isNew = true;
    return f;
}

CAudioFile* CProject::loadAudioFile(const CStr& path, bool streamed) {
    bool isNew = false;
    CAudioFile* f = openAudioFile(path, streamed, &isNew);
    if (!isNew) return f;
    startBackgroundThreads();
    pauseBackgroundThreads();
    audioFiles.add(f);
    resumeBackgroundThreads();
    wakeLoader();
    return f;
}

CAudioFile* CProject::loadAudioFileInStep(const CStr& path, CUndoAction* step) {
    if (!step) return loadAudioFile(path, true);
    const CStr wanted = path.upper();
    for (CUndoChange* c : listItems<CUndoChange>(step->changes)) {
        if (c->applyTo != &audioFiles || !c->item || c->holding.indexOf(c->item) < 0) continue;
        CAudioFile* f = static_cast<CAudioFile*>(c->item);
        if (f->streamed && f->path.upper() == wanted) return f;
    }
    bool isNew = false;
    CAudioFile* f = openAudioFile(path, true, &isNew);
    if (isNew) step->recordInsert(f, &audioFiles, -1);
    return f;
}

bool CProject::deleteAudioFile(CAudioFile* file) {
    if (!file || !file->streamed || audioFiles.indexOf(file) < 0 || !isInAudioFolder(file)) return false;
    const CStr path = file->path;
    if (!liesUnder(pathFolder(projectPath), path)) return false;
    pauseBackgroundThreads();
    const int index = audioFiles.indexOf(file);
    audioFiles.remove(file);
    resumeBackgroundThreads();
    // The loader may still be building its overview outside the list.
    file->stopPeaks.store(1);
    while (loaderThread && loaderThread->building.load() == file) sleepMs(1);
    // Our own handles go first: only another program can hold it then.
    file->close();
    if (!deleteFile(path) && fileExists(path)) {
        file->stopPeaks.store(0);
        file->open(path);
        file->peaksNeeded.store(1);
        pauseBackgroundThreads();
        audioFiles.insert(index, file);
        resumeBackgroundThreads();
        wakeLoader();
        return false;
    }
    // A view or drag may still hold it: it lets go at the count's change.
    releases.fetch_add(1);
    delete file;
    return true;
}

bool CProject::dropAudioFile(CAudioFile* file) {
    if (!file || audioFiles.indexOf(file) < 0) return false;
    pauseBackgroundThreads();
    audioFiles.remove(file);
    resumeBackgroundThreads();
    file->stopPeaks.store(1);
    while (loaderThread && loaderThread->building.load() == file) sleepMs(1);
    {
        // A voice may still sound it through its tail; stopped between blocks.
        CEngineLock lock(engine);
        for (CComp* comp : listItems<CComp>(children)) comp->stopPlayingFile(file);
    }
    releases.fetch_add(1);
    delete file;
    return true;
}

void CProject::noteCreatedFile(const CStr& path) {
    if (!path.isEmpty()) createdFiles.add(path);
}

bool CProject::deleteFileAtExit(const CStr& path) {
    const CStr wanted = path.upper();
    for (int i = 0; i < createdFiles.count(); ++i)
        if (createdFiles.getAt(i).upper() == wanted) {
            filesToDelete.add(path);
            return true;
        }
    return false;
}

void CProject::reportBackgroundErrors() {
    const int32_t counts[2] = {streamReadErrors.load(), peakErrors.load()};
    const char* texts[2] = {"Audio: %d reads of streamed files failed; the missing audio plays as silence",
                            "Audio: the overview of %d files could not be read"};
    for (int k = 0; k < 2; ++k) {
        // Each kind once, when it first happens (a lost drive fails every read).
        if (counts[k] == 0 || reportedBackgroundErrors[k] != 0) continue;
        reportedBackgroundErrors[k] = counts[k];
        char text[160];
        std::snprintf(text, sizeof text, texts[k], counts[k]);
        engineMessage(CStr(text));
    }
}
