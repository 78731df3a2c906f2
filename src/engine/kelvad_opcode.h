#pragma once
// The bridge library's single entry point: kelvad(opcode, a, b).
// a is pointer-sized so the process callback passed in it survives an
// x86-64 build; on the 32-bit target it is the plain int of the contract.

#include <cstdint>

enum KelvadOpcode {
    opInit = 0,
    opOpen = 1,
    opClose = 2,
    opStart = 3,
    opStop = 4,
    opShutdown = 5,
    opControlPanel = 6,
    opDriverCount = 7,
    opDriverName = 8,
    opBufferSize = 9,
    opSampleRate = 10,
    opLatency = 17,
    opResetRequested = 18,
    opMidiInCount = 30,
    opMidiInName = 31,
    opMidiInEnable = 32,
    opMidiInIsOpen = 33,
    opMidiOutCount = 35,
    opMidiOutName = 36,
    opMidiOutEnable = 37,
    opMidiOutIsOpen = 38,
    opInputCount = 40,
    opInputName = 41,
    opInputEnable = 42,
    opInputIsEnabled = 43,
    opOutputCount = 50,
    opOutputName = 51,
    opOutputEnable = 52,
    opOutputIsEnabled = 53,
};

typedef int (*KelvadEntryProc)(int opcode, intptr_t a, void* b);

// File and export name of the bridge library.
#define KELVAD_LIBRARY_FILE "kelvad.dll"
#define KELVAD_EXPORT_NAME "kelvad"
