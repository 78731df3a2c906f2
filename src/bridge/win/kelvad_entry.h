#pragma once
// The bridge library's one entry point, as the exported kelvad calls it.
// Tests that link the bridge's code call it directly.

#include <cstdint>

int kelvadDispatch(int opcode, intptr_t a, void* b);
