/*
 * Stands in for the loop library with answers a test can predict. REXCreate parses the bytes into
 * a heap-allocated Loop, whose pointer is the handle the later calls cast back, until REXDelete
 * frees it and nulls the caller's pointer. The initialisation result and open count are globals
 * shared by all handles. Entry points that can fail answer 1 for success and 100 for refused
 * arguments.
 */
#include "test_rex_library.h"

#include <cmath>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "sequencer/files/rex_library.h"

namespace {

struct Slice {
    int32_t position, frames;
    float value, frequency;
    int asked;
};
struct Loop {
    int32_t channels, slices, lie;
    std::vector<Slice> table;
};

int32_t initResult = 1;
int32_t openCount = 0;
#ifdef _WIN32
// The error modes the loading thread had while the system attached us.
uint32_t attachProcessMode = 0, attachThreadMode = 0;
#endif

int32_t word(const char* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

TEST_REX_API int32_t REXInitializeDLL() {
    // A refused initialisation leaves the count alone, so it needs no matching uninitialise.
    if (initResult == 1) ++openCount;
    return initResult;
}

TEST_REX_API void REXUninitializeDLL() { --openCount; }

TEST_REX_API int32_t REXCreate(void** handle, const char* bytes, int32_t size, void*, void*) {
    if (!handle || !bytes || size < 16 || std::memcmp(bytes, "TRX1", 4) != 0) return 100;
    Loop* loop = new Loop;
    loop->channels = word(bytes + 4);
    loop->slices = word(bytes + 8);
    loop->lie = word(bytes + 12);
    // Only whole 16-byte records are read: with size 40, the one at 16 fits and the 8 bytes from
    // 32 are ignored. The table's length may therefore differ from the declared slice count, which
    // REXGetInfo reports as stored.
    for (int32_t at = 16; at + 16 <= size; at += 16) {
        Slice s{word(bytes + at), word(bytes + at + 4), 0.0f, 0.0f, 0};
        std::memcpy(&s.value, bytes + at + 8, 4);
        std::memcpy(&s.frequency, bytes + at + 12, 4);
        loop->table.push_back(s);
    }
    *handle = loop;
    return 1;
}

TEST_REX_API void REXDelete(void** handle) {
    if (!handle) return;
    delete static_cast<Loop*>(*handle);
    *handle = nullptr;
}

TEST_REX_API int32_t REXGetInfo(void* handle, int32_t size, CRexInfo* info) {
    if (!handle || size != 36 || !info) return 100;
    Loop* loop = static_cast<Loop*>(handle);
    std::memset(info, 0, 36);
    info->channels = loop->channels;
    info->slices = loop->slices;
    return 1;
}

TEST_REX_API int32_t REXGetSliceInfo(void* handle, int32_t slice, int32_t size, CRexSliceInfo* info) {
    Loop* loop = static_cast<Loop*>(handle);
    if (!loop || size != 8 || !info || slice < 0 || slice >= static_cast<int32_t>(loop->table.size())) return 100;
    Slice& s = loop->table[static_cast<size_t>(slice)];
    info->position = s.position;
    // With the flag set, a slice of 100 frames answers 100 once, then 200; each slice counts its
    // own asks.
    info->frames = loop->lie && s.asked++ > 0 ? s.frames * 2 : s.frames;
    return 1;
}

TEST_REX_API int32_t REXSetOutputSampleRate(void*, int32_t) { return 1; }

TEST_REX_API int32_t REXRenderSlice(void* handle, int32_t slice, int32_t frames, float* buffers[2]) {
    Loop* loop = static_cast<Loop*>(handle);
    if (!loop || slice < 0 || slice >= static_cast<int32_t>(loop->table.size())) return 100;
    const Slice& s = loop->table[static_cast<size_t>(slice)];
    // The caller's frame count rules, not the slice's stored length, so each non-null buffer must
    // hold that many floats.
    for (int32_t n = 0; n < frames; ++n) {
        const float v = s.frequency > 0.0f
                            ? s.value * static_cast<float>(std::sin(2.0 * 3.141592653589793 * s.frequency * n / 44100.0))
                            : s.value;
        // The second channel is the first negated, so swapped channels show up.
        for (int c = 0; c < 2; ++c)
            if (buffers[c]) buffers[c][n] = c == 1 ? -v : v;
    }
    return 1;
}

TEST_REX_API void TestRexSetInitResult(int32_t result) { initResult = result; }
TEST_REX_API int32_t TestRexOpenCount() { return openCount; }

#ifdef _WIN32
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Sampled during attach, since the loading code may change the modes once loading returns.
        attachProcessMode = GetErrorMode();
        attachThreadMode = GetThreadErrorMode();
    }
    return TRUE;
}

TEST_REX_API void TestRexAttachErrorModes(uint32_t* process, uint32_t* thread) {
    *process = attachProcessMode;
    *thread = attachThreadMode;
}
#endif
