#pragma once
// How the editing tests apply undo steps and play blocks, in one place.
//
// A committed step, an undo and a redo are applied before they return, on
// this thread, between blocks (the engine guard). The block thread below
// plays the song as the engine callback does, each block under the guard.

#include <atomic>
#include <thread>

#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/sequencer.h"

namespace edtest {

inline void commitAndApply(CProject* project, CUndoAction* step) { project->commitUndoStep(step, false); }
inline void undoStep(CProject* project) { project->undo(); }
inline void redoStep(CProject* project) { project->redo(); }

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
            if (!root->engine.enterBlock(2000)) {
                std::this_thread::yield();
                continue;
            }
            root->tempo = root->setTempoValue;
            seq->prepare(frames);
            seq->processBlock(frames);
            root->engine.leaveBlock();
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
