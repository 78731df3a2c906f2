#pragma once
// What a test sets and reads on the test ASIO driver: the values the
// driver reports, the failures it fakes, what it counted, the input it
// plays in and the output it captured. The driver DLL holds one such block
// and hands it out through testAsioControl(); the test and the driver run
// in one process, built by one compiler.

#include <atomic>

#include "bridge/win/asio_driver_interface.h"

// {6B1D2F40-6E8A-4C1B-9F3E-2A7C5D9E0B11}
static const CLSID CLSID_TonavoqTestAsio = {0x6b1d2f40, 0x6e8a, 0x4c1b, {0x9f, 0x3e, 0x2a, 0x7c, 0x5d, 0x9e, 0x0b, 0x11}};
#define TEST_ASIO_CLSID_TEXT "{6B1D2F40-6E8A-4C1B-9F3E-2A7C5D9E0B11}"
#define TEST_ASIO_NAME "Tonavoq Test ASIO"
#define TEST_ASIO_FILE "tonavoq_test_asio.dll"

constexpr int kTestAsioChannels = 64;
constexpr int kTestAsioCaptured = 8;  // channels with input sources and output captures
constexpr int kTestAsioSourceBytes = 1 << 16;
constexpr int kTestAsioCaptureBytes = 1 << 18;

struct TestAsioConfig {
    long inputs = 2;
    long outputs = 2;
    long inputTypes[kTestAsioChannels];
    long outputTypes[kTestAsioChannels];
    long minSize = 64;
    long maxSize = 2048;
    long preferredSize = 512;
    long granularity = 64;
    double rate = 44100.0;
    bool rateAccepted = true;
    long inputLatency = 64;
    long outputLatency = 96;
    // Faked failures.
    bool initFails = false;
    AsioError getChannelsError = asioOk;
    AsioError getBufferSizeError = asioOk;
    AsioError createBuffersError = asioOk;
    long channelInfoErrorAt = -1;  // the n-th getChannelInfo call fails
    long nullBufferAt = -1;        // buffer info k comes back without memory
    AsioError startError = asioOk;
    AsioError latencyError = asioOk;
    AsioError samplePositionError = asioOk;
    bool outputReadySupported = true;
    // Call bufferSwitchTimeInfo when the host says it supports it.
    bool useTimeInfo = true;
    // Every output half is filled with this byte before each switch, so a
    // test sees whether the host wrote it.
    unsigned char outputMarker = 0;
    // Switch on its own, paced by the buffer duration, instead of only on
    // testAsioRunSwitches.
    bool freeRun = false;
    // As some real drivers: stop and disposeBuffers return at once, while
    // the driver's thread may still be inside a buffer switch; the thread
    // ends in its own time and the driver's own buffers go with the driver.
    bool stopReturnsAtOnce = false;

    TestAsioConfig() {
        for (long& t : inputTypes) t = 18;  // Int32LSB
        for (long& t : outputTypes) t = 18;
    }
};

struct TestAsioCounters {
    std::atomic<long> created{0};
    std::atomic<long> destroyed{0};
    std::atomic<long> initCalls{0};
    std::atomic<long> startCalls{0};
    std::atomic<long> stopCalls{0};
    std::atomic<long> createBuffersCalls{0};
    std::atomic<long> lastBufferCount{-1};
    std::atomic<long> lastBufferSize{-1};
    std::atomic<long> disposeCalls{0};
    std::atomic<long> channelInfoCalls{0};
    std::atomic<long> setRateCalls{0};
    std::atomic<long> outputReadyCalls{0};
    std::atomic<long> controlPanelCalls{0};
    std::atomic<long> latencyCalls{0};
    std::atomic<long> samplePositionCalls{0};
    std::atomic<long> switches{0};
    std::atomic<long> timeInfoSwitches{0};
    // What the host answered when the buffers were created.
    std::atomic<long> hostEngineVersion{-1};
    std::atomic<long> hostTimeInfo{-1};
    double lastSetRate = 0.0;
};

struct TestAsioControl {
    TestAsioConfig config;
    TestAsioCounters counters;
    // Played into input channel c (< kTestAsioCaptured), cycling.
    unsigned char inputSource[kTestAsioCaptured][kTestAsioSourceBytes];
    long inputSourceBytes[kTestAsioCaptured];
    // Output halves of channel c after each switch, in order, until full.
    unsigned char captured[kTestAsioCaptured][kTestAsioCaptureBytes];
    std::atomic<long> capturedBytes[kTestAsioCaptured];
};

// The driver DLL's test exports.
typedef TestAsioControl* (*TestAsioControlProc)();
// Back to defaults: config, counters, sources and captures.
typedef void (*TestAsioResetProc)();
// Runs n buffer switches on the driver's own thread and waits for them (at
// most timeoutMs); returns how many ran, -1 when the driver is not started.
typedef int (*TestAsioRunSwitchesProc)(int n, int timeoutMs);
// Asks the host's asioMessage from the calling thread; -1 without host.
typedef long (*TestAsioAskHostProc)(long selector, long value);
