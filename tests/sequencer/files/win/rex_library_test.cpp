// The loop library's loader quiets the system's error boxes for its own
// thread only: another thread loading meanwhile keeps its own mode, and
// the process's mode is never touched.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sequencer/files/rex_library.h"
#include "test_support.h"

namespace {

struct RexErrorModes {
    UINT process;
    DWORD thread;
};

// Sets both modes, handing back what they were.
RexErrorModes setRexErrorModes(UINT process, DWORD thread) {
    RexErrorModes old;
    old.process = SetErrorMode(process);
    old.thread = GetThreadErrorMode();
    SetThreadErrorMode(thread, nullptr);
    return old;
}

}  // namespace

TEST(RexLibraryLoad, QuietsOnlyTheLoadingThreadAndLeavesEveryModeAsItWas) {
    const std::string path = testHostPath(std::string(TONAVOQ_TEST_REX_DIR) + "/REX Shared Library.dll");
    // Attached afresh, so it sees the modes of this load.
    ASSERT_EQ(GetModuleHandleA(path.c_str()), nullptr);
    const UINT quiet = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
    const RexErrorModes before = setRexErrorModes(0, 0);

    CRexApi api = CRexApi();
    const bool loaded = loadRexLibrary(CStr(path.c_str()), &api);
    const UINT processAfter = GetErrorMode();
    const DWORD threadAfter = GetThreadErrorMode();
    uint32_t attachProcess = 0xFFFF, attachThread = 0;
    if (loaded) {
        auto modes = reinterpret_cast<void (*)(uint32_t*, uint32_t*)>(
            reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(api.library), "TestRexAttachErrorModes")));
        if (modes) modes(&attachProcess, &attachThread);
        releaseRexLibrary(&api);
    }
    // A library that is not there fails with no mode changed either.
    CRexApi none = CRexApi();
    const bool missing = loadRexLibrary(CStr((testTempDir() + "no such library.dll").c_str()), &none);
    const UINT processAfterMissing = GetErrorMode();
    const DWORD threadAfterMissing = GetThreadErrorMode();
    setRexErrorModes(before.process, before.thread);

    ASSERT_TRUE(loaded);
    EXPECT_EQ(attachProcess, 0u);
    EXPECT_EQ(attachThread & quiet, quiet);
    EXPECT_EQ(processAfter, 0u);
    EXPECT_EQ(threadAfter, 0u);
    EXPECT_FALSE(missing);
    EXPECT_EQ(processAfterMissing, 0u);
    EXPECT_EQ(threadAfterMissing, 0u);
}
