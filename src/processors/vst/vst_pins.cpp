// GUI thread, while no block runs: the audio pins follow the plug-in's
// channel counts, one pin per stereo pair or mono channel.
#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/project.h"
#include "processors/vst/vst_plugin.h"

namespace {

// The pin channels at channel c of count: 2 when c starts a pair the
// plug-in calls stereo.
int pinChannels(CVstPlugin* plugin, int opcode, int c, int count) {
    if (c >= count - 1) return 1;
    VstPinProperties properties = {};
    if (plugin->dispatch(opcode, c, 0, &properties) == 0) return 1;
    return (properties.flags & kVstPinIsStereo) ? 2 : 1;
}

// Takes the pins out of the list, in order.
void takeAll(CList& from, CList& to) {
    while (from.count > 0) {
        to.add(from.getAt(0));
        from.removeAt(0);
    }
}

template <typename Pin>
int channelCount(CList& pins) {
    int n = 0;
    for (Pin* p : listItems<Pin>(pins)) n += p->channels;
    return n;
}

}  // namespace

void CVstPlugin::syncPins() {
    if (!isOpen) return;
    const int inputs = effect->numInputs < kMaxChannels ? effect->numInputs : kMaxChannels;
    const int outputs = effect->numOutputs < kMaxChannels ? effect->numOutputs : kMaxChannels;

    CList spareIns;
    takeAll(audioInputs, spareIns);
    for (int c = 0; c < inputs;) {
        CAudioInPin* pin = static_cast<CAudioInPin*>(spareIns.getAt(0));
        if (pin) {
            spareIns.removeAt(0);
            audioInputs.add(pin);
        } else {
            pin = addAudioInput();
        }
        pin->channels = pinChannels(this, effGetInputProperties, c, inputs);
        c += pin->channels;
    }
    CList spareOuts;
    takeAll(outputChannels, spareOuts);
    for (int c = 0; c < outputs;) {
        CChannel* channel = static_cast<CChannel*>(spareOuts.getAt(0));
        if (channel) {
            spareOuts.removeAt(0);
            outputChannels.add(channel);
        } else {
            channel = addOutputChannel();
        }
        channel->channels = pinChannels(this, effGetOutputProperties, c, outputs);
        c += channel->channels;
    }
    // Unused pins: their cables go at the next preparation.
    for (CBase* pin : listItems<CBase>(spareIns)) {
        if (project) project->markPinForRemoval(pin);
        retiredPins.add(pin);
    }
    for (CBase* pin : listItems<CBase>(spareOuts)) {
        if (project) project->markPinForRemoval(pin);
        retiredPins.add(pin);
    }
    // Two mono pins of a two-channel plug-in become one stereo pin.
    if (inputs == 2 && audioInputs.count == 2) {
        CAudioInPin* second = static_cast<CAudioInPin*>(audioInputs.getAt(1));
        audioInputs.removeAt(1);
        if (project) project->markPinForRemoval(second);
        retiredPins.add(second);
        static_cast<CAudioInPin*>(audioInputs.getAt(0))->channels = 2;
    }
    if (outputs == 2 && outputChannels.count == 2) {
        CChannel* second = static_cast<CChannel*>(outputChannels.getAt(1));
        outputChannels.removeAt(1);
        if (project) project->markPinForRemoval(second);
        retiredPins.add(second);
        static_cast<CChannel*>(outputChannels.getAt(0))->channels = 2;
    }
}

void CVstPlugin::addMissingPins() {
    if (!isOpen) return;
    const int inputs = effect->numInputs < kMaxChannels ? effect->numInputs : kMaxChannels;
    const int outputs = effect->numOutputs < kMaxChannels ? effect->numOutputs : kMaxChannels;
    for (int c = channelCount<CAudioInPin>(audioInputs); c < inputs;) {
        CAudioInPin* pin = addAudioInput();
        pin->channels = pinChannels(this, effGetInputProperties, c, inputs);
        c += pin->channels;
    }
    for (int c = channelCount<CChannel>(outputChannels); c < outputs;) {
        CChannel* channel = addOutputChannel();
        channel->channels = pinChannels(this, effGetOutputProperties, c, outputs);
        c += channel->channels;
    }
}

namespace {

void addMissingTo(CComp* c) {
    if (c->type == compPlugin) static_cast<CVstPlugin*>(c)->addMissingPins();
    for (CChannel* channel : listItems<CChannel>(c->outputChannels))
        for (CComp* insert : listItems<CComp>(channel->inserts)) addMissingTo(insert);
}

}  // namespace

void addMissingPluginPins(CProject* project) {
    if (!project) return;
    for (CComp* c : listItems<CComp>(project->children)) addMissingTo(c);
    for (CComp* c : listItems<CComp>(project->buses)) addMissingTo(c);
}
