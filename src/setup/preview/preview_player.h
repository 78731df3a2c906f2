#pragma once
// The browser's preview player: plays one audio file, loop or clip over the
// project's output at a volume of its own, while the song plays or not.
// The main window makes one and hands it to the project root, which polls
// it from its idle, renders it into the first Audio Out after each block
// and deletes it with itself.
//
// Threads: setFile, stop, poll, the volume and the info lines belong to
// the GUI thread, render to the audio thread, the load to the loader
// thread (preview_loader.h). What the audio thread plays is a take, made
// by the GUI whole (sound, step, read scratch, start delay) and published
// through one pointer; a take or a sound the GUI replaces is freed only
// after the block that may still read it has ended (waitForBlockEnd).
// Playing and stopRequested cross as atomics; the read position and the
// start delay are the audio thread's own: a new take restarts them.

#include <atomic>
#include <cstdint>

#include "engine/engine_links.h"
#include "framework/base/shared_value.h"
#include "framework/base/str.h"
#include "framework/base/str_list.h"
#include "framework/gui/delegate.h"
#include "setup/preview/preview_load.h"

class CAudioFile;
class CPreviewLoader;
class CProject;
struct CPreviewTake;

class CPreviewPlayer : public CPreviewPlayerBase {
public:
    explicit CPreviewPlayer(CProject* owner);
    ~CPreviewPlayer() override;
    CPreviewPlayer(const CPreviewPlayer&) = delete;
    CPreviewPlayer& operator=(const CPreviewPlayer&) = delete;

    // GUI thread.
    // Asks for the file; the next poll takes it up (a running preview is
    // stopped first). A path that does not exist is ignored.
    void setFile(const CStr& path);
    // Ends the running preview at the next block and drops a file asked
    // for but not yet taken up.
    void stop();
    void poll() override;
    // The rate render outputs at and the tempo (the project's, whole).
    void setSampleRateAndTempo(int rate, int tempo);
    CStr getPath() const { return currentPath; }
    CAudioFile* getSound() const { return sound; }
    CPreviewLoader* getLoader() const { return loader; }

    // Any thread.
    bool isPlaying() override { return playing.load(std::memory_order_acquire); }

    // Audio thread.
    void render(float* outL, float* outR, float* workL, float* workR, int frames, double songTicks) override;

    // 0..1, the signal goes by its square (0.6 at creation).
    CSharedValue<float> volume{0.6f};
    // The lines describing the previewed file (GUI thread).
    CStrList info;
    // Fired whenever the info lines change; owned.
    CDelegateOf<void(CPreviewPlayer*)>* onInfoChanged = nullptr;

private:
    void setInfo(const CStr& first, const CStr& second, bool withSecond);
    // Publishes a take of the sound from its start (or none: nothing to
    // play yet) and frees the one it replaces once no block reads it.
    void restart();
    void publish(CPreviewTake* take, CAudioFile* retiredSound);

    CProject* owner;
    CPreviewLoader* loader;
    std::atomic<bool> playing{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<CPreviewTake*> take{nullptr};

    // GUI thread.
    int32_t sampleRate = 44100;
    int32_t tempo = 120;
    CStr pendingPath;
    CStr currentPath;
    CAudioFile* sound = nullptr;  // owned
    int32_t soundDelay = 0;       // the loader's start delay for it
    uint32_t serial = 0;          // of the last take published
    bool loadFailed = false;      // the current choice could not be loaded

    // Audio thread.
    uint32_t playedSerial = 0;
    double position = 0;     // frames of the sound
    int32_t startDelay = 0;  // output frames of silence; -1 the next beat
};
