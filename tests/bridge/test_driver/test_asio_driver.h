#pragma once
// The test ASIO driver: an in-process COM object with the ASIO driver
// operations, its own buffer-switch thread and the behaviour a test sets
// in its control block.

#include <atomic>

#include <windows.h>

#include "test_asio_control.h"

TestAsioControl& testControl();

class CTestAsioDriver : public IAsioDriver {
public:
    CTestAsioDriver();
    virtual ~CTestAsioDriver();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    AsioBool ASIO_METHOD init(void* systemHandle) override;
    void ASIO_METHOD getDriverName(char* name) override;
    long ASIO_METHOD getDriverVersion() override;
    void ASIO_METHOD getErrorMessage(char* text) override;
    AsioError ASIO_METHOD start() override;
    AsioError ASIO_METHOD stop() override;
    AsioError ASIO_METHOD getChannels(long* inputs, long* outputs) override;
    AsioError ASIO_METHOD getLatencies(long* input, long* output) override;
    AsioError ASIO_METHOD getBufferSize(long* minimum, long* maximum, long* preferred, long* granularity) override;
    AsioError ASIO_METHOD canSampleRate(AsioSampleRate rate) override;
    AsioError ASIO_METHOD getSampleRate(AsioSampleRate* rate) override;
    AsioError ASIO_METHOD setSampleRate(AsioSampleRate rate) override;
    AsioError ASIO_METHOD getClockSources(AsioClockSource* clocks, long* count) override;
    AsioError ASIO_METHOD setClockSource(long reference) override;
    AsioError ASIO_METHOD getSamplePosition(AsioWide* position, AsioWide* systemTime) override;
    AsioError ASIO_METHOD getChannelInfo(AsioChannelInfo* info) override;
    AsioError ASIO_METHOD createBuffers(AsioBufferInfo* infos, long count, long bufferSize,
                                        AsioCallbacks* callbacks) override;
    AsioError ASIO_METHOD disposeBuffers() override;
    AsioError ASIO_METHOD controlPanel() override;
    AsioError ASIO_METHOD future(long selector, void* argument) override;
    AsioError ASIO_METHOD outputReady() override;

    // The test's handles on the started driver.
    int runSwitches(int n, int timeoutMs);
    long askHost(long selector, long value);

private:
    static unsigned __stdcall threadEntry(void* self);
    void threadLoop();
    void oneSwitch();
    void freeBuffers();
    void joinThread();
    int bytesPerSample(long type) const;

    std::atomic<ULONG> refs;
    bool initialised;
    AsioCallbacks* callbacks;
    AsioBufferInfo infos[2 * kTestAsioChannels];
    long infoCount;
    long size;
    bool timeInfo;
    unsigned long long samplePosition;
    int half;
    HANDLE thread;
    // The thread a stop that returned at once left running (ended by the
    // destructor).
    HANDLE leftThread;
    HANDLE wake;
    HANDLE done;
    std::atomic<bool> quit;
    std::atomic<long> pending;
};

// The driver whose buffers exist (the one a test drives), none otherwise.
CTestAsioDriver* activeTestDriver();
