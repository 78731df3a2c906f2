// GUI thread, while no block runs: the audio pins follow the plug-in's
// channel counts, one pin per stereo pair or mono channel. Inputs are
// audio input pins, outputs output channels; both go the same way.
#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/project.h"
#include "processors/vst/vst_plugin.h"

namespace {

// One direction: its pin list, the plug-in's count, the property request
// and how a new pin is made.
template <typename Pin>
struct CPinSide {
    CList& pins;
    int count;
    int propertiesOpcode;
    Pin* (CComp::*addPin)();
};

CPinSide<CAudioInPin> inputSide(CVstPlugin* p) {
    const int n = p->effect->numInputs < CVstPlugin::kMaxChannels ? p->effect->numInputs : CVstPlugin::kMaxChannels;
    return CPinSide<CAudioInPin>{p->audioInputs, n, effGetInputProperties, &CComp::addAudioInput};
}

CPinSide<CChannel> outputSide(CVstPlugin* p) {
    const int n = p->effect->numOutputs < CVstPlugin::kMaxChannels ? p->effect->numOutputs : CVstPlugin::kMaxChannels;
    return CPinSide<CChannel>{p->outputChannels, n, effGetOutputProperties, &CComp::addOutputChannel};
}

// The pin channels at channel c: 2 when c starts a pair the plug-in calls
// stereo.
int pinChannels(CVstPlugin* plugin, int opcode, int c, int count) {
    if (c >= count - 1) return 1;
    VstPinProperties properties = {};
    if (plugin->dispatch(opcode, c, 0, &properties) == 0) return 1;
    return (properties.flags & kVstPinIsStereo) ? 2 : 1;
}

// The pin goes out of use: its cables leave at the next preparation.
void retire(CVstPlugin* plugin, CBase* pin) {
    if (plugin->project) plugin->project->markPinForRemoval(pin);
    plugin->retiredPins.add(pin);
}

template <typename Pin>
void sync(CVstPlugin* plugin, CPinSide<Pin> side) {
    // The pins there are, in order, reused before new ones are made.
    CList spares;
    while (side.pins.count > 0) {
        spares.add(side.pins.getAt(0));
        side.pins.removeAt(0);
    }
    for (int c = 0; c < side.count;) {
        Pin* pin = static_cast<Pin*>(spares.getAt(0));
        if (pin) {
            spares.removeAt(0);
            side.pins.add(pin);
        } else {
            pin = (plugin->*side.addPin)();
        }
        pin->channels = pinChannels(plugin, side.propertiesOpcode, c, side.count);
        c += pin->channels;
    }
    for (CBase* pin : listItems<CBase>(spares)) retire(plugin, pin);
    // Two mono pins of a two-channel plug-in become one stereo pin.
    if (side.count == 2 && side.pins.count == 2) {
        CBase* second = static_cast<CBase*>(side.pins.getAt(1));
        side.pins.removeAt(1);
        retire(plugin, second);
        static_cast<Pin*>(side.pins.getAt(0))->channels = 2;
    }
}

template <typename Pin>
void addMissing(CVstPlugin* plugin, CPinSide<Pin> side) {
    int c = 0;
    for (Pin* pin : listItems<Pin>(side.pins)) c += pin->channels;
    while (c < side.count) {
        Pin* pin = (plugin->*side.addPin)();
        pin->channels = pinChannels(plugin, side.propertiesOpcode, c, side.count);
        c += pin->channels;
    }
}

void addMissingTo(CComp* c) {
    if (c->type == compPlugin) static_cast<CVstPlugin*>(c)->addMissingPins();
    for (CChannel* channel : listItems<CChannel>(c->outputChannels))
        for (CComp* insert : listItems<CComp>(channel->inserts)) addMissingTo(insert);
}

}  // namespace

void CVstPlugin::syncPins() {
    if (!isOpen) return;
    sync(this, inputSide(this));
    sync(this, outputSide(this));
}

void CVstPlugin::addMissingPins() {
    if (!isOpen) return;
    addMissing(this, inputSide(this));
    addMissing(this, outputSide(this));
}

void addMissingPluginPins(CProject* project) {
    if (!project) return;
    for (CComp* c : listItems<CComp>(project->children)) addMissingTo(c);
    for (CComp* c : listItems<CComp>(project->buses)) addMissingTo(c);
}
