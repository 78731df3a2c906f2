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
