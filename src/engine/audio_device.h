#pragma once
// CAudioDevice: the program's one connection to audio hardware. Driver type
// 0 ("ASIO") hosts an ASIO driver through the bridge library kelvad.dll,
// which calls back once per driver buffer; type 1 ("DS") plays through
// DirectSound from a two-half looping buffer on a thread of its own. Either
// way, once per block the device takes the MIDI input queue, calls the
// engine block callback and sends the MIDI it returns to the active MIDI
// output stream. Its operations run on the GUI thread.

#include <atomic>
#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/list.h"
#include "framework/gui/delegate.h"
#include "engine_links.h"
#include "kelvad_types.h"
#include "kelvad_opcode.h"

constexpr int kDeviceChannels = 32;
constexpr int kDriverTypeBridge = 0;
constexpr int kDriverTypeDirectSound = 1;

// One driver (bridge) or DirectSound device of the device list.
struct CAudioDeviceItem {
    CStr name;
    int32_t channels;
    bool hasGuid;  // DirectSound's primary device has none
    unsigned char guid[16];
};

struct CMidiInPortItem;
struct CMidiOutPortItem;
struct CDirectSoundOutput;

class CAudioDevice : public CBase, public CAudioDeviceLink {
public:
    typedef CDelegateOf<void(CAudioDevice*)> FormatListener;

    CAudioDevice(KelvadProcessProc engineCallback, void* window);
    ~CAudioDevice() override;

    // Nothing when already running; running tells whether it started.
    void start(int deviceIndex);
    void stop();
    void setDriverType(int type);
    static CStr driverTypeName(int type);
    void enumerateDevices();
    int deviceCount() const { return devices.count; }
    CStr deviceName(int i) const;
    CStr inputDeviceName(int i) const;
    CStr inputName(int i);
    CStr outputName(int i);
    bool isInputEnabled(int i) override;
    void enableInput(int i, bool on);
    bool isOutputEnabled(int i) override;
    void enableOutput(int i, bool on);
    bool resetRequested();
    void openControlPanel();
    // From the project's idle: a driver reset request restarts the device
    // with the driver's preferred size, a pending restart restarts it, and
    // MIDI lost on the audio side since the start is reported (once).
    void poll() override;
    // What the project root reads.
    int blockSize() override { return blockFrames; }
    float sampleRate() override { return sampleRateHz; }
    bool isRunning() override { return running; }
    int deviceOutputCount() override;
    CStr deviceOutputName(int position) override;
    void setWindow(void* w) { window = w; }
    // Invoked with the device after every successful start; owned.
    void setFormatListener(FormatListener* listener);

    // MIDI ports (the system's, through winmm).
    void enumerateMidi();
    CStr midiInName(int i) const;
    CStr midiOutName(int i) const;
    int isMidiInOpen(int i) const;
    int isMidiOutOpen(int i) const;
    void setMidiInOpen(int i, bool on);
    void setMidiOutOpen(int i, bool on);

    // The MIDI input the audio side lost since the start, as text for the
    // user; "" when nothing was lost or it was reported already.
    CStr takeLossReport();

    void* bridgeLibrary;
    KelvadEntryProc bridgeEntry;
    bool bridgeAvailable;
    int32_t driverType;
    std::atomic<bool> running;
    bool restartPending;
    bool hasControlPanel;
    int32_t currentDevice;
    int32_t recordingDevice;
    // Block size in frames and sample rate: what the start asks for, then
    // what the driver uses (-1 frames lets the driver choose).
    int32_t blockFrames;
    float sampleRateHz;
    int32_t inputCount;
    int32_t outputCount;
    float* inputBuffers[kDeviceChannels];
    float* outputBuffers[kDeviceChannels];
    CList devices;       // CAudioDeviceItem*
    CList inputDevices;  // CAudioDeviceItem*, nothing fills it
    CList midiInPorts;   // CMidiInPortItem*
    CList midiOutPorts;  // CMidiOutPortItem*
    int32_t midiInCount;
    int32_t midiOutCount;
    void* window;
    KelvadProcessProc engineCallback;
    FormatListener* formatListener;
    CDirectSoundOutput* directSound;

private:
    int bridge(int opcode, intptr_t a = 0, void* b = nullptr);
    void startBridge(int deviceIndex);
    void startDirectSound(int deviceIndex);
    void stopDirectSound();
    void freeChannelBuffers();
    void clearDevices();
    void clearMidiPorts();
    uint32_t reportedMidiInLoss;
    bool lossReported;
};

// The bridge library's full path; "" (the default) means kelvad.dll in the
// program's folder. Tests point it elsewhere before creating a device.
void setAudioBridgePath(const CStr& path);
CStr audioBridgePath();
