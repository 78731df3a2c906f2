#pragma once
// The program's process-wide MIDI state: the input queue that every open
// input port fills, the four stream buffers, and the one output port that
// receives the engine's MIDI output.

#include <cstdint>

#include "engine/kelvad_types.h"
#include "engine/midi_input_queue.h"
#include "midi_out_port.h"

CMidiInputQueue& deviceMidiInputQueue();
CMidiStreamBufferSet& deviceMidiStreamBuffers();

// GUI thread: the port that gets the engine's MIDI output from now on
// (none: nullptr). Returns only once the audio thread has stopped using
// the previous one, so the caller may close it.
void setActiveMidiOut(CMidiOutPort* port);
CMidiOutPort* activeMidiOut();

// Audio thread: one block's returned events into the last free stream
// buffer, queued on the active port. No free buffer: the block's output is
// lost and counted.
void sendDeviceMidiOutput(const KelvadMidiEvent* events, int count, int blockSize, double sampleRate);
// Blocks of MIDI output lost for want of a free stream buffer.
uint32_t deviceMidiOutputLost();
