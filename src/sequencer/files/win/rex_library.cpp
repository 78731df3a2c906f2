// The loop library through the system's loader, by full path only.
#include <windows.h>

#include "sequencer/files/rex_library.h"

namespace {

template <typename T>
bool resolve(HMODULE m, const char* name, T* out) {
    *out = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m, name)));
    return *out != nullptr;
}

}  // namespace


bool loadRexLibrary(const CStr& fullPath, CRexApi* api) {
    if (!api || fullPath.isEmpty()) return false;
    // A full path only: the loader must not search the current folder or
    // the system path for a library of that name. No error box of the
    // system, in this thread's mode only: the preview loader loads the
    // library while the GUI thread may be loading it too.
    DWORD old = 0;
    const bool quiet = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old) != 0;
    HMODULE m = LoadLibraryExA(fullPath.text(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (quiet) SetThreadErrorMode(old, nullptr);
    if (!m) return false;
    const bool all = resolve(m, "REXInitializeDLL", &api->initialize) &&
                     resolve(m, "REXUninitializeDLL", &api->uninitialize) && resolve(m, "REXCreate", &api->create) &&
                     resolve(m, "REXDelete", &api->destroy) && resolve(m, "REXGetInfo", &api->getInfo) &&
                     resolve(m, "REXGetSliceInfo", &api->getSliceInfo) &&
                     resolve(m, "REXSetOutputSampleRate", &api->setOutputSampleRate) &&
                     resolve(m, "REXRenderSlice", &api->renderSlice);
    if (!all) {
        FreeLibrary(m);
        *api = CRexApi();
        return false;
    }
    api->library = m;
    return true;
}

void releaseRexLibrary(CRexApi* api) {
    if (!api || !api->library) return;
    FreeLibrary(static_cast<HMODULE>(api->library));
    *api = CRexApi();
}
