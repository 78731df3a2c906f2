#include "test_guard.h"

#include <gtest/gtest.h>

#ifdef _WIN32

#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The 32-bit msvcrt malloc gives 8-byte alignment: types needing more must
// reach the aligned operator new (the top-level CMakeLists.txt sets this for
// every target of both Windows builds).
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ == 8, "Windows builds need -faligned-new=8");

namespace {

// Exit code of a program a crash ended (abort() uses the same).
constexpr UINT kCrashExitCode = 3;

// Written by the listener between tests, read by the handlers.
char currentTest[512] = "(before the first test)";
volatile LONG faultsInTest = 0;
volatile LONG faultsOutside = 0;
DWORD firstCode = 0;
void* firstAddress = nullptr;

struct Range {
    const char* name;
    uintptr_t begin = 0, end = 0;
};
// The test program itself (everything of ours is linked statically into it)
// and the C runtime it calls.
Range watched[2] = {{"exe"}, {"msvcrt.dll"}};

void findRange(Range& r, HMODULE m) {
    if (!m) return;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(m);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const char*>(m) + dos->e_lfanew);
    r.begin = reinterpret_cast<uintptr_t>(m);
    r.end = r.begin + nt->OptionalHeader.SizeOfImage;
}

const Range* rangeOf(const void* at) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(at);
    for (const Range& r : watched)
        if (a >= r.begin && a < r.end) return &r;
    return nullptr;
}

const char* faultName(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_INT_OVERFLOW: return "integer overflow";
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW: return "floating-point exception";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case 0xC0000374: return "heap corruption";
    case 0xC0000409: return "stack buffer overrun";
    default: return nullptr;
    }
}

// Faults the system reports wherever they happen; the others count only in
// our own code, since system libraries probe pointers on purpose and catch
// what they provoke.
bool countsAnywhere(DWORD code) { return code == EXCEPTION_STACK_OVERFLOW || code == 0xC0000374 || code == 0xC0000409; }

// Formatting without the C runtime's locks: a handler may run while the
// faulting thread holds one.
struct Line {
    char text[1024];
    size_t n = 0;
    void add(const char* s) {
        while (*s && n + 1 < sizeof text) text[n++] = *s++;
    }
    void number(unsigned long v) {
        char buf[24];
        int i = sizeof buf - 1;
        buf[i] = 0;
        do {
            buf[--i] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        add(buf + i);
    }
    void hex(uintptr_t v) {
        char buf[2 + 2 * sizeof v + 1];
        int i = sizeof buf - 1;
        buf[i] = 0;
        do {
            buf[--i] = "0123456789abcdef"[v & 15];
            v >>= 4;
        } while (v);
        buf[--i] = 'x';
        buf[--i] = '0';
        add(buf + i);
    }
    void at(const void* address) {
        const Range* r = rangeOf(address);
        if (r) {
            add(r->name);
            add("+");
            hex(reinterpret_cast<uintptr_t>(address) - r->begin);
        } else {
            hex(reinterpret_cast<uintptr_t>(address));
        }
    }
    void write() {
        DWORD done;
        HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
        WriteFile(err, text, static_cast<DWORD>(n), &done, nullptr);
        FlushFileBuffers(err);
    }
};

void describe(Line& line, DWORD code, const void* address) {
    const char* name = faultName(code);
    line.add(name ? name : "exception");
    line.add(" (");
    line.hex(code);
    line.add(") at ");
    line.at(address);
}

// The callers of a fault, from the unwind tables the x86-64 code carries
// (the 32-bit code has none to walk without debug information).
void addCallers(Line& line, const CONTEXT* context) {
#ifdef _WIN64
    CONTEXT c = *context;
    for (int depth = 0; depth < 12; ++depth) {
        DWORD64 base = 0;
        PRUNTIME_FUNCTION fn = RtlLookupFunctionEntry(c.Rip, &base, nullptr);
        if (!fn) break;
        void* data = nullptr;
        DWORD64 frame = 0;
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, c.Rip, fn, &c, &data, &frame, nullptr);
        if (!c.Rip) break;
        line.add("    called from ");
        line.at(reinterpret_cast<const void*>(c.Rip));
        line.add("\n");
    }
#else
    (void)line;
    (void)context;
#endif
}

LONG CALLBACK watchFaults(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    const void* address = info->ExceptionRecord->ExceptionAddress;
    if (!faultName(code) || (!countsAnywhere(code) && !rangeOf(address))) return EXCEPTION_CONTINUE_SEARCH;
    if (InterlockedIncrement(&faultsInTest) == 1) {
        firstCode = code;
        firstAddress = const_cast<void*>(address);
    }
    Line line;
    line.add("\n*** fault in ");
    line.add(currentTest);
    line.add(": ");
    describe(line, code, address);
    line.add("\n");
    addCallers(line, info->ContextRecord);
    line.write();
    // Whoever handles it may: the test fails all the same (see OnTestEnd).
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI endOnCrash(EXCEPTION_POINTERS* info) {
    Line line;
    line.add("\n*** CRASH in ");
    line.add(currentTest);
    line.add(": ");
    describe(line, info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress);
    line.add("; the test program ends here\n");
    line.write();
    TerminateProcess(GetCurrentProcess(), kCrashExitCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A test that runs this long is taken for hung: the program ends with a
// line naming it, long before ctest's timeout for the whole program.
constexpr DWORD kDefaultHangSeconds = 120;
volatile LONG runningTest = 0;  // serial number of the running test; 0 between tests
LONG testSerial = 0;
DWORD hangSeconds = kDefaultHangSeconds;

// Counts its own whole seconds and checks them against the performance
// counter (a tick count read on two threads may step back, and a difference
// of unsigned ticks then looks like days).
DWORD WINAPI watchForHangs(void*) {
    LARGE_INTEGER frequency, since = {}, now;
    QueryPerformanceFrequency(&frequency);
    LONG watched = 0;
    DWORD seconds = 0;
    for (;;) {
        Sleep(1000);
        const LONG running = runningTest;
        QueryPerformanceCounter(&now);
        if (running == 0 || running != watched) {
            watched = running;
            seconds = 0;
            since = now;
            continue;
        }
        ++seconds;
        if (seconds >= hangSeconds && now.QuadPart - since.QuadPart >= LONGLONG(hangSeconds) * frequency.QuadPart) {
            Line line;
            line.add("\n*** HANG in ");
            line.add(currentTest);
            line.add(": still running after ");
            line.number(hangSeconds);
            line.add(" s; the test program ends here\n");
            line.write();
            TerminateProcess(GetCurrentProcess(), kCrashExitCode);
        }
    }
}

class FaultListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& t) override {
        snprintf(currentTest, sizeof currentTest, "%s.%s", t.test_suite_name(), t.name());
        takeOutsideFaults();
        testSerial = testSerial == LONG_MAX ? 1 : testSerial + 1;
        runningTest = testSerial;
    }
    // Runs before the result printer's OnTestEnd (gtest calls the listeners
    // in reverse there), so the failure shows in the test's own result.
    void OnTestEnd(const testing::TestInfo&) override {
        runningTest = 0;
        if (faultsInTest > 0) {
            Line line;
            describe(line, firstCode, firstAddress);
            line.text[line.n] = 0;
            ADD_FAILURE() << faultsInTest << " fault(s) during the test, the first: " << line.text
                          << " (the system carried on after it)";
        }
        faultsInTest = 0;
        char finished[sizeof currentTest];
        memcpy(finished, currentTest, sizeof finished);
        snprintf(currentTest, sizeof currentTest, "(between tests, after %s)", finished);
    }
    void takeOutsideFaults() {
        faultsOutside += InterlockedExchange(&faultsInTest, 0);
    }
    void OnTestProgramEnd(const testing::UnitTest&) override { takeOutsideFaults(); }
};

#ifdef TONAVOQ_TEST_HEAP
// The x86-64 build stands in for the 32-bit one only while its heap does.
void checkTestHeap() {
    char* p = new char[24];
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    delete[] p;
    if (at % 16 != 8) {
        fprintf(stderr, "test heap not in force: new gave a block at 0x%llx\n", static_cast<unsigned long long>(at));
        fflush(stderr);
        ExitProcess(1);
    }
}
#endif

}  // namespace

void installTestGuards() {
    // No error dialogs: a test run has nobody to click them away.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    findRange(watched[0], GetModuleHandleA(nullptr));
    findRange(watched[1], GetModuleHandleA("msvcrt.dll"));
    SetUnhandledExceptionFilter(endOnCrash);
    // "off" only for the harness's own test, which shows what the guard adds.
    const char* guard = getenv("TONAVOQ_FAULT_GUARD");
    if (!guard || strcmp(guard, "off") != 0) AddVectoredExceptionHandler(1, watchFaults);
    testing::UnitTest::GetInstance()->listeners().Append(new FaultListener);
    // TONAVOQ_TEST_HANG_SECONDS changes the limit; 0 turns the watch off.
    if (const char* limit = getenv("TONAVOQ_TEST_HANG_SECONDS")) hangSeconds = strtoul(limit, nullptr, 10);
    if (hangSeconds > 0) CloseHandle(CreateThread(nullptr, 0, watchForHangs, nullptr, 0, nullptr));
#ifdef TONAVOQ_TEST_HEAP
    checkTestHeap();
#endif
}

int testGuardExitCode(int testsResult) {
    if (faultsOutside > 0) {
        fprintf(stderr, "*** %ld fault(s) outside every test\n", static_cast<long>(faultsOutside));
        return 1;
    }
    return testsResult;
}

#else

void installTestGuards() {}
int testGuardExitCode(int testsResult) { return testsResult; }

#endif
