#pragma once
// A sampling profiler for the window benchmarks (x86-64 only): a thread
// stops the GUI thread every millisecond while armed, unwinds its stack
// through the modules' unwind tables and keeps the return addresses that
// fall in the program. While the thread is stopped the sampler takes no lock
// (no heap, no loader call): it may have stopped inside one. dump() writes
// one line per sample: its label, the module of the innermost frame, then
// the program's addresses as offsets from its base, innermost first. Under
// Wine a thread stopped in native code (the window system, a wait on the
// Wine server) shows a native address, kept as it is; dump() then waits
// 8 s, time to copy /proc/PID/maps beside the samples (NAME.maps) so that
// bench/gui_profile_report.py names their libraries.
#include <windows.h>
#include <psapi.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace benchwin {

#if defined(__x86_64__)
class CGuiSampler {
public:
    CGuiSampler() {
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &target, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
        samples.resize(kMaxSamples);
        worker = std::thread([this] { run(); });
    }
    ~CGuiSampler() {
        quit = true;
        worker.join();
        CloseHandle(target);
    }
    // Reads the loaded modules' tables again (a window may load a library).
    void arm(const char* label) {
        loadModules();
        current = label;
        armed = true;
    }
    void disarm() { armed = false; }
    void dump(const char* path) {
        FILE* f = std::fopen(path, "w");
        if (!f) return;
        for (int i = 0; i < taken; ++i) {
            const Sample& s = samples[i];
            std::fprintf(f, "%s|%s|", s.label, s.leaf >= 0 ? modules[s.leaf].name : s.leaf == -2 ? "no-context" : "?");
            for (int k = 0; k < s.count; ++k) std::fprintf(f, " %llx", static_cast<unsigned long long>(s.frames[k]));
            std::fprintf(f, "\n");
        }
        std::fclose(f);
        // Time to copy the process's memory map, which names the native
        // libraries the addresses outside every module fall in.
        Sleep(8000);
    }

private:
    static constexpr int kMaxSamples = 50000, kMaxFrames = 48;
    struct Sample {
        const char* label;
        int leaf, count;
        DWORD64 frames[kMaxFrames];
    };
    struct Module {
        DWORD64 base, end;
        const RUNTIME_FUNCTION* table;
        DWORD count;
        char name[64];
    };

    void loadModules() {
        while (busy) Sleep(0);
        std::vector<Module> found;
        HMODULE handles[512];
        DWORD bytes = 0;
        if (!EnumProcessModules(GetCurrentProcess(), handles, sizeof handles, &bytes)) return;
        for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i) {
            const char* image = reinterpret_cast<const char*>(handles[i]);
            const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
            const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
            const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXCEPTION];
            Module m{};
            m.base = reinterpret_cast<DWORD64>(image);
            m.end = m.base + nt->OptionalHeader.SizeOfImage;
            m.table = reinterpret_cast<const RUNTIME_FUNCTION*>(image + dir.VirtualAddress);
            m.count = dir.VirtualAddress ? dir.Size / sizeof(RUNTIME_FUNCTION) : 0;
            char path[MAX_PATH] = "?";
            GetModuleFileNameA(handles[i], path, sizeof path);
            const char* slash = std::strrchr(path, '\\');
            std::snprintf(m.name, sizeof m.name, "%s", slash ? slash + 1 : path);
            found.push_back(m);
        }
        const HMODULE exe = GetModuleHandleA(nullptr);
        for (size_t i = 0; i < found.size(); ++i)
            if (found[i].base == reinterpret_cast<DWORD64>(exe)) program = static_cast<int>(i);
        modules.swap(found);
    }

    int moduleOf(DWORD64 pc) const {
        for (size_t i = 0; i < modules.size(); ++i)
            if (pc >= modules[i].base && pc < modules[i].end) return static_cast<int>(i);
        return -1;
    }

    const RUNTIME_FUNCTION* lookup(const Module& m, DWORD64 pc) const {
        const DWORD rva = static_cast<DWORD>(pc - m.base);
        DWORD lo = 0, hi = m.count;
        while (lo < hi) {
            const DWORD mid = (lo + hi) / 2;
            if (rva < m.table[mid].BeginAddress) hi = mid;
            else if (rva >= m.table[mid].EndAddress) lo = mid + 1;
            else return &m.table[mid];
        }
        return nullptr;
    }

    void run() {
        while (!quit) {
            Sleep(1);
            if (!armed || taken >= kMaxSamples) continue;
            busy = true;
            if (SuspendThread(target) == static_cast<DWORD>(-1)) {
                busy = false;
                continue;
            }
            CONTEXT ctx;
            ctx.ContextFlags = CONTEXT_FULL;
            Sample& s = samples[taken];
            s.label = current;
            s.count = 0;
            s.leaf = -2;
            if (GetThreadContext(target, &ctx)) walk(&ctx, &s);
            ResumeThread(target);
            ++taken;
            busy = false;
        }
    }

    void walk(CONTEXT* ctx, Sample* s) {
        s->leaf = moduleOf(ctx->Rip);
        if (s->leaf < 0) {
            s->frames[s->count++] = ctx->Rip;  // outside every module: kept as it is
            return;
        }
        for (int depth = 0; depth < 96 && ctx->Rip && s->count < kMaxFrames; ++depth) {
            const int m = moduleOf(ctx->Rip);
            if (m < 0) break;
            if (m == program) s->frames[s->count++] = ctx->Rip - modules[m].base;
            const RUNTIME_FUNCTION* fn = lookup(modules[m], ctx->Rip);
            if (!fn) {
                // A leaf function: the return address is on top of the stack.
                ctx->Rip = *reinterpret_cast<DWORD64*>(ctx->Rsp);
                ctx->Rsp += 8;
                continue;
            }
            void* handlerData = nullptr;
            DWORD64 frame = 0;
            RtlVirtualUnwind(UNW_FLAG_NHANDLER, modules[m].base, ctx->Rip, const_cast<RUNTIME_FUNCTION*>(fn), ctx,
                             &handlerData, &frame, nullptr);
        }
    }

    HANDLE target = nullptr;
    std::vector<Module> modules;
    int program = -1;
    std::vector<Sample> samples;
    int taken = 0;
    std::atomic<bool> quit{false}, armed{false}, busy{false};
    const char* current = "";
    std::thread worker;
};
#else
// The 32-bit build has no unwind tables to walk: it takes no samples.
class CGuiSampler {
public:
    void arm(const char*) {}
    void disarm() {}
    void dump(const char*) {}
};
#endif

}  // namespace benchwin
