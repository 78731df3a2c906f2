/*
 * Lists the possible partners of a pin as menu entries, in either direction: inputs for an output,
 * or output channels for an audio input. Both collectors clear the caller's list, reach the
 * project through the pin's owner, walk its components and mark the pairs a cable already joins.
 * They only read the project; making or removing a cable is left to whoever uses the entries. The
 * list owns its entries, so it must be emptied with clearConnectItems.
 */
#include "engine/connect_menu.h"

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"

void clearConnectItems(CList* items) {
    if (!items) return;
    while (items->count > 0) {
        delete static_cast<CConnectItem*>(items->getAt(items->count - 1));
        items->removeAt(items->count - 1);
    }
}

namespace {

CConnectItem* addItem(CList* items, CBase* source, CComp* target, CBase* pin, CStr text, bool checked) {
    CConnectItem* it = new CConnectItem;
    it->source = source;
    it->target = target;
    it->targetPin = pin;
    it->name = text;
    it->checked = checked;
    items->add(it);
    return it;
}

// A null target pin matches a cable to whichever input of the component, which is how the bus
// entries ask.
bool hasMidiCable(CComp* c, CMidiBuffer* from, CMidiBuffer* to) {
    CListNode* n = nullptr;
    while (CMidiCable* m = static_cast<CMidiCable*>(c->midiCables.next(n)))
        if (m->sourcePin == from && (!to || m->targetPin == to)) return true;
    return false;
}

// The child that lists the output as its own when that is not its owner:
// a sequencer lists its tracks' pins, and an output of one track feeds no
// input of the sequencer (its own track's or another's).
CComp* listingChild(CProject* project, CBase* pin, bool midi) {
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(project->children.next(n)))
        if ((midi ? c->midiOutputs : c->outputChannels).indexOf(pin) >= 0) return c;
    return nullptr;
}

}  // namespace

bool collectConnectItems(CBase* pin, CList* items) {
    if (!pin || !items) return false;
    // Cleared before the pin's kind is checked, so a pin of the wrong kind returns false with an
    // empty list.
    clearConnectItems(items);
    // Kind and type must both fit before the casts below, since the pin arrives as a plain CBase.
    const bool midi = pin->kind == kindMidiBuffer && pin->type == pinTypeMidiOut;
    const bool audio = pin->kind == kindAudioPin && pin->type == pinTypeChannel;
    if (!midi && !audio) return false;
    CComp* owner = midi ? static_cast<CMidiBuffer*>(pin)->owner : static_cast<CChannel*>(pin)->owner;
    CProject* project = owner ? owner->project : nullptr;
    if (project) {
        CComp* lister = listingChild(project, pin, midi);
        CListNode* n = nullptr;
        while (CComp* c = static_cast<CComp*>(project->children.next(n))) {
            if (c == owner || c == lister) continue;
            if (midi) {
                CMidiBuffer* out = static_cast<CMidiBuffer*>(pin);
                CListNode* m = nullptr;
                while (CMidiBuffer* in = static_cast<CMidiBuffer*>(c->midiInputs.next(m))) {
                    // With a single MIDI input the label comes from the component alone; with
                    // several, the pin's name is added to tell them apart.
                    CStr text = c->midiInputs.count == 1 ? c->pinName(c) : c->getName() + CStr(" ") + c->pinName(in);
                    addItem(items, pin, c, in, text, hasMidiCable(c, out, in));
                }
            } else {
                CChannel* ch = static_cast<CChannel*>(pin);
                CListNode* m = nullptr;
                while (CAudioInPin* in = static_cast<CAudioInPin*>(c->audioInputs.next(m)))
                    addItem(items, pin, c, in, c->getName() + CStr(" ") + c->pinName(in),
                            c->findAudioCable(ch, in) != nullptr);
            }
        }
        if (midi) {
            bool first = true;
            CListNode* b = nullptr;
            while (CComp* bus = static_cast<CComp*>(project->buses.next(b))) {
                // A bus gets one entry, aimed at its first MIDI input, however many it has.
                if (bus == owner || bus->midiInputs.count == 0) continue;
                CConnectItem* it = addItem(items, pin, bus, bus->firstMidiInput(), bus->getName(),
                                           hasMidiCable(bus, static_cast<CMidiBuffer*>(pin), nullptr));
                // The bus just added is already counted, so a count above 1 means component
                // entries come before it. With three of those the first bus makes 4 and gets the
                // separator; with none it makes 1 and gets no separator.
                if (first && items->count > 1) it->separatorBefore = true;
                first = false;
            }
        }
    }
    if (items->count == 0) {
        CConnectItem* it = addItem(items, pin, nullptr, nullptr, CStr("Empty"), false);
        it->enabled = false;
    }
    return true;
}

// The reverse of collectConnectItems: the target stays fixed and the source changes from entry to
// entry. The pin is checked before the list is cleared, so a false return leaves the old entries
// in place.
bool collectSourceItems(CBase* pin, CList* items) {
    if (!pin || !items || pin->kind != kindAudioPin || pin->type != pinTypeAudioIn) return false;
    clearConnectItems(items);
    CAudioInPin* in = static_cast<CAudioInPin*>(pin);
    CComp* owner = in->owner;
    CProject* project = owner ? owner->project : nullptr;
    if (project) {
        CListNode* n = nullptr;
        while (CComp* c = static_cast<CComp*>(project->children.next(n))) {
            if (c == owner || c->type == compAudioOut) continue;
            CListNode* m = nullptr;
            while (CChannel* ch = static_cast<CChannel*>(c->outputChannels.next(m))) {
                const CStr text = c->outputChannels.count == 1 ? c->getName() : c->getName() + CStr(" ") + c->pinName(ch);
                addItem(items, ch, owner, in, text, owner->findAudioCable(ch, in) != nullptr);
            }
        }
    }
    if (items->count == 0) {
        // The source is null here, as the pin is an input and cannot stand as one.
        CConnectItem* it = addItem(items, nullptr, nullptr, nullptr, CStr("Empty"), false);
        it->enabled = false;
    }
    return true;
}
