// The built-in drum sounds embedded in the program as WAVE resources.
#include <windows.h>

#include "sequencer/model/drum_kit.h"

// The caller gets a pointer into the module's own resource data, not a copy, so it must not free
// it. On failure neither output is written.
bool findResourceSound(int32_t resourceId, const uint8_t** bytes, int64_t* size) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(resourceId), L"WAVE");
    if (!res) return false;
    HGLOBAL handle = LoadResource(module, res);
    const void* data = handle ? LockResource(handle) : nullptr;
    const DWORD n = SizeofResource(module, res);
    if (!data || n == 0) return false;
    *bytes = static_cast<const uint8_t*>(data);
    *size = n;
    return true;
}
