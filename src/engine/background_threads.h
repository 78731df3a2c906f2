#pragma once
// The project root's two background threads. The loader (lowest priority)
// builds the waveform overviews of newly loaded files; the stream thread
// (above normal) fills the read-ahead buffers of streamed files and lets
// every sequencer refill its own streams, every 10 ms. Neither shows a
// message: failures are counted in the project and reported by its idle.
//
// Both walk the project's audio file list without a lock. The GUI thread
// changes that list only while it holds them off (pauseBackgroundThreads),
// which waits for a pass under way to end.

#include <atomic>

#include "framework/base/thread.h"

class CAudioFile;
class CProject;

class CLoaderThread : public CThread {
public:
    explicit CLoaderThread(CProject* project) : project(project) {}
    ~CLoaderThread() override { stop(); }
    void run() override;

    CProject* project;
    // The file whose overview is being built outside a list pass.
    std::atomic<CAudioFile*> building{nullptr};
};

class CStreamThread : public CThread {
public:
    explicit CStreamThread(CProject* project) : project(project) {}
    ~CStreamThread() override { stop(); }
    void run() override;

    CProject* project;
};
