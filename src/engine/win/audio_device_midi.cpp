// CAudioDevice: the MIDI port lists.
#include "engine/audio_device.h"

#include "device_midi.h"
#include "midi_port_items.h"
#include "winmm_api.h"

void CAudioDevice::clearMidiPorts() {
    // The active output points into one of the items deleted below, so it is unset first.
    setActiveMidiOut(nullptr);
    for (CListNode* n = midiInPorts.head; n; n = n->next) {
        CMidiInPortItem* item = static_cast<CMidiInPortItem*>(n->item);
        // Closed before the item is deleted, because the open input was given the address of the
        // item's target.
        if (item->openFlag) closeMidiInput(item->handle);
        delete item;
    }
    midiInPorts.clear();
    for (CListNode* n = midiOutPorts.head; n; n = n->next) {
        CMidiOutPortItem* item = static_cast<CMidiOutPortItem*>(n->item);
        item->port.close(&deviceMidiStreamBuffers());
        delete item;
    }
    midiOutPorts.clear();
    midiInCount = midiOutCount = 0;
}

// Builds both lists anew. Ports that were open are closed and come back closed, so a caller that
// wants them open must open them again.
void CAudioDevice::enumerateMidi() {
    clearMidiPorts();
    const WinmmApi& api = winmm();
    int ins = static_cast<int>(api.midiInGetNumDevs());
    for (int i = 0; i < ins; ++i) {
        MIDIINCAPSA caps = {};
        CMidiInPortItem* item = new CMidiInPortItem();
        item->index = i;
        // A device that does not answer is still added, only without a name from the driver. List
        // positions therefore stay equal to the system's device numbers.
        if (api.midiInGetDevCapsA(static_cast<UINT_PTR>(i), &caps, sizeof caps) == MMSYSERR_NOERROR) {
            caps.szPname[sizeof caps.szPname - 1] = 0;
            item->name = caps.szPname;
        }
        item->handle = nullptr;
        item->openFlag = 0;
        item->target.queue = &deviceMidiInputQueue();
        // Only the low 8 bits are kept, so port 257 would be marked 1.
        item->target.port = static_cast<uint8_t>(i & 0xFF);
        midiInPorts.add(item);
    }
    int outs = static_cast<int>(api.midiOutGetNumDevs());
    for (int i = 0; i < outs; ++i) {
        MIDIOUTCAPSA caps = {};
        CMidiOutPortItem* item = new CMidiOutPortItem();
        if (api.midiOutGetDevCapsA(static_cast<UINT_PTR>(i), &caps, sizeof caps) == MMSYSERR_NOERROR) {
            caps.szPname[sizeof caps.szPname - 1] = 0;
            item->name = caps.szPname;
        }
        // The position in this list is the number setMidiOutOpen passes to open(), so no device
        // may be skipped.
        midiOutPorts.add(item);
    }
    midiInCount = midiInPorts.count;
    midiOutCount = midiOutPorts.count;
}

CStr CAudioDevice::midiInName(int i) const {
    CMidiInPortItem* item = static_cast<CMidiInPortItem*>(midiInPorts.getAt(i));
    return item ? item->name : CStr();
}

CStr CAudioDevice::midiOutName(int i) const {
    CMidiOutPortItem* item = static_cast<CMidiOutPortItem*>(midiOutPorts.getAt(i));
    return item ? item->name : CStr();
}

int CAudioDevice::isMidiInOpen(int i) const {
    CMidiInPortItem* item = static_cast<CMidiInPortItem*>(midiInPorts.getAt(i));
    return item ? item->openFlag : 0;
}

int CAudioDevice::isMidiOutOpen(int i) const {
    CMidiOutPortItem* item = static_cast<CMidiOutPortItem*>(midiOutPorts.getAt(i));
    return item ? item->port.openFlag : 0;
}

// Acts only on a change of state. A failed open leaves openFlag 0, so isMidiInOpen tells the
// caller whether it worked.
void CAudioDevice::setMidiInOpen(int i, bool on) {
    CMidiInPortItem* item = static_cast<CMidiInPortItem*>(midiInPorts.getAt(i));
    if (!item) return;
    if (on && !item->openFlag) {
        item->openFlag = openMidiInput(&item->handle, item->index, &item->target) ? 1 : 0;
    } else if (!on && item->openFlag) {
        closeMidiInput(item->handle);
        item->handle = nullptr;
        item->openFlag = 0;
    }
}

void CAudioDevice::setMidiOutOpen(int i, bool on) {
    CMidiOutPortItem* target = static_cast<CMidiOutPortItem*>(midiOutPorts.getAt(i));
    if (!target) return;
    if (on) {
        // One output port at a time.
        setActiveMidiOut(nullptr);
        // The target is closed as well, so asking for a port that is already open reopens it.
        for (CListNode* n = midiOutPorts.head; n; n = n->next)
            static_cast<CMidiOutPortItem*>(n->item)->port.close(&deviceMidiStreamBuffers());
        // Made active only after it has opened; if that fails, no output is active and the former
        // port stays closed.
        if (target->port.open(i, true)) setActiveMidiOut(&target->port);
    } else {
        // Deactivated before it is closed, so the active pointer does not refer to a closed port.
        // Another port that is active is left alone.
        if (activeMidiOut() == &target->port) setActiveMidiOut(nullptr);
        target->port.close(&deviceMidiStreamBuffers());
    }
}
