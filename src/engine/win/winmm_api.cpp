/*
 * Keeps a table of the system's winmm functions and an atomic pointer to the table in use.
 * setWinmmApi swaps the pointer without copying, so an installed table must outlive its use.
 */
#include "winmm_api.h"

#include <atomic>

namespace {

// Initialised by position, so the order must match WinmmApi's members.
const WinmmApi systemApi = {
    ::midiInGetNumDevs,   ::midiInGetDevCapsA,    ::midiInOpen,           ::midiInStart,
    ::midiInStop,         ::midiInClose,          ::midiOutGetNumDevs,    ::midiOutGetDevCapsA,
    ::midiOutOpen,        ::midiOutClose,         ::midiOutReset,         ::midiOutPrepareHeader,
    ::midiOutUnprepareHeader, ::midiStreamOpen,   ::midiStreamClose,      ::midiStreamProperty,
    ::midiStreamRestart,  ::midiStreamOut,
};

std::atomic<const WinmmApi*> current{&systemApi};

}  // namespace

const WinmmApi& winmm() { return *current.load(std::memory_order_acquire); }

void setWinmmApi(const WinmmApi* api) { current.store(api ? api : &systemApi, std::memory_order_release); }

const WinmmApi& systemWinmmApi() { return systemApi; }
