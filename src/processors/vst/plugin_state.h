#pragma once
// The stored state of a plug-in component: its own payload inside the
// component block, a run of small blocks in this order:
//     "filename"  string: the plug-in library's path
//     "chunkpath" string: the last bank/program folder
//     "chunk2"    the plug-in's bank image (big-endian FXB); the older
//                 "chunk" holds a little-endian image and is read only
//                 when no "chunk2" came before it
//     "mch"       int32 MIDI channel filter (-1 all, 0..15)
//     "prog"      int32 current program
//     "macro"     int32 n, then n int32 for the macro slots 0..n-1
//     "mixparams" int32 n, then n entries of four int32 (0, parameter
//                 index, 0, 0): the published parameters; only when any
// Everything a damaged payload claims is bounded by the bytes its block
// holds: a count beyond them reads what is there, nothing is allocated
// beyond the block, and every block ends at its declared end.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CComp;
class CStream;

struct CPluginState {
    CStr pluginPath;
    CStr chunkPath;
    // The bank image as stored, written back unchanged while no plug-in
    // is open to make a new one; bankIsOld: it came from "chunk".
    std::vector<uint8_t> bank;
    bool bankIsOld = false;
    int32_t midiChannel = -1;
    int32_t program = 0;
    std::vector<int32_t> publishedParams;  // parameter indexes
    // Which blocks were there (the library is opened by "filename", the
    // program sent by "prog").
    bool hasPath = false;
    bool hasProgram = false;
};

// Reads the payload blocks from the stream's position up to end; "macro"
// values go to comp's macro slots (those past its slots are read over).
void readPluginState(CStream* s, int end, CComp* comp, CPluginState* state);
void writePluginState(CStream* s, CComp* comp, const CPluginState& state);
