/*
 * Plays a sound card inside the test process: it answers a host from the values in one shared
 * control block, counts what the host calls and swaps audio with it on a thread of its own. The
 * host normally goes through createBuffers, start, stop and disposeBuffers, and the callbacks
 * given to createBuffers are what the thread later calls. A test queues switches with runSwitches,
 * threadLoop carries them out through oneSwitch, and an event tells the test when the queue is
 * empty. Buffers may only be freed once that thread has ended, which decides the order of the
 * steps in stop, disposeBuffers and the destructor.
 */
#include "test_asio_driver.h"

#include <process.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Made on first use by testControl() and shared by the driver objects of this DLL. It outlives
// them, as even the destructor still counts in it.
TestAsioControl* control = nullptr;
// Set at the end of createBuffers and cleared by freeBuffers; the test exports find their driver
// through it.
std::atomic<CTestAsioDriver*> active{nullptr};

// Bytes one sample takes. Types not listed count as 4 bytes, the default 18 among them, so 512
// samples of it fill 2048 bytes.
int typeBytes(long type) {
    switch (type) {
    case 0: case 16: return 2;
    case 1: case 17: return 3;
    case 4: case 20: return 8;
    default: return 4;
    }
}

}  // namespace

TestAsioControl& testControl() {
    if (!control) {
        control = new TestAsioControl();
        std::memset(control->inputSourceBytes, 0, sizeof control->inputSourceBytes);
        for (auto& c : control->capturedBytes) c = 0;
    }
    return *control;
}

CTestAsioDriver* activeTestDriver() { return active.load(); }

// The reference count starts at 1 for whoever creates the object; the class factory gives that
// reference up again after its QueryInterface.
CTestAsioDriver::CTestAsioDriver()
    : refs(1), initialised(false), callbacks(nullptr), infoCount(0), size(0), timeInfo(false), samplePosition(0),
      half(0), thread(nullptr), leftThread(nullptr), wake(nullptr), done(nullptr), quit(false), pending(0) {
    // With no entries and null pointers, freeBuffers has nothing to do on a driver that never had
    // createBuffers called.
    std::memset(infos, 0, sizeof infos);
    ++testControl().counters.created;
}

CTestAsioDriver::~CTestAsioDriver() {
    // The thread must be gone before the buffers are: stop either waits for it or moves it to
    // leftThread, and joinThread waits for the latter.
    stop();
    joinThread();
    freeBuffers();
    ++testControl().counters.destroyed;
}

HRESULT STDMETHODCALLTYPE CTestAsioDriver::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    // ASIO hosts pass the driver's class id as the interface id too, so both ids lead to the same
    // interface.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, CLSID_TonavoqTestAsio)) {
        *object = static_cast<IAsioDriver*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CTestAsioDriver::AddRef() { return ++refs; }

ULONG STDMETHODCALLTYPE CTestAsioDriver::Release() {
    // The count is kept in a local because the member is gone after the delete.
    ULONG r = --refs;
    if (r == 0) delete this;
    return r;
}

AsioBool CTestAsioDriver::init(void*) {
    ++testControl().counters.initCalls;
    initialised = !testControl().config.initFails;
    return initialised ? 1 : 0;
}

void CTestAsioDriver::getDriverName(char* name) {
    // The caller's buffer must hold 18 bytes: 17 characters and the ending null.
    if (name) std::strcpy(name, TEST_ASIO_NAME);
}

long CTestAsioDriver::getDriverVersion() { return 1; }

void CTestAsioDriver::getErrorMessage(char* text) {
    if (text) text[0] = 0;
}

AsioError CTestAsioDriver::start() {
    TestAsioControl& c = testControl();
    ++c.counters.startCalls;
    if (c.config.startError != asioOk) return c.config.startError;
    // Needs callbacks from an earlier createBuffers and no running thread.
    if (!callbacks || thread) return asioInvalidMode;
    // Must come before quit is cleared, or a thread left behind by stop could miss its order to
    // end. It also closes the old events before new ones take their place.
    joinThread();
    quit = false;
    pending = 0;
    // Both events reset themselves, so one SetEvent lets one wait through. Sample position and
    // buffer half are not reset here; they carry on from the last run.
    wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, threadEntry, this, 0, nullptr));
    return thread ? asioOk : asioHardwareMalfunction;
}

AsioError CTestAsioDriver::stop() {
    // A driver that is not running is no error and is not counted, so disposeBuffers and the
    // destructor can call this without raising stopCalls.
    if (!thread) return asioOk;
    ++testControl().counters.stopCalls;
    // Set before the wake-up: a thread woken first could still read false and go back to an
    // endless wait.
    quit = true;
    SetEvent(wake);
    // The events stay open here because the thread still uses them; joinThread closes them once it
    // has ended.
    if (testControl().config.stopReturnsAtOnce) {
        // The thread finishes the switch it is in, then ends.
        leftThread = thread;
        thread = nullptr;
        return asioOk;
    }
    // No buffer switch runs once stop has returned.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(wake);
    CloseHandle(done);
    thread = wake = done = nullptr;
    return asioOk;
}

// Waits for the thread that an immediate stop left behind, and does nothing when there is none.
void CTestAsioDriver::joinThread() {
    if (!leftThread) return;
    WaitForSingleObject(leftThread, INFINITE);
    CloseHandle(leftThread);
    CloseHandle(wake);
    CloseHandle(done);
    leftThread = wake = done = nullptr;
}

AsioError CTestAsioDriver::getChannels(long* inputs, long* outputs) {
    TestAsioConfig& c = testControl().config;
    if (c.getChannelsError != asioOk) return c.getChannelsError;
    *inputs = c.inputs;
    *outputs = c.outputs;
    return asioOk;
}

AsioError CTestAsioDriver::getLatencies(long* input, long* output) {
    TestAsioControl& c = testControl();
    ++c.counters.latencyCalls;
    if (c.config.latencyError != asioOk) return c.config.latencyError;
    *input = c.config.inputLatency;
    *output = c.config.outputLatency;
    return asioOk;
}

AsioError CTestAsioDriver::getBufferSize(long* minimum, long* maximum, long* preferred, long* granularity) {
    TestAsioConfig& c = testControl().config;
    if (c.getBufferSizeError != asioOk) return c.getBufferSizeError;
    *minimum = c.minSize;
    *maximum = c.maxSize;
    *preferred = c.preferredSize;
    *granularity = c.granularity;
    return asioOk;
}

AsioError CTestAsioDriver::canSampleRate(AsioSampleRate rate) {
    // Zero and negative rates are refused even when rateAccepted is set.
    return testControl().config.rateAccepted && rate > 0.0 ? asioOk : asioNoClock;
}

AsioError CTestAsioDriver::getSampleRate(AsioSampleRate* rate) {
    *rate = testControl().config.rate;
    return asioOk;
}

AsioError CTestAsioDriver::setSampleRate(AsioSampleRate rate) {
    TestAsioControl& c = testControl();
    ++c.counters.setRateCalls;
    // Noted before the checks, so a test also sees a rate that was refused.
    c.counters.lastSetRate = rate;
    if (!c.config.rateAccepted || rate <= 0.0) return asioNoClock;
    // Stored in the config itself, so getSampleRate, the free-run pace and the time info follow
    // the new rate.
    c.config.rate = rate;
    return asioOk;
}

AsioError CTestAsioDriver::getClockSources(AsioClockSource* clocks, long* count) {
    // On entry count is the room in the caller's array, on return the number of clocks filled in.
    if (!clocks || !count || *count < 1) return asioInvalidParameter;
    std::memset(clocks, 0, sizeof *clocks);
    clocks->isCurrentSource = 1;
    std::strcpy(clocks->name, "Internal");
    *count = 1;
    return asioOk;
}

AsioError CTestAsioDriver::setClockSource(long) { return asioOk; }

AsioError CTestAsioDriver::getSamplePosition(AsioWide* position, AsioWide* systemTime) {
    TestAsioControl& c = testControl();
    ++c.counters.samplePositionCalls;
    if (c.config.samplePositionError != asioOk) return c.config.samplePositionError;
    // The 64-bit position is split into 32-bit halves: 4294967301 gives hi 1 and lo 5.
    position->hi = static_cast<unsigned long>(samplePosition >> 32);
    position->lo = static_cast<unsigned long>(samplePosition);
    // Milliseconds to nanoseconds, so the time moves on in the coarse steps of the system tick.
    unsigned long long ns = static_cast<unsigned long long>(GetTickCount64()) * 1000000ull;
    systemTime->hi = static_cast<unsigned long>(ns >> 32);
    systemTime->lo = static_cast<unsigned long>(ns);
    return asioOk;
}

AsioError CTestAsioDriver::getChannelInfo(AsioChannelInfo* info) {
    TestAsioControl& c = testControl();
    // Calls are numbered from 0 after a reset: channelInfoErrorAt 0 fails the first call, and the
    // default -1 fails none.
    long call = c.counters.channelInfoCalls++;
    if (call == c.config.channelInfoErrorAt) return asioInvalidParameter;
    long count = info->isInput ? c.config.inputs : c.config.outputs;
    // The last check guards the type arrays, as a test may set a channel count above their 64
    // entries.
    if (info->channel < 0 || info->channel >= count || info->channel >= kTestAsioChannels) return asioInvalidParameter;
    info->type = info->isInput ? c.config.inputTypes[info->channel] : c.config.outputTypes[info->channel];
    info->channelGroup = 0;
    info->isActive = 0;
    // A channel is active when createBuffers made an entry for the same direction and number.
    for (long k = 0; k < infoCount; ++k)
        if (infos[k].isInput == info->isInput && infos[k].channelNum == info->channel) info->isActive = 1;
    // Names count from 1: input channel 0 is "Test In 1".
    std::snprintf(info->name, sizeof info->name, "%s %ld", info->isInput ? "Test In" : "Test Out", info->channel + 1);
    return asioOk;
}

AsioError CTestAsioDriver::createBuffers(AsioBufferInfo* in, long count, long bufferSize, AsioCallbacks* cb) {
    TestAsioControl& c = testControl();
    ++c.counters.createBuffersCalls;
    // Recorded before any check, so a test can see what a refused call asked for.
    c.counters.lastBufferCount = count;
    c.counters.lastBufferSize = bufferSize;
    if (c.config.createBuffersError != asioOk) return c.config.createBuffersError;
    // At most 128 entries, the size of infos.
    if (!cb || count < 0 || count > 2 * kTestAsioChannels || bufferSize <= 0 || (count > 0 && !in))
        return asioInvalidParameter;
    // Drops an earlier set of buffers, but only after the checks above, so a call they refuse
    // leaves that set as it was.
    freeBuffers();
    for (long k = 0; k < count; ++k) {
        long limit = in[k].isInput ? c.config.inputs : c.config.outputs;
        if (in[k].channelNum < 0 || in[k].channelNum >= limit) {
            freeBuffers();
            return asioInvalidParameter;
        }
        long type = in[k].isInput ? c.config.inputTypes[in[k].channelNum] : c.config.outputTypes[in[k].channelNum];
        size_t bytes = static_cast<size_t>(bufferSize) * static_cast<size_t>(typeBytes(type));
        infos[k] = in[k];
        // The host gets null pointers for this entry; oneSwitch skips it.
        if (k == c.config.nullBufferAt) {
            infos[k].buffers[0] = infos[k].buffers[1] = nullptr;
        } else {
            // The empty parentheses zero the memory, so both halves start silent.
            infos[k].buffers[0] = new unsigned char[bytes]();
            infos[k].buffers[1] = new unsigned char[bytes]();
        }
        in[k].buffers[0] = infos[k].buffers[0];
        in[k].buffers[1] = infos[k].buffers[1];
        // Raised entry by entry, so that freeBuffers, when a later channel is refused, frees
        // exactly those already made.
        infoCount = k + 1;
    }
    size = bufferSize;
    callbacks = cb;
    // As real drivers do: ask what the host supports.
    c.counters.hostEngineVersion = cb->asioMessage(asioEngineVersion, 0, nullptr, nullptr);
    // Asked in two steps: whether the host knows the selector, then whether it wants time info. A
    // host that does not know it counts as 0.
    long timeInfoAnswer = cb->asioMessage(asioSelectorSupported, asioSupportsTimeInfo, nullptr, nullptr) == 1
                              ? cb->asioMessage(asioSupportsTimeInfo, 0, nullptr, nullptr)
                              : 0;
    c.counters.hostTimeInfo = timeInfoAnswer;
    // useTimeInfo can force the plain bufferSwitch, while hostTimeInfo still shows what the host
    // answered.
    timeInfo = timeInfoAnswer == 1 && c.config.useTimeInfo;
    active = this;
    return asioOk;
}

AsioError CTestAsioDriver::disposeBuffers() {
    ++testControl().counters.disposeCalls;
    // After an immediate stop activeTestDriver() still finds this driver: runSwitches then answers
    // -1 for want of a thread, while askHost still reaches the host.
    stop();
    // A thread still in its switch keeps the buffers until the driver goes.
    if (!leftThread) freeBuffers();
    return asioOk;
}

void CTestAsioDriver::freeBuffers() {
    for (long k = 0; k < infoCount; ++k) {
        delete[] static_cast<unsigned char*>(infos[k].buffers[0]);
        delete[] static_cast<unsigned char*>(infos[k].buffers[1]);
    }
    std::memset(infos, 0, sizeof infos);
    infoCount = 0;
    callbacks = nullptr;
    CTestAsioDriver* self = this;
    // Clears the pointer only if it names this object, so freeing one driver does not hide another
    // that became active later.
    active.compare_exchange_strong(self, nullptr);
}

AsioError CTestAsioDriver::controlPanel() {
    ++testControl().counters.controlPanelCalls;
    return asioOk;
}

AsioError CTestAsioDriver::future(long, void*) { return asioInvalidParameter; }

AsioError CTestAsioDriver::outputReady() {
    TestAsioControl& c = testControl();
    ++c.counters.outputReadyCalls;
    return c.config.outputReadySupported ? asioOk : asioNotPresent;
}

int CTestAsioDriver::bytesPerSample(long type) const { return typeBytes(type); }

unsigned __stdcall CTestAsioDriver::threadEntry(void* self) {
    static_cast<CTestAsioDriver*>(self)->threadLoop();
    return 0;
}

void CTestAsioDriver::threadLoop() {
    TestAsioControl& c = testControl();
    for (;;) {
        DWORD wait = INFINITE;
        // Read afresh each round. Turned on during an endless wait, free running begins only after
        // the next wake-up.
        if (c.config.freeRun) {
            // 512 samples at 44100 Hz last 11.6 ms and wait 11. Below 1 ms the wait is 1, as 0
            // would keep the thread spinning.
            double ms = 1000.0 * static_cast<double>(size) / (c.config.rate > 0.0 ? c.config.rate : 44100.0);
            wait = ms < 1.0 ? 1 : static_cast<DWORD>(ms);
        }
        // A timeout and a wake-up are treated alike; quit and pending decide what happens next.
        WaitForSingleObject(wake, wait);
        if (quit) return;
        if (c.config.freeRun) {
            oneSwitch();
            continue;
        }
        // quit is looked at between switches, so stop waits for the current one at most and not
        // for the whole queue.
        while (pending.load() > 0 && !quit) {
            oneSwitch();
            if (--pending == 0) SetEvent(done);
        }
    }
}

// One period: fill the inputs and mark the outputs, call the host, capture what it wrote, then
// move on to the other half.
void CTestAsioDriver::oneSwitch() {
    TestAsioControl& c = testControl();
    for (long k = 0; k < infoCount; ++k) {
        unsigned char* buffer = static_cast<unsigned char*>(infos[k].buffers[half]);
        if (!buffer) continue;
        long type = infos[k].isInput ? c.config.inputTypes[infos[k].channelNum] : c.config.outputTypes[infos[k].channelNum];
        size_t bytes = static_cast<size_t>(size) * static_cast<size_t>(bytesPerSample(type));
        if (!infos[k].isInput) {
            std::memset(buffer, c.config.outputMarker, bytes);
            continue;
        }
        long ch = infos[k].channelNum;
        // Channels from 8 up have no source and play silence, as does a source of length 0, which
        // must not reach the modulo below.
        long have = ch < kTestAsioCaptured ? c.inputSourceBytes[ch] : 0;
        if (have <= 0) {
            std::memset(buffer, 0, bytes);
            continue;
        }
        // The source plays in a loop, byte for byte.
        size_t offset = static_cast<size_t>((samplePosition * static_cast<unsigned long long>(bytesPerSample(type))) %
                                            static_cast<unsigned long long>(have));
        // The start follows from the sample position: at sample 512 with 4-byte samples and a
        // source of 1000 bytes, 2048 % 1000 starts at byte 48.
        for (size_t i = 0; i < bytes; ++i) buffer[i] = c.inputSource[ch][(offset + i) % static_cast<size_t>(have)];
    }
    if (timeInfo) {
        AsioTime time;
        std::memset(&time, 0, sizeof time);
        time.timeInfo.samplePosition.hi = static_cast<unsigned long>(samplePosition >> 32);
        time.timeInfo.samplePosition.lo = static_cast<unsigned long>(samplePosition);
        time.timeInfo.sampleRate = c.config.rate;
        time.timeInfo.flags = asioSamplePositionValid;
        callbacks->bufferSwitchTimeInfo(&time, half, 1);
        ++c.counters.timeInfoSwitches;
    } else {
        callbacks->bufferSwitch(half, 1);
    }
    for (long k = 0; k < infoCount; ++k) {
        if (infos[k].isInput || !infos[k].buffers[half]) continue;
        long ch = infos[k].channelNum;
        if (ch >= kTestAsioCaptured) continue;
        size_t bytes = static_cast<size_t>(size) * static_cast<size_t>(bytesPerSample(c.config.outputTypes[ch]));
        long at = c.capturedBytes[ch].load();
        // A half is stored whole or not at all: with 2048 bytes each, 128 halves fill the 262144
        // bytes and the next is dropped.
        if (at + static_cast<long>(bytes) <= kTestAsioCaptureBytes) {
            std::memcpy(c.captured[ch] + at, infos[k].buffers[half], bytes);
            // The length is raised after the copy, so a test reading meanwhile gets only finished
            // bytes.
            c.capturedBytes[ch] = at + static_cast<long>(bytes);
        }
    }
    samplePosition += static_cast<unsigned long long>(size);
    half ^= 1;
    // Counted last, when capture and position are already up to date.
    ++c.counters.switches;
}

// The result is the growth of the switch counter, so a timeout still tells how many ran. In free
// run nothing signals done, so the call lasts the full timeout.
int CTestAsioDriver::runSwitches(int n, int timeoutMs) {
    if (!thread) return -1;
    if (n <= 0) return 0;
    long before = testControl().counters.switches.load();
    // Clears a signal left by an earlier run that finished after its timeout; it would end this
    // wait at once.
    ResetEvent(done);
    // Must be set before the wake-up, or the thread could find nothing to do and sleep again.
    pending = n;
    SetEvent(wake);
    WaitForSingleObject(done, static_cast<DWORD>(timeoutMs));
    return static_cast<int>(testControl().counters.switches.load() - before);
}

long CTestAsioDriver::askHost(long selector, long value) {
    // Callbacks exist only between createBuffers and freeBuffers; the thread need not be running.
    if (!callbacks) return -1;
    return callbacks->asioMessage(selector, value, nullptr, nullptr);
}
