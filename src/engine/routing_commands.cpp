// GUI thread: the commands that change the graph from the routing page, the
// mixer strips and the object bar, each an undo step of the project root,
// and the lookups they rest on.
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "engine/connect_menu.h"
#include "engine/device_components.h"
#include "engine/engine_links.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/routing.h"
#include "engine/undo.h"

// The number does not say which list it came from: the third child and the third bus both give 2.
// listOf and placeOf tell them apart. -1 means the component is in neither list, as one nested
// inside a group is.
int CProject::indexOfChild(CComp* comp) {
    const int i = children.indexOf(comp);
    return i >= 0 ? i : buses.indexOf(comp);
}

// Answers with codes that listByKind turns back into the same list. 1 is never returned, although
// listByKind also takes it as the children.
int CProject::listOf(CComp* comp) {
    if (children.indexOf(comp) >= 0) return 0;
    if (buses.indexOf(comp) >= 0) return 2;
    return -1;
}

CList* CProject::listByKind(int code) {
    if (code == 0 || code == 1) return &children;
    return code == 2 ? &buses : nullptr;
}

// The root is tested first because it is in neither of its own lists; its place is 0.
int CProject::placeOf(CComp* comp) {
    if (comp == this) return 0;
    if (children.indexOf(comp) >= 0) return placeChild;
    if (buses.indexOf(comp) >= 0) return placeBus;
    return -1;
}

CList* CProject::listByPlace(int place) {
    if (place == 1 || place == 2) return &children;
    return place == placeBus ? &buses : nullptr;
}

// Searches the root's direct children only, not the buses or deeper levels. What index receives
// depends on the object: the position among the output channels for a channel, the slot for a
// send, the position among the inserts for a component. When null comes back, index is left as it
// was.
CBase* CProject::findOwner(CBase* object, int* index) {
    if (!object) return nullptr;
    for (CComp* child : listItems<CComp>(children)) {
        if (object->kind == kindAudioPin && object->type == pinTypeChannel) {
            const int i = child->outputChannels.indexOf(object);
            if (i < 0) continue;
            if (index) *index = i;
            return child;
        }
        for (CChannel* ch : listItems<CChannel>(child->outputChannels)) {
            if (object->kind == kindSend) {
                for (int k = 0; k < kSendCount; ++k)
                    if (ch->sends[k] == object) {
                        if (index) *index = k;
                        return ch;
                    }
            } else if (object->kind == kindComp) {
                const int i = ch->inserts.indexOf(object);
                if (i < 0) continue;
                if (index) *index = i;
                return ch;
            }
        }
    }
    return nullptr;
}

namespace {

// A cable is kept in the lists of the component it enters, so finding those that leave a pin or
// channel takes a walk over the tree, comparing each cable's source with the key. The depth limit
// ends the recursion if the nesting is ever circular.
void collectFrom(CComp* comp, CBase* key, CList* out, bool audio, int depth) {
    if (!comp || depth > 64) return;
    for (CMidiCable* c : listItems<CMidiCable>(comp->midiCables))
        if (c->sourcePin == key) out->add(c);
    if (audio)
        for (CAudioCable* c : listItems<CAudioCable>(comp->audioCables))
            if (c->sourceChannel == key) out->add(c);
    for (CComp* child : listItems<CComp>(comp->children)) collectFrom(child, key, out, audio, depth + 1);
    // Buses are not among the children, so a walk begun at the root visits them separately. A walk
    // begun at an inner component stays within its own subtree.
    if (comp->project == comp && depth == 0)
        for (CComp* bus : listItems<CComp>(comp->project->buses)) collectFrom(bus, key, out, audio, 1);
}

// The component a menu entry stands for.
CComp* entryComp(CConnectItem* entry) {
    // The target wins over the source. A source that is a pin or channel gives null, since the
    // kind is checked before the cast.
    if (!entry) return nullptr;
    if (entry->target) return entry->target;
    return entry->source && entry->source->kind == kindComp ? static_cast<CComp*>(entry->source) : nullptr;
}

void selectedChildren(CProject* p, CList* out) {
    for (CComp* c : listItems<CComp>(p->children))
        if (c->flags & compSelected) out->add(c);
}

bool touches(CList& comps, CComp* c) { return c && comps.indexOf(c) >= 0; }

// Every cable that leaves or enters one of the components, recorded once.
void recordCablesOf(CList& comps, CComp* holder, CUndoAction* step, int depth) {
    // An end without a pin falls back to the cable's source component, or to the holder for the
    // entering end. Both ends are tested in one condition, so a cable between two deleted
    // components is recorded once, not twice.
    if (!holder || depth > 64) return;
    for (CMidiCable* c : listItems<CMidiCable>(holder->midiCables))
        if (touches(comps, c->sourcePin ? c->sourcePin->owner : c->source) ||
            touches(comps, c->targetPin ? c->targetPin->owner : holder))
            step->recordRemove(c, &holder->midiCables);
    for (CAudioCable* c : listItems<CAudioCable>(holder->audioCables))
        if (touches(comps, c->sourceChannel ? c->sourceChannel->owner : c->source) ||
            touches(comps, c->targetPin ? c->targetPin->owner : holder))
            step->recordRemove(c, &holder->audioCables);
    for (CComp* child : listItems<CComp>(holder->children)) recordCablesOf(comps, child, step, depth + 1);
}

}  // namespace

void collectMidiCablesFrom(CComp* comp, CMidiBuffer* pin, CList* out) {
    if (out && pin) collectFrom(comp, pin, out, false, 0);
}

void collectCablesFrom(CComp* comp, CBase* key, CList* out) {
    if (out && key) collectFrom(comp, key, out, true, 0);
}

// The name changes at once, without an undo step. An open editor is given the stored name for its
// title.
void CComp::rename(CStr newName) {
    setName(newName);
    if (editor) panelLink(editor)->retitle(getName());
}

// The entry's component is preferred, but when it has no editor the call goes on to the selected
// children, just as it does without an entry.
void CProject::openEditors(CConnectItem* entry) {
    CComp* comp = entryComp(entry);
    if (comp && comp->hasEditor) {
        comp->openEditor(1);
        return;
    }
    CList selected;
    selectedChildren(this, &selected);
    for (CComp* c : listItems<CComp>(selected))
        if (c->hasEditor) c->openEditor(1);
}

void CProject::deleteComps(CConnectItem* entry) {
    CList comps;
    if (CComp* c = entryComp(entry))
        comps.add(c);
    else
        selectedChildren(this, &comps);
    if (comps.count == 0) return;
    CStr label("Delete ");
    bool first = true;
    for (CComp* c : listItems<CComp>(comps)) {
        // The root can't be deleted, so it is left out of the label and, below, out of the step.
        // Two components A and B give "Delete A, B".
        if (c == this) continue;
        label = label + (first ? CStr() : CStr(", ")) + c->getName();
        first = false;
    }
    // Still true when the root was the only component listed: no empty step is opened.
    if (first) return;
    CUndoAction* step = beginUndoStep(label, this, changePage | changeStructure);
    for (CComp* c : listItems<CComp>(comps)) {
        if (c == this) continue;
        if (children.indexOf(c) >= 0) step->recordRemove(c, &children);
        if (buses.indexOf(c) >= 0) step->recordRemove(c, &buses);
    }
    // Recording a removal does not make it; that happens at the commit. The deleted components are
    // therefore still in their lists here, and the walk reaches the cables they hold as well as
    // those they feed in others. The buses need a walk of their own, because the root's walk
    // follows children only.
    recordCablesOf(comps, this, step, 0);
    for (CComp* bus : listItems<CComp>(buses)) recordCablesOf(comps, bus, step, 1);
    commitUndoStep(step, false);
}

CComp* CProject::addGroup() {
    CUndoAction* step = beginUndoStep(CStr("Add Group"), this, changeStructure);
    CGroup* group = new CGroup(this);
    // Ports and buffers are made before the commit, which puts the group into the live list
    // between audio blocks: the next block may already run it.
    group->createPorts();
    group->boxX = 128;
    group->boxY = 128;
    group->allocPinBuffers(blockSize);
    step->recordInsert(group, &children, -1);
    // The cable to the audio output belongs to the same step, so one undo takes back both. Without
    // an output, an input pin or a channel, the group is added unconnected.
    if (CComp* out = findAudioOutComp()) {
        CAudioInPin* pin = out->firstAudioInput();
        CChannel* channel = group->firstOutputChannel();
        if (pin && channel) step->recordInsert(out->newAudioCable(channel, pin), &out->audioCables, -1);
    }
    commitUndoStep(step, false);
    return group;
}

void CProject::toggleAudioCable(CConnectItem* entry) {
    if (!entry || !entry->source || !entry->targetPin) return;
    CBase* pin = entry->targetPin;
    // Both ends must be of matching kinds before the casts, which check nothing themselves. A
    // mixed pair, such as a channel and a MIDI input, changes nothing.
    if (pin->kind == kindAudioPin && pin->type == pinTypeAudioIn && entry->source->kind == kindAudioPin &&
        entry->source->type == pinTypeChannel) {
        CAudioInPin* in = static_cast<CAudioInPin*>(pin);
        CChannel* from = static_cast<CChannel*>(entry->source);
        CComp* target = in->owner;
        if (!target) return;
        // The step's target is the component the cable enters, since its list holds the cable. An
        // existing cable between the same two ends is removed, otherwise a new one is inserted.
        CUndoAction* step = beginUndoStep(CStr("Audio Cable"), target, changeRelayout | changeStructure2);
        if (CAudioCable* c = target->findAudioCable(from, in))
            step->recordRemove(c, &target->audioCables);
        else
            step->recordInsert(target->newAudioCable(from, in), &target->audioCables, -1);
        commitUndoStep(step, false);
    } else if (pin->kind == kindMidiBuffer && entry->source->kind == kindMidiBuffer) {
        // The same for a MIDI output's connection menu.
        CMidiBuffer* in = static_cast<CMidiBuffer*>(pin);
        CMidiBuffer* from = static_cast<CMidiBuffer*>(entry->source);
        CComp* target = in->owner;
        if (!target) return;
        CUndoAction* step = beginUndoStep(CStr("MIDI Cable"), target, changeRelayout | changeStructure2);
        if (CMidiCable* c = target->findMidiCable(from, in))
            step->recordRemove(c, &target->midiCables);
        else
            step->recordInsert(target->newMidiCable(target, from, in), &target->midiCables, -1);
        commitUndoStep(step, false);
    }
}

void CProject::toggleDeviceChannel(CConnectItem* entry) {
    CComp* comp = entryComp(entry);
    if (!comp || (comp->type != compAudioOut && comp->type != compAudioIn)) return;
    // The entry can't be null here, as entryComp would have given null. The position is checked
    // because it indexes the 32 channel switches written below.
    const int pos = entry->position;
    if (pos < 0 || pos >= 32) return;
    CAudioIn* device = static_cast<CAudioIn*>(comp);
    // On the root: its change word has the main window refresh the mixer,
    // whose Audio Out strip names the device channels.
    CUndoAction* step = beginUndoStep(comp->getName() + CStr(" device"), this, changeStructure | changeStructure2);
    // The switch flips at once; the step keeps the old value for undo.
    step->setIntValue(&device->channelEnabled[pos], device->channelEnabled[pos] ? 0 : 1);
    commitUndoStep(step, false);
}

CStr outputSelectorText(CBase* output) {
    if (!output) return CStr();
    CComp* owner = nullptr;
    if (output->kind == kindAudioPin && output->type == pinTypeChannel)
        owner = static_cast<CChannel*>(output)->owner;
    else if (output->kind == kindMidiBuffer)
        owner = static_cast<CMidiBuffer*>(output)->owner;
    if (!owner) return CStr();
    CProject* p = owner->project;
    if (owner->type == compAudioOut) {
        CAudioIn* out = static_cast<CAudioIn*>(owner);
        CAudioDeviceLink* device = p ? p->audioDevice : nullptr;
        const int count = device ? device->deviceOutputCount() : 0;
        int first = -1, second = -1;
        // Finds the first two enabled channels and stops at the second; further ones are not
        // named.
        for (int i = 0; i < 32 && second < 0; ++i) {
            if (!out->channelEnabled[i]) continue;
            if (first < 0)
                first = i;
            else
                second = i;
        }
        // Without a device the count is 0, so this return also keeps the null device from being
        // used below. With channels 1 and 5 enabled on a device of 4 outputs, only the name of
        // channel 1 is shown.
        if (first < 0 || first >= count) return CStr();
        CStr text = device->deviceOutputName(first);
        if (second >= 0 && second < count) text = text + CStr(" + ") + device->deviceOutputName(second);
        return text;
    }
    CList cables;
    collectCablesFrom(p, output, &cables);
    CStr text;
    for (CBase* c : listItems<CBase>(cables)) {
        CComp* target = nullptr;
        CBase* pin = nullptr;
        // The list mixes both cable kinds, so the type decides the cast.
        if (c->type == cableTypeAudio) {
            target = static_cast<CAudioCable*>(c)->target;
            pin = static_cast<CAudioCable*>(c)->targetPin;
        } else {
            target = static_cast<CMidiCable*>(c)->target;
            pin = static_cast<CMidiCable*>(c)->targetPin;
        }
        if (!target) continue;
        const CStr pinText = target->pinName(pin);
        // An unnamed pin (the one audio input of a component) adds no blank.
        CStr one = pinText.isEmpty() ? target->getName() : target->getName() + CStr(" ") + pinText;
        text = text.isEmpty() ? one : text + CStr(" + ") + one;
    }
    return text;
}
