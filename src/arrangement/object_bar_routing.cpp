/*
 * Supplies the source list and the field texts for a track's routing. audioSources() lists the
 * output channels on offer, routingPin() maps a field kind to the track's first pin for it, and
 * the two text functions join the names of what is connected. Inputs are read from the cables
 * themselves, outputs from a temporary list of connect items.
 */
#include "arrangement/object_bar_routing.h"

#include "arrangement/object_bar_actions.h"
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/connect_menu.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

// Appends to both vectors in step, so pins[i] belongs to texts[i]; neither is cleared first.
void audioSources(CProject* root, std::vector<CBase*>* pins, std::vector<CStr>* texts) {
    if (!root) return;
    CProjectReadLock lock(root);
    for (CComp* c : listItems<CComp>(root->children)) {
        if (c->type == compSequencer || c->type == compAudioOut) continue;
        for (CChannel* ch : listItems<CChannel>(c->outputChannels)) {
            const CStr pin = c->pinName(ch);
            pins->push_back(ch);
            // A pin name that is empty or equal to the component's adds nothing: pin "Out 2" of
            // "Synth" gives "Synth Out 2", pin "Synth" just "Synth".
            texts->push_back(pin.isEmpty() || pin == c->getName() ? c->getName() : c->getName() + " " + pin);
        }
    }
}

CBase* routingPin(CTrack* t, int kind) {
    if (!t) return nullptr;
    switch (kind) {
    case kRoutingAudioInput: return t->firstAudioInput();
    case kRoutingOutputChannel: return t->firstOutputChannel();
    case kRoutingMidiOutput: return t->firstMidiOutput();
    default: return nullptr;
    }
}

CStr inputFieldText(CSequencer* seq, CTrack* track, bool midi) {
    CStr shown;
    if (!track || !seq || !seq->project) return shown;
    CProjectReadLock lock(seq->project);
    auto add = [&](CComp* source, CBase* pin) {
        // A cable between the song's tracks names no outside source.
        const CStr name = (source ? source : seq)->pinName(pin);
        shown = shown.isEmpty() ? name : shown + ", " + name;
    };
    if (midi) {
        CMidiBuffer* in = track->firstMidiInput();
        // Cables lie with the component of their input, so only the owner's list is searched; two
        // sources read "A, B".
        if (in && in->owner)
            for (CMidiCable* c : listItems<CMidiCable>(in->owner->midiCables))
                if (c->targetPin == in) add(c->source, c->sourcePin);
    } else {
        CAudioInPin* in = track->firstAudioInput();
        if (in && in->owner)
            for (CAudioCable* c : listItems<CAudioCable>(in->owner->audioCables))
                if (c->targetPin == in) add(c->source, c->sourceChannel);
    }
    return shown;
}

CStr routingFieldText(CSequencer* seq, CTrack* track, int kind) {
    if (kind == kRoutingAudioInput) return inputFieldText(seq, track, false);
    CStr shown;
    if (!track || !seq || !seq->project) return shown;
    CProjectReadLock lock(seq->project);
    CList items;
    if (collectConnectItems(routingPin(track, kind), &items))
        for (CConnectItem* e : listItems<CConnectItem>(items)) {
            if (!e->checked) continue;
            // A MIDI output shows the name of the item's target if it has one, other kinds the
            // item's own name.
            const CStr name = kind == kRoutingMidiOutput && e->target ? e->target->getName() : e->name;
            shown = shown.isEmpty() ? name : shown + " + " + name;
        }
    // Runs whatever collectConnectItems() returned, so a return added above must clear the list
    // too.
    clearConnectItems(&items);
    return shown;
}
