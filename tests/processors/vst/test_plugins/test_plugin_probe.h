#pragma once
// What the test plug-ins record of the host's calls, for the tests to read:
// AEffect::object of a test plug-in points to its probe. The plug-ins and
// the tests are built by the same compiler, so the layout agrees.

#include <cstdint>

struct CTestPluginProbe {
    static constexpr int kMaxCalls = 512;
    static constexpr int kMaxRanges = 64;
    static constexpr int kMaxEvents = 256;

    int32_t entry;  // 1 entered through "main", 2 through "VSTPluginMain"
    // Dispatcher opcodes in the order the host sent them (effEditIdle,
    // effIdle and effProcessEvents are only counted).
    int32_t calls[kMaxCalls];
    int32_t callCount;
    int32_t idleCalls;
    int32_t editIdleCalls;
    int32_t processEventsCalls;
    // Values the opening sequence and later calls handed over.
    float sampleRate;
    int32_t blockSize;
    int32_t mains;     // last effMainsChanged value, -1 none
    int32_t program;   // current program
    // One entry per processing call: its frames and the events it got.
    int32_t ranges[kMaxRanges];
    int32_t rangeCount;
    int32_t usedReplacing;
    // Every MIDI event received: packed message and delta, and the range it came in.
    uint32_t eventMessages[kMaxEvents];
    int32_t eventDeltas[kMaxEvents];
    int32_t eventRanges[kMaxEvents];
    int32_t eventCount;
    // The parameter values in the order setParameter received them.
    int32_t setParamIndex[kMaxCalls];
    float setParamValue[kMaxCalls];
    int32_t setParamRanges[kMaxCalls];  // processing calls made before it
    int32_t setParamCount;
    // Chunk hand-overs.
    int32_t setChunkCalls;
    int32_t lastChunkSize;
    int32_t lastChunkIndex;
    // The editor: the parent window handle effEditOpen got, open state,
    // and the plug-in's own child window.
    intptr_t editorParent;
    intptr_t editorWindow;
    int32_t editorOpen;
    int32_t editorClicks;
    // Program names set (effSetProgramName), last one.
    char lastProgramName[32];
    // What the host's callback answered when the plug-in opened.
    intptr_t hostVersion;
    char hostVendor[64];
    char hostProduct[64];
};

// The plug-ins' IDs.
constexpr int32_t kTestSynthId = 0x54715379;   // 'TqSy'
constexpr int32_t kTestEffectId = 0x54714678;  // 'TqFx'
