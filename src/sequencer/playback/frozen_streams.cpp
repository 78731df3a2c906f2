// The frozen files' streams: which streamed files of frozen lanes the
// disk-streaming thread keeps fed, and its pass over them (every 10 ms,
// inside the thread's pass, so pauseBackgroundThreads waits for it).
#include "engine/audio_file.h"
#include "engine/project.h"
#include "sequencer/model/events.h"
#include "sequencer/model/freeze_entry.h"
#include "sequencer/model/sequencer.h"

void CSequencer::addFrozenStream(CFreezeEntry* entry) {
    CAudioFile* file = entry && entry->clip ? entry->clip->sample : nullptr;
    if (!file || !file->streamed) return;
    if (entry->streamListed.exchange(true, std::memory_order_acq_rel)) return;
    // In front: the stream thread may be walking the rest meanwhile.
    CFreezeEntry* head = frozenStreams.load(std::memory_order_relaxed);
    do {
        entry->nextStreamed.store(head, std::memory_order_relaxed);
    } while (!frozenStreams.compare_exchange_weak(head, entry, std::memory_order_release, std::memory_order_relaxed));
}

void CSequencer::dropFrozenStream(CFreezeEntry* entry) {
    if (!entry || !entry->streamListed.load(std::memory_order_acquire)) return;
    // The stream thread may be filling it right now; blocks may put other
    // entries in front meanwhile, which only the head's exchange can see.
    if (project) project->pauseBackgroundThreads();
    for (;;) {
        std::atomic<CFreezeEntry*>* link = &frozenStreams;
        CFreezeEntry* e = link->load(std::memory_order_acquire);
        while (e && e != entry) {
            link = &e->nextStreamed;
            e = link->load(std::memory_order_acquire);
        }
        if (!e) break;
        if (link->compare_exchange_strong(e, entry->nextStreamed.load(std::memory_order_relaxed),
                                          std::memory_order_acq_rel))
            break;
    }
    entry->nextStreamed.store(nullptr, std::memory_order_relaxed);
    entry->streamListed.store(false, std::memory_order_release);
    if (project) project->resumeBackgroundThreads();
}

void CSequencer::refillStreams() {
    for (CFreezeEntry* e = frozenStreams.load(std::memory_order_acquire); e;
         e = e->nextStreamed.load(std::memory_order_acquire))
        if (CAudioFile* f = e->clip ? e->clip->sample : nullptr) f->serviceStreamRequests();
}
