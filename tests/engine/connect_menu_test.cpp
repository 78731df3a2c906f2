#include <gtest/gtest.h>

#include <string>

#include "engine/connect_menu.h"
#include "graph_fixture.h"

using namespace enginetest;

namespace {

std::vector<std::string> texts(CList& items) {
    std::vector<std::string> t;
    for (CConnectItem* it : listItems<CConnectItem>(items))
        t.push_back(std::string(it->checked ? "[x] " : "") + it->name.text());
    return t;
}

}  // namespace

TEST(ConnectMenu, ListsTheInputsAnOutputCanFeedAndChecksTheCabledOnes) {
    CProject* p = newProject(true, 64);
    CTestSource* src = addChild(p, new CTestSource(p, 100));
    src->name = "Synth";
    CGroup* g = addChild(p, new CGroup(p));
    g->createPorts();
    g->name = "Group";
    CComp* two = addChild(p, new CComp(p));
    two->name = "Mixer";
    two->addAudioInput();
    two->addAudioInput();
    connect(src, g);
    CList items;
    ASSERT_TRUE(collectConnectItems(src->firstOutputChannel(), &items));
    EXPECT_EQ(texts(items), (std::vector<std::string>{"Audio Out ", "[x] Group ", "Mixer In 1", "Mixer In 2"}));

    // MIDI: one input shows the component's name; buses with MIDI inputs follow.
    CMidiGenerator* gen = addChild(p, new CMidiGenerator(p));
    CGroup* bus = addBus(p);
    bus->name = "FX 1";
    connectMidi(gen, src);
    ASSERT_TRUE(collectConnectItems(gen->firstMidiOutput(), &items));
    std::vector<std::string> t = texts(items);
    EXPECT_EQ(t.front(), "Audio Out");
    EXPECT_NE(std::find(t.begin(), t.end(), "[x] Synth"), t.end());
    EXPECT_EQ(t.back(), "FX 1");
    EXPECT_TRUE(static_cast<CConnectItem*>(items.last())->separatorBefore);

    // Nothing to feed: one "Empty" entry; not an output: no menu.
    CProject* q = new CProject(nullptr, true);
    CComp* alone = addChild(q, new CComp(q));
    CChannel* out = alone->addOutputChannel();
    ASSERT_TRUE(collectConnectItems(out, &items));
    EXPECT_EQ(texts(items), (std::vector<std::string>{"Empty"}));
    EXPECT_FALSE(collectConnectItems(alone->addAudioInput(), &items));
    clearConnectItems(&items);
    delete q;
    delete p;
}

// A component that lists pins of parts of its own as its pins (a sequencer
// its tracks'): an output of one part offers no input of that component,
// its own part's included, and no input of its other parts.
TEST(ConnectMenu, LeavesOutTheComponentThatListsTheOutputAsItsOwn) {
    CProject* p = newProject(true, 64);
    CComp* host = addChild(p, new CComp(p));
    host->name = "Song";
    CComp* other = addChild(p, new CComp(p));
    other->name = "Mixer";
    other->addAudioInput();
    other->addMidiInput();
    CComp* parts[2] = {new CComp(p), new CComp(p)};
    for (CComp* part : parts) {
        host->outputChannels.add(part->addOutputChannel());
        host->audioInputs.add(part->addAudioInput());
        host->midiOutputs.add(part->addMidiOutput());
        host->midiInputs.add(part->addMidiInput());
    }
    CGroup* bus = addBus(p);
    bus->name = "FX 1";
    bus->addMidiInput();
    CList items;
    struct Case {
        const char* what;
        CBase* pin;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"channel", parts[0]->firstOutputChannel(), {"Audio Out ", "Mixer "}},
        {"MIDI output", parts[1]->firstMidiOutput(), {"Audio Out", "Mixer", "FX 1"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(collectConnectItems(c.pin, &items)) << c.what;
        EXPECT_EQ(texts(items), c.entries) << c.what;
        for (CConnectItem* it : listItems<CConnectItem>(items)) EXPECT_NE(it->target, host) << c.what;
    }
    clearConnectItems(&items);
    // The pins are the parts'.
    host->outputChannels.clear();
    host->audioInputs.clear();
    host->midiOutputs.clear();
    host->midiInputs.clear();
    for (CComp* part : parts) delete part;
    delete p;
}
