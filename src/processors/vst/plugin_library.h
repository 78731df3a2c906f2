#pragma once
// Loading a plug-in library and finding its entry points: the system's
// loader in the Windows build (win/plugin_library.cpp); the native builds
// have none. Tests may put their own loader in.

#include "framework/base/str.h"
#include "processors/vst/vst_interface.h"

struct CPluginLibrary {
    void* handle = nullptr;
    VstEntryProc main = nullptr;        // the export "main"
    VstEntryProc pluginMain = nullptr;  // the export "VSTPluginMain"
};

class CPluginLoader {
public:
    virtual ~CPluginLoader() {}
    // False when the library cannot be loaded (then nothing is held).
    virtual bool load(const CStr& path, CPluginLibrary* library) = 0;
    virtual void release(void* handle) = 0;
};

// The system's loader.
CPluginLoader* systemPluginLoader();
// Null restores the system's loader.
void setPluginLoader(CPluginLoader* loader);
CPluginLoader* pluginLoader();
