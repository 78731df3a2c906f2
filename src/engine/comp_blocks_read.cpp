// GUI thread: reading component runs and cables back into a project.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/block_fields.h"
#include "engine/comp_blocks.h"
#include "engine/eq_band.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/read_budget.h"
#include "framework/base/block_stream.h"

namespace {

enum { pinMidiIn, pinMidiOut, pinAudioIn, pinChannel };

// Levels (volume, strip level, sends: applied squared) and the trim (an
// exponent of 4) beyond these are no setting the mixer makes.
constexpr float kMaxLevel = 16.0f;
constexpr float kMaxTrim = 16.0f;
constexpr float kMaxEqGain = 96.0f;  // dB

// The audio channel count a pin takes from a file: 1 or 2.
int pinChannels(int32_t v) { return v == 1 ? 1 : 2; }

template <typename T>
T* itemAt(CList& list, int32_t index) {
    return index >= 0 && index < list.count ? static_cast<T*>(list.getAt(index)) : nullptr;
}

// The size of a block's fields as the writer writes them; -1 for the
// component blocks, whose payload the component reads to its end.
int64_t fieldBytes(const CStr& name, CStream* s, int end) {
    static const struct {
        const char* name;
        int bytes;
    } fixed[] = {{"comped", 32}, {"compedi", 32}, {"hideChs", 4}, {"wet", 4},   {"ac", 12},   {"mc", 12},
                 {"ac2", kWideCableBytes},    {"mc2", kWideCableBytes},
                 {"min", 0},     {"mini", 0},     {"mout", 0},    {"mouti", 0}, {"ain", 4},   {"aini", 4},
                 {"aout", 4},    {"aouti", 4},    {"strip2", 52}, {"strip", 18}, {"eq2", 72}};
    for (const auto& f : fixed)
        if (name == f.name) return f.bytes;
    if (name == "sends") {
        // A count, then that many levels.
        if (!hasBytes(s, end, 4)) return 4;
        const int at = s->tell();
        const int32_t n = s->readInt();
        s->seek(at, 0);
        return 4 + 4 * static_cast<int64_t>(n);
    }
    return -1;
}

}  // namespace

CCompBlockReader::CCompBlockReader(CProject* p) : project(p) {}

bool CCompBlockReader::readBlock(CStream* s, const CStr& name, int end) {
    if (!s || !project) return false;
    sizeMismatch = false;
    const int start = s->tell();
    const int64_t fields = fieldBytes(name, s, end);
    const char* n = name.text();
    static const char* const pins[4][2] = {{"min", "mini"}, {"mout", "mouti"}, {"ain", "aini"}, {"aout", "aouti"}};
    bool known = true;
    if (name == "comp2")
        readComponent(s, end, false, true);
    else if (name == "comp")
        readComponent(s, end, false, false);
    else if (name == "insert2")
        readComponent(s, end, true, true);
    else if (name == "insert")
        readComponent(s, end, true, false);
    else if (name == "comped")
        readEditor(s, end, false);
    else if (name == "compedi")
        readEditor(s, end, true);
    else if (name == "hideChs") {
        if (currentComp && hasBytes(s, end, 4)) currentComp->hideChannels = s->readInt();
    } else if (name == "strip2")
        readStrip(s, end, false);
    else if (name == "strip")
        readStrip(s, end, true);
    else if (name == "eq2")
        readEq(s, end);
    else if (name == "sends")
        readSends(s, end);
    else if (name == "wet") {
        if (currentInsert && hasBytes(s, end, 4)) currentInsert->wet = readFloatIn(s, 0.0f, 1.0f, currentInsert->wet);
    } else if (name == "ac" || name == "ac2")
        readCable(s, end, false, name == "ac2");
    else if (name == "mc" || name == "mc2")
        readCable(s, end, true, name == "mc2");
    else {
        known = false;
        for (int k = 0; k < 4 && !known; ++k)
            for (int i = 0; i < 2; ++i)
                if (std::strcmp(n, pins[k][i]) == 0) {
                    readPin(s, end, k, i == 1);
                    known = true;
                    break;
                }
    }
    if (!known) return false;
    sizeMismatch = fields >= 0 && fields != static_cast<int64_t>(end) - start;
    s->seek(end, 0);
    return true;
}

void CCompBlockReader::readComponent(CStream* s, int end, bool insert, bool withSpares) {
    if (insert)
        currentInsert = nullptr;
    else {
        currentComp = nullptr;
        currentInsert = nullptr;
        currentChannel = nullptr;
    }
    if (!hasBytes(s, end, 3 + 8)) return;
    s->readByte();  // the object's kind
    const int type = s->readByte();
    const int place = s->readByte();
    const int32_t boxX = s->readInt();
    const int32_t boxY = s->readInt();
    CStr name;
    if (!readStringIn(s, end, &name, false) || !hasBytes(s, end, withSpares ? 16 : 0)) return;
    // The older forms ("comp", "insert") end their header at the name: the
    // component keeps the power and flags it was made with.
    int32_t power = 1, flags = 0;
    if (withSpares) {
        power = s->readInt();
        flags = s->readInt();
        s->readInt();
        s->readInt();
    }
    CComp* comp = nullptr;
    if (!insert && type == compProject) {
        comp = project;
    } else {
        // Where it goes decides whether it is made at all.
        CList* list = nullptr;
        if (insert) {
            // A sequencer carries a whole song with inserts of its own: as an
            // insert it could nest songs deeper than the stack goes.
            if (type != compSequencer && place == placeInsert && currentChannel) list = &currentChannel->inserts;
        } else if (place == placeChild || place == placeChildToo) {
            list = &project->children;
        } else if (place == placeBus) {
            list = &project->buses;
        }
        // What a file can make is bounded by the read's budget alone: the
        // program limits no count of components, inserts, pins or cables.
        if (!list || !takeComponentReadBudget(type)) return;
        comp = createComponent(project, type);
        if (!comp) {
            unmade = true;
            unmadeName = name;
            return;
        }
        ++components;
        list->add(comp);
        if (insert) comp->hostChannel = currentChannel;
    }
    comp->place = place;
    comp->boxX = boxX;
    comp->boxY = boxY;
    comp->setName(name);
    if (withSpares) {
        comp->power = power;
        comp->flags = flags & ~compProcessing;
    }
    // Current before its load: a failure raised inside it names it.
    if (insert)
        currentInsert = comp;
    else
        currentComp = comp;
    comp->load(s, end);
}

void CCompBlockReader::readEditor(CStream* s, int end, bool insert) {
    CComp* comp = insert ? currentInsert : currentComp;
    if (!comp || !hasBytes(s, end, 32)) return;
    CEditorRect& r = comp->editorRect;
    readEditorRect(s, r);
    // The root's rectangle is the main window's own; the main window applies it.
    if (comp == project) return;
    if (r.page >= 1 && pageFrame) comp->editorParent = pageFrame;
    if (r.open && editorsToOpen.indexOf(comp) < 0) editorsToOpen.add(comp);
}

void CCompBlockReader::readPin(CStream* s, int end, int pin, bool insert) {
    CComp* comp = insert ? currentInsert : currentComp;
    if (!comp) return;
    static const int64_t costs[4] = {kBuildMidiPin, kBuildMidiPin, kBuildAudioPin, kBuildChannel};
    if (!takeReadBudget(costs[pin])) return;
    switch (pin) {
    case pinMidiIn: comp->addMidiInput(); break;
    case pinMidiOut: comp->addMidiOutput(); break;
    case pinAudioIn: {
        const int32_t channels = hasBytes(s, end, 4) ? s->readInt() : 2;
        comp->addAudioInput()->channels = pinChannels(channels);
        break;
    }
    default: {
        const int32_t channels = hasBytes(s, end, 4) ? s->readInt() : 2;
        CChannel* c = comp->addOutputChannel();
        c->channels = pinChannels(channels);
        // A channel of an insert belongs to the insert only.
        if (!insert) currentChannel = c;
        break;
    }
    }
}

void CCompBlockReader::readStrip(CStream* s, int end, bool old) {
    CChannel* c = currentChannel;
    if (!c || !hasBytes(s, end, old ? 18 : 24)) return;
    c->volume = readFloatIn(s, 0.0f, kMaxLevel, c->volume);
    c->pan = readFloatIn(s, -1.0f, 1.0f, c->pan);
    c->inputGain = readFloatIn(s, -kMaxTrim, kMaxTrim, c->inputGain);
    c->stripLevel = readFloatIn(s, 0.0f, kMaxLevel, c->stripLevel);
    c->solo = s->readByte() != 0;
    c->mute = s->readByte() != 0;
    c->setGainTarget(c->volume, false);
    c->setPanTarget(c->pan, false);
    if (old) return;
    c->stripFlagA = s->readByte() != 0;
    c->selectEqBand(s->readByte());
    int32_t slots[4];
    bool allZero = true;
    for (int32_t& v : slots) {
        v = static_cast<int8_t>(s->readByte() & 0xFF);
        if (v != 0) allZero = false;
    }
    for (int k = 0; k < 4; ++k) c->stripSlots[k] = allZero ? -1 : slots[k];
}

void CCompBlockReader::readEq(CStream* s, int end) { readEqBands(s, end, currentChannel); }

void readEqBands(CStream* s, int end, CChannel* c) {
    if (!c) return;
    for (CEqBand* b : c->eq) {
        if (!hasBytes(s, end, 18)) return;
        b->power = s->readByte();
        const int type = s->readByte();
        // The filter table has seven types; the band's range bounds the rest.
        if (type <= CEqBand::Notch) b->type = type;
        b->frequency = readFloatIn(s, 20.0f, 20000.0f, b->frequency);
        b->gain = readFloatIn(s, -kMaxEqGain, kMaxEqGain, b->gain);
        b->setQ(readFloatIn(s, 0.1f, 12.0f, b->q));
        for (int32_t& w : b->ownerData) w = s->readByte() & 0xFF;
    }
}

void CCompBlockReader::readSends(CStream* s, int end) {
    CChannel* c = currentChannel;
    if (!c || !hasBytes(s, end, 4)) return;
    const int32_t n = s->readInt();
    for (int k = 0; k < n && k < kSendCount && hasBytes(s, end, 4); ++k)
        c->sends[k]->level = readFloatIn(s, 0.0f, kMaxLevel, c->sends[k]->level);
}

void CCompBlockReader::readCable(CStream* s, int end, bool midi, bool wide) {
    if (!hasBytes(s, end, wide ? kWideCableBytes : 12)) return;
    auto pin = [s, wide]() -> int32_t { return wide ? s->readInt() : s->readByte(); };
    const int sourceList = s->readByte();
    const int32_t sourceIndex = s->readInt();
    const int32_t sourcePin = pin();
    const int targetList = s->readByte();
    const int32_t targetIndex = s->readInt();
    const int32_t targetPin = pin();
    auto lookup = [this](int list, int32_t index) -> CComp* {
        if (list == 0 || list == 1) return itemAt<CComp>(project->children, index);
        if (list == listCodeBuses) return itemAt<CComp>(project->buses, index);
        return project;
    };
    // Neither list names the root itself; an index that finds nothing
    // leaves an audio cable without its source, and a MIDI cable takes the
    // root's.
    CComp* source = lookup(sourceList, sourceIndex);
    if (!source && midi) source = project;
    CComp* target = lookup(targetList, targetIndex);
    if (!source || !target) return;
    if (midi) {
        CMidiBuffer* from = itemAt<CMidiBuffer>(source->midiOutputs, sourcePin);
        CMidiBuffer* to = itemAt<CMidiBuffer>(target->midiInputs, targetPin);
        if (!from || !to || !takeReadBudget(kBuildMidiCable)) return;
        target->midiCables.add(target->newMidiCable(target, from, to));
    } else {
        CChannel* from = itemAt<CChannel>(source->outputChannels, sourcePin);
        CAudioInPin* to = itemAt<CAudioInPin>(target->audioInputs, targetPin);
        if (!from || !to || !takeReadBudget(kBuildAudioCable)) return;
        target->audioCables.add(target->newAudioCable(from, to));
    }
    ++cables;
}

void CCompBlockReader::finish() {
    if (!project) return;
    const int frames = project->blockSize;
    project->allocPinBuffers(frames);
    for (CComp* c : listItems<CComp>(project->children)) c->allocPinBuffers(frames);
    for (CComp* c : listItems<CComp>(project->buses)) c->allocPinBuffers(frames);
    project->raiseChange(changeStructure | changeRouting);
    if (reopenEditors)
        for (CComp* c : listItems<CComp>(editorsToOpen))
            if (c->hasEditor) c->openEditor(1);
    editorsToOpen.clear();
}

void readCompBlocks(CProject* project, CStream* s, int end) {
    if (!project || !s) return;
    CReadBudget budget(end - s->tell());
    CCompBlockReader comps(project);
    CBlockReader r(s, end);
    while (r.next()) {
        if (comps.readBlock(s, r.name, r.payloadEnd())) continue;
        r.skip();
    }
    comps.finish();
}
