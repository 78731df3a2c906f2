// The frozen files' streams: which streamed files of frozen lanes the
// disk-streaming thread keeps fed, and its pass over them (every 10 ms,
// inside the thread's pass, so pauseBackgroundThreads waits for it).
#include "engine/audio_file.h"
#include "engine/project.h"
#include "sequencer/model/sequencer.h"

void CSequencer::addFrozenStream(CAudioFile* file) {
    if (!file || !file->streamed) return;
    std::atomic<CAudioFile*>* free = nullptr;
    for (std::atomic<CAudioFile*>& slot : frozenStreams) {
        CAudioFile* f = slot.load(std::memory_order_relaxed);
        if (f == file) return;
        if (!f && !free) free = &slot;
    }
    CAudioFile* none = nullptr;
    if (free) free->compare_exchange_strong(none, file, std::memory_order_release);
}

void CSequencer::dropFrozenStream(CAudioFile* file) {
    if (!file) return;
    for (std::atomic<CAudioFile*>& slot : frozenStreams) {
        if (slot.load(std::memory_order_relaxed) != file) continue;
        // The stream thread may be filling it right now.
        if (project) project->pauseBackgroundThreads();
        slot.store(nullptr, std::memory_order_release);
        if (project) project->resumeBackgroundThreads();
    }
}

void CSequencer::refillStreams() {
    for (std::atomic<CAudioFile*>& slot : frozenStreams)
        if (CAudioFile* f = slot.load(std::memory_order_acquire)) f->serviceStreamRequests();
}
