/*
 * Keeps the chosen library loader in one atomic pointer, where null stands for the system's
 * loader.
 */
#include <atomic>

#include "processors/vst/plugin_library.h"

namespace {

std::atomic<CPluginLoader*> chosen{nullptr};

}  // namespace

void setPluginLoader(CPluginLoader* loader) { chosen.store(loader); }

CPluginLoader* pluginLoader() {
    CPluginLoader* l = chosen.load();
    return l ? l : systemPluginLoader();
}
