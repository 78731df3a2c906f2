// The native builds load no plug-in libraries.
#include "processors/vst/plugin_library.h"

namespace {

class CNoPluginLoader : public CPluginLoader {
public:
    bool load(const CStr&, CPluginLibrary*) override { return false; }
    void release(void*) override {}
};

CNoPluginLoader noLoader;

}  // namespace

CPluginLoader* systemPluginLoader() { return &noLoader; }
