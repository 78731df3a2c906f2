#pragma once
// One loop opened in the loop library, shared by the song's loop import and
// the drum kits: the library initialised, the whole file handed over, the
// output rate set and the loop's info asked. The destructor deletes the
// loop and closes only the initialisation it made.
//
// What the library answers is checked before it is used: the info is asked
// once and its counts are the ones used later.

#include <cstdint>

#include "framework/base/str.h"
#include "sequencer/files/rex_library.h"

constexpr int32_t kRexRate = 44100;

class CRexSession {
public:
    // rate: the output rate the slices are rendered at.
    CRexSession(const CRexApi& api, const CStr& path, int32_t rate = kRexRate);
    ~CRexSession();
    CRexSession(const CRexSession&) = delete;
    CRexSession& operator=(const CRexSession&) = delete;

    // The loop was created and its info read (every call answered 1).
    bool ok() const { return opened; }
    int32_t channels() const { return info.channels; }
    int32_t slices() const { return info.slices; }
    // The slice's length in frames at the output rate (0 for none) and its
    // position (15360ths of a quarter note).
    int32_t sliceFrames(int32_t slice, int32_t* position);
    // Renders frames of the slice as float samples: left only for mono.
    void render(int32_t slice, int32_t frames, float* left, float* right);

private:
    const CRexApi& api;
    void* handle = nullptr;
    bool initialised = false;
    bool opened = false;
    CRexInfo info = {};
};

// v x 32767 truncated toward zero, within -32767..32767 (a sample past
// full scale clamps instead of wrapping); NaN is silence.
int16_t rexSample16(float v);
