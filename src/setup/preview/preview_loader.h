#pragma once
// The preview loader: a thread of its own, woken per request, that turns a
// file into a sound held in memory (preview_load.h), so that the GUI never
// waits for a file, a loop library or a clip's render.
//
// Hand-off: the GUI asks only while the loader is not busy and sets busy
// itself (release); the loader writes its answer, then clears busy
// (release); the GUI reads the answer only once it sees busy cleared
// (acquire). So each side touches the request and the answer only while
// the other cannot.

#include <atomic>
#include <cstdint>

#include "framework/base/str.h"
#include "framework/base/thread.h"
#include "setup/preview/preview_load.h"

class CAudioFile;
struct CRexApi;

class CPreviewLoader : public CThread {
public:
    // Starts the thread at once.
    CPreviewLoader();
    ~CPreviewLoader() override;  // stops the thread; an answer not taken goes with it
    CPreviewLoader(const CPreviewLoader&) = delete;
    CPreviewLoader& operator=(const CPreviewLoader&) = delete;
    void run() override;

    // GUI thread, only while not busy: loads the path at that format.
    void request(const CStr& path, const CPreviewFormat& format);
    bool isBusy() const { return busy.load(std::memory_order_acquire); }
    // GUI thread, while not busy: true once per request answered, with the
    // sound (the caller's now; null when nothing could be made of the file),
    // its start delay and the path asked for.
    bool takeAnswer(CAudioFile** sound, int32_t* startDelay, CStr* path);

    // The loop library the loader uses: null for the program's own. Set
    // before the first request (tests).
    const CRexApi* rexApi = nullptr;

private:
    std::atomic<bool> busy{false};
    // The request: the GUI's while not busy, the loader's while busy.
    CStr requestedPath;
    CPreviewFormat requestedFormat;
    // The answer: the loader's while busy, the GUI's while not.
    bool answered = false;
    CAudioFile* result = nullptr;
    int32_t resultDelay = 0;
    CStr resultPath;
};
