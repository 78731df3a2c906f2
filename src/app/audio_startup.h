#pragma once
// The start-up's device steps: driver type, buffer size, sample rate,
// channels and MIDI ports from the settings file, then the device start.
// The device is reached through CStartupDevice so that the steps run
// against a test double as well as against the real CAudioDevice.

#include <cstdint>

#include "engine/audio_format_limits.h"

class CIniFile;

class CStartupDevice {
public:
    virtual ~CStartupDevice() {}
    virtual int driverType() = 0;
    virtual void setDriverType(int type) = 0;  // stops, lists, selects the first
    virtual int driverCount() = 0;
    virtual int bufferSize() = 0;
    virtual void setBufferSize(int frames) = 0;
    virtual int sampleRate() = 0;
    virtual void setSampleRate(int rate) = 0;
    virtual void enableInput(int channel) = 0;
    virtual void enableOutput(int channel) = 0;
    virtual void setRecordingDevice(int index) = 0;
    virtual void start(int deviceIndex) = 0;
    virtual void openMidiIn(int port) = 0;
    virtual void openMidiOut(int port) = 0;
};

// What configureAudioDevice did, for the caller's message and for tests.
struct CAudioStartup {
    bool noDriver = false;   // "No Audio drivers found on your system?"
    bool started = false;    // start was called
    int32_t inputs = 0;      // channels enabled from the settings
    int32_t outputs = 0;
};

// Steps 8 to 14 of the start-up: [audio] "driver" (0 the bridge library,
// anything else DirectSound), "buffersize",
// "samplerate", "deviceRec", "device"; [Audio inputs] / [Audio outputs]
// "channel0".."channel31"; [MIDI inputs] / [MIDI outputs] "device0" ..
// "device15". noDriverMessage runs (after the driver steps, before MIDI)
// when no driver of either type exists.
CAudioStartup configureAudioDevice(CIniFile* ini, CStartupDevice* device, void (*noDriverMessage)(void*),
                                   void* context);

// [audio] "recbits": the bit depth of recorded takes; current when the key
// is missing, 16 when it holds anything but 16, 24 or 32.
int32_t recordBitsSetting(CIniFile* ini, int32_t current);
