// GUI thread: duplicating components. A class's copy makes a new object of
// its class and runs copyBase and copyPins; the caller adds the copy to the
// project inside an undo step and then records its cables (copyCables).
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "engine/device_components.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/mem_stream.h"

// Runs on the copy: the source's state travels through a memory stream, written by its save and
// read back by this object's load. Name and box are assigned before the load, so whatever load
// itself sets has the last word. A null source or the object itself changes nothing.
void CComp::copyBase(CComp* source) {
    if (!source || source == this) return;
    CMemStream stream;
    source->save(&stream);
    setName(source->getName());
    boxX = source->boxX;
    boxY = source->boxY;
    boxWidth = source->boxWidth;
    boxHeight = source->boxHeight;
    // Rewinds to the first byte save wrote, as load reads on from the stream's position.
    stream.seek(0, 0);
    load(&stream, stream.getSize());
}

// Assigns field by field, without a stream, and leaves pins and cables alone. The box moves 16
// each way so that the copy does not cover its original: one at 100, 40 puts the copy at 116, 56.
void CComp::copyBase(CComp* to, CComp* from) {
    if (!to || !from || to == from) return;
    to->name = from->name;
    to->power = from->power;
    to->wet = from->wet;
    to->boxX = from->boxX + 16;
    to->boxY = from->boxY + 16;
    to->boxWidth = from->boxWidth;
    to->boxHeight = from->boxHeight;
    to->hideChannels = from->hideChannels;
    to->hasEditor = from->hasEditor;
    to->editorRect = from->editorRect;
    // The copy keeps the editor's rectangle but starts with the editor closed.
    to->editorRect.open = 0;
    for (int i = 0; i < 8; ++i) to->macros[i] = from->macros[i];
}

// Here this object is the source and fresh the copy. The base fields are copied after the load, so
// they win over what load put there, the shifted box included.
CComp* CComp::copyThroughPayload(CComp* fresh) {
    CMemStream stream;
    save(&stream);
    stream.seek(0, 0);
    fresh->load(&stream, stream.getSize());
    copyBase(fresh, this);
    copyPins(fresh, this);
    return fresh;
}

// Appends pins in the source's order. copyCables pairs pins by index, so an object that already
// had pins would end up with its cables on the wrong ones.
void CComp::copyPins(CComp* source) {
    if (!source || source == this) return;
    for (int i = 0; i < source->midiInputs.count; ++i) addMidiInput();
    for (int i = 0; i < source->midiOutputs.count; ++i) addMidiOutput();
    for (CAudioInPin* p : listItems<CAudioInPin>(source->audioInputs)) addAudioInput()->channels = p->channels;
    for (CChannel* c : listItems<CChannel>(source->outputChannels)) {
        CChannel* d = addOutputChannel();
        d->copySettings(c);
        // The strip's own state goes along (the mixer strip shows the copy alike).
        d->stripFlagA = c->stripFlagA;
        d->stripFlagB = c->stripFlagB;
        d->stripLevel = c->stripLevel;
        for (int i = 0; i < 4; ++i) d->stripSlots[i] = c->stripSlots[i];
    }
    // Runs last, once all the pins exist; without a project the size passed is 0.
    allocPinBuffers(project ? project->blockSize : 0);
}

namespace {

// Each item leaves the list before it is deleted, so the list never holds a dangling pointer. T
// must be the type really stored, as the cast is unchecked.
template <typename T>
void deleteAll(CList& list) {
    while (list.count > 0) {
        T* item = static_cast<T*>(list.getAt(list.count - 1));
        list.removeAt(list.count - 1);
        delete item;
    }
}

template <typename T>
T* itemAt(CList& list, int index) {
    return index >= 0 && index < list.count ? static_cast<T*>(list.getAt(index)) : nullptr;
}

// Cables from the source into target, as cables from the copy.
void copyOutgoing(CComp* copy, CComp* source, CComp* target, bool audio, CUndoAction* step) {
    // The copy may already hold a cable from the source, made from one the source fed itself;
    // following it here would wire the copy to itself.
    if (target == copy) return;
    for (CMidiCable* c : listItems<CMidiCable>(target->midiCables)) {
        if (!c->sourcePin || c->sourcePin->owner != source) continue;
        // Outputs are matched by position: a cable from the source's third output leaves the
        // copy's third. With no such output the cable is skipped.
        CMidiBuffer* from = itemAt<CMidiBuffer>(copy->midiOutputs, source->midiOutputs.indexOf(c->sourcePin));
        if (from) step->recordInsert(target->newMidiCable(target, from, c->targetPin), &target->midiCables, -1);
    }
    if (!audio) return;
    for (CAudioCable* c : listItems<CAudioCable>(target->audioCables)) {
        if (!c->sourceChannel || c->sourceChannel->owner != source) continue;
        CChannel* from = itemAt<CChannel>(copy->outputChannels, source->outputChannels.indexOf(c->sourceChannel));
        if (from) step->recordInsert(target->newAudioCable(from, c->targetPin), &target->audioCables, -1);
    }
}

}  // namespace

void CComp::deletePins() {
    freePinBuffers();
    deleteAll<CMidiBuffer>(midiInputs);
    deleteAll<CMidiBuffer>(midiOutputs);
    deleteAll<CAudioInPin>(audioInputs);
    deleteAll<CChannel>(outputChannels);
}

// Runs on the copy, after its pins are made. Incoming cables are repeated first from the source's
// own lists, then outgoing ones. Each new cable goes through the undo step.
void CComp::copyCables(CComp* source, CUndoAction* step) {
    if (!source || !step || source == this) return;
    for (CMidiCable* c : listItems<CMidiCable>(source->midiCables)) {
        CMidiBuffer* to = itemAt<CMidiBuffer>(midiInputs, source->midiInputs.indexOf(c->targetPin));
        if (to && c->sourcePin) step->recordInsert(newMidiCable(this, c->sourcePin, to), &midiCables, -1);
    }
    for (CAudioCable* c : listItems<CAudioCable>(source->audioCables)) {
        CAudioInPin* to = itemAt<CAudioInPin>(audioInputs, source->audioInputs.indexOf(c->targetPin));
        if (to && c->sourceChannel) step->recordInsert(newAudioCable(c->sourceChannel, to), &audioCables, -1);
    }
    // A cable is stored with the component it feeds, so finding the outgoing ones means searching
    // the whole project.
    if (!project) return;
    for (CComp* child : listItems<CComp>(project->children)) copyOutgoing(this, source, child, true, step);
    // Audio into the FX buses comes from the sends, not from cables.
    for (CComp* bus : listItems<CComp>(project->buses)) copyOutgoing(this, source, bus, false, step);
}

void copyBase(CComp* to, CComp* from) { CComp::copyBase(to, from); }

void copyPins(CComp* to, CComp* from) { CComp::copyPins(to, from); }
