#pragma once
// The ASIO driver as the bridge drives it: a COM object whose interface
// identifier is its own class id, with the driver operations after
// IUnknown's three, and the records and callbacks that cross to it.
//
// Drivers are built with Microsoft's compiler: on 32-bit x86 their
// operations use its member-function convention (this in ECX, the callee
// pops the arguments), IUnknown's use stdcall, and the callbacks the host
// hands over are plain cdecl functions. The records use 4-byte packing.

#include <windows.h>
#include <unknwn.h>

#if defined(__i386__)
#define ASIO_METHOD __thiscall
#else
#define ASIO_METHOD
#endif

typedef long AsioBool;
typedef long AsioError;
typedef long AsioSampleType;
typedef double AsioSampleRate;

enum : AsioError {
    asioOk = 0,
    asioNotPresent = -1000,
    asioHardwareMalfunction = -999,
    asioInvalidParameter = -998,
    asioInvalidMode = -997,
    asioNotAdvancing = -996,
    asioNoClock = -995,
    asioNoMemory = -994,
};

// asioMessage selectors.
enum : long {
    asioSelectorSupported = 1,
    asioEngineVersion = 2,
    asioResetRequest = 3,
    asioBufferSizeChange = 4,
    asioResyncRequest = 5,
    asioLatenciesChanged = 6,
    asioSupportsTimeInfo = 7,
    asioSupportsTimeCode = 8,
};

#pragma pack(push, 4)

// 64-bit counts as two 32-bit halves.
struct AsioWide {
    unsigned long hi;
    unsigned long lo;
};

struct AsioClockSource {
    long index;
    long associatedChannel;
    long associatedGroup;
    AsioBool isCurrentSource;
    char name[32];
};

struct AsioChannelInfo {
    long channel;
    AsioBool isInput;
    AsioBool isActive;
    long channelGroup;
    AsioSampleType type;
    char name[32];
};

struct AsioBufferInfo {
    AsioBool isInput;
    long channelNum;
    void* buffers[2];
};

enum : unsigned long { asioSystemTimeValid = 1, asioSamplePositionValid = 2 };

struct AsioTimeInfo {
    double speed;
    AsioWide systemTime;
    AsioWide samplePosition;
    AsioSampleRate sampleRate;
    unsigned long flags;
    char reserved[12];
};

struct AsioTimeCode {
    double speed;
    AsioWide timeCodeSamples;
    unsigned long flags;
    char future[64];
};

struct AsioTime {
    long reserved[4];
    AsioTimeInfo timeInfo;
    AsioTimeCode timeCode;
};

struct AsioCallbacks {
    void (*bufferSwitch)(long half, AsioBool processNow);
    void (*sampleRateDidChange)(AsioSampleRate rate);
    long (*asioMessage)(long selector, long value, void* message, double* opt);
    AsioTime* (*bufferSwitchTimeInfo)(AsioTime* time, long half, AsioBool processNow);
};

#pragma pack(pop)

static_assert(sizeof(AsioChannelInfo) == 52, "driver record layout");
static_assert(sizeof(AsioTime) == 148, "driver record layout");
static_assert(sizeof(AsioBufferInfo) == 8 + 2 * sizeof(void*), "driver record layout");

class IAsioDriver : public IUnknown {
public:
    virtual AsioBool ASIO_METHOD init(void* systemHandle) = 0;
    virtual void ASIO_METHOD getDriverName(char* name) = 0;
    virtual long ASIO_METHOD getDriverVersion() = 0;
    virtual void ASIO_METHOD getErrorMessage(char* text) = 0;
    virtual AsioError ASIO_METHOD start() = 0;
    virtual AsioError ASIO_METHOD stop() = 0;
    virtual AsioError ASIO_METHOD getChannels(long* inputs, long* outputs) = 0;
    virtual AsioError ASIO_METHOD getLatencies(long* input, long* output) = 0;
    virtual AsioError ASIO_METHOD getBufferSize(long* minimum, long* maximum, long* preferred, long* granularity) = 0;
    virtual AsioError ASIO_METHOD canSampleRate(AsioSampleRate rate) = 0;
    virtual AsioError ASIO_METHOD getSampleRate(AsioSampleRate* rate) = 0;
    virtual AsioError ASIO_METHOD setSampleRate(AsioSampleRate rate) = 0;
    virtual AsioError ASIO_METHOD getClockSources(AsioClockSource* clocks, long* count) = 0;
    virtual AsioError ASIO_METHOD setClockSource(long reference) = 0;
    virtual AsioError ASIO_METHOD getSamplePosition(AsioWide* position, AsioWide* systemTime) = 0;
    virtual AsioError ASIO_METHOD getChannelInfo(AsioChannelInfo* info) = 0;
    virtual AsioError ASIO_METHOD createBuffers(AsioBufferInfo* infos, long count, long bufferSize,
                                                AsioCallbacks* callbacks) = 0;
    virtual AsioError ASIO_METHOD disposeBuffers() = 0;
    virtual AsioError ASIO_METHOD controlPanel() = 0;
    virtual AsioError ASIO_METHOD future(long selector, void* argument) = 0;
    virtual AsioError ASIO_METHOD outputReady() = 0;
};

#if defined(__i386__)
// Compile-time pin of the convention: these initialisations are rejected
// unless the operations are declared with the member-function convention
// (a cdecl or stdcall declaration would not convert).
namespace asio_convention_pin {
constexpr AsioBool (__thiscall IAsioDriver::*init)(void*) = &IAsioDriver::init;
constexpr AsioError (__thiscall IAsioDriver::*createBuffers)(AsioBufferInfo*, long, long, AsioCallbacks*) =
    &IAsioDriver::createBuffers;
constexpr AsioError (__thiscall IAsioDriver::*setSampleRate)(AsioSampleRate) = &IAsioDriver::setSampleRate;
}  // namespace asio_convention_pin
#endif
