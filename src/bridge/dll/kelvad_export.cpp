// kelvad.dll: the single export. Loading the library does nothing else:
// the driver list is built on the first call, on the caller's thread.
#include <cstdint>

#include <windows.h>

#include "bridge/win/kelvad_entry.h"

extern "C" __declspec(dllexport) int kelvad(int opcode, intptr_t a, void* b) { return kelvadDispatch(opcode, a, b); }

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
