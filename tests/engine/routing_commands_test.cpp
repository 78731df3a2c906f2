/*
 * Checks the commands that edit a project's routing (deleting components, toggling cables and
 * device channels, adding a group) along with lookups by list, place and owner and the output
 * selector texts. Tests take a project from RoutingRig, wire sources with connect or describe an
 * edit in a CConnectItem, and hand that to the project. The results of an edit are mostly read
 * after rig.block(), which runs one prepare and process pair. A cable is held by the component it
 * feeds, so an Audio Out's list shows what arrives there.
 */
#include <gtest/gtest.h>

#include "engine/connect_menu.h"
#include "engine/engine_links.h"
#include "engine/routing.h"
#include "engine/undo.h"
#include "graph_fixture.h"

using namespace enginetest;

namespace {

// Owns the project and deletes it at the end of the test. Locals declared after the rig are
// destroyed before the project is, which matters when the project points at them.
struct RoutingRig {
    RoutingRig() : p(newProject(true, 64)) {}
    ~RoutingRig() { delete p; }
    // One audio block.
    void block() {
        p->prepare(64);
        p->processBlock(64);
    }
    CTestSource* source(const char* name) {
        CTestSource* s = addChild(p, new CTestSource(p, 100));
        s->name = name;
        s->addMidiOutput();
        return s;
    }
    CProject* p;
};

// Sets the target alone; a test that needs a position or pins fills those in afterwards.
CConnectItem entryFor(CComp* c) {
    CConnectItem e;
    e.target = c;
    return e;
}

// A device with four named outputs.
class CNamedDevice : public CAudioDeviceLink {
public:
    int blockSize() override { return 64; }
    float sampleRate() override { return 44100; }
    bool isInputEnabled(int) override { return false; }
    // Channels 0 and 1 are enabled, while 2 and 3 exist with a name but are off.
    bool isOutputEnabled(int c) override { return c < 2; }
    bool isRunning() override { return false; }
    void poll() override {}
    int deviceOutputCount() override { return 4; }
    CStr deviceOutputName(int c) override { return CStr("Out ") + intToStr(c + 1); }
};

}  // namespace

TEST(RoutingCommands, ListsAndPlacesOfComponents) {
    RoutingRig rig;
    CProject* p = rig.p;
    CComp* child = rig.source("A");
    CGroup* bus = addBus(p);
    // Built with the project but not added to it, so the lookups must answer -1 for it.
    CComp stray(p);
    struct Case {
        CComp* comp;
        int index, list, place;
    };
    // For a listed component the place is the list number plus one: children are list 0 and place
    // 1, buses list 2 and place 3. The project itself has place 0 but no list.
    const Case cases[] = {{audioOut(p), 0, 0, 1}, {child, 1, 0, 1}, {bus, 0, 2, 3}, {&stray, -1, -1, -1}, {p, -1, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(p->indexOfChild(c.comp), c.index);
        EXPECT_EQ(p->listOf(c.comp), c.list);
        EXPECT_EQ(p->placeOf(c.comp), c.place);
    }
    EXPECT_EQ(p->listByKind(0), &p->children);
    // Kinds 0 and 1 share the children list, yet listOf answers 0 for a child, so kind to list
    // cannot be reversed.
    EXPECT_EQ(p->listByKind(1), &p->children);
    EXPECT_EQ(p->listByKind(2), &p->buses);
    EXPECT_EQ(p->listByKind(3), nullptr);
    EXPECT_EQ(p->listByPlace(2), &p->children);
    EXPECT_EQ(p->listByPlace(3), &p->buses);
    EXPECT_EQ(p->listByPlace(0), nullptr);
}

TEST(RoutingCommands, FindOwnerOfChannelsSendsAndInserts) {
    RoutingRig rig;
    CProject* p = rig.p;
    CComp* c = rig.source("A");
    c->addOutputChannel();
    CChannel* third = c->addOutputChannel();
    CComp* insert = new CComp(p);
    third->inserts.add(new CComp(p));
    // Goes in behind another insert, so the expected index is 1 and a lookup that just answers 0
    // would fail.
    third->inserts.add(insert);
    int index = -1;
    EXPECT_EQ(p->findOwner(third, &index), c);
    // The source starts with one output channel, so the second one added here is number 2, counted
    // from zero.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(p->findOwner(third->sends[17], &index), third);
    EXPECT_EQ(index, 17);
    EXPECT_EQ(p->findOwner(insert, &index), third);
    EXPECT_EQ(index, 1);
    // FX buses are not searched.
    CGroup* bus = addBus(p);
    EXPECT_EQ(p->findOwner(bus->firstOutputChannel(), &index), nullptr);
}

// Deleting two selected children is one step "Delete A, B" that takes every
// cable touching them along (the one between them once), and undo brings
// them back wired.
TEST(RoutingCommands, DeleteSelectedChildrenAndUndo) {
    RoutingRig rig;
    CProject* p = rig.p;
    CTestSource* a = rig.source("A");
    CTestSource* b = rig.source("B");
    CTestSource* c = rig.source("C");
    a->flags |= compSelected;
    b->flags |= compSelected;
    // Four cables in all: A to the Audio Out, A to B, B to C by MIDI, and C to the Audio Out.
    // Deleting A and B must remove the first three and leave the last.
    connect(a, audioOut(p));
    connect(a, b);
    connectMidi(b, c);
    connect(c, audioOut(p));
    // Null means the selected components; a connect item, as further down, names the one to
    // delete.
    p->deleteComps(nullptr);
    EXPECT_EQ(p->undoName(), "Delete A, B");
    rig.block();
    EXPECT_EQ(p->children.indexOf(a), -1);
    EXPECT_EQ(p->children.indexOf(b), -1);
    EXPECT_EQ(audioOut(p)->audioCables.count, 1);  // C's
    EXPECT_EQ(c->midiCables.count, 0);
    p->undo();
    rig.block();
    EXPECT_GE(p->children.indexOf(a), 0);
    EXPECT_GE(p->children.indexOf(b), 0);
    EXPECT_EQ(audioOut(p)->audioCables.count, 2);
    // The cable between A and B hangs on two deleted components, so a count of 1 shows undo did
    // not put it back twice.
    EXPECT_EQ(b->audioCables.count, 1);
    EXPECT_EQ(c->midiCables.count, 1);
    p->redo();
    rig.block();
    // The history goes while the cables are out of the project: each once.
    p->clearUndoHistory();
    EXPECT_EQ(audioOut(p)->audioCables.count, 1);

    // C is not selected, so its deletion has to come from the item's target.
    CConnectItem one = entryFor(c);
    p->deleteComps(&one);
    EXPECT_EQ(p->undoName(), "Delete C");
}

TEST(RoutingCommands, AnAudioCableTogglesInTwoSteps) {
    RoutingRig rig;
    CProject* p = rig.p;
    CTestSource* a = rig.source("A");
    CConnectItem e;
    e.source = a->firstOutputChannel();
    e.targetPin = audioOut(p)->firstAudioInput();
    // The test passes the same item each time; on, off and on again follow from whether the cable
    // already exists.
    p->toggleAudioCable(&e);
    rig.block();
    EXPECT_EQ(audioOut(p)->audioCables.count, 1);
    EXPECT_EQ(p->undoName(), "Audio Cable");
    p->toggleAudioCable(&e);
    rig.block();
    EXPECT_EQ(audioOut(p)->audioCables.count, 0);
    p->toggleAudioCable(&e);
    rig.block();
    EXPECT_EQ(audioOut(p)->audioCables.count, 1);
    // Taking the cable out is a step of its own and does not cancel the step that added it, so
    // three toggles leave three entries.
    EXPECT_EQ(p->undoList.count, 3);
    // The connection menu of a MIDI output toggles a MIDI cable.
    CTestSource* b = rig.source("B");
    CConnectItem m;
    m.source = a->firstMidiOutput();
    m.targetPin = b->firstMidiInput();
    p->toggleAudioCable(&m);
    rig.block();
    // The pins decide the kind of cable: the same command given MIDI pins fills midiCables.
    EXPECT_EQ(b->midiCables.count, 1);
}

TEST(RoutingCommands, AddGroupWiresItToTheAudioOutWhenThereIsOne) {
    RoutingRig rig;
    CProject* p = rig.p;
    CComp* g = p->addGroup();
    rig.block();
    EXPECT_EQ(p->undoName(), "Add Group");
    EXPECT_EQ(p->children.indexOf(g), p->children.count - 1);
    EXPECT_EQ(g->boxX, 128);
    ASSERT_EQ(audioOut(p)->audioCables.count, 1);
    EXPECT_EQ(static_cast<CAudioCable*>(audioOut(p)->audioCables.getAt(0))->source, g);

    // This project has no Audio Out, so the group becomes child 0 and gets no cable.
    CProject* bare = new CProject(nullptr, true);
    CComp* alone = bare->addGroup();
    EXPECT_EQ(bare->children.indexOf(alone), 0);
    EXPECT_EQ(alone->audioCables.count, 0);
    delete bare;
}

TEST(RoutingCommands, DeviceChannelsOfAnAudioOut) {
    RoutingRig rig;
    CProject* p = rig.p;
    CNamedDevice device;
    p->audioDevice = &device;
    CAudioOut* out = audioOut(p);
    out->name = "Main";
    EXPECT_EQ(outputSelectorText(out->firstOutputChannel()), "Out 1 + Out 2");
    CConnectItem e = entryFor(out);
    // Positions count from zero, so 1 is the channel shown as "Out 2".
    e.position = 1;
    p->toggleDeviceChannel(&e);
    rig.block();
    EXPECT_EQ(p->undoName(), "Main device");
    EXPECT_EQ(out->channelEnabled[1], 0);
    EXPECT_EQ(outputSelectorText(out->firstOutputChannel()), "Out 1");
    p->undo();
    rig.block();
    EXPECT_EQ(out->channelEnabled[1], 1);
    // The device is a local that goes before the rig deletes the project, so the pointer must be
    // cleared here or it would dangle.
    p->audioDevice = nullptr;
}

TEST(RoutingCommands, OutputSelectorNamesWhatAnOutputFeeds) {
    RoutingRig rig;
    CProject* p = rig.p;
    CTestSource* a = rig.source("A");
    CTestSource* b = rig.source("B");
    b->addAudioInput();
    b->addAudioInput();
    EXPECT_EQ(outputSelectorText(a->firstOutputChannel()), "");
    connect(a, audioOut(p));
    // Made by hand in order to reach B's second input, then put into B's own list, where the
    // selector text looks for it.
    CAudioCable* second = b->newAudioCable(a->firstOutputChannel(), static_cast<CAudioInPin*>(b->audioInputs.getAt(1)));
    b->audioCables.add(second);
    EXPECT_EQ(outputSelectorText(a->firstOutputChannel()), "Audio Out + B In 2");
    // A MIDI input is named like its component: the name and the pin's.
    connectMidi(a, b);
    EXPECT_EQ(outputSelectorText(a->firstMidiOutput()), "B B");
    CList cables;
    collectCablesFrom(p, a->firstOutputChannel(), &cables);
    // One cable sits in the Audio Out's list and the other in B's, so the search has to cover more
    // than one receiver.
    EXPECT_EQ(cables.count, 2);
    cables.clear();
    collectMidiCablesFrom(p, a->firstMidiOutput(), &cables);
    EXPECT_EQ(cables.count, 1);
}
