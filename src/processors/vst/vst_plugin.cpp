#include "processors/vst/vst_plugin.h"


CVstPlugin::CVstPlugin(CProject* p) : CComp(p) {
    type = compPlugin;
    setName(CStr("Plug-in"));
}

void CVstPlugin::load(CStream* s, int end) {
    // A load replaces what an earlier one read (a copy loads once more).
    const CStr name = getName();
    state = CPluginState();
    readPluginState(s, end, this, &state);
    setName(name);
}

void CVstPlugin::save(CStream* s) { writePluginState(s, this, state); }

CComp* CVstPlugin::copy() { return copyThroughPayload(new CVstPlugin(project)); }
