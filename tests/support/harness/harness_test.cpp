// The test programs' own guards (tests/support): each is shown on a child run
// of this program that runs deliberately broken tests. Those are DISABLED_,
// so that they run only when a child asks for them.
#include <windows.h>

#include <emmintrin.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ChildRun {
    DWORD exitCode = 0;
    std::string output;  // stdout and stderr together
    double seconds = 0.0;
    bool timedOut = false;
};

// Runs this program again with the given test filter, at most timeoutMs.
ChildRun runChild(const std::string& filter, const char* env = nullptr, DWORD timeoutMs = 60000) {
    ChildRun run;
    char exe[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string cmd = std::string("\"") + exe + "\" --gtest_also_run_disabled_tests --gtest_filter=" + filter;

    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) {
        ADD_FAILURE() << "CreatePipe failed";
        return run;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    // The child's environment: ours with env ("NAME=value") in place of a
    // variable of that name (the first of two would win), if given.
    std::vector<char> block;
    if (env) {
        const char* eq = strchr(env, '=');
        const size_t nameLen = eq ? static_cast<size_t>(eq - env) + 1 : strlen(env);
        char* mine = GetEnvironmentStringsA();
        const char* p = mine;
        while (*p) {
            size_t len = strlen(p) + 1;
            if (_strnicmp(p, env, nameLen) != 0) block.insert(block.end(), p, p + len);
            p += len;
        }
        FreeEnvironmentStringsA(mine);
        block.insert(block.end(), env, env + strlen(env) + 1);
        block.push_back(0);
    }
    PROCESS_INFORMATION pi = {};
    const ULONGLONG start = GetTickCount64();
    std::vector<char> cmdLine(cmd.begin(), cmd.end());
    cmdLine.push_back(0);
    BOOL started = CreateProcessA(nullptr, cmdLine.data(), nullptr, nullptr, TRUE, 0, env ? block.data() : nullptr,
                                  nullptr, &si, &pi);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        ADD_FAILURE() << "could not start " << cmd;
        return run;
    }
    for (;;) {
        DWORD avail = 0;
        while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &avail, nullptr) && avail > 0) {
            char buf[4096];
            DWORD got = 0;
            if (!ReadFile(readEnd, buf, avail < sizeof buf ? avail : sizeof buf, &got, nullptr) || got == 0) break;
            run.output.append(buf, got);
        }
        if (WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0) {
            // What it wrote last.
            DWORD got = 0;
            char buf[4096];
            while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &avail, nullptr) && avail > 0 &&
                   ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0)
                run.output.append(buf, got);
            break;
        }
        if (GetTickCount64() - start > timeoutMs) {
            run.timedOut = true;
            TerminateProcess(pi.hProcess, 99);
            WaitForSingleObject(pi.hProcess, 5000);
            break;
        }
    }
    run.seconds = (GetTickCount64() - start) / 1000.0;
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(readEnd);
    return run;
}

bool has(const ChildRun& r, const std::string& s) { return r.output.find(s) != std::string::npos; }

// An address in the first page, which is never mapped.
volatile uintptr_t badAddress = 0x10;

struct alignas(16) Aligned16 {
    float v[4];
};

struct WithVector {
    char tag;
    __m128 v;
};

}  // namespace

// The stand-in for the 32-bit heap (x86-64 test build): plain blocks at 8
// modulo 16, types that ask for 16 get it. On the 32-bit build the plain
// blocks may fall either way; the promises to over-aligned types hold.
TEST(TestHeap, PlainBlocksAreEightButNotSixteenAlignedWhileOverAlignedTypesGetSixteen) {
    auto mod16 = [](const void* p) { return static_cast<int>(reinterpret_cast<uintptr_t>(p) % 16); };
    std::vector<std::unique_ptr<Aligned16>> a;
    std::vector<std::unique_ptr<WithVector>> w;
    for (int i = 0; i < 20; ++i) {
        a.emplace_back(new Aligned16);
        w.emplace_back(new WithVector);
        EXPECT_EQ(mod16(a.back().get()), 0);
        EXPECT_EQ(mod16(w.back().get()), 0);
    }
    std::vector<Aligned16> vectors(7);
    EXPECT_EQ(mod16(vectors.data()), 0);
#ifdef TONAVOQ_TEST_HEAP
    for (size_t n : {1u, 8u, 16u, 24u, 100u, 4096u, 1u << 20}) {
        SCOPED_TRACE(n);
        std::unique_ptr<char[]> p(new char[n]);
        std::unique_ptr<char[]> q(new (std::nothrow) char[n]);
        std::unique_ptr<double> d(new double);
        EXPECT_EQ(mod16(p.get()), 8);
        EXPECT_EQ(mod16(q.get()), 8);
        EXPECT_EQ(mod16(d.get()), 8);
    }
    std::vector<float> floats(33);
    EXPECT_EQ(mod16(floats.data()), 8);
    std::string text(100, 'x');
    EXPECT_EQ(mod16(text.data()), 8);
#endif
}

#ifdef TONAVOQ_TEST_HEAP
// The fault class the test heap is there for: an aligned SSE load from a
// block that was never promised 16 bytes.
TEST(TestHeap, AlignedLoadFromAPlainBlockFaults) {
    ChildRun r = runChild("HarnessChild.DISABLED_LoadsAlignedFromAPlainBlock");
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 3u) << r.output;
    EXPECT_TRUE(has(r, "*** CRASH in HarnessChild.DISABLED_LoadsAlignedFromAPlainBlock: access violation"))
        << r.output;
}
#endif

TEST(CrashGuard, BadPointerEndsTheProgramWithinSecondsNamingTheTest) {
    ChildRun r = runChild("HarnessChild.DISABLED_Passes:HarnessChild.DISABLED_DereferencesABadPointer");
    EXPECT_FALSE(r.timedOut);
    EXPECT_LT(r.seconds, 20.0);
    EXPECT_EQ(r.exitCode, 3u) << r.output;
    EXPECT_TRUE(has(r, "[       OK ] HarnessChild.DISABLED_Passes")) << r.output;
    EXPECT_TRUE(has(r, "*** CRASH in HarnessChild.DISABLED_DereferencesABadPointer: access violation (0xc0000005) at exe+"))
        << r.output;
    std::cout << "child crashed and ended after " << r.seconds << " s\n";
}

// Wine (like 64-bit Windows) swallows an access violation inside a window
// procedure and carries on: without the guard the broken test passes.
TEST(CrashGuard, FaultInAWindowProcedureFailsThatTestAndNoOther) {
    const std::string filter = "HarnessChild.DISABLED_FaultsInAWindowProcedure:HarnessChild.DISABLED_Passes";
    ChildRun r = runChild(filter);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1u) << r.output;
    EXPECT_TRUE(has(r, "[  FAILED  ] HarnessChild.DISABLED_FaultsInAWindowProcedure")) << r.output;
    EXPECT_TRUE(has(r, "fault(s) during the test, the first: access violation")) << r.output;
    EXPECT_TRUE(has(r, "[       OK ] HarnessChild.DISABLED_Passes")) << r.output;

    ChildRun unguarded = runChild(filter, "TONAVOQ_FAULT_GUARD=off");
    EXPECT_EQ(unguarded.exitCode, 0u) << unguarded.output;
    EXPECT_TRUE(has(unguarded, "[       OK ] HarnessChild.DISABLED_FaultsInAWindowProcedure")) << unguarded.output;
}

TEST(CrashGuard, HungTestEndsTheProgramNamingIt) {
    ChildRun r = runChild("HarnessChild.DISABLED_Hangs", "TONAVOQ_TEST_HANG_SECONDS=2");
    EXPECT_FALSE(r.timedOut);
    EXPECT_LT(r.seconds, 20.0);
    EXPECT_EQ(r.exitCode, 3u) << r.output;
    EXPECT_TRUE(has(r, "*** HANG in HarnessChild.DISABLED_Hangs: still running after 2 s")) << r.output;
}

TEST(HarnessChild, DISABLED_Passes) { SUCCEED(); }

TEST(HarnessChild, DISABLED_Hangs) {
    HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    WaitForSingleObject(never, INFINITE);
}

TEST(HarnessChild, DISABLED_DereferencesABadPointer) {
    *reinterpret_cast<volatile int*>(badAddress) = 1;
    ADD_FAILURE() << "still running after the bad write";
}

namespace {
// Faults on WM_CREATE, which the system sends from inside CreateWindow: the
// kind of call Wine runs under a handler that drops the fault.
LRESULT CALLBACK faultingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) {
        return *reinterpret_cast<volatile int*>(badAddress);
    }
    return DefWindowProcA(h, msg, wp, lp);
}
}  // namespace

TEST(HarnessChild, DISABLED_FaultsInAWindowProcedure) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = faultingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HarnessFaultingWindow";
    RegisterClassA(&wc);
    HWND w = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    if (w) DestroyWindow(w);
}

TEST(HarnessChild, DISABLED_LoadsAlignedFromAPlainBlock) {
    float* block = new float[8]();
    // movaps itself: the compiler could turn an intrinsic into movups.
    __asm__ volatile("movaps (%0), %%xmm0" : : "r"(block) : "xmm0", "memory");
    delete[] block;
    ADD_FAILURE() << "an aligned load from a plain block did not fault";
}
