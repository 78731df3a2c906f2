#include "engine_messages.h"

#include <atomic>
#include <cstdio>

#ifdef _WIN32
#include "framework/base/os_messages.h"
#endif

namespace {

void defaultSink(const CStr& text) {
#ifdef _WIN32
    showMessage(text);
#else
    fprintf(stderr, "%s\n", text.text());
#endif
}

std::atomic<EngineMessageSink> currentSink{defaultSink};

}  // namespace

void setEngineMessageSink(EngineMessageSink sink) { currentSink = sink ? sink : defaultSink; }

void engineMessage(const CStr& text) { currentSink.load()(text); }
