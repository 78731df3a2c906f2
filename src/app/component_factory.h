#pragma once
// The component factory: a stored component type made into a new, empty
// component of its class (without pins). It knows every type, so it lives
// above the sequencer and registers with the engine's createComponent hook.

class CComp;
class CProject;

// 2 plug-in (its stored state; the library is the plug-in host's),
// 3 synthesizer, 4 sequencer, 7 Multi Effect, 9 group, 10 MIDI In,
// 11 MIDI Out, 12 Audio In, 13 Audio Out, 15 arpeggiator; every other type
// a plain component, whose load skips its payload. Null only when memory
// runs out.
CComp* createAppComponent(CProject* project, int unused, int type);
// Makes createComponent (engine) answer with createAppComponent.
void registerComponentFactory();
