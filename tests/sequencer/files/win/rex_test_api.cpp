// The test loop library as the program loads it: by its full path.
#include <windows.h>

#include <string>

#include "../rex_test_api.h"
#include "test_support.h"

// Loads the test library into the caller's api table, then reaches its extra test exports by name
// through the module handle kept there. Both helpers need that handle, so they belong between open
// and close.
bool openTestRex(CRexApi* api) {
    const std::string path = testHostPath(std::string(TONAVOQ_TEST_REX_DIR) + "/REX Shared Library.dll");
    return loadRexLibrary(CStr(path.c_str()), api);
}

void closeTestRex(CRexApi* api) { releaseRexLibrary(api); }

void setTestRexInit(const CRexApi& api, int32_t result) {
    auto set = reinterpret_cast<void (*)(int32_t)>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(api.library), "TestRexSetInitResult")));
    if (set) set(result);
}

int32_t testRexOpenCount(const CRexApi& api) {
    auto count = reinterpret_cast<int32_t (*)()>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(api.library), "TestRexOpenCount")));
    // -1 means the export was not found, which keeps it apart from a count of zero.
    return count ? count() : -1;
}
