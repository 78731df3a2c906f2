#pragma once
// Dropped MP3 files are decoded into WAV files by the export library's
// encoder process, which lies above the song window: the program fills in
// this hook at start-up. It blocks until the decoder has ended (the song
// window's drop waits for it under the busy pointer) and leaves the WAV
// file only when the decoder succeeded. Without a hook nothing is decoded.

#include <cstdint>

#include "framework/base/str.h"

typedef void (*CMp3DecodeFn)(const CStr& mp3, const CStr& wav, const volatile int32_t* cancel);
extern CMp3DecodeFn mp3DecodeHook;
