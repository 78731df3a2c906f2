#pragma once
// REX loops (".rx2", ".rex") as one audio part: the loop library renders
// the slices once into one 16-bit 44.1 kHz file held in memory, and each
// slice becomes an audio event at its position, playing its stretch of
// that file.

#include <cstdint>

#include "framework/base/str.h"

class CAudioPart;
class CLane;
class CSequencer;
class CUndoAction;
struct CRexApi;

// Limits a loop never needs and a broken library or file could exceed.
constexpr int32_t kRexMaxSlices = 4096;
constexpr int64_t kRexMaxBytes = 512LL << 20;
// One slice renders in one call, as float buffers of its length: a minute
// at 44.1 kHz at most.
constexpr int32_t kRexMaxSliceFrames = 60 * 44100;

// The import through the program's loop library (loaded from the program's
// folder for this call); nothing without it. The part and any new track go
// through the step. Returns the part, or null when nothing was added.
CAudioPart* importRexLoop(CSequencer* sequencer, CLane* lane, const CStr& path, CUndoAction* step, int32_t startTick);
// The same through the given entry points.
CAudioPart* importRexLoopWith(const CRexApi& api, CSequencer* sequencer, CLane* lane, const CStr& path,
                              CUndoAction* step, int32_t startTick);
