#pragma once
// The outside MP3 encoder program "lame.exe": encodes a WAV file into an
// MP3 file, or decodes an MP3 file into a WAV file, as a process of its
// own. It is started by its full path in the program's folder (no search
// order, no shell), awaited at most 30 s and ended after that; an output
// it left after a failure (time-out, an exit code other than 0) is
// deleted, so a caller that finds the output file may use it.

#include <cstdint>

#include "framework/base/str.h"
#include "framework/base/str_list.h"

class CMp3Codec {
public:
    enum Mode { encode = 0, decode = 1 };
    // The arguments after the program: encode "-b" rate "--silent" in out,
    // decode "--decode" "--silent" in out (each path one argument).
    void arguments(int32_t mode, const CStr& input, const CStr& output, CStrList* args) const;
    // Runs the program on the file and waits for it. 0 when it started (its
    // output, if any, is then complete), else the system's error code (or 1
    // for a mode it does not know). Blocks its caller until then.
    int32_t run(int32_t mode, const CStr& input, const CStr& output);
    // "lame.exe" in the running program's folder.
    static CStr defaultProgram();

    int32_t bitRate = 128;  // kbps, for encoding
    CStr program;           // a full path; empty: defaultProgram()
    uint32_t timeoutMs = 30000;
    const volatile int32_t* cancel = nullptr;  // set: the run ends as at a time-out
};
