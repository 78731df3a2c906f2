#pragma once
// The host callback every plug-in gets from its entry point: the plug-in
// asks for the host's version, name and capabilities, the transport's time
// and its own folder, and reports parameter changes, MIDI output, changed
// channel counts, a new editor size and idle requests. It runs on whatever
// thread the plug-in calls it from and takes no lock.

#include <cstdint>

#include "processors/vst/vst_interface.h"

constexpr int32_t kHostVersion = 2300;
extern const char* const hostVendor;   // "QV Software"
extern const char* const hostProduct;  // "tonavoQV"

intptr_t VSTCALL vstHostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt);

// 1 for one of the five capabilities the host answers, matched exactly.
int hostCanDo(const char* text);
