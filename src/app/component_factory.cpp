/*
 * Turns a stored component type into a new object of the matching class and gives the engine
 * access to it through a hook. registerComponentFactory has to run before createComponent can
 * answer with these classes.
 */
#include "component_factory.h"

#include <new>

#include "engine/comp.h"
#include "engine/device_components.h"
#include "instruments/synth.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/multieffect/multi_effect.h"
#include "processors/vst/vst_plugin.h"
#include "sequencer/model/sequencer.h"

// With nothrow, a failed allocation of the object yields null instead of an exception, so the
// caller has to test the result.
CComp* createAppComponent(CProject* project, int, int type) {
    switch (type) {
    case compPlugin: return new (std::nothrow) CVstPlugin(project);
    case compSynth: return new (std::nothrow) CSynth(project);
    case compSequencer: return new (std::nothrow) CSequencer(project);
    case compMultiEffect: return new (std::nothrow) CMultiEffect(project);
    case compGroup: return new (std::nothrow) CGroup(project);
    case compMidiIn: return new (std::nothrow) CMidiIn(project);
    case compMidiOut: return new (std::nothrow) CMidiOut(project);
    case compAudioIn: return new (std::nothrow) CAudioIn(project);
    case compAudioOut: return new (std::nothrow) CAudioOut(project);
    case compArpeggiator: return new (std::nothrow) CArpeggiator(project);
    // Its own class: a plain component in its place would pass no MIDI.
    case compMidiChannels: return new (std::nothrow) CMidiChannels(project, false);
    default: return new (std::nothrow) CComp(project);
    }
}

namespace {
// Fits the factory to the hook's two arguments; the 1 goes to a parameter that createAppComponent
// never reads.
CComp* hook(CProject* project, int type) { return createAppComponent(project, 1, type); }
}  // namespace

void registerComponentFactory() { setCreateComponentHook(hook); }
