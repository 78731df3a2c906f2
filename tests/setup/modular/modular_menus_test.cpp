// The Modular page's right-click menus as plans, and what their entries
// do: the add menu with and without plug-in folders, device channels
// tagged with the device's channel numbers, the MIDI ports, docking,
// renaming and deleting; entries for what an undo took away do nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "modular_fixture.h"
#include "processors/multieffect/multi_effect.h"
#include "setup/modular/modular_menus.h"

using namespace modtest;

namespace {

// Joins one level of a menu with bars and shows separators as "---". Sub-menus appear by their
// heading alone; their entries need a call of their own.
std::string modMenuTexts(const std::vector<CModularMenuEntry>& m) {
    std::string s;
    for (const CModularMenuEntry& e : m) {
        if (!s.empty()) s += "|";
        s += e.kind == kModularEntrySeparator ? std::string("---") : std::string(e.text.text());
    }
    return s;
}

// The result points into the vector passed in, so the caller must keep that menu in a variable for
// as long as it uses the entry. An entry of another kind with the same text is not found.
const CModularMenuEntry* modSub(const std::vector<CModularMenuEntry>& m, const char* text) {
    for (const CModularMenuEntry& e : m)
        if (e.kind == kModularEntrySubMenu && e.text == text) return &e;
    return nullptr;
}

// As modSub, for entries that can be run: a sub-menu with the same text is passed over.
const CModularMenuEntry* modItem(const std::vector<CModularMenuEntry>& m, const char* text) {
    for (const CModularMenuEntry& e : m)
        if (e.kind == kModularEntryItem && e.text == text) return &e;
    return nullptr;
}

}  // namespace

TEST(ModularMenus, TheAddMenuShowsPluginsOnlyWithAPluginFolder) {
    ModularProject p;
    const std::string devices =
        "Sequencer|Synthesizer|Multi Effect|---|Arpeggiator|---|Group|---|MIDI In|MIDI Out|---|Audio In|Audio Out";
    // With nothing to undo or redo the names are empty, which leaves the space after "Undo" and
    // "Redo".
    EXPECT_EQ(modMenuTexts(modularAddMenu(p.root, false)), "Undo |Redo |---|" + devices);
    EXPECT_EQ(modMenuTexts(modularAddMenu(p.root, true)), "Undo |Redo |---|Plugins|---|" + devices);
    const std::vector<CModularMenuEntry> m = modularAddMenu(p.root, false);
    // A device entry carries the component type it adds as its tag.
    EXPECT_EQ(modItem(m, "Group")->tag, compGroup);
    EXPECT_EQ(modItem(m, "Audio Out")->tag, compAudioOut);
    // The menu names the steps undo and redo would take.
    RecordingHost host;
    // The point given to an add entry becomes the new component's box position.
    ASSERT_TRUE(runModularMenuEntry(p.root, &host, *modItem(m, "Group"), makePoint(150, 250)));
    // The first 20 characters cover "Undo Add Group", the bar and "Redo " with its space, so the
    // rest of the menu does not matter here.
    EXPECT_EQ(modMenuTexts(modularAddMenu(p.root, false)).substr(0, 20), "Undo Add Group|Redo ");
    CComp* g = static_cast<CComp*>(p.root->children.last());
    EXPECT_EQ(g->boxX, 150);
    EXPECT_EQ(g->boxY, 250);
    // Entry 0 is "Undo". The menu is a temporary, which lives until the call that uses its entry
    // has returned.
    ASSERT_TRUE(runModularMenuEntry(p.root, &host, modularAddMenu(p.root, false)[0], makePoint(0, 0)));
    EXPECT_EQ(modularAddMenu(p.root, false)[1].text, CStr("Redo Add Group"));
}

// The engine hands the device's enabled channels over in order: a
// channel's number in a component is its position among them.
TEST(ModularMenus, DeviceChannelsAreTaggedByTheirPositionAmongTheEnabledOnes) {
    ModularProject p;
    RecordingHost host;
    // Outputs 0, 1 and 3 exist (2 is not enabled on the device).
    CModularDeviceInfo device;
    // Ids and positions part company at the third output: "Out 4" has id 3 but position 2, so its
    // tag must be 2.
    device.outputs = {{0, CStr("Out 1")}, {1, CStr("Out 2")}, {3, CStr("Out 4")}};
    device.inputs = {{0, CStr("In 1")}, {5, CStr("In 6")}};
    // Starts from no enabled channel, so that the ticks below come from the single flag set next.
    for (int32_t& e : p.audioOut->channelEnabled) e = 0;
    p.audioOut->channelEnabled[0] = 1;
    const std::vector<CModularMenuEntry> m = modularComponentMenu(p.root, p.audioOut, device, &host);
    const CModularMenuEntry* out = modSub(m, "Output");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->entries.size(), 3u);
    EXPECT_EQ(out->entries[2].text, CStr("Out 4"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out->entries[i].tag, i);
    EXPECT_TRUE(out->entries[0].ticked);
    EXPECT_FALSE(out->entries[2].ticked);
    EXPECT_TRUE(out->entries[2].radio);
    // Cleared so that the flags read below can come from nothing but the entry that is run.
    p.root->changeFlags = 0;
    ASSERT_TRUE(runModularMenuEntry(p.root, &host, out->entries[2], makePoint(0, 0)));
    // A step on the root, flags 3: the main window's idle refreshes the mixer.
    EXPECT_EQ(p.root->changeFlags.load() & 3, 3);
    // Running "Out 4" switches on slot 2, its position, and leaves slot 3, its device id, alone.
    EXPECT_EQ(p.audioOut->channelEnabled[2], 1);
    EXPECT_EQ(p.audioOut->channelEnabled[3], 0);
    EXPECT_EQ(p.root->undoName(), p.audioOut->getName() + CStr(" device"));
    // Ticked by the position too.
    const std::vector<CModularMenuEntry> againMenu = modularComponentMenu(p.root, p.audioOut, device, &host);
    const CModularMenuEntry* again = modSub(againMenu, "Output");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->entries[2].ticked);
    p.root->undo();
    EXPECT_EQ(p.audioOut->channelEnabled[2], 0);
    // An Audio In's "Input" the same; without channels "Empty".
    CAudioIn* in = p.add<CAudioIn>(40, 200);
    // Slot 1 stands for the second enabled input, "In 6", although the device gives that one the
    // id 5.
    in->channelEnabled[1] = 1;
    const std::vector<CModularMenuEntry> inMenu = modularComponentMenu(p.root, in, device, &host);
    const CModularMenuEntry* input = modSub(inMenu, "Input");
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->entries.size(), 2u);
    EXPECT_EQ(input->entries[1].text, CStr("In 6"));
    EXPECT_EQ(input->entries[1].tag, 1);
    EXPECT_TRUE(input->entries[1].ticked);
    EXPECT_FALSE(input->entries[0].ticked);
    const std::vector<CModularMenuEntry> emptyMenu = modularComponentMenu(p.root, in, CModularDeviceInfo(), &host);
    const CModularMenuEntry* empty = modSub(emptyMenu, "Input");
    ASSERT_EQ(empty->entries.size(), 1u);
    EXPECT_EQ(empty->entries[0].text, CStr("Empty"));
    // The "Empty" entry is a placeholder: running it reports false.
    EXPECT_FALSE(runModularMenuEntry(p.root, &host, empty->entries[0], makePoint(0, 0)));
}

TEST(ModularMenus, MidiDevicesOfferAllAndTheOpenInputPorts) {
    ModularProject p;
    RecordingHost host;
    const std::vector<CModularMenuEntry> outMenu = modularComponentMenu(p.root, p.midiOut, CModularDeviceInfo(), &host);
    const CModularMenuEntry* outDevice = modSub(outMenu, "Device");
    ASSERT_NE(outDevice, nullptr);
    // A device description without ports leaves the single entry "All", with no separator after
    // it.
    ASSERT_EQ(outDevice->entries.size(), 1u);
    EXPECT_EQ(outDevice->entries[0].text, CStr("All"));
    // The tag is the port number to store, and -1 stands for all ports.
    EXPECT_EQ(outDevice->entries[0].tag, -1);
    CModularDeviceInfo device;
    device.midiInPortCount = 3;
    // Port 1 is counted but not listed as open, so the menu has four entries: "All", a separator,
    // "Port A" and "Port C".
    device.midiInPorts = {{0, CStr("Port A")}, {2, CStr("Port C")}};
    // MIDI ports are matched by their own number, unlike the audio channels: 2 ticks "Port C",
    // which is second in the list.
    p.midiIn->port = 2;
    const std::vector<CModularMenuEntry> inDeviceMenu = modularComponentMenu(p.root, p.midiIn, device, &host);
    const CModularMenuEntry* inDevice = modSub(inDeviceMenu, "Device");
    ASSERT_NE(inDevice, nullptr);
    ASSERT_EQ(inDevice->entries.size(), 4u);
    EXPECT_FALSE(inDevice->entries[0].ticked);
    EXPECT_EQ(inDevice->entries[1].kind, kModularEntrySeparator);
    EXPECT_TRUE(inDevice->entries[3].ticked);
    p.root->changeFlags = 0;
    ASSERT_TRUE(runModularMenuEntry(p.root, &host, inDevice->entries[0], makePoint(0, 0)));
    EXPECT_EQ(p.root->changeFlags.load() & 3, 3);
    // "All" stores its tag, -1, in place of the 2, and the undo below brings the 2 back.
    EXPECT_EQ(p.midiIn->port, -1);
    EXPECT_EQ(p.root->undoName(), p.midiIn->getName() + CStr(" device"));
    p.root->undo();
    EXPECT_EQ(p.midiIn->port, 2);
}

TEST(ModularMenus, OutputsListTheInputsTheyCanFeedAndToggleTheirCables) {
    ModularProject p;
    RecordingHost host;
    CGroup* g = p.add<CGroup>(300, 200, "Bus");
    const std::vector<CModularMenuEntry> m = modularComponentMenu(p.root, p.midiIn, CModularDeviceInfo(), &host);
    // The MIDI In's output sub-menu comes first. The check for an empty menu keeps a failure from
    // reading past the vector.
    const CModularMenuEntry* feeds = m.empty() ? nullptr : &m[0];
    ASSERT_NE(feeds, nullptr);
    ASSERT_EQ(feeds->kind, kModularEntrySubMenu);
    const CModularMenuEntry* toBus = nullptr;
    // Looked up by the pin it leads to, so the test does not depend on how the entry is worded.
    for (const CModularMenuEntry& e : feeds->entries)
        if (e.target == g->firstMidiInput()) toBus = &e;
    ASSERT_NE(toBus, nullptr);
    EXPECT_FALSE(toBus->ticked);
    ASSERT_TRUE(runModularMenuEntry(p.root, &host, *toBus, makePoint(0, 0)));
    EXPECT_NE(g->findMidiCable(p.midiIn->firstMidiOutput(), g->firstMidiInput()), nullptr);
    EXPECT_EQ(p.root->undoName(), CStr("MIDI connection"));
    // The group's channel feeds the Audio Out: "Audio Cable".
    const std::vector<CModularMenuEntry> gm = modularComponentMenu(p.root, g, CModularDeviceInfo(), &host);
    const CModularMenuEntry* ch = nullptr;
    // The group's menu has several sub-menus, so all of them are searched for the entry that leads
    // to the Audio Out. The pointer found stays valid because gm lives to the end of the test.
    for (const CModularMenuEntry& e : gm)
        if (e.kind == kModularEntrySubMenu)
            for (const CModularMenuEntry& t : e.entries)
                if (t.target == p.audioOut->firstAudioInput()) ch = &t;
    ASSERT_NE(ch, nullptr);
    ASSERT_TRUE(runModularMenuEntry(p.root, &host, *ch, makePoint(0, 0)));
    EXPECT_EQ(p.audioOut->audioCables.count, 1);
    EXPECT_EQ(p.root->undoName(), CStr("Audio Cable"));
    // Stale: the cable's target went with an undo; the entry does nothing.
    p.root->undo();
    p.root->undo();
    // Deletion works on the selection, so the group is selected first. This takes the channel the
    // entry starts from out of the project, while the Audio Out it leads to stays.
    g->flags |= compSelected;
    CConnectItem* none = nullptr;
    p.root->deleteComps(none);
    // Read after the deletion, so the comparison below covers the stale entry alone: it must
    // return false and record nothing.
    const int steps = p.root->undoList.count;
    EXPECT_FALSE(runModularMenuEntry(p.root, &host, *ch, makePoint(0, 0)));
    EXPECT_EQ(p.root->undoList.count, steps);
}

TEST(ModularMenus, EditDockRenameAndDeleteActOnTheSelection) {
    ModularProject p;
    RecordingHost host;
    host.pages = 3;
    CModEditorComp* a = p.add<CModEditorComp>(300, 200, "A");
    CModEditorComp* b = p.add<CModEditorComp>(400, 200, "B");
    CModEditorComp* c = p.add<CModEditorComp>(500, 200, "C");
    // The menu is opened on one component, but its entries act on the selection, so all three are
    // marked.
    for (CComp* x : {static_cast<CComp*>(a), static_cast<CComp*>(b), static_cast<CComp*>(c)}) x->flags |= compSelected;
    std::vector<CModularMenuEntry> m = modularComponentMenu(p.root, a, CModularDeviceInfo(), &host);
    const std::string texts = modMenuTexts(m);
    EXPECT_NE(texts.find("---|Edit|Dock|Rename...|---|Delete"), std::string::npos) << texts;
    const CModularMenuEntry* dock = modSub(m, "Dock");
    ASSERT_NE(dock, nullptr);
    // The host has three pages, and the menu offers those with index 1 and 2. Page 0 is left out.
    EXPECT_EQ(modMenuTexts(dock->entries), "New page|---|Page 1|Page 2");
    // Entry 3 is "Page 2", after "New page", the separator and "Page 1". Its tag is the page
    // index, 2, which the host receives.
    ASSERT_TRUE(runModularMenuEntry(p.root, &host, dock->entries[3], makePoint(0, 0)));
    EXPECT_EQ(host.dockTags, (std::vector<int32_t>{2}));
    ASSERT_TRUE(runModularMenuEntry(p.root, &host, *modItem(m, "Edit"), makePoint(0, 0)));
    // One "Edit" opens the editors of the whole selection, three in all.
    EXPECT_EQ(a->opened + b->opened + c->opened, 3);
    // Docked somewhere: "Un-dock" first.
    b->editorRect.page = 1;
    const std::vector<CModularMenuEntry> dockMenu = modularComponentMenu(p.root, a, CModularDeviceInfo(), &host);
    const CModularMenuEntry* undock = modSub(dockMenu, "Dock");
    // Un-docking has the tag -2, which cannot be mistaken for a page index.
    EXPECT_EQ(undock->entries[0].tag, -2);
    // "Rename..." is the project's own rename of the selection (the page's
    // window test gives the names), recording no step here.
    const int32_t steps = p.root->undoList.count;
    ASSERT_TRUE(runModularMenuEntry(p.root, &host, *modItem(m, "Rename..."), makePoint(0, 0)));
    EXPECT_EQ(host.renames, 1);
    EXPECT_EQ(p.root->undoList.count, steps);
    ASSERT_TRUE(runModularMenuEntry(p.root, &host, *modItem(m, "Delete"), makePoint(0, 0)));
    // Checked on b although the menu was opened on a, because the deletion covers the selection.
    EXPECT_EQ(p.root->children.indexOf(b), -1);
    p.root->undo();
    EXPECT_GE(p.root->children.indexOf(b), 0);
    // Without editors: neither "Edit" nor "Dock".
    for (CComp* x : {static_cast<CComp*>(a), static_cast<CComp*>(b), static_cast<CComp*>(c)}) x->flags &= ~compSelected;
    p.midiOut->flags |= compSelected;
    const std::string plain = modMenuTexts(modularComponentMenu(p.root, p.midiOut, CModularDeviceInfo(), &host));
    EXPECT_EQ(plain.find("Edit"), std::string::npos);
}

// Effect racks have editor windows, as instruments do: the menu of a
// selected rack offers "Edit" and "Dock".
TEST(ModularMenus, AnEffectRackOffersItsEditor) {
    ModularProject p;
    RecordingHost host;
    CMultiEffect* rack = p.add<CMultiEffect>(300, 200, "Reverb");
    // The rack sets this flag itself; the test does not touch it.
    EXPECT_TRUE(rack->hasEditor);
    rack->flags |= compSelected;
    const std::vector<CModularMenuEntry> m = modularComponentMenu(p.root, rack, CModularDeviceInfo(), &host);
    const std::string texts = modMenuTexts(m);
    EXPECT_NE(texts.find("---|Edit|Dock|Rename...|---|Delete"), std::string::npos) << texts;
}

// An FX bus takes MIDI as the other components do: its entry in a MIDI
// output's menu makes the cable and takes it away again.
TEST(ModularMenus, AMidiOutputsBusEntryTogglesTheCableIntoTheBus) {
    ModularProject p;
    RecordingHost host;
    // Built by hand because the fixture's add would put it among the children, whereas a bus
    // belongs in the project's bus list. Ports still come before their buffers.
    CMultiEffect* bus = new CMultiEffect(p.root);
    bus->createPorts();
    bus->allocPinBuffers(p.root->blockSize);
    p.root->buses.add(bus);
    // Builds the menu afresh on each call, so ticks are current, and returns a copy of its first
    // entry, because the menu itself is gone when the lambda returns.
    auto feeds = [&]() {
        const std::vector<CModularMenuEntry> m = modularComponentMenu(p.root, p.midiIn, CModularDeviceInfo(), &host);
        return m.empty() ? CModularMenuEntry() : m[0];
    };
    // Components come first and the buses follow after a separator, which puts the bus at index 3.
    ASSERT_EQ(modMenuTexts(feeds().entries), "MIDI Out|Audio Out|---|Multi Effect");
    CMidiBuffer* from = p.midiIn->firstMidiOutput();
    CMidiBuffer* to = bus->firstMidiInput();
    // Taken as a copy, since the menu that feeds returns lasts no longer than this statement.
    const CModularMenuEntry on = feeds().entries[3];
    EXPECT_FALSE(on.ticked);
    const int32_t steps = p.root->undoList.count;
    ASSERT_TRUE(runModularMenuEntry(p.root, &host, on, makePoint(0, 0)));
    EXPECT_NE(bus->findMidiCable(from, to), nullptr);
    // A single cable must be there: the toggle may not lay a second one.
    EXPECT_EQ(bus->midiCables.count, 1);
    EXPECT_EQ(p.root->undoList.count, steps + 1);
    EXPECT_EQ(p.root->undoName(), CStr("MIDI connection"));
    // Ticked now; clicked again, the cable goes in a step of its own.
    const CModularMenuEntry off = feeds().entries[3];
    EXPECT_TRUE(off.ticked);
    ASSERT_TRUE(runModularMenuEntry(p.root, &host, off, makePoint(0, 0)));
    EXPECT_EQ(bus->findMidiCable(from, to), nullptr);
    EXPECT_EQ(bus->midiCables.count, 0);
    EXPECT_EQ(p.root->undoList.count, steps + 2);
    EXPECT_EQ(p.root->undoName(), CStr("MIDI connection"));
    p.root->undo();
    // Undoing the removal brings the cable back, so the entry recorded a real step and did more
    // than drop the cable.
    EXPECT_NE(bus->findMidiCable(from, to), nullptr);
    // A bus no longer in the project: its entry does nothing.
    p.root->buses.remove(bus);
    const int32_t before = p.root->undoList.count;
    // The copied entry still points at the bus's input, so running it has to find out first
    // whether that pin belongs to the project.
    EXPECT_FALSE(runModularMenuEntry(p.root, &host, off, makePoint(0, 0)));
    EXPECT_EQ(p.root->undoList.count, before);
    // Put back so that the project is torn down with the bus in its list.
    p.root->buses.add(bus);
}
