/*
 * Puts racks, plug-ins, presets and dragged components into an insert list or the project's bus
 * list through undo steps. addEffectToList and dropOnSlotList each open a step, have newEffectRack
 * or newPluginComp make the component, or build a rack or copy themselves, then hand it to
 * recordEffectInsert, which also cables new buses, and commit at the end. A component dragged
 * without ctrl is recorded as a move instead, after slotMoveAllowed. That check and isSlotListOf
 * share one recursive walk, channelHolds and listInside calling each other down the insert chains.
 */
#include "mixer/effect_insert.h"

#include <cstring>

#include "editing/library_settings.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "instruments/drum_pad.h"
#include "instruments/synth_layer.h"
#include "processors/multieffect/multi_effect.h"
#include "processors/vst/vst_plugin.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

// A name's position is the number builtinIndex returns and addEffectProgram switches on, so a
// change of order or length must be made in the switch and the loop bound too.
const char* const kBuiltinEffects[8] = {"Reverb", "Delay",  "Guitar Amp", "Chorus",
                                        "Phaser", "Bit Crusher", "Filter", "Compressor"};
// Entries must match kBuiltinEffects letter for letter, or addEffectToList takes them for plug-in
// paths. The positions differ ("Chorus" is 2 here and 3 there), so a choice has to travel by name,
// not by index.
const char* const kMixerMenuEffects[7] = {"Reverb", "Delay", "Chorus", "Phaser", "Bit Crusher", "Filter", "Compressor"};

namespace {

constexpr int kNewCompX = 200, kNewCompY = 200;

void addEffectProgram(CMultiEffect* rack, int which) {
    switch (which) {
    case 0: rack->addReverbProgram(); break;
    case 1: rack->addDelayProgram(); break;
    case 2: rack->addGuitarAmpProgram(); break;
    case 3: rack->addChorusProgram(); break;
    case 4: rack->addPhaserProgram(); break;
    case 5: rack->addBitCrusherProgram(); break;
    case 6: rack->addFilterProgram(); break;
    case 7: rack->addCompressorProgram(); break;
    default: break;
    }
}

// The match is exact and case-sensitive; -1 falls to the default case of addEffectProgram, which
// adds no program.
int builtinIndex(const CStr& name) {
    for (int i = 0; i < 8; ++i)
        if (std::strcmp(name.text(), kBuiltinEffects[i]) == 0) return i;
    return -1;
}

// Only the path's extension is upper-cased, so upperExt must be given in capitals with its dot:
// "Verb.dll" gives ".DLL".
bool hasExtension(const CStr& path, const char* upperExt) {
    return pathExt(path).upper() == CStr(upperExt);
}

// Declared ahead because it and channelHolds call each other.
bool listInside(CComp* comp, CList* list, int depth);

// Whether list is the channel's insert list, or one of its inserts'.
bool channelHolds(CChannel* ch, CList* list, int depth) {
    if (!ch) return false;
    if (&ch->inserts == list) return true;
    for (CComp* ins : listItems<CComp>(ch->inserts))
        if (listInside(ins, list, depth + 1)) return true;
    return false;
}

// Whether list is an insert list of comp's channels, or of theirs.
bool listInside(CComp* comp, CList* list, int depth) {
    // The depth grows by one for each insert level, so components at depths 0 to 8 are searched
    // and a list nested deeper counts as not found. The limit also ends the recursion.
    if (!comp || depth > 8) return false;
    for (CChannel* ch : listItems<CChannel>(comp->outputChannels))
        if (channelHolds(ch, list, depth)) return true;
    return false;
}

// Whether list is an insert list of a drum pad's own channel (the drum
// window's side strip): the pads' channels are no component's.
bool padListInside(CComp* comp, CList* list) {
    // The type is checked first because the cast below is unchecked.
    if (!comp || comp->type != compSequencer) return false;
    CSequencer* seq = static_cast<CSequencer*>(comp);
    for (int t = 0; t < seq->trackCount(); ++t) {
        // Tracks of other types, and drum tracks without a kit layer, are passed over.
        CSynthLayer* kit = seq->trackAt(t)->trackType == kTrackDrum ? seq->trackAt(t)->drumKitLayer() : nullptr;
        if (!kit) continue;
        for (CSound* s : listItems<CSound>(kit->sounds)) {
            CDrumPad* pad = dynamic_cast<CDrumPad*>(s);
            if (pad && channelHolds(pad->channel, list, 0)) return true;
        }
    }
    return false;
}

}  // namespace

bool isBuiltinEffect(const CStr& name) { return builtinIndex(name) >= 0; }

// The list is only compared by address, never read, so the answer does not depend on what the
// pointer leads to.
bool isSlotListOf(CProject* project, CList* list) {
    if (!project || !list) return false;
    if (list == &project->buses) return true;
    for (CComp* c : listItems<CComp>(project->children))
        if (listInside(c, list, 0) || padListInside(c, list)) return true;
    for (CComp* c : listItems<CComp>(project->buses))
        if (listInside(c, list, 0)) return true;
    return false;
}

CComp* newEffectRack(CProject* project, const CStr& effect, bool nameAfterEffect) {
    CMultiEffect* rack = new CMultiEffect(project);
    rack->boxX = kNewCompX;
    rack->boxY = kNewCompY;
    rack->createPins();
    addEffectProgram(rack, builtinIndex(effect));
    if (nameAfterEffect) rack->name = effect;
    return rack;
}

CComp* newPluginComp(CProject* project, const CStr& path) {
    CVstPlugin* plugin = new CVstPlugin(project);
    // loadPlugin takes no path argument, so the path has to be set before it is called.
    plugin->pluginPath = path;
    plugin->createPorts();
    plugin->loadPlugin(true, true);
    plugin->boxX = kNewCompX;
    plugin->boxY = kNewCompY;
    return plugin;
}

void recordBusCable(CProject* project, CUndoAction* step, CComp* comp) {
    // The Audio Out among the components, which steps change between blocks.
    CProjectReadLock lock(project);
    CComp* out = project->findAudioOutComp();
    if (!out || !comp) return;
    CAudioInPin* pin = out->firstAudioInput();
    CChannel* channel = comp->firstOutputChannel();
    // The cable goes into the Audio Out's own cable list. Without an input pin there or an output
    // channel here, nothing is recorded and the component stays uncabled.
    if (pin && channel) step->recordInsert(out->newAudioCable(channel, pin), &out->audioCables, -1);
}

void recordEffectInsert(CProject* project, CUndoAction* step, CComp* comp, CList* list, int index) {
    // The buffers are sized to the project's block before the insertion is recorded, so the
    // component already has them when the step brings it into the graph.
    comp->allocPinBuffers(project->blockSize);
    step->recordInsert(comp, list, index);
    if (list == &project->buses) recordBusCable(project, step, comp);
}

CComp* addEffectToList(CProject* project, CList* target, const CStr& name, const CStr& recentKey, bool nameRack) {
    if (!project || !target) return nullptr;
    CUndoAction* step = project->beginUndoStep(CStr("Add"), project, 0x11);
    const bool builtin = isBuiltinEffect(name);
    CComp* c = builtin ? newEffectRack(project, name, nameRack) : newPluginComp(project, name);
    recordEffectInsert(project, step, c, target, -1);
    // For a plug-in the name is its path, and that is what the recent list stores; built-ins are
    // not listed.
    if (!builtin && !recentKey.isEmpty()) addRecentItem(recentKey, name, kRecentEffects);
    project->commitUndoStep(step, false);
    return c;
}

bool slotMoveAllowed(CComp* comp, CList* source, CList* target) {
    if (!comp || !source || !target) return false;
    // Undone or deleted while dragged: the engine's move would insert it
    // a second time.
    if (source->indexOf(comp) < 0) return false;
    // Refuses a target inside comp's own chain: a rack dropped on the insert list of one of its
    // own inserts would end up containing itself. Its present source list passes, as only lists
    // below comp are searched.
    return !listInside(comp, target, 0);
}

void dropOnSlotList(CProject* project, CList* target, int index, const std::vector<CSlotDropItem>& items, bool ctrl,
                    CSlotDropKind kind) {
    if (!project || !target) return;
    const bool toBuses = target == &project->buses;
    const bool mixer = kind == CSlotDropKind::mixer;
    CUndoAction* step = project->beginUndoStep(CStr("Drop"), project, changeStructure);
    int plugins = 0;
    CStr stepName("Drop");
    for (const CSlotDropItem& item : items) {
        // Kind 15 is taken as a plug-in whatever its extension; a plain file needs ".dll".
        if (item.kind == 15 || (item.kind == 0 && hasExtension(item.path, ".DLL"))) {
            CComp* c = newPluginComp(project, item.path);
            recordEffectInsert(project, step, c, target, index);
            if (!mixer) continue;
            // The separator depends on the plug-ins named so far: "Drop", then "Drop A", then
            // "Drop A, B". Racks, copies and moves add nothing to the name.
            stepName = stepName + CStr(plugins == 0 ? " " : ", ") + c->getName();
            ++plugins;
            addRecentItem(CStr("recent-effects"), item.path, kRecentEffects);
        } else if (item.kind == 0 && hasExtension(item.path, ".QVE")) {
            CMultiEffect* rack = new CMultiEffect(project);
            if (mixer) rack->name = pathChangeExt(pathFileName(item.path), CStr());
            rack->createPorts();
            rack->boxX = kNewCompX;
            rack->boxY = kNewCompY;
            recordEffectInsert(project, step, rack, target, index);
            rack->loadStateFile(item.path);
            // Selects the last program once the file is loaded: with 4 programs the index is 3.
            // The change is raised afterwards so that listeners find the new index.
            rack->currentProgramIndex = rack->programs.count - 1;
            rack->raiseChange(changeProgram);
        } else if (item.kind == 18 && item.comp) {
            // A copy is a new component that leaves the source list alone, so slotMoveAllowed is
            // not asked.
            if (ctrl) {
                CComp* copy = item.comp->copy();
                if (!copy) continue;
                recordEffectInsert(project, step, copy, target, index);
                continue;
            }
            // The source list, the insert chains and the cables touching
            // the component: walks of lists that steps change between
            // blocks.
            CProjectReadLock lock(project);
            if (!slotMoveAllowed(item.comp, item.source, target)) continue;
            // A reorder within one list keeps the component's cables; only a change of list drops
            // them.
            if (item.source == target) {
                step->recordMove(item.comp, target, target, index);
                continue;
            }
            // The old cables are recorded out before the new bus cable is recorded in, so a
            // component moved to the buses ends up cabled to the Audio Out alone.
            project->recordCableRemovals(item.comp, step);
            if (toBuses) recordBusCable(project, step, item.comp);
            step->recordMove(item.comp, item.source, target, index);
        } else if (item.kind == 18 && std::strcmp(item.text.text(), "Multi Effect") == 0) {
            CMultiEffect* rack = new CMultiEffect(project);
            rack->createPorts();
            rack->boxX = kNewCompX;
            rack->boxY = kNewCompY;
            recordEffectInsert(project, step, rack, target, index);
        }
    }
    // The label can only be set here, when all the plug-ins' names are known; a drop without named
    // plug-ins keeps "Drop".
    if (plugins > 0) step->label = stepName;
    project->commitUndoStep(step, false);
}
