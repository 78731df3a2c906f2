#pragma once
// Opening system MIDI input devices whose short messages go into a
// CMidiInputQueue. Shared by the program and the bridge library.

#include <cstdint>

#include <windows.h>
#include <mmsystem.h>

#include "engine/midi_input_queue.h"

// Instance data of an open input: where its messages go and the port
// number they carry.
struct CMidiInTarget {
    CMidiInputQueue* queue;
    uint8_t port;
};

// The system's input callback (on its MIDI thread): short data messages
// that midiInputAccepts passes are queued; everything else is ignored.
void CALLBACK midiInCallback(HMIDIIN handle, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

// Opens device with midiInCallback and the target, then starts it. False
// when either step failed; a device that opened but would not start is
// closed again, so it is not left held.
bool openMidiInput(HMIDIIN* handle, int device, CMidiInTarget* target);
// Stops and closes.
void closeMidiInput(HMIDIIN handle);
