// The system's loader of plug-in libraries.
#include <windows.h>

#include "processors/vst/plugin_library.h"

namespace {

class CSystemPluginLoader : public CPluginLoader {
public:
    bool load(const CStr& path, CPluginLibrary* library) override {
        // No "cannot find the module" box of the system for a broken library.
        const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        HMODULE m = LoadLibraryA(path.text());
        SetErrorMode(old);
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
