#pragma once
// The MIDI calls of winmm that the port code makes, as one table. The
// program calls the system through it; tests put a table of their own in
// its place, record the calls and deliver messages to the callbacks (no
// MIDI ports exist under Wine here).

#include <windows.h>
#include <mmsystem.h>

struct WinmmApi {
    UINT(WINAPI* midiInGetNumDevs)();
    MMRESULT(WINAPI* midiInGetDevCapsA)(UINT_PTR device, LPMIDIINCAPSA caps, UINT size);
    MMRESULT(WINAPI* midiInOpen)(LPHMIDIIN handle, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
    MMRESULT(WINAPI* midiInStart)(HMIDIIN handle);
    MMRESULT(WINAPI* midiInStop)(HMIDIIN handle);
    MMRESULT(WINAPI* midiInClose)(HMIDIIN handle);
    UINT(WINAPI* midiOutGetNumDevs)();
    MMRESULT(WINAPI* midiOutGetDevCapsA)(UINT_PTR device, LPMIDIOUTCAPSA caps, UINT size);
    MMRESULT(WINAPI* midiOutOpen)(LPHMIDIOUT handle, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
    MMRESULT(WINAPI* midiOutClose)(HMIDIOUT handle);
    MMRESULT(WINAPI* midiOutReset)(HMIDIOUT handle);
    MMRESULT(WINAPI* midiOutPrepareHeader)(HMIDIOUT handle, LPMIDIHDR header, UINT size);
    MMRESULT(WINAPI* midiOutUnprepareHeader)(HMIDIOUT handle, LPMIDIHDR header, UINT size);
    MMRESULT(WINAPI* midiStreamOpen)(LPHMIDISTRM handle, LPUINT device, DWORD count, DWORD_PTR callback,
                                     DWORD_PTR instance, DWORD flags);
    MMRESULT(WINAPI* midiStreamClose)(HMIDISTRM handle);
    MMRESULT(WINAPI* midiStreamProperty)(HMIDISTRM handle, LPBYTE data, DWORD property);
    MMRESULT(WINAPI* midiStreamRestart)(HMIDISTRM handle);
    MMRESULT(WINAPI* midiStreamOut)(HMIDISTRM handle, LPMIDIHDR header, UINT size);
};

// The table in use: the system's unless a test installed its own.
const WinmmApi& winmm();
// A null table puts the system's back.
void setWinmmApi(const WinmmApi* api);
// The system's own table.
const WinmmApi& systemWinmmApi();
