/*
 * Answers winmm's MIDI calls from one process-wide object. install() resets it and hands its
 * function table to setWinmmApi; the static WINAPI functions then reach the state through get(),
 * since a plain function pointer carries no object. Handles are a base plus the device index, so
 * they turn back into array indices. A buffer accepted by streamOut waits in the queue until
 * finishQueued or outReset returns it with MOM_DONE. One mutex guards log, ports and queue, and
 * callbacks run after it is released.
 */
#pragma once
// A stand-in for the MIDI calls of winmm (no MIDI ports exist under Wine
// here): it records every call as a line of text, keeps the callbacks of
// open inputs and streams, delivers messages to them on request and holds
// queued stream buffers until the test finishes them.

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/win/midi_stream_buffer.h"
#include "engine/win/winmm_api.h"

class FakeWinmm {
public:
    // What an open call left for a device: the callback, and the instance value handed back to it
    // with each message. A default Port is a closed one.
    struct Port {
        DWORD_PTR callback = 0;
        DWORD_PTR instance = 0;
        bool open = false;
    };

    // The port arrays have 64 entries, so a test must not raise either count above 64.
    int inDevices = 3;
    int outDevices = 6;
    // Devices whose calls fail.
    int failInOpen = -1;
    // Holds a device index, like its neighbours; -1 fails no numbered device.
    int failInStart = -1;
    int failStreamRestart = -1;
    // Not a device index: while true, streamOut refuses buffers on every stream.
    bool failStreamOut = false;
    // Events of every buffer queued on a stream, by stream device.
    std::vector<std::vector<MidiStreamEvent>> sent;
    // Runs parallel to sent: sentTo[i] is the device that took the events in sent[i], in the order
    // of the calls.
    std::vector<int> sentTo;
    // Not owned. The headers belong to the caller and must stay alive until they come back.
    std::vector<MIDIHDR*> queued;

    static FakeWinmm& get() {
        static FakeWinmm f;
        return f;
    }
    // Fresh state and installed.
    static FakeWinmm& install() {
        FakeWinmm& f = get();
        std::lock_guard<std::mutex> guard(f.lock);
        f.inDevices = 3;
        f.outDevices = 6;
        f.failInOpen = f.failInStart = f.failStreamRestart = -1;
        f.failStreamOut = false;
        f.sent.clear();
        f.sentTo.clear();
        // Buffers still queued from an earlier test are dropped without a MOM_DONE.
        f.queued.clear();
        f.callLog.clear();
        for (Port& p : f.inPorts) p = Port();
        for (Port& p : f.streams) p = Port();
        setWinmmApi(&table());
        return f;
    }
    // Leaves the recorded state alone; it can be read until the next install() clears it.
    static void uninstall() { setWinmmApi(nullptr); }

    // Returns a copy, so the caller can walk it while other threads go on logging.
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> guard(lock);
        return callLog;
    }
    void clearCalls() {
        std::lock_guard<std::mutex> guard(lock);
        callLog.clear();
    }
    bool inputOpen(int device) {
        std::lock_guard<std::mutex> guard(lock);
        return inPorts[device].open;
    }
    // Delivers a message to input device's callback as the system would.
    void deliver(int device, UINT message, DWORD_PTR param1) {
        // The port is copied under the lock and the callback run without it. A callback that calls
        // midiInStop, for instance, would otherwise wait for a mutex its own thread holds.
        Port p;
        {
            std::lock_guard<std::mutex> guard(lock);
            p = inPorts[device];
        }
        // A message for an input that is not open is dropped silently.
        if (!p.open || !p.callback) return;
        reinterpret_cast<LPMIDICALLBACK>(p.callback)(reinterpret_cast<HDRVR>(inHandle(device)), message, p.instance, param1, 0);
    }
    // Every queued buffer comes back done through its stream's callback.
    void finishQueued() {
        std::vector<MIDIHDR*> done;
        std::vector<Port> ports;
        {
            std::lock_guard<std::mutex> guard(lock);
            // Emptying the queue first means that a buffer queued again from a callback waits for
            // the next finishQueued() instead of prolonging this one.
            done.swap(queued);
            for (MIDIHDR* h : done) ports.push_back(streams[static_cast<int>(h->dwUser)]);
        }
        for (size_t i = 0; i < done.size(); ++i) {
            // The flags change before the callback, so it sees a finished header. The header is
            // not touched afterwards.
            done[i]->dwFlags |= MHDR_DONE;
            done[i]->dwFlags &= ~static_cast<DWORD>(MHDR_INQUEUE);
            reinterpret_cast<LPMIDICALLBACK>(ports[i].callback)(
                reinterpret_cast<HDRVR>(streamHandle(static_cast<int>(done[i]->dwUser))), MOM_DONE, ports[i].instance,
                reinterpret_cast<DWORD_PTR>(done[i]), 0);
        }
    }

    // Device 2 is 0x1002 as an input, 0x2002 as a stream and 0x3002 from outOpen, so no handle is
    // null and the kinds do not overlap.
    static HMIDIIN inHandle(int device) { return reinterpret_cast<HMIDIIN>(static_cast<uintptr_t>(0x1000 + device)); }
    static HMIDISTRM streamHandle(int device) {
        return reinterpret_cast<HMIDISTRM>(static_cast<uintptr_t>(0x2000 + device));
    }

private:
    // Not recursive, and private: tests cannot take it, so they should read the public vectors
    // only while no other thread makes MIDI calls.
    std::mutex lock;
    std::vector<std::string> callLog;
    Port inPorts[64];
    Port streams[64];

    // The caller must hold the lock. Device 2 gives a line such as "midiStreamOut 2".
    void log(const char* name, long device) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %ld", name, device);
        callLog.push_back(line);
    }
    static int inDevice(HMIDIIN h) { return static_cast<int>(reinterpret_cast<uintptr_t>(h) - 0x1000); }
    // Takes const void* because stream handles also arrive as HMIDIOUT, in outReset, prepare and
    // unprepare.
    static int streamDevice(const void* h) { return static_cast<int>(reinterpret_cast<uintptr_t>(h) - 0x2000); }
    static bool validIn(int d) { return d >= 0 && d < 64; }

    static UINT WINAPI inCount() { return static_cast<UINT>(get().inDevices); }
    static UINT WINAPI outCount() { return static_cast<UINT>(get().outDevices); }
    static MMRESULT WINAPI inCaps(UINT_PTR device, LPMIDIINCAPSA caps, UINT) {
        if (static_cast<int>(device) >= get().inDevices) return MMSYSERR_BADDEVICEID;
        std::memset(caps, 0, sizeof *caps);
        // Names count from 1 while the log counts from 0: "Fake In 1" is device 0.
        std::snprintf(caps->szPname, sizeof caps->szPname, "Fake In %d", static_cast<int>(device) + 1);
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI outCaps(UINT_PTR device, LPMIDIOUTCAPSA caps, UINT) {
        if (static_cast<int>(device) >= get().outDevices) return MMSYSERR_BADDEVICEID;
        std::memset(caps, 0, sizeof *caps);
        std::snprintf(caps->szPname, sizeof caps->szPname, "Fake Out %d", static_cast<int>(device) + 1);
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI inOpen(LPHMIDIIN h, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
        FakeWinmm& f = get();
        std::lock_guard<std::mutex> guard(f.lock);
        // Logged before the checks, so refused opens show up in calls() too.
        f.log("midiInOpen", static_cast<long>(device));
        if (static_cast<int>(device) >= f.inDevices || static_cast<int>(device) == f.failInOpen ||
            flags != CALLBACK_FUNCTION)
            return MMSYSERR_BADDEVICEID;
        f.inPorts[device] = Port{callback, instance, true};
        *h = inHandle(static_cast<int>(device));
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI inStart(HMIDIIN h) {
        FakeWinmm& f = get();
        std::lock_guard<std::mutex> guard(f.lock);
        f.log("midiInStart", inDevice(h));
        // A failed start leaves the port open; the caller still has to close it.
        return inDevice(h) == f.failInStart ? MMSYSERR_ERROR : MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI inStop(HMIDIIN h) {
        FakeWinmm& f = get();
        std::lock_guard<std::mutex> guard(f.lock);
        f.log("midiInStop", inDevice(h));
        // The port stays open, so deliver() reaches the callback until inClose.
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI inClose(HMIDIIN h) {
        FakeWinmm& f = get();
        std::lock_guard<std::mutex> guard(f.lock);
        f.log("midiInClose", inDevice(h));
        if (validIn(inDevice(h))) f.inPorts[inDevice(h)] = Port();
        return MMSYSERR_NOERROR;
    }
    // Accepts any device number, ignores the callback and keeps no port.
    static MMRESULT WINAPI outOpen(LPHMIDIOUT h, UINT device, DWORD_PTR, DWORD_PTR, DWORD) {
        FakeWinmm& f = get();
        std::lock_guard<std::mutex> guard(f.lock);
        f.log("midiOutOpen", static_cast<long>(device));
        *h = reinterpret_cast<HMIDIOUT>(static_cast<uintptr_t>(0x3000 + device));
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI outClose(HMIDIOUT h) {
        FakeWinmm& f = get();
        std::lock_guard<std::mutex> guard(f.lock);
        f.log("midiOutClose", static_cast<long>(reinterpret_cast<uintptr_t>(h) - 0x3000));
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI outReset(HMIDIOUT h) {
        FakeWinmm& f = get();
        int device = streamDevice(h);
        std::vector<MIDIHDR*> mine;
        Port p;
        {
            std::lock_guard<std::mutex> guard(f.lock);
            f.log("midiOutReset", device);
            p = f.streams[device];
            // erase() returns the next element, so the iterator advances by hand only past buffers
            // of other streams.
            for (auto it = f.queued.begin(); it != f.queued.end();)
                if (static_cast<int>((*it)->dwUser) == device) {
                    mine.push_back(*it);
                    it = f.queued.erase(it);
                } else {
                    ++it;
                }
        }
        // These callbacks run on the thread that called the reset, before it returns.
        for (MIDIHDR* hdr : mine)
            reinterpret_cast<LPMIDICALLBACK>(p.callback)(reinterpret_cast<HDRVR>(h), MOM_DONE, p.instance,
                                                         reinterpret_cast<DWORD_PTR>(hdr), 0);
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI prepare(HMIDIOUT h, LPMIDIHDR hdr, UINT) {
        FakeWinmm& f = get();
        std::lock_guard<std::mutex> guard(f.lock);
        f.log("midiOutPrepareHeader", streamDevice(h));
        // streamOut checks this flag and refuses a header without it.
        hdr->dwFlags |= MHDR_PREPARED;
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI unprepare(HMIDIOUT h, LPMIDIHDR hdr, UINT) {
        FakeWinmm& f = get();
        std::lock_guard<std::mutex> guard(f.lock);
        f.log("midiOutUnprepareHeader", streamDevice(h));
        hdr->dwFlags &= ~static_cast<DWORD>(MHDR_PREPARED);
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI streamOpen(LPHMIDISTRM h, LPUINT device, DWORD count, DWORD_PTR callback,
                                      DWORD_PTR instance, DWORD flags) {
        FakeWinmm& f = get();
        std::lock_guard<std::mutex> guard(f.lock);
        f.log("midiStreamOpen", static_cast<long>(*device));
        // One device per stream, and only function callbacks, since the stored value is later
        // called as a function.
        if (count != 1 || flags != CALLBACK_FUNCTION || static_cast<int>(*device) >= f.outDevices)
            return MMSYSERR_BADDEVICEID;
        f.streams[*device] = Port{callback, instance, true};
        *h = streamHandle(static_cast<int>(*device));
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI streamClose(HMIDISTRM h) {
        FakeWinmm& f = get();
        std::lock_guard<std::mutex> guard(f.lock);
        f.log("midiStreamClose", streamDevice(h));
        // Only open is cleared. The callback stays, so buffers still queued can come back after
        // the close.
        f.streams[streamDevice(h)].open = false;
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI streamProperty(HMIDISTRM h, LPBYTE data, DWORD property) {
        FakeWinmm& f = get();
        std::lock_guard<std::mutex> guard(f.lock);
        char line[64];
        // Anything without the time division flag is read as a tempo. A division of 96 on stream 0
        // is logged as "timediv 0 96".
        if (property & MIDIPROP_TIMEDIV)
            std::snprintf(line, sizeof line, "timediv %d %lu", streamDevice(h),
                          static_cast<unsigned long>(reinterpret_cast<MIDIPROPTIMEDIV*>(data)->dwTimeDiv));
        else
            std::snprintf(line, sizeof line, "tempo %d %lu", streamDevice(h),
                          static_cast<unsigned long>(reinterpret_cast<MIDIPROPTEMPO*>(data)->dwTempo));
        f.callLog.push_back(line);
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI streamRestart(HMIDISTRM h) {
        FakeWinmm& f = get();
        std::lock_guard<std::mutex> guard(f.lock);
        f.log("midiStreamRestart", streamDevice(h));
        return streamDevice(h) == f.failStreamRestart ? MMSYSERR_ERROR : MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI streamOut(HMIDISTRM h, LPMIDIHDR hdr, UINT) {
        FakeWinmm& f = get();
        std::lock_guard<std::mutex> guard(f.lock);
        int device = streamDevice(h);
        f.log("midiStreamOut", device);
        // All three refusals return the same error; the call is logged, but nothing reaches sent
        // or queued.
        if (f.failStreamOut || !(hdr->dwFlags & MHDR_PREPARED) || !f.streams[device].open) return MIDIERR_UNPREPARED;
        const MidiStreamEvent* e = reinterpret_cast<const MidiStreamEvent*>(hdr->lpData);
        // Copies the events, so they outlive reuse of the buffer. The division drops trailing
        // bytes short of a whole event.
        f.sent.emplace_back(e, e + hdr->dwBytesRecorded / sizeof(MidiStreamEvent));
        f.sentTo.push_back(device);
        // Overwrites the caller's dwUser; finishQueued and outReset find the stream by it.
        hdr->dwUser = static_cast<DWORD_PTR>(device);
        hdr->dwFlags |= MHDR_INQUEUE;
        f.queued.push_back(hdr);
        return MMSYSERR_NOERROR;
    }

    // The entries are matched to WinmmApi's members by position. Several neighbours share a
    // signature, such as inStart, inStop and inClose, so a swap would still compile.
    static const WinmmApi& table() {
        static const WinmmApi t = {inCount,  inCaps,  inOpen,    inStart,   inStop,     inClose,
                                   outCount, outCaps, outOpen,   outClose,  outReset,   prepare,
                                   unprepare, streamOpen, streamClose, streamProperty, streamRestart, streamOut};
        return t;
    }
};
