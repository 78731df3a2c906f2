#pragma once
// The test loop library: the loop library's entry points over a small
// file format of its own, all int32 little-endian: "TRX1", channels,
// slice count, a flag that makes every later ask for a slice's length
// answer twice the first, then per slice: position (15360ths of a quarter
// note), frames, value (float) and frequency (float, 0: the value held).
// A slice renders value x sin(2 pi f n / 44100), or the value itself.

#include <cstdint>

#ifdef _WIN32
#define TEST_REX_API extern "C" __declspec(dllexport)
#else
#define TEST_REX_API extern "C"
#endif

struct CRexInfo;
struct CRexSliceInfo;

TEST_REX_API int32_t REXInitializeDLL();
TEST_REX_API void REXUninitializeDLL();
TEST_REX_API int32_t REXCreate(void** handle, const char* bytes, int32_t size, void* callback, void* user);
TEST_REX_API void REXDelete(void** handle);
TEST_REX_API int32_t REXGetInfo(void* handle, int32_t size, CRexInfo* info);
TEST_REX_API int32_t REXGetSliceInfo(void* handle, int32_t slice, int32_t size, CRexSliceInfo* info);
TEST_REX_API int32_t REXSetOutputSampleRate(void* handle, int32_t rate);
TEST_REX_API int32_t REXRenderSlice(void* handle, int32_t slice, int32_t frames, float* buffers[2]);
// The test's controls: what the next initialisation answers, and how many
// initialisations are open.
TEST_REX_API void TestRexSetInitResult(int32_t result);
TEST_REX_API int32_t TestRexOpenCount();
#ifdef _WIN32
// The process's and the loading thread's error modes while the library
// was attached.
TEST_REX_API void TestRexAttachErrorModes(uint32_t* process, uint32_t* thread);
#endif
