#pragma once
// Messages of engine code that has no window of its own. The Windows build
// shows them in a modal message box; tests may catch them instead. Only
// non-real-time threads call this: the audio thread never shows a message.

#include "framework/base/str.h"

using EngineMessageSink = void (*)(const CStr& text);

// A null sink restores the default.
void setEngineMessageSink(EngineMessageSink sink);
void engineMessage(const CStr& text);
