#include "setup/modular/modular_adding.h"

#include "arrangement/track_templates.h"
#include "editing/library_settings.h"
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/device_components.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/mem_stream.h"
#include "instruments/synth.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/multieffect/multi_effect.h"
#include "processors/vst/vst_plugin.h"
#include "sequencer/model/sequencer.h"
#include "setup/modular/modular_host.h"

int countCompsOfType(CComp* comp, int32_t type) {
    if (!comp) return 0;
    int n = 0;
    for (CComp* c : listItems<CComp>(comp->children))
        if (c->type == type) ++n;
    return n;
}

int32_t builtinCompType(const CStr& name) {
    static const struct {
        const char* name;
        int32_t type;
    } kTypes[] = {{"Sequencer", compSequencer}, {"Synthesizer", compSynth},   {"Multi Effect", compMultiEffect},
                  {"Arpeggiator", compArpeggiator}, {"Group", compGroup},    {"MIDI In", compMidiIn},
                  {"MIDI Out", compMidiOut},      {"Audio In", compAudioIn}, {"Audio Out", compAudioOut}};
    for (const auto& t : kTypes)
        if (name == t.name) return t.type;
    return -1;
}

namespace {

CComp* newCompOfType(CProject* p, int32_t type) {
    switch (type) {
        case compSynth: return new CSynth(p);
        case compSequencer: return new CSequencer(p);
        case compMidiChannels: return new CMidiChannels(p);
        case compMultiEffect: return new CMultiEffect(p);
        case compGroup: return new CGroup(p);
        case compMidiIn: return new CMidiIn(p);
        case compMidiOut: return new CMidiOut(p);
        case compAudioIn: return new CAudioIn(p);
        case compAudioOut: return new CAudioOut(p);
        case compArpeggiator: return new CArpeggiator(p);
        default: return nullptr;
    }
}

void recordMidiFromMidiIn(CProject* p, CComp* c, CUndoAction* step) {
    CComp* in = p->findMidiInComp();
    CMidiBuffer* from = in ? in->firstMidiOutput() : nullptr;
    CMidiBuffer* to = c->firstMidiInput();
    if (from && to) step->recordInsert(c->newMidiCable(c, from, to), &c->midiCables, -1);
}

// Every output channel (all: true) or the first into the Audio Out's first input.
void recordAudioToAudioOut(CProject* p, CComp* c, CUndoAction* step, bool all) {
    CComp* out = p->findAudioOutComp();
    CAudioInPin* pin = out ? out->firstAudioInput() : nullptr;
    if (!pin) return;
    for (CChannel* ch : listItems<CChannel>(c->outputChannels)) {
        step->recordInsert(out->newAudioCable(ch, pin), &out->audioCables, -1);
        if (!all) break;
    }
}

// A new component at the page point, with its pins and buffers, recorded
// at the end of the root's children.
template <typename T>
T* placeNew(CProject* p, int32_t x, int32_t y, CUndoAction* step) {
    T* c = new T(p);
    c->boxX = x < 0 ? 0 : x;
    c->boxY = y < 0 ? 0 : y;
    c->createPorts();
    c->allocPinBuffers(p->blockSize);
    step->recordInsert(c, &p->children, -1);
    step->label = CStr("Add ") + c->getName();
    return c;
}

}  // namespace

CComp* addComp(CProject* p, int32_t type, int32_t x, int32_t y) {
    if (!p) return nullptr;
    CUndoAction* step = p->beginUndoStep(CStr("Add comp"), p, 3);
    CComp* c = newCompOfType(p, type);
    if (!c) {
        p->commitUndoStep(step, false);
        return nullptr;
    }
    c->boxX = x < 0 ? 0 : x;
    c->boxY = y < 0 ? 0 : y;
    c->createPorts();
    c->allocPinBuffers(p->blockSize);
    step->recordInsert(c, &p->children, -1);
    step->label = CStr("Add ") + c->getName();
    if (type == compSequencer || (type == compSynth && countCompsOfType(p, compSequencer) == 0))
        recordMidiFromMidiIn(p, c, step);
    if (type == compSequencer) {
        CSequencer* seq = static_cast<CSequencer*>(c);
        addInstrumentTracks(seq);
        seq->allocPinBuffers(p->blockSize);
        seq->connectDefaultIo(step);
    }
    if (type != compAudioIn && type != compAudioOut && type != compSequencer) recordAudioToAudioOut(p, c, step, true);
    p->commitUndoStep(step, false);
    return c;
}

// The plug-in for the library at the page point with its cables, recorded
// at the front of the root's children. Added whatever the load gives: a
// closed plug-in keeps its library's name and is saved with the project
// like one whose file went missing.
CComp* addPluginComp(CProject* p, const CStr& path, int32_t x, int32_t y, CUndoAction* step) {
    if (!p || !step) return nullptr;
    CVstPlugin* plugin = new CVstPlugin(p);
    plugin->createPorts();
    plugin->boxX = x < 0 ? 0 : x;
    plugin->boxY = y < 0 ? 0 : y;
    plugin->pluginPath = path;
    // The loader asks before it runs a library from outside the plug-in
    // folders.
    plugin->loadPlugin(true, true);
    plugin->allocPinBuffers(p->blockSize);
    recordMidiFromMidiIn(p, plugin, step);
    recordAudioToAudioOut(p, plugin, step, false);
    step->recordInsert(plugin, &p->children, 0);
    return plugin;
}

CComp* addPluginFromMenu(CProject* p, const CStr& path, int32_t x, int32_t y) {
    if (!p) return nullptr;
    CUndoAction* step = p->beginUndoStep(CStr("Add"), p, 3);
    // Added and remembered whatever the load gives, as a dropped one: a
    // closed plug-in keeps its library's name for when the file is back.
    CComp* c = addPluginComp(p, path, x, y, step);
    p->commitUndoStep(step, false);
    addRecentItem(CStr("recent-plugins"), path);
    return c;
}

void modularDrop(CProject* p, CModularHost* host, const std::vector<CModularDropItem>& items, int32_t x, int32_t y,
                 int32_t scrollX, int32_t scrollY) {
    if (!p) return;
    CUndoAction* step = p->beginUndoStep(CStr("Drop"), p, 3);
    int32_t px = x + scrollX, py = y + scrollY;
    for (const CModularDropItem& item : items) {
        const CStr ext = pathExt(item.path).upper();
        if (item.kind == 15 || (item.kind == 0 && ext == ".DLL")) {
            if (CComp* c = addPluginComp(p, item.path, px, py, step)) {
                px += 24;
                py += 24;
                step->label = CStr("Drop ") + c->getName();
            }
        } else if (item.kind == 18) {
            const int32_t type = builtinCompType(item.name);
            if (type >= 0) addComp(p, type, px, py);
        } else if (item.kind == 0) {
            if (ext == ".QV") {
                if (host) host->requestProjectChange(-1, item.path);
            } else if (ext == ".QVS") {
                CSynth* synth = placeNew<CSynth>(p, px, py, step);
                recordAudioToAudioOut(p, synth, step, true);
                synth->loadProgramFile(item.path);
            } else if (ext == ".QVE") {
                CMultiEffect* rack = placeNew<CMultiEffect>(p, px, py, step);
                recordAudioToAudioOut(p, rack, step, true);
                rack->loadStateFile(item.path);
                // The last program of the file; none stays none.
                const int count = rack->programCount();
                if (count > 0) rack->currentProgramIndex = count - 1;
            } else if (ext == ".QVA") {
                CArpeggiator* arp = placeNew<CArpeggiator>(p, px, py, step);
                // Read straight into the new component: it plays nothing
                // until the step puts it in.
                CMemStream m;
                if (m.loadFromFile(item.path)) {
                    const int before = arp->programs.count;
                    m.seek(0, 0);
                    arp->load(&m, static_cast<int>(m.getSize()));
                    if (arp->programs.count > before) arp->currentProgramIndex = arp->programs.count - 1;
                }
            }
        }
    }
    p->commitUndoStep(step, false);
}
