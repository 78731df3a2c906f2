/*
 * Turns the host's port requests into WinMM device queries and into opening and closing ports kept
 * in the shared state. Inputs are independent of each other and all feed one queue, while enabling
 * an output closes the others first. The driver's thread may be sending at that time, so an output
 * stops being current before it is closed.
 */
#include "bridge_midi_ports.h"

#include <cstring>

#include "asio_driver_state.h"
#include "engine/win/winmm_api.h"

namespace {

bool validPort(int port) { return port >= 0 && port < kBridgeMidiPorts; }

// Returns once the driver's thread no longer sends on the old output.
void setCurrentOutput(CAsioDriverState& s, int port) {
    // Publish first, then wait. Waiting first would let a send on the old port begin between the
    // two steps.
    s.currentMidiOut.store(port);
    while (s.sendingMidi.load()) Sleep(0);
}

void copyName(char* buffer, const char* name) {
    // strncpy adds no terminator when the name fills all 31 places, so the last byte is set by
    // hand. The buffer needs 32 bytes.
    std::strncpy(buffer, name, 31);
    buffer[31] = 0;
}

}  // namespace

int bridgeMidiInCount() { return static_cast<int>(winmm().midiInGetNumDevs()); }

int bridgeMidiOutCount() { return static_cast<int>(winmm().midiOutGetNumDevs()); }

void bridgeMidiInName(int device, char* buffer) {
    if (!buffer) return;
    MIDIINCAPSA caps = {};
    // A negative device is refused before the cast, which would turn it into a huge unsigned id.
    if (device < 0 || winmm().midiInGetDevCapsA(static_cast<UINT_PTR>(device), &caps, sizeof caps) != MMSYSERR_NOERROR)
        caps.szPname[0] = 0;
    caps.szPname[sizeof caps.szPname - 1] = 0;
    copyName(buffer, caps.szPname);
}

void bridgeMidiOutName(int device, char* buffer) {
    if (!buffer) return;
    MIDIOUTCAPSA caps = {};
    if (device < 0 || winmm().midiOutGetDevCapsA(static_cast<UINT_PTR>(device), &caps, sizeof caps) != MMSYSERR_NOERROR)
        caps.szPname[0] = 0;
    caps.szPname[sizeof caps.szPname - 1] = 0;
    copyName(buffer, caps.szPname);
}

void bridgeMidiInEnable(int port, intptr_t request) {
    if (!validPort(port)) return;
    CAsioDriverState& s = asioState();
    CBridgeMidiInPort& p = s.midiIn[port];
    if (request == 1 && !p.openFlag) {
        // The target is filled in before the open, because input may arrive as soon as the device
        // runs.
        p.target.queue = &s.midiQueue;
        p.target.port = static_cast<uint8_t>(port);
        p.openFlag = openMidiInput(&p.handle, port, &p.target) ? 1 : 0;
    } else if (request == 0 && p.openFlag) {
        closeMidiInput(p.handle);
        p.handle = nullptr;
        p.openFlag = 0;
    }
}

void bridgeMidiOutEnable(int port, intptr_t request) {
    if (!validPort(port)) return;
    CAsioDriverState& s = asioState();
    if (request == 1) {
        setCurrentOutput(s, -1);
        for (CMidiOutPort& p : s.midiOut) p.close(&s.streams);
        s.midiOut[port].open(port, true);
        // Current also when the open failed: nothing is sent to a closed port.
        setCurrentOutput(s, port);
    } else if (request == 0) {
        // Disabling a port that is not current leaves the current output playing.
        if (s.currentMidiOut.load() == port) setCurrentOutput(s, -1);
        s.midiOut[port].close(&s.streams);
    }
}

int bridgeMidiInIsOpen(int port) { return validPort(port) ? asioState().midiIn[port].openFlag : 0; }

int bridgeMidiOutIsOpen(int port) { return validPort(port) ? asioState().midiOut[port].openFlag : 0; }

void closeBridgeMidiPorts() {
    CAsioDriverState& s = asioState();
    for (CBridgeMidiInPort& p : s.midiIn)
        if (p.openFlag) {
            closeMidiInput(p.handle);
            p.handle = nullptr;
            p.openFlag = 0;
        }
    setCurrentOutput(s, -1);
    for (CMidiOutPort& p : s.midiOut) p.close(&s.streams);
}
