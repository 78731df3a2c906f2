#pragma once
// The test loop library's entry points for the import tests: linked into
// the native test program, loaded by full path in the Windows build.

#include "sequencer/files/rex_library.h"

// False when the library cannot be had.
bool openTestRex(CRexApi* api);
void closeTestRex(CRexApi* api);
// What the library's next initialisation answers; how many are open.
void setTestRexInit(const CRexApi& api, int32_t result);
int32_t testRexOpenCount(const CRexApi& api);
