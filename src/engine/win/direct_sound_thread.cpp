/*
 * Waits for the playback buffer's events and refills the half whose event fired: lock it, render a
 * block, convert it to 16-bit stereo, unlock it, and then send the MIDI that the block returned.
 * The thread ends when it is terminated or when the wait fails.
 */
#include "direct_sound_output.h"

#include <atomic>

#include "device_block.h"
#include "engine/audio_device.h"
#include "engine/pcm16_stereo.h"

namespace {

std::atomic<DirectSoundProbe> probe{nullptr};

}  // namespace

void setDirectSoundProbe(DirectSoundProbe p) { probe.store(p); }

CDirectSoundThread::CDirectSoundThread(CAudioDevice* d, CDirectSoundOutput* o, int n)
    : device(d), output(o), frames(n) {}

CDirectSoundThread::~CDirectSoundThread() { stop(); }

void CDirectSoundThread::run() {
    // The order matters: for the first two handles the wait result minus WAIT_OBJECT_0 is the
    // number of the half to fill. The third fills nothing and wakes the loop so that it tests
    // terminated.
    HANDLE handles[3] = {output->events[0], output->events[1], static_cast<HANDLE>(wakeEvent)};
    for (;;) {
        DWORD r = WaitForMultipleObjects(3, handles, FALSE, INFINITE);
        if (terminated) {
            output->buffer->Stop();
            return;
        }
        if (r == WAIT_FAILED) return;
        if (!device->running.load(std::memory_order_acquire)) continue;
        if (r == WAIT_OBJECT_0 || r == WAIT_OBJECT_0 + 1) fillHalf(static_cast<int>(r - WAIT_OBJECT_0));
    }
}

void CDirectSoundThread::fillHalf(int half) {
    // A frame is two 16-bit samples, 4 bytes: with 512 frames a half is 2048 bytes, and half 1
    // starts at byte 2048.
    const DWORD bytes = static_cast<DWORD>(frames) * 4;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    HRESULT hr = output->buffer->Lock(static_cast<DWORD>(half) * bytes, bytes, &p1, &n1, &p2, &n2, 0);
    if (hr == DSERR_BUFFERLOST) {
        output->buffer->Restore();
        hr = output->buffer->Lock(static_cast<DWORD>(half) * bytes, bytes, &p1, &n1, &p2, &n2, 0);
    }
    if (FAILED(hr)) return;
    KelvadMidiEvent events[kKelvadMaxMidiEvents];
    float* outs[2] = {device->outputBuffers[0], device->outputBuffers[1]};
    int n = runDeviceBlock(nullptr, outs, 0, 2, frames, events);
    // The locked region may come in two pieces where it wraps.
    int first = static_cast<int>(n1 / 4);
    if (first > frames) first = frames;
    floatToInt16Interleaved(outs[0], outs[1], static_cast<int16_t*>(p1), first);
    int second = p2 ? static_cast<int>(n2 / 4) : 0;
    if (second > frames - first) second = frames - first;
    if (second > 0) floatToInt16Interleaved(outs[0] + first, outs[1] + first, static_cast<int16_t*>(p2), second);
    DirectSoundProbe pr = probe.load(std::memory_order_acquire);
    // The probe takes one unbroken half, so a split region is not reported. It runs before Unlock
    // because p1 is not valid afterwards.
    if (pr && second == 0) pr(static_cast<const int16_t*>(p1), first, half);
    output->buffer->Unlock(p1, n1, p2, n2);
    sendDeviceBlockMidi(events, n);
}
