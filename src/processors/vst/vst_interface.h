#pragma once
// The VST 2 plug-in interface as this host uses it: the records a plug-in
// and its host exchange, the request numbers in both directions and the
// flag bits. It is a published binary interface; the layouts below are
// the ones plug-in libraries are built against, so their field order and
// sizes must not change.
//
// On 32-bit x86 every function of the interface (the entry point, the
// plug-in's dispatcher and processing functions, the host callback) is
// cdecl: the caller removes the arguments. The x86-64 convention has only
// one form.

#include <cstdint>

#if defined(_WIN32) && defined(__i386__)
#define VSTCALL __cdecl
#else
#define VSTCALL
#endif

struct AEffect;

typedef intptr_t(VSTCALL* audioMasterCallback)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                               void* ptr, float opt);
typedef intptr_t(VSTCALL* AEffectDispatcherProc)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                                 void* ptr, float opt);
typedef void(VSTCALL* AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs, int32_t frames);
typedef void(VSTCALL* AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                                int32_t frames);
typedef void(VSTCALL* AEffectSetParameterProc)(AEffect* effect, int32_t index, float value);
typedef float(VSTCALL* AEffectGetParameterProc)(AEffect* effect, int32_t index);
// The library's exported "main" or "VSTPluginMain".
typedef AEffect*(VSTCALL* VstEntryProc)(audioMasterCallback host);

// 'VstP'
constexpr int32_t kEffectMagic = 0x56737450;

// The plug-in's description of itself, made by its entry point.
struct AEffect {
    int32_t magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // accumulating form
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    intptr_t resvd1;  // the host's: the component that owns the plug-in
    intptr_t resvd2;
    int32_t initialDelay;  // latency in samples
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object;  // the plug-in's own
    void* user;
    int32_t uniqueID;
    int32_t version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

// AEffect::flags
enum {
    effFlagsHasEditor = 1,
    effFlagsCanReplacing = 0x10,
    effFlagsProgramChunks = 0x20,
    effFlagsIsSynth = 0x100,
};

// Host to plug-in (the dispatcher's opcode).
enum {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effCanDo = 51,
    effIdle = 53,
};

// Plug-in to host (the callback's opcode).
enum {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterIdle = 3,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterTempoAt = 10,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterCanDo = 37,
    audioMasterGetDirectory = 41,
};

// One event of a VstEvents list; MIDI events are VstMidiEvent.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;  // sample offset in the processed range
    int32_t flags;
    char data[16];
};

enum { kVstMidiType = 1 };

struct VstMidiEvent {
    int32_t type;      // kVstMidiType
    int32_t byteSize;  // 32
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    char midiData[4];  // status, data1, data2, 0
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// A count, a reserved word and that many event pointers (the array runs
// past its declared two).
struct VstEvents {
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[2];
};

struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags;
};

// VstTimeInfo::flags, and the mask of fields a plug-in asks for.
enum {
    kVstTransportChanged = 0x1,
    kVstTransportPlaying = 0x2,
    kVstTransportCycleActive = 0x4,
    kVstTransportRecording = 0x8,
    kVstNanosValid = 0x100,
    kVstPpqPosValid = 0x200,
    kVstTempoValid = 0x400,
    kVstBarsValid = 0x800,
    kVstCyclePosValid = 0x1000,
    kVstTimeSigValid = 0x2000,
    kVstSmpteValid = 0x4000,
    kVstClockValid = 0x8000,
};

// The editor's rectangle in pixels.
struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

struct VstPinProperties {
    char label[64];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

enum { kVstPinIsActive = 1, kVstPinIsStereo = 2 };

