// CAudioDevice: starting and stopping DirectSound output.
#include <cstring>

#include "direct_sound_output.h"
#include "device_block.h"
#include "engine/audio_device.h"

namespace {

void releaseObject(IUnknown* object) {
    if (object) object->Release();
}

}  // namespace

// Each step runs only while ok holds, so the first failure skips the rest and one cleanup releases
// whatever was made. running is set last, when the buffer has been told to play.
void CAudioDevice::startDirectSound(int deviceIndex) {
    CAudioDeviceItem* item = static_cast<CAudioDeviceItem*>(devices.getAt(deviceIndex));
    if (!item) return;
    currentDevice = deviceIndex;
    inputCount = 0;
    outputCount = item->channels;
    // A size left to the driver by a bridge reset means nothing here.
    if (blockFrames <= 0) blockFrames = 1024;
    const int frames = blockFrames;
    const DWORD rate = static_cast<DWORD>(sampleRateHz);

    CDirectSoundOutput* ds = new CDirectSoundOutput();
    // Stored before anything can fail, because stopDirectSound finds the objects to release
    // through this member.
    directSound = ds;
    bool ok = SUCCEEDED(DirectSoundCreate(item->hasGuid ? reinterpret_cast<LPCGUID>(item->guid) : nullptr,
                                          &ds->directSound, nullptr));
    HWND owner = window ? static_cast<HWND>(window) : GetDesktopWindow();
    ok = ok && SUCCEEDED(ds->directSound->SetCooperativeLevel(owner, DSSCL_PRIORITY));

    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(item->channels);
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = 16;
    // 16 bits are 2 bytes a sample, so stereo takes 4 bytes a frame and, at 44100 Hz, 176400 bytes
    // a second.
    format.nBlockAlign = static_cast<WORD>(item->channels * 2);
    format.nAvgBytesPerSec = format.nBlockAlign * rate;
    if (ok) {
        DSBUFFERDESC primaryDesc = {};
        primaryDesc.dwSize = sizeof primaryDesc;
        primaryDesc.dwFlags = DSBCAPS_PRIMARYBUFFER;
        ok = SUCCEEDED(ds->directSound->CreateSoundBuffer(&primaryDesc, &ds->primary, nullptr));
        // A primary format the card refuses is mixed to by DirectSound.
        if (ok) ds->primary->SetFormat(&format);
    }
    if (ok) {
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLPOSITIONNOTIFY |
                       DSBCAPS_LOCSOFTWARE;
        // Room for two blocks of 4-byte stereo frames: 1024 frames give 8192 bytes, one half
        // playing while the other can be filled.
        desc.dwBufferBytes = static_cast<DWORD>(frames) * 8;
        desc.lpwfxFormat = &format;
        ok = SUCCEEDED(ds->directSound->CreateSoundBuffer(&desc, &ds->buffer, nullptr));
    }
    ok = ok && SUCCEEDED(ds->buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&ds->notify)));
    if (ok) {
        // Auto-reset and unsignalled at first: each signal releases one wait and needs no manual
        // reset.
        ds->events[0] = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        ds->events[1] = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        ok = ds->events[0] && ds->events[1];
    }
    if (ok) {
        // One event fires at the last byte of each half: for 1024 frames at offsets 4095 and 8191.
        DSBPOSITIONNOTIFY positions[2] = {{static_cast<DWORD>(frames) * 4 - 1, ds->events[0]},
                                          {static_cast<DWORD>(frames) * 8 - 1, ds->events[1]}};
        // Done before Play, since DirectSound accepts notification positions only while the buffer
        // is stopped.
        ok = SUCCEEDED(ds->notify->SetNotificationPositions(2, positions));
    }
    if (!ok) {
        // Nothing is kept held: a half-made start would block the device
        // for the next one.
        stopDirectSound();
        inputCount = outputCount = 0;
        return;
    }
    for (int c = 0; c < 2; ++c) {
        outputBuffers[c] = new float[frames];
        std::memset(outputBuffers[c], 0, sizeof(float) * static_cast<size_t>(frames));
    }
    // The block format is set before the thread starts.
    setDeviceBlockFormat(frames, sampleRateHz);
    ds->thread = new CDirectSoundThread(this, ds, frames);
    if (!ds->thread->start()) {
        // Unlike the failure above, the channel buffers exist by now and must be freed too.
        stopDirectSound();
        freeChannelBuffers();
        inputCount = outputCount = 0;
        return;
    }
    ds->thread->setPriority(THREAD_PRIORITY_HIGHEST);
    if (formatListener) formatListener->fire(this);
    // Played only once the thread is started, so it is there for the first notification. Looping
    // keeps the two halves alternating until stopDirectSound.
    ds->buffer->Play(0, 0, DSBPLAY_LOOPING);
    running = true;
}

// Also cleans up a half-made start, so members may still be null. The thread goes first because it
// works with the buffer, and the events are closed only after the buffer that signals them has
// been released.
void CAudioDevice::stopDirectSound() {
    CDirectSoundOutput* ds = directSound;
    if (!ds) return;
    delete ds->thread;  // stops the playback buffer and waits for the thread
    ds->thread = nullptr;
    if (ds->buffer) ds->buffer->Stop();
    releaseObject(ds->notify);
    releaseObject(ds->buffer);
    releaseObject(ds->primary);
    releaseObject(ds->directSound);
    for (HANDLE& e : ds->events) {
        if (e) CloseHandle(e);
        e = nullptr;
    }
    delete ds;
    directSound = nullptr;
}
