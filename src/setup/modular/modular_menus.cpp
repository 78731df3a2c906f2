/*
 * Builds the right-click menus as trees of plain entries and later carries out the entry that was
 * clicked. modularAddMenu and modularComponentMenu read the project and return entries that may
 * hold raw pointers to components and pins. runModularMenuEntry looks those pointers up in the
 * project's tree again, then acts through an undo step, a project command or the host. The action
 * number ties the two halves together: an action without a case in that switch does nothing, and
 * what the tag means depends on the action.
 */
#include "setup/modular/modular_menus.h"

#include "engine/cable.h"
#include "engine/comp.h"
#include "engine/connect_menu.h"
#include "engine/device_components.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/routing.h"
#include "engine/undo.h"
#include "setup/modular/modular_adding.h"
#include "setup/modular/modular_host.h"
#include "setup/modular/modular_pins.h"

namespace {

CModularMenuEntry separator() {
    CModularMenuEntry e;
    e.kind = kModularEntrySeparator;
    return e;
}

CModularMenuEntry item(const CStr& text, int32_t action, int32_t tag = 0, CComp* comp = nullptr) {
    CModularMenuEntry e;
    e.text = text;
    e.action = action;
    e.tag = tag;
    e.comp = comp;
    return e;
}

// The action stays kModularActNone, so running the heading itself falls to the default case and
// returns false. The caller fills in entries.
CModularMenuEntry subMenu(const CStr& text) {
    CModularMenuEntry e;
    e.kind = kModularEntrySubMenu;
    e.text = text;
    return e;
}

// Stands in for the content of a sub-menu that would otherwise open with nothing in it. Being
// disabled, it is turned away by the first check of runModularMenuEntry.
CModularMenuEntry emptyEntry() {
    CModularMenuEntry e = item(CStr("Empty"), kModularActNone);
    e.enabled = false;
    return e;
}

// One radio item per existing channel of the device, tagged with its
// position among them: the engine hands over only those channels' buffers,
// in order, and the component's channel flags count them so.
CModularMenuEntry channelMenu(const char* title, const std::vector<CModularDeviceChannel>& channels, CComp* c,
                              int32_t action) {
    CModularMenuEntry m = subMenu(CStr(title));
    // The "Output" menu sends an Audio Out component through this same cast, so the read of
    // channelEnabled below relies on that type having the flags where CAudioIn has them.
    const CAudioIn* device = static_cast<const CAudioIn*>(c);
    // The limit of 32 matches the tag range runModularMenuEntry accepts. A device with 40 channels
    // lists positions 0 to 31.
    const int32_t count = static_cast<int32_t>(channels.size() < 32 ? channels.size() : 32);
    for (int32_t position = 0; position < count; ++position) {
        // The tag is the position, not the channel's index: existing channels with index 2 and 5
        // get tags 0 and 1, and the tick is read from channelEnabled[0] and [1].
        CModularMenuEntry e = item(channels[static_cast<size_t>(position)].name, action, position, c);
        e.radio = true;
        e.ticked = device->channelEnabled[position] != 0;
        m.entries.push_back(e);
    }
    if (m.entries.empty()) m.entries.push_back(emptyEntry());
    return m;
}

// The inputs an output can feed, as the connection menu lists them.
CModularMenuEntry connectMenu(CComp* c, CBase* pin, int32_t action) {
    CModularMenuEntry m = subMenu(c->pinName(pin));
    CList items;
    collectConnectItems(pin, &items);
    for (CConnectItem* it : listItems<CConnectItem>(items)) {
        if (it->separatorBefore) m.entries.push_back(separator());
        // An item that is disabled or has no target pin stays visible but gets no action, so its
        // click does nothing. The target component goes along as comp for the tree check at click
        // time.
        CModularMenuEntry e = item(it->name, it->enabled && it->targetPin ? action : kModularActNone, 0, it->target);
        e.enabled = it->enabled;
        e.ticked = it->checked;
        e.source = it->source;
        e.target = it->targetPin;
        m.entries.push_back(e);
    }
    // The entries hold the text and the engine's own pointers by now, and none of them points to
    // an item, so the list can be cleared before the menu is returned.
    clearConnectItems(&items);
    if (m.entries.empty()) m.entries.push_back(emptyEntry());
    return m;
}

// Starts a new section. Without the test, a component with no outputs would get a menu that opens
// with a line.
void separatorUnlessEmpty(std::vector<CModularMenuEntry>& menu) {
    if (!menu.empty()) menu.push_back(separator());
}

}  // namespace

std::vector<CModularMenuEntry> modularAddMenu(CProject* p, bool withPlugins) {
    std::vector<CModularMenuEntry> m;
    if (!p) return m;
    m.push_back(item(CStr("Undo ") + p->undoName(), kModularActUndo));
    m.push_back(item(CStr("Redo ") + p->redoName(), kModularActRedo));
    m.push_back(separator());
    // The separator above is added either way. This block brings its own closing one, so without
    // plugins a single line stands between "Redo" and "Sequencer".
    if (withPlugins) {
        CModularMenuEntry plugins = subMenu(CStr("Plugins"));
        plugins.action = kModularActPlugins;
        m.push_back(plugins);
        m.push_back(separator());
    }
    const struct {
        const char* text;
        int32_t type;
        bool separatorAfter;
    } kDevices[] = {{"Sequencer", compSequencer, false}, {"Synthesizer", compSynth, false},
                    {"Multi Effect", compMultiEffect, true}, {"Arpeggiator", compArpeggiator, true},
                    {"Group", compGroup, true},           {"MIDI In", compMidiIn, false},
                    {"MIDI Out", compMidiOut, true},      {"Audio In", compAudioIn, false},
                    {"Audio Out", compAudioOut, false}};
    // The type becomes the tag that runModularMenuEntry passes to addComp. The last row asks for
    // no separator, so the menu doesn't end in a line.
    for (const auto& d : kDevices) {
        m.push_back(item(CStr(d.text), kModularActAddComp, d.type));
        if (d.separatorAfter) m.push_back(separator());
    }
    return m;
}

std::vector<CModularMenuEntry> modularComponentMenu(CProject* p, CComp* c, const CModularDeviceInfo& device,
                                                    CModularHost* host) {
    std::vector<CModularMenuEntry> m;
    if (!p || !c) return m;
    // "Edit" and "Dock" are offered for the whole selection, not for c alone, so these flags are
    // gathered over all selected top-level components. One without an editor is enough to clear
    // allHaveEditors.
    bool allHaveEditors = true, someDocked = false, anySelected = false;
    for (CComp* s : listItems<CComp>(p->children)) {
        if (!(s->flags & compSelected)) continue;
        anySelected = true;
        if (!s->hasEditor) allHaveEditors = false;
        if (s->editorRect.page > 0) someDocked = true;
    }
    // With nothing selected the loop never clears the flag, and "Edit" would be offered with no
    // component behind it.
    if (!anySelected) allHaveEditors = false;
    if (c->type == compAudioIn) m.push_back(channelMenu("Input", device.inputs, c, kModularActAudioInput));
    for (CMidiBuffer* out : listItems<CMidiBuffer>(c->midiOutputs))
        m.push_back(connectMenu(c, out, kModularActMidiCable));
    // An Audio Out component gets one sub-menu of device channels here. Other types get one
    // connection sub-menu for each output channel.
    if (c->outputChannels.count > 0) {
        separatorUnlessEmpty(m);
        if (c->type == compAudioOut) {
            m.push_back(channelMenu("Output", device.outputs, c, kModularActAudioOutput));
        } else {
            for (CBase* ch : listItems<CBase>(c->outputChannels)) m.push_back(connectMenu(c, ch, kModularActAudioCable));
        }
    }
    if (c->type == compMidiIn) {
        separatorUnlessEmpty(m);
        CModularMenuEntry d = subMenu(CStr("Device"));
        const int32_t port = static_cast<CMidiIn*>(c)->port;
        CModularMenuEntry all = item(CStr("All"), kModularActMidiInDevice, -1, c);
        all.radio = true;
        all.ticked = port == -1;
        d.entries.push_back(all);
        if (device.midiInPortCount > 0) {
            d.entries.push_back(separator());
            for (const CModularDeviceChannel& ch : device.midiInPorts) {
                // Here the tag is the port's own index, unlike in channelMenu: open ports 0 and 2
                // give tags 0 and 2, and the tag is stored in port as it is.
                CModularMenuEntry e = item(ch.name, kModularActMidiInDevice, ch.index, c);
                e.radio = true;
                e.ticked = port == ch.index;
                d.entries.push_back(e);
            }
        }
        m.push_back(d);
    }
    if (c->type == compMidiOut) {
        separatorUnlessEmpty(m);
        CModularMenuEntry d = subMenu(CStr("Device"));
        CModularMenuEntry all = item(CStr("All"), kModularActMidiOutDevice, -1, c);
        all.radio = true;
        all.ticked = static_cast<CMidiOut*>(c)->port == -1;
        d.entries.push_back(all);
        m.push_back(d);
    }
    separatorUnlessEmpty(m);
    if (allHaveEditors) m.push_back(item(CStr("Edit"), kModularActEdit));
    if (allHaveEditors || someDocked) {
        CModularMenuEntry d = subMenu(CStr("Dock"));
        // One docked editor is enough for "Un-dock", while docking to a page needs every selected
        // component to have an editor.
        if (someDocked) d.entries.push_back(item(CStr("Un-dock"), kModularActDock, -2));
        if (allHaveEditors) {
            d.entries.push_back(item(CStr("New page"), kModularActDock, -1));
            // Without a host the count is 1, which also keeps the loop below from calling pageName
            // on a null host. With 3 pages the loop adds pages 1 and 2, as page 0 is the Modular
            // page itself.
            const int32_t pages = host ? host->pageCount() : 1;
            if (pages > 1) {
                d.entries.push_back(separator());
                for (int32_t i = 1; i < pages; ++i) d.entries.push_back(item(host->pageName(i), kModularActDock, i));
            }
        }
        m.push_back(d);
    }
    m.push_back(item(CStr("Rename..."), kModularActRename));
    m.push_back(separator());
    m.push_back(item(CStr("Delete"), kModularActDelete));
    return m;
}

namespace {

// Whether to connect or disconnect is decided by looking for the cable now, not by the tick the
// menu showed. The cable belongs to the list of the target's owner, so both the search and the
// change go there. The kinds are tested first because the casts depend on them, and before the
// step is begun, so a refused pair leaves no open step.
void toggleMidiCable(CProject* p, CBase* source, CBase* target) {
    if (modularPinKind(source) != kModularPinMidiOut || modularPinKind(target) != kModularPinMidiIn) return;
    CMidiBuffer* from = static_cast<CMidiBuffer*>(source);
    CMidiBuffer* to = static_cast<CMidiBuffer*>(target);
    CComp* owner = to->owner;
    CUndoAction* step = p->beginUndoStep(CStr("MIDI connection"), p, changeRelayout);
    if (CMidiCable* c = owner->findMidiCable(from, to))
        step->recordRemove(c, &owner->midiCables);
    else
        step->recordInsert(owner->newMidiCable(owner, from, to), &owner->midiCables, -1);
    p->commitUndoStep(step, false);
}

void setPort(CProject* p, CComp* c, int32_t* port, int32_t value) {
    // On the root: its change word has the main window refresh the mixer.
    CUndoAction* step = p->beginUndoStep(c->getName() + CStr(" device"), p, 3);
    // The port is written through the step rather than directly, so that the change belongs to the
    // undo step. The value is the entry's tag, -1 for all ports.
    step->setIntValue(port, value);
    p->commitUndoStep(step, false);
}

}  // namespace

bool runModularMenuEntry(CProject* p, CModularHost* host, const CModularMenuEntry& e, CPoint at) {
    if (!p || !e.enabled || p->requestPending.load()) return false;
    // A MIDI output's entries also name the FX buses.
    const bool busTarget = e.action == kModularActMidiCable && modularBusInTree(p, e.comp);
    // Has to come before the cases that read e.comp->type, because the component may have been
    // deleted since the menu was built. Entries without a component, such as "Undo", pass.
    if (e.comp && !modularCompInTree(p, e.comp) && !busTarget) return false;
    switch (e.action) {
        case kModularActUndo: p->undo(); return true;
        case kModularActRedo: p->redo(); return true;
        case kModularActAddComp: return addComp(p, e.tag, at.x, at.y) != nullptr;
        case kModularActMidiCable:
            if (!modularPinInTree(p, e.source)) return false;
            // Only the target may lie on an FX bus. The source must be in the project's tree in
            // both cases.
            if (!(busTarget ? modularBusPinInTree(p, e.target) : modularPinInTree(p, e.target))) return false;
            toggleMidiCable(p, e.source, e.target);
            return true;
        case kModularActAudioCable: {
            if (!modularPinInTree(p, e.source) || !modularPinInTree(p, e.target)) return false;
            CConnectItem it;
            it.source = e.source;
            it.targetPin = e.target;
            p->toggleAudioCable(&it);
            return true;
        }
        case kModularActAudioInput:
        case kModularActAudioOutput: {
            const int32_t want = e.action == kModularActAudioInput ? compAudioIn : compAudioOut;
            // The type must fit the action, and the tag must be 0 to 31, the positions channelMenu
            // can hand out.
            if (!e.comp || e.comp->type != want || e.tag < 0 || e.tag >= 32) return false;
            CConnectItem it;
            it.target = e.comp;
            it.position = e.tag;
            p->toggleDeviceChannel(&it);
            return true;
        }
        case kModularActMidiInDevice:
            if (!e.comp || e.comp->type != compMidiIn) return false;
            setPort(p, e.comp, &static_cast<CMidiIn*>(e.comp)->port, e.tag);
            return true;
        case kModularActMidiOutDevice:
            if (!e.comp || e.comp->type != compMidiOut) return false;
            setPort(p, e.comp, &static_cast<CMidiOut*>(e.comp)->port, e.tag);
            return true;
        case kModularActEdit: p->openEditors(nullptr); return true;
        case kModularActDock:
            if (host) host->dockSelected(e.tag);
            return host != nullptr;
        case kModularActRename:
            if (host) host->renameSelected();
            return host != nullptr;
        case kModularActDelete: {
            CConnectItem* none = nullptr;
            p->deleteComps(none);
            return true;
        }
        // Reached by entries with no action and by sub-menu headings, "Plugins" among them.
        default: return false;
    }
}
