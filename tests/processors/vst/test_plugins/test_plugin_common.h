#pragma once
// What the test plug-ins share: their probe records and the interface's
// short texts.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "processors/vst/vst_interface.h"
#include "test_plugin_probe.h"

namespace testplugin {

// A dispatcher call: idle requests and event lists are only counted.
inline void recordCall(CTestPluginProbe& p, int32_t opcode) {
    if (opcode == effIdle) ++p.idleCalls;
    else if (opcode == effEditIdle) ++p.editIdleCalls;
    else if (opcode == effProcessEvents) ++p.processEventsCalls;
    else if (p.callCount < CTestPluginProbe::kMaxCalls) p.calls[p.callCount++] = opcode;
}

// A parameter change, with the processing calls made before it.
inline void recordParam(CTestPluginProbe& p, int32_t index, float value) {
    if (p.setParamCount >= CTestPluginProbe::kMaxCalls) return;
    p.setParamIndex[p.setParamCount] = index;
    p.setParamValue[p.setParamCount] = value;
    p.setParamRanges[p.setParamCount] = p.rangeCount;
    ++p.setParamCount;
}

inline uint32_t packedMessage(const VstMidiEvent& m) {
    return static_cast<uint8_t>(m.midiData[0]) | static_cast<uint8_t>(m.midiData[1]) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(m.midiData[2])) << 16;
}

// A MIDI event received, with the processing call it came with.
inline void recordEvent(CTestPluginProbe& p, const VstMidiEvent& m, int32_t range) {
    if (p.eventCount >= CTestPluginProbe::kMaxEvents) return;
    p.eventMessages[p.eventCount] = packedMessage(m);
    p.eventDeltas[p.eventCount] = m.deltaFrames;
    p.eventRanges[p.eventCount] = range;
    ++p.eventCount;
}

// The interface's short texts: cut to the limit the host's buffer allows.
inline void copyText(void* ptr, const char* text, size_t limit) {
    if (!ptr || limit == 0) return;
    size_t n = std::strlen(text);
    if (n > limit - 1) n = limit - 1;
    std::memcpy(ptr, text, n);
    static_cast<char*>(ptr)[n] = 0;
}

}  // namespace testplugin
