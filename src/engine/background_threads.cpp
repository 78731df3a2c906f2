// The loader and stream threads of the project root (see background_threads.h).
#include "engine/background_threads.h"

#include "engine/audio_file.h"
#include "engine/project.h"

namespace {

// Enters a pass over the file list unless the GUI holds the threads off.
// The busy flag is raised before the pause is read, and the GUI raises the
// pause before it reads the flag, so one of the two always sees the other.
bool enterPass(CProject* p, std::atomic<int32_t>& busy) {
    busy.store(1);
    if (p->threadsPaused.load() == 0) return true;
    busy.store(0);
    return false;
}

// A loaded file still without an overview that nobody builds, or null.
CAudioFile* nextWithoutPeaks(CProject* p) {
    for (CAudioFile* f : listItems<CAudioFile>(p->audioFiles))
        if (f->loaded && f->peaksNeeded.load() && f->peaks.size() == 0 && !f->buildingPeaks.load()) return f;
    return nullptr;
}

}  // namespace

void CLoaderThread::run() {
    for (;;) {
        wait();
        if (terminated.load()) return;
        bool built = true;
        while (built && !terminated.load()) {
            built = false;
            if (!enterPass(project, project->loaderBusy)) {
                // The GUI holds the list for a moment; going back to wait
                // would lose this wake, and the file would never get its
                // overview until some other file came.
                sleepMs(1);
                built = true;
                continue;
            }
            CAudioFile* f = nextWithoutPeaks(project);
            // Named before the pass ends: the GUI waits for it before it
            // deletes this file.
            building.store(f);
            project->loaderBusy.store(0);
            if (!f) break;
            f->buildPeaks();
            if (f->peaks.size() == 0 && f->frameCount > 127) project->peakErrors.fetch_add(1);
            // Never built twice, whatever the file held.
            f->peaksNeeded.store(0);
            building.store(nullptr);
            project->raiseChange(changeAudioLoaded);
            built = true;
        }
    }
}

void CStreamThread::run() {
    while (!terminated.load()) {
        if (enterPass(project, project->streamBusy)) {
            for (CAudioFile* f : listItems<CAudioFile>(project->audioFiles)) {
                if (terminated.load()) break;
                if (!f->serviceStreamRequests()) continue;
                for (const CAudioStreamBuffer& b : f->streamBuf)
                    if (b.state.load() == kStreamReady && b.count == 0 && b.start < f->frameCount * f->frameBytes)
                        project->streamReadErrors.fetch_add(1);
            }
            if (!terminated.load())
                for (std::atomic<CComp*>& slot : project->streamClients)
                    if (CComp* c = slot.load()) c->refillStreams();
            project->streamBusy.store(0);
        }
        sleepMs(10);
    }
}
