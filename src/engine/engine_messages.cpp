/*
 * Sends each message through one atomic function pointer, which starts as showMessage's wrapper
 * and is never null.
 */
#include "engine_messages.h"

#include <atomic>

#include "framework/base/os_messages.h"

namespace {

void defaultSink(const CStr& text) { showMessage(text); }

std::atomic<EngineMessageSink> currentSink{defaultSink};

}  // namespace

void setEngineMessageSink(EngineMessageSink sink) { currentSink = sink ? sink : defaultSink; }

void engineMessage(const CStr& text) { currentSink.load()(text); }
