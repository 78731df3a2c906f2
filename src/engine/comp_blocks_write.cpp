// GUI thread: the component block writer.
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/comp_blocks.h"
#include "engine/eq_band.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "framework/base/block_stream.h"

// Serialises a component into a stream as a run of named blocks. writeComp emits the component
// block, its editor rectangle and its pins, and writeCompPins calls writeComp again for the
// inserts of an output channel, so nested inserts come out depth first. Cables are written
// separately by writeAudioCables, which names both ends by list and position in the project root.
// Blocks opened with writeBlockHeader state their byte length first, so it must match the writes
// that follow. The component block encloses comp->save, so it is closed with endBlock instead.
void writeCompBlock(CStream* s, CComp* comp, int place, const CStr& name) {
    if (!s || !comp) return;
    comp->prepareSave();
    const int start = beginBlock(s, name);
    s->writeByte(comp->kind & 0xFF);
    s->writeByte(comp->type & 0xFF);
    s->writeByte(place & 0xFF);
    s->writeInt(comp->boxX);
    s->writeInt(comp->boxY);
    s->writeString(comp->getName());
    s->writeInt(comp->power);
    s->writeInt(comp->flags);
    s->writeInt(0);
    s->writeInt(0);
    comp->save(s);
    s->endBlock(start);
}

void writeComp(CStream* s, int place, CComp* comp) {
    if (!s || !comp) return;
    const bool insert = place == placeInsert;
    writeCompBlock(s, comp, place, CStr(insert ? "insert2" : "comp2"));
    // For placeChildToo no editor rectangle is written; the pins still follow.
    if (place != placeChildToo) {
        // Eight int32 words of 4 bytes make the 32; a field added to the list must raise it.
        s->writeBlockHeader(CStr(insert ? "compedi" : "comped"), 32);
        const CEditorRect& r = comp->editorRect;
        const int32_t words[8] = {r.x, r.y, r.width, r.height, r.open, r.maximised, r.page, r.pageAux};
        for (int32_t w : words) s->writeInt(w);
    }
    if (!insert) {
        s->writeBlockHeader(CStr("hideChs"), 4);
        s->writeInt(comp->hideChannels);
    }
    writeCompPins(s, place, comp);
}

namespace {

void writeStrip(CStream* s, CChannel* c) {
    // The 52 bytes are four floats (16), four flag bytes (4), seven zero ints (28) and one byte
    // per entry of stripSlots, which leaves room for exactly four slots.
    s->writeBlockHeader(CStr("strip2"), 52);
    s->writeFloat(c->volume);
    s->writeFloat(c->pan);
    s->writeFloat(c->inputGain);
    s->writeFloat(c->stripLevel);
    s->writeByte(c->solo ? 1 : 0);
    s->writeByte(c->mute ? 1 : 0);
    s->writeByte(c->stripFlagA ? 1 : 0);
    s->writeByte(c->stripFlagB & 0xFF);
    for (int32_t slot : c->stripSlots) s->writeByte(slot & 0xFF);
    for (int i = 0; i < 7; ++i) s->writeInt(0);
}

void writeEq(CStream* s, CChannel* c) {
    s->writeBlockHeader(CStr("eq2"), 72);
    writeEqBands(s, c);
}

void writeSends(CStream* s, CChannel* c, CProject* project) {
    // Without a project the block is still written, with a count of 0 and a length of 4. With
    // three buses it is 4 + 4 * 3 = 16 bytes.
    int n = project ? project->buses.count : 0;
    if (n > kSendCount) n = kSendCount;  // a channel has no more sends
    s->writeBlockHeader(CStr("sends"), 4 + 4 * n);
    s->writeInt(n);
    for (int k = 0; k < n; ++k) s->writeFloat(c->sends[k]->level);
}

}  // namespace

void writeCompPins(CStream* s, int place, CComp* comp) {
    if (!s || !comp) return;
    const bool insert = place == placeInsert;
    // MIDI pins have no payload, so the number of these blocks is the only record of how many pins
    // there are.
    for (int i = 0; i < comp->midiInputs.count; ++i) s->writeBlockHeader(CStr(insert ? "mini" : "min"), 0);
    for (int i = 0; i < comp->midiOutputs.count; ++i) s->writeBlockHeader(CStr(insert ? "mouti" : "mout"), 0);
    for (CAudioInPin* p : listItems<CAudioInPin>(comp->audioInputs)) {
        s->writeBlockHeader(CStr(insert ? "aini" : "ain"), 4);
        s->writeInt(p->channels);
    }
    for (CChannel* c : listItems<CChannel>(comp->outputChannels)) {
        s->writeBlockHeader(CStr(insert ? "aouti" : "aout"), 4);
        s->writeInt(c->channels);
        // Inserts get neither strip nor equaliser blocks. A bus gets both but no sends.
        if (place == placeChild || place == placeChildToo || place == placeBus) {
            writeStrip(s, c);
            writeEq(s, c);
            if (place != placeBus) writeSends(s, c, comp->project);
        }
        for (CComp* ins : listItems<CComp>(c->inserts)) {
            // The wet level belongs to the insert just written and follows all of its blocks,
            // including those of inserts nested inside it.
            writeComp(s, placeInsert, ins);
            s->writeBlockHeader(CStr("wet"), 4);
            s->writeFloat(ins->wet);
        }
    }
}

namespace {

// "ac" and "mc" hold a pin's index in one byte. A cable whose pin index
// does not fit (a sequencer's channel or MIDI input beyond the 256th track
// of a kind) is written in the wider form "ac2" or "mc2", whose pin
// indexes are int32: a byte would put it on another track's pin.
void writeCableBlock(CStream* s, bool midi, CProject* root, CComp* source, int sourcePin, CComp* target,
                     int targetPin) {
    // A negative index, meaning the pin was not found, also takes the wide form: cut to a byte, -1
    // would become 255, a valid pin index.
    const bool wide = sourcePin < 0 || sourcePin > 255 || targetPin < 0 || targetPin > 255;
    // Each end takes a list byte, an int32 position and the pin: 1 + 4 + 1 = 6 bytes, 12 for both.
    // With int32 pins it is 9 per end, so kWideCableBytes must be 18.
    s->writeBlockHeader(CStr(midi ? (wide ? "mc2" : "mc") : (wide ? "ac2" : "ac")), wide ? kWideCableBytes : 12);
    auto pin = [s, wide](int index) {
        if (wide)
            s->writeInt(index);
        else
            s->writeByte(index & 0xFF);
    };
    s->writeByte(root->listOf(source) & 0xFF);
    s->writeInt(root->indexOfChild(source));
    pin(sourcePin);
    s->writeByte(root->listOf(target) & 0xFF);
    s->writeInt(root->indexOfChild(target));
    pin(targetPin);
}

// A pin whose owner is in no list of the root (a track's, shown by its
// sequencer) is named by the child that lists it among its own pins.
CComp* namedOwner(CProject* root, CComp* owner, void* pin, CList CComp::*pins, int* index) {
    // The root itself counts as a valid owner although it need not be in one of its own lists.
    if (owner && (owner == root || root->listOf(owner) >= 0)) {
        *index = (owner->*pins).indexOf(pin);
        return owner;
    }
    // The first child that lists the pin wins, and the index is the position in that child's list,
    // not in the owner's.
    for (CComp* child : listItems<CComp>(root->children)) {
        const int i = (child->*pins).indexOf(pin);
        if (i >= 0) {
            *index = i;
            return child;
        }
    }
    // Listed nowhere: written as "none", its own pin index kept.
    *index = owner ? (owner->*pins).indexOf(pin) : -1;
    return owner;
}

// A cable is written by the component it ends in, so comp is the target throughout. The depth
// limit stops the recursion below level 64.
void writeCablesOf(CStream* s, CProject* root, CComp* comp, int depth, StoredCables extra) {
    if (!comp || depth > 64) return;
    CList audio, midi;
    // The audio cables are gathered in a local list so that extra can append to it without adding
    // to the component's own.
    for (void* c : listItems<void>(comp->audioCables)) audio.addAtCursor(c);
    if (extra) extra(comp, &audio, &midi);
    for (CAudioCable* c : listItems<CAudioCable>(audio)) {
        int channel = -1;
        // The owner of the source channel takes precedence; c->source serves only when the cable
        // has no channel.
        CComp* source = namedOwner(root, c->sourceChannel ? c->sourceChannel->owner : c->source, c->sourceChannel,
                                   &CComp::outputChannels, &channel);
        writeCableBlock(s, false, root, source, channel, comp, comp->audioInputs.indexOf(c->targetPin));
    }
    for (CMidiCable* c : listItems<CMidiCable>(comp->midiCables)) {
        int pin = -1;
        CComp* source = namedOwner(root, c->sourcePin ? c->sourcePin->owner : c->source, c->sourcePin,
                                   &CComp::midiOutputs, &pin);
        writeCableBlock(s, true, root, source, pin, comp, comp->midiInputs.indexOf(c->targetPin));
    }
    // MIDI cables supplied by extra come after the component's own and are written the same way.
    for (CMidiCable* c : listItems<CMidiCable>(midi)) {
        int pin = -1;
        CComp* source = namedOwner(root, c->sourcePin ? c->sourcePin->owner : c->source, c->sourcePin,
                                   &CComp::midiOutputs, &pin);
        writeCableBlock(s, true, root, source, pin, comp, comp->midiInputs.indexOf(c->targetPin));
    }
    for (CComp* child : listItems<CComp>(comp->children)) writeCablesOf(s, root, child, depth + 1, extra);
}

}  // namespace

void writeAudioCables(CStream* s, CComp* comp, StoredCables extra) {
    if (!s || !comp || !comp->project) return;
    CProject* root = comp->project;
    writeCablesOf(s, root, comp, 0, extra);
    // The buses are walked separately from the root's children, and only when the whole project is
    // written. For another component only cables ending in it or its descendants are written.
    if (comp == root)
        for (CComp* bus : listItems<CComp>(root->buses)) writeCablesOf(s, root, bus, 1, extra);
}

// Writes no header, so the caller must supply one. A band takes two bytes, three floats and a byte
// per ownerData entry, and the 72 bytes in writeEq must equal the sum over the bands.
void writeEqBands(CStream* s, CChannel* c) {
    for (CEqBand* b : c->eq) {
        s->writeByte(b->power & 0xFF);
        s->writeByte(b->type & 0xFF);
        s->writeFloat(b->frequency);
        s->writeFloat(b->gain);
        s->writeFloat(b->q);
        for (int32_t w : b->ownerData) s->writeByte(w & 0xFF);
    }
}
