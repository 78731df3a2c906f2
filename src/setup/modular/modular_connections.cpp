/*
 * Turns two pins, or one pin, into cable edits, each recorded in an undo step of its own. A new
 * cable goes into the list of the component that owns its target pin, so joining looks there
 * first: a cable found between the same two pins is removed, otherwise one is appended. Pins are
 * checked against the project tree before they are read and before the step is opened, so a
 * refused edit leaves no step behind.
 */
#include "setup/modular/modular_connections.h"

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "setup/modular/modular_pins.h"

void connectPins(CProject* project, CBase* a, CBase* b) {
    if (!project || !a || !b) return;
    // The pins of a gesture or menu are only addresses until checked here.
    if (!modularPinInTree(project, a) || !modularPinInTree(project, b)) return;
    const CModularPinKind ka = modularPinKind(a), kb = modularPinKind(b);
    const bool audio = (ka == kModularPinChannel && kb == kModularPinAudioIn) ||
                       (ka == kModularPinAudioIn && kb == kModularPinChannel);
    const bool midi = (ka == kModularPinMidiOut && kb == kModularPinMidiIn) ||
                      (ka == kModularPinMidiIn && kb == kModularPinMidiOut);
    if (!audio && !midi) return;
    CUndoAction* step = project->beginUndoStep(CStr("Connection"), project, changeRelayout);
    if (audio) {
        // The drag may have begun at either end. The test above admits only a channel with an
        // audio input, so once a is known not to be the channel, b must be, and both casts hold.
        CChannel* source = static_cast<CChannel*>(ka == kModularPinChannel ? a : b);
        CAudioInPin* target = static_cast<CAudioInPin*>(ka == kModularPinChannel ? b : a);
        CComp* owner = target->owner;
        if (CAudioCable* c = owner->findAudioCable(source, target))
            step->recordRemove(c, &owner->audioCables);
        else
            step->recordInsert(owner->newAudioCable(source, target), &owner->audioCables, -1);
    } else {
        CMidiBuffer* source = static_cast<CMidiBuffer*>(ka == kModularPinMidiOut ? a : b);
        CMidiBuffer* target = static_cast<CMidiBuffer*>(ka == kModularPinMidiOut ? b : a);
        CComp* owner = target->owner;
        if (CMidiCable* c = owner->findMidiCable(source, target))
            step->recordRemove(c, &owner->midiCables);
        else
            step->recordInsert(owner->newMidiCable(owner, source, target), &owner->midiCables, -1);
    }
    project->commitUndoStep(step, false);
}

namespace {

void removePinCables(CComp* holder, CBase* pin, CUndoAction* step) {
    for (CMidiCable* c : listItems<CMidiCable>(holder->midiCables))
        if (c->sourcePin == pin || c->targetPin == pin) step->recordRemove(c, &holder->midiCables);
    for (CAudioCable* c : listItems<CAudioCable>(holder->audioCables))
        if (c->sourceChannel == pin || c->targetPin == pin) step->recordRemove(c, &holder->audioCables);
}

}  // namespace

void removeConnections(CProject* project, CBase* pin) {
    if (!project || !pin || !modularPinInTree(project, pin)) return;
    CUndoAction* step = project->beginUndoStep(CStr("Delete"), project, changeStructure);
    // The project holds cable lists of its own, so it is searched along with its direct children.
    // Looking only at the pin's owner would miss the cables of an output, which sit with the
    // components they lead to.
    removePinCables(project, pin, step);
    for (CComp* c : listItems<CComp>(project->children)) removePinCables(c, pin, step);
    project->commitUndoStep(step, false);
}
