#pragma once
// The plug-in component (component type 2) as far as this build has it:
// the component that stands for a VST 2 plug-in in the routing graph and
// keeps its stored state. Loading the library and talking to it belong
// to the plug-in host; until a library is open the component behaves as a
// plug-in whose library is missing: it passes nothing, keeps everything it
// read (path, bank image, program, macro slots, published parameters) and
// writes it back unchanged, so a project survives being opened and saved
// on a machine without the plug-in.

#include "engine/comp.h"
#include "processors/vst/plugin_state.h"

class CVstPlugin : public CComp {
public:
    explicit CVstPlugin(CProject* project);

    void load(CStream* stream, int end) override;
    void save(CStream* stream) override;
    CComp* copy() override;

    CPluginState state;
};
