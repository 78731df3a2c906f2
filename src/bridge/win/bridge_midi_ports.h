#pragma once
// The bridge's own MIDI ports (opcodes 30 to 38): 16 inputs feeding its
// MIDI input queue, 16 outputs of which one, opened as a MIDI stream,
// receives the host's MIDI output.

#include <cstdint>

int bridgeMidiInCount();
int bridgeMidiOutCount();
// Copies the device's product name (at most 31 characters) or "".
void bridgeMidiInName(int device, char* buffer);
void bridgeMidiOutName(int device, char* buffer);
void bridgeMidiInEnable(int port, intptr_t request);
void bridgeMidiOutEnable(int port, intptr_t request);
int bridgeMidiInIsOpen(int port);
int bridgeMidiOutIsOpen(int port);
// Closes every port (inputs stopped first); none is current afterwards.
void closeBridgeMidiPorts();
