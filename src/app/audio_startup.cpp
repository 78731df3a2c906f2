/*
 * Carries the audio and MIDI settings from the ini file to the device. The driver type is settled
 * first, because whether a driver exists decides if buffer, rate, channels and start are touched
 * at all; the MIDI ports are opened either way. Most numeric settings use the device's present
 * value as the default, so a missing key leaves it as it was.
 */
#include "app/audio_startup.h"

#include "framework/base/ini_file.h"

CAudioStartup configureAudioDevice(CIniFile* ini, CStartupDevice* device, void (*noDriverMessage)(void*),
                                   void* context) {
    CAudioStartup result;
    const CStr audio("audio");
    // 0 is the bridge library; a value the program does not know would list
    // no driver at all, so it means DirectSound like 1.
    const int driver = ini->readInt(audio, CStr("driver"), device->driverType());
    device->setDriverType(driver == 0 ? 0 : 1);
    // Only type 0 falls back to type 1; type 1 without a driver goes straight to the message. The
    // count is asked again below because setDriverType lists the drivers anew.
    if (device->driverCount() == 0) {
        device->setBufferSize(2048);
        if (device->driverType() == 0) device->setDriverType(1);
    }
    if (device->driverCount() == 0) {
        result.noDriver = true;
        if (noDriverMessage) noDriverMessage(context);
    } else {
        int frames = ini->readInt(audio, CStr("buffersize"), device->bufferSize());
        // A value out of range is dropped, not clamped: the device keeps its size.
        if (frames >= kMinBufferFrames && frames <= kMaxBufferFrames) device->setBufferSize(frames);
        int rate = ini->readInt(audio, CStr("samplerate"), device->sampleRate());
        if (rate > 0 && rate <= kMaxSampleRate) device->setSampleRate(rate);

        const CStr inputs("Audio inputs"), outputs("Audio outputs");
        for (int i = 0; i < 32; ++i) {
            CStr key = CStr("channel") + intToStr(i);
            if (ini->readInt(inputs, key, 0) != 0) {
                device->enableInput(i);
                ++result.inputs;
            }
            if (ini->readInt(outputs, key, 0) != 0) {
                device->enableOutput(i);
                ++result.outputs;
            }
        }
        // One enabled channel in either section is enough to prevent this default pair. The counts
        // stay 0 here, since they cover only channels named in the settings.
        if (result.inputs == 0 && result.outputs == 0) {
            device->enableInput(0);
            device->enableInput(1);
            device->enableOutput(0);
            device->enableOutput(1);
        }
        device->setRecordingDevice(ini->readInt(audio, CStr("deviceRec"), -1));
        device->start(ini->readInt(audio, CStr("device"), 0));
        result.started = true;
    }
    const CStr midiIn("MIDI inputs"), midiOut("MIDI outputs");
    for (int i = 0; i < 16; ++i) {
        CStr key = CStr("device") + intToStr(i);
        if (ini->readInt(midiIn, key, 0) != 0) device->openMidiIn(i);
        if (ini->readInt(midiOut, key, 0) != 0) device->openMidiOut(i);
    }
    return result;
}

int32_t recordBitsSetting(CIniFile* ini, int32_t current) {
    const int bits = ini->readInt(CStr("audio"), CStr("recbits"), current);
    // The default passes this test too: with the key missing, a current of 20 gives 16.
    return bits == 24 || bits == 32 ? bits : 16;
}
