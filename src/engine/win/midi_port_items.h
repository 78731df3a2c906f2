#pragma once
// The items of the device's MIDI port lists.

#include <windows.h>
#include <mmsystem.h>

#include "framework/base/str.h"
#include "midi_input_port.h"
#include "midi_out_port.h"

struct CMidiInPortItem {
    int32_t index;  // its low byte is the port number of every message
    CStr name;
    HMIDIIN handle;
    int32_t openFlag;
    CMidiInTarget target;
};

struct CMidiOutPortItem {
    CStr name;
    CMidiOutPort port;
};
