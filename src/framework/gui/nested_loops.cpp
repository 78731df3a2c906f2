#include "framework/gui/nested_loops.h"

#include <atomic>

namespace {

// Written by the GUI thread only; read wherever a step is committed.
std::atomic<int> loopDepth{0};

}  // namespace

CNestedLoopScope::CNestedLoopScope() { loopDepth.fetch_add(1, std::memory_order_relaxed); }

CNestedLoopScope::~CNestedLoopScope() { loopDepth.fetch_sub(1, std::memory_order_relaxed); }

int nestedLoopDepth() { return loopDepth.load(std::memory_order_relaxed); }
