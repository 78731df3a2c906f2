#pragma once
// The DirectSound objects of a running DirectSound device and the thread
// that fills the half of the looping playback buffer that has just played.

#include <cstdint>

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include "framework/base/thread.h"

class CAudioDevice;
class CDirectSoundThread;

struct CDirectSoundOutput {
    IDirectSound* directSound = nullptr;
    IDirectSoundBuffer* primary = nullptr;
    IDirectSoundBuffer* buffer = nullptr;
    IDirectSoundNotify* notify = nullptr;
    HANDLE events[2] = {nullptr, nullptr};
    CDirectSoundThread* thread = nullptr;
};

class CDirectSoundThread : public CThread {
public:
    CDirectSoundThread(CAudioDevice* device, CDirectSoundOutput* output, int frames);
    ~CDirectSoundThread() override;
    void run() override;

private:
    void fillHalf(int half);
    CAudioDevice* device;
    CDirectSoundOutput* output;
    int frames;
};

// Tests watch what reaches the playback buffer: called on the DirectSound
// thread with each converted half (interleaved 16-bit stereo) before it is
// unlocked. None by default.
typedef void (*DirectSoundProbe)(const int16_t* samples, int frames, int half);
void setDirectSoundProbe(DirectSoundProbe probe);
