/*
 * Short messages travel on the system's callback thread from midiInCallback into the target's
 * queue, tagged with the target's port number. The target's address is the device's instance data,
 * so target and queue must outlive the open handle.
 */
#include "midi_input_port.h"

#include "winmm_api.h"

void CALLBACK midiInCallback(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
    if (message != MIM_DATA) return;
    CMidiInTarget* target = reinterpret_cast<CMidiInTarget*>(instance);
    if (!target || !target->queue) return;
    uint32_t m = static_cast<uint32_t>(param1);
    if (!midiInputAccepts(m)) return;
    target->queue->push(m, target->port);
}

bool openMidiInput(HMIDIIN* handle, int device, CMidiInTarget* target) {
    *handle = nullptr;
    if (device < 0) return false;
    const WinmmApi& api = winmm();
    HMIDIIN h = nullptr;
    if (api.midiInOpen(&h, static_cast<UINT>(device), reinterpret_cast<DWORD_PTR>(&midiInCallback),
                       reinterpret_cast<DWORD_PTR>(target), CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
        return false;
    // Input flows only after this call; until both steps succeed *handle stays null, which
    // closeMidiInput accepts.
    if (api.midiInStart(h) != MMSYSERR_NOERROR) {
        api.midiInClose(h);
        return false;
    }
    *handle = h;
    return true;
}

void closeMidiInput(HMIDIIN handle) {
    if (!handle) return;
    const WinmmApi& api = winmm();
    api.midiInStop(handle);
    api.midiInClose(handle);
}
