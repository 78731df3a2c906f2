#pragma once
// The loop library's entry points, resolved from a library loaded by its
// full path (win/rex_library.cpp); the native builds load none. Records
// and results as the loop import asks for them.

#include <cstdint>

#include "framework/base/str.h"

// Results of the library's calls.
enum { kRexNoError = 1, kRexAlreadyInitialised = 201 };

struct CRexInfo {
    int32_t channels;  // 1 mono, 2 stereo
    int32_t reserved1;
    int32_t slices;
    int32_t reserved[6];
};
struct CRexSliceInfo {
    int32_t position;  // 15360ths of a quarter note
    int32_t frames;    // at the output rate
};

struct CRexApi {
    int32_t (*initialize)();
    void (*uninitialize)();
    int32_t (*create)(void** handle, const char* bytes, int32_t size, void* callback, void* user);
    void (*destroy)(void** handle);
    int32_t (*getInfo)(void* handle, int32_t size, CRexInfo* info);
    int32_t (*getSliceInfo)(void* handle, int32_t slice, int32_t size, CRexSliceInfo* info);
    int32_t (*setOutputSampleRate)(void* handle, int32_t rate);
    int32_t (*renderSlice)(void* handle, int32_t slice, int32_t frames, float* buffers[2]);
    void* library = nullptr;  // the loaded library, when loaded here
};

// The library's file in the program's folder.
CStr rexLibraryPath();
// Loads the library at the full path (never searched for elsewhere) and
// resolves every entry point; false, and nothing held, unless all are there.
bool loadRexLibrary(const CStr& fullPath, CRexApi* api);
void releaseRexLibrary(CRexApi* api);
