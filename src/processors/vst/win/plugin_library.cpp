// The system's loader of plug-in libraries.
#include <windows.h>

#include "processors/vst/plugin_library.h"

namespace {

class CSystemPluginLoader : public CPluginLoader {
public:
    bool load(const CStr& path, CPluginLibrary* library) override {
        // By its full path with the altered search order: the libraries a
        // plug-in ships beside it are found in its own folder first (the
        // plain order looks in the program's folder instead, and the
        // altered one is defined only for a full path).
        char full[MAX_PATH];
        const DWORD n = GetFullPathNameA(path.text(), MAX_PATH, full, nullptr);
        // No "cannot find the module" box of the system for a broken
        // library. The thread's own mode: the preview loader loads a clip's
        // plug-ins while the GUI thread may be loading others.
        DWORD old = 0;
        const bool quiet = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old) != 0;
        HMODULE m = n > 0 && n < MAX_PATH ? LoadLibraryExA(full, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) : nullptr;
        if (quiet) SetThreadErrorMode(old, nullptr);
        if (!m) return false;
        library->handle = m;
        library->main = reinterpret_cast<VstEntryProc>(reinterpret_cast<void*>(GetProcAddress(m, "main")));
        library->pluginMain =
            reinterpret_cast<VstEntryProc>(reinterpret_cast<void*>(GetProcAddress(m, "VSTPluginMain")));
        return true;
    }
    void release(void* handle) override {
        if (handle) FreeLibrary(static_cast<HMODULE>(handle));
    }
};

CSystemPluginLoader systemLoader;

}  // namespace

CPluginLoader* systemPluginLoader() { return &systemLoader; }
