#pragma once
// How the editing tests apply undo steps and play blocks, in one place.
//
// Today a test applies steps by committing and running the project's
// command queue itself (flush): with no audio-side run of the queue it
// runs here, claiming the engine guard, so never during a block. The block
// thread below plays the song as the engine callback does, each block
// under the same guard, and leaves the queue alone. When steps are applied
// on the GUI thread under the guard by the engine itself, only this file
// changes.

#include <atomic>
#include <thread>

#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/sequencer.h"

namespace edtest {

// Runs what is queued: the first application of committed steps, undo, redo.
inline void applySteps(CProject* project) { project->queue.flush(); }

inline void commitAndApply(CProject* project, CUndoAction* step) {
    project->commitUndoStep(step, false);
    applySteps(project);
}

inline void undoStep(CProject* project) {
    project->undo();
    applySteps(project);
}

inline void redoStep(CProject* project) {
    project->redo();
    applySteps(project);
}

// The song's blocks on a thread of its own, until stopped.
class CBlockThread {
public:
    CBlockThread(CProject* root, CSequencer* seq, int frames) : root(root), seq(seq), frames(frames) {
        thread = std::thread([this] { run(); });
    }
    ~CBlockThread() { stop(); }
    CBlockThread(const CBlockThread&) = delete;
    CBlockThread& operator=(const CBlockThread&) = delete;

    void stop() {
        running.store(false);
        if (thread.joinable()) thread.join();
    }
    int blocks() const { return count.load(); }

private:
    void run() {
        while (running.load()) {
            int32_t free = 0;
            if (!root->engineBusy.compare_exchange_strong(free, 1)) {
                std::this_thread::yield();
                continue;
            }
            root->tempo = root->setTempoValue;
            seq->prepare(frames);
            seq->processBlock(frames);
            root->engineBusy.store(0);
            count.fetch_add(1);
            std::this_thread::yield();
        }
    }

    CProject* root;
    CSequencer* seq;
    int frames;
    std::atomic<bool> running{true};
    std::atomic<int> count{0};
    std::thread thread;
};

}  // namespace edtest
