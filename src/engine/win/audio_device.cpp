// CAudioDevice: construction, device lists, channel queries, stop and poll.
#include "engine/audio_device.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
#include <cstring>

#include "device_block.h"
#include "device_midi.h"
#include "engine/engine_callback.h"
#include "engine/engine_messages.h"
#include "framework/base/os_messages.h"
#include "midi_port_items.h"

namespace {

CStr bridgePathOverride;

}  // namespace

// Set it before a CAudioDevice is constructed, since the constructor reads the path once and loads
// the library only there.
void setAudioBridgePath(const CStr& path) { bridgePathOverride = path; }

CStr audioBridgePath() {
    if (!bridgePathOverride.isEmpty()) return bridgePathOverride;
    return pathFolder(programPath()) + KELVAD_LIBRARY_FILE;
}

CAudioDevice::CAudioDevice(KelvadProcessProc callback, void* w)
    : bridgeLibrary(nullptr), bridgeEntry(nullptr), bridgeAvailable(false), driverType(kDriverTypeBridge),
      running(false), restartPending(false), hasControlPanel(false), currentDevice(-1), recordingDevice(-1),
      blockFrames(1024), sampleRateHz(44100.0f), inputCount(0), outputCount(0), midiInCount(0), midiOutCount(0),
      window(w), engineCallback(callback), formatListener(nullptr), directSound(nullptr), reportedMidiInLoss(0),
      lossReported(false) {
    for (int i = 0; i < kDeviceChannels; ++i) inputBuffers[i] = outputBuffers[i] = nullptr;
    // Takes the queue's running drop count as the baseline, so earlier losses are not reported as
    // new.
    reportedMidiInLoss = deviceMidiInputQueue().dropped();
    setDeviceBlockEngine(callback);
    // Loaded by its full path only: never whatever kelvad.dll the search
    // path would find first. A broken file must not raise a system dialog.
    CStr path = audioBridgePath();
    DWORD oldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE lib = LoadLibraryA(path.text());
    // The earlier error mode is put back whether or not the load worked, because it would
    // otherwise stay in force for the whole thread.
    SetThreadErrorMode(oldMode, nullptr);
    if (lib) {
        FARPROC proc = GetProcAddress(lib, KELVAD_EXPORT_NAME);
        if (proc) {
            bridgeLibrary = lib;
            bridgeEntry = reinterpret_cast<KelvadEntryProc>(reinterpret_cast<void*>(proc));
            // bridge() calls through bridgeEntry, so the entry must be stored before this first
            // call.
            bridge(opInit, reinterpret_cast<intptr_t>(&bridgeProcessCallback));
            bridgeAvailable = true;
        } else {
            FreeLibrary(lib);
        }
    }
    // The lists come last because the driver names are asked from the bridge, which must be
    // initialised by then. Without a bridge the device list is simply empty.
    enumerateDevices();
    enumerateMidi();
}

// Playback ends while the library is still loaded, and opShutdown comes before FreeLibrary because
// its code cannot be called afterwards.
CAudioDevice::~CAudioDevice() {
    stop();
    if (bridgeAvailable) {
        bridge(opShutdown);
        FreeLibrary(static_cast<HMODULE>(bridgeLibrary));
    }
    bridgeLibrary = nullptr;
    bridgeEntry = nullptr;
    bridgeAvailable = false;
    clearDevices();
    clearMidiPorts();
    delete formatListener;
}

// Without an entry point the result is 0, so counts come out as none and the queries compared with
// 1 come out false.
int CAudioDevice::bridge(int opcode, intptr_t a, void* b) { return bridgeEntry ? bridgeEntry(opcode, a, b) : 0; }

// Takes ownership: the previous listener is deleted here and the last one in the destructor.
void CAudioDevice::setFormatListener(FormatListener* listener) {
    delete formatListener;
    formatListener = listener;
}

// Does nothing while running, so a change of device needs stop() first. There is no result: a
// failed start shows only in running staying false.
void CAudioDevice::start(int deviceIndex) {
    if (running) return;
    // Messages that waited while nothing played would all land in the
    // first block at once.
    deviceMidiInputQueue().clear();
    // Drops from before this start are left out of the loss report, which start() also allows once
    // more.
    reportedMidiInLoss = deviceMidiInputQueue().dropped();
    lossReported = false;
    audioDeviceStarted();
    // The device chosen is kept even when it does not open ("<No audio>"
    // is -1), so that the settings store the choice; only a bridge start
    // that opens its driver offers the driver's control panel.
    currentDevice = deviceIndex;
    hasControlPanel = false;
    if (driverType == kDriverTypeBridge)
        startBridge(deviceIndex);
    else if (driverType == kDriverTypeDirectSound)
        startDirectSound(deviceIndex);
}

// currentDevice is kept, which lets poll() start the same device again.
void CAudioDevice::stop() {
    if (!running) return;
    if (driverType == kDriverTypeBridge) {
        bridge(opStop, currentDevice);
        bridge(opClose, currentDevice);
        running = false;
    } else {
        running = false;
        stopDirectSound();
    }
    inputCount = 0;
    outputCount = 0;
    // Freed last: by now stopDirectSound has waited for the playback thread.
    freeChannelBuffers();
}

// Can be called repeatedly, since freed entries become null and delete[] ignores null.
void CAudioDevice::freeChannelBuffers() {
    for (int i = 0; i < kDeviceChannels; ++i) {
        delete[] inputBuffers[i];
        delete[] outputBuffers[i];
        inputBuffers[i] = outputBuffers[i] = nullptr;
    }
}

void CAudioDevice::setDriverType(int type) {
    // Must come before the type changes, because stop() uses driverType to decide how to shut the
    // running device down.
    stop();
    driverType = type;
    enumerateDevices();
    currentDevice = 0;
}

CStr CAudioDevice::driverTypeName(int type) {
    if (type == kDriverTypeBridge) return "ASIO";
    if (type == kDriverTypeDirectSound) return "DS";
    return "";
}

// The lists hold bare pointers, so the items are deleted one by one before the nodes are cleared.
void CAudioDevice::clearDevices() {
    for (CListNode* n = devices.head; n; n = n->next) delete static_cast<CAudioDeviceItem*>(n->item);
    devices.clear();
    for (CListNode* n = inputDevices.head; n; n = n->next) delete static_cast<CAudioDeviceItem*>(n->item);
    inputDevices.clear();
}

namespace {

BOOL CALLBACK dsEnumCallback(LPGUID guid, LPCSTR description, LPCSTR, LPVOID context) {
    CAudioDeviceItem* item = new CAudioDeviceItem();
    item->name = description ? description : "";
    item->channels = 2;
    // DirectSound lists its primary device with a null guid. startDirectSound then passes null to
    // DirectSoundCreate, which opens the default device.
    item->hasGuid = guid != nullptr;
    if (guid) memcpy(item->guid, guid, sizeof item->guid);
    else memset(item->guid, 0, sizeof item->guid);
    static_cast<CList*>(context)->add(item);
    // TRUE asks DirectSound to go on to the next device.
    return TRUE;
}

}  // namespace

void CAudioDevice::enumerateDevices() {
    clearDevices();
    if (driverType == kDriverTypeBridge) {
        int n = bridge(opDriverCount);
        for (int i = 0; i < n; ++i) {
            char name[160] = {};
            bridge(opDriverName, i, name);
            // Cuts the name to at most 127 characters and guarantees a terminator, whatever the
            // driver wrote.
            name[127] = 0;
            CAudioDeviceItem* item = new CAudioDeviceItem();
            item->name = name;
            item->channels = 0;
            item->hasGuid = false;
            memset(item->guid, 0, sizeof item->guid);
            devices.add(item);
        }
    } else if (driverType == kDriverTypeDirectSound) {
        DirectSoundEnumerateA(dsEnumCallback, &devices);
    }
}

CStr CAudioDevice::deviceName(int i) const {
    CAudioDeviceItem* item = static_cast<CAudioDeviceItem*>(devices.getAt(i));
    return item ? item->name : CStr();
}

CStr CAudioDevice::inputDeviceName(int i) const {
    CAudioDeviceItem* item = static_cast<CAudioDeviceItem*>(inputDevices.getAt(i));
    return item ? item->name : CStr();
}

CStr CAudioDevice::inputName(int i) {
    if (!bridgeAvailable) return "";
    char name[64] = {};
    bridge(opInputName, i, name);
    name[31] = 0;
    return name;
}

CStr CAudioDevice::outputName(int i) {
    if (driverType == kDriverTypeBridge) {
        if (!bridgeAvailable) return "";
        char name[64] = {};
        bridge(opOutputName, i, name);
        name[31] = 0;
        return name;
    }
    if (driverType == kDriverTypeDirectSound) {
        if (!devices.getAt(currentDevice)) return "";
        // Channels are shown counting from 1: channel 0 of a device named Speakers becomes
        // "Speakers 1".
        return deviceName(currentDevice) + " " + intToStr(i + 1);
    }
    return "";
}

bool CAudioDevice::isInputEnabled(int i) {
    if (!bridgeAvailable || i < 0 || i >= kDeviceChannels) return false;
    return bridge(opInputIsEnabled, i) == 1;
}

void CAudioDevice::enableInput(int i, bool on) {
    if (i < 0 || i >= kDeviceChannels) return;
    // The third argument carries the number 1 or 0 itself, not an address to read from.
    bridge(opInputEnable, i, reinterpret_cast<void*>(static_cast<intptr_t>(on ? 1 : 0)));
}

// With DirectSound there is no switch per channel: a device of 2 channels reports 0 and 1 as
// enabled and 2 as not.
bool CAudioDevice::isOutputEnabled(int i) {
    if (i < 0 || i >= kDeviceChannels) return false;
    if (driverType == kDriverTypeBridge) return bridgeAvailable && bridge(opOutputIsEnabled, i) == 1;
    if (driverType == kDriverTypeDirectSound) {
        CAudioDeviceItem* item = static_cast<CAudioDeviceItem*>(devices.getAt(currentDevice));
        return item && i < item->channels;
    }
    return false;
}

void CAudioDevice::enableOutput(int i, bool on) {
    if (i < 0 || i >= kDeviceChannels) return;
    bridge(opOutputEnable, i, reinterpret_cast<void*>(static_cast<intptr_t>(on ? 1 : 0)));
}

bool CAudioDevice::resetRequested() { return bridgeAvailable && bridge(opResetRequested) == 1; }

void CAudioDevice::openControlPanel() { bridge(opControlPanel); }

// Restarts happen here, on the caller's thread, by a full stop and start of the current device. A
// driver reset also gives up the present block size, while restartPending keeps it.
void CAudioDevice::poll() {
    if (resetRequested()) {
        stop();
        blockFrames = -1;  // the driver's preferred size
        start(currentDevice);
    }
    if (restartPending) {
        // Cleared before the restart, so a request made while it runs is left for the next poll.
        restartPending = false;
        stop();
        start(currentDevice);
    }
    CStr report = takeLossReport();
    if (!report.isEmpty()) engineMessage(report);
}

// Gives at most one report for each start; further losses in the same run stay silent. If 10 drops
// were known and the queue now counts 14, the text says 4. An empty string means there is nothing
// to tell.
CStr CAudioDevice::takeLossReport() {
    // Output lost without a free stream buffer is only counted
    // (deviceMidiOutputLost): a block's MIDI output is dropped silently.
    if (lossReported) return "";
    uint32_t in = deviceMidiInputQueue().dropped();
    if (in == reportedMidiInLoss) return "";
    CStr text = CStr("Some MIDI input was lost: ") + intToStr(static_cast<int>(in - reportedMidiInLoss)) +
                " messages came faster than the audio blocks could take them.";
    reportedMidiInLoss = in;
    lossReported = true;
    return text;
}
