/*
 * Passes the plug-in host's questions and messages to one set of hooks, replaced as a whole by
 * setVstHostUi, and counts the load blocks of each thread.
 */
#include "processors/vst/vst_host_ui.h"

#include "engine/engine_messages.h"

namespace {

CVstHostUi hooks;
// A count, not a flag: when an inner block ends, an outer one stays in force.
thread_local int loadBlocks = 0;

}  // namespace

void setVstHostUi(const CVstHostUi& ui) { hooks = ui; }

const CVstHostUi& vstHostUi() { return hooks; }

bool askFolderSetup(CVstPlugin* plugin) { return hooks.askFolderSetup && hooks.askFolderSetup(plugin); }

bool askLoadOutside(CVstPlugin* plugin, const CStr& path) {
    return hooks.askLoadOutside && hooks.askLoadOutside(plugin, path);
}

void vstMessage(const CStr& caption, const CStr& text) {
    if (hooks.message)
        hooks.message(caption, text);
    else
        engineMessage(text);
}

CPluginLoadBlock::CPluginLoadBlock() { ++loadBlocks; }

CPluginLoadBlock::~CPluginLoadBlock() { --loadBlocks; }

bool CPluginLoadBlock::active() { return loadBlocks > 0; }
