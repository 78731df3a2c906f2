#include <gtest/gtest.h>

#include "../engine/graph_fixture.h"
#include "mixer/mixer_edits.h"

using namespace enginetest;

namespace {

std::vector<CComp*> children(CProject* p) {
    std::vector<CComp*> v;
    for (CComp* c : listItems<CComp>(p->children)) v.push_back(c);
    return v;
}

}  // namespace

TEST(HeaderMoves, DropsBeforeOrAfterInOneStep) {
    CProject* p = newProject();
    CComp* out = p->findAudioOutComp();
    CComp* in = addChild(p, new CAudioIn(p));
    CComp* a = addChild(p, new CComp(p));
    CComp* b = addChild(p, new CComp(p));
    CComp* c = addChild(p, new CComp(p));
    CComp* bus = addBus(p);
    // Right of the start point: after the target.
    EXPECT_TRUE(moveByHeader(p, a, c, true));
    EXPECT_EQ(children(p), (std::vector<CComp*>{out, in, b, c, a}));
    EXPECT_STREQ(p->undoName().text(), "Move");
    p->undo();
    EXPECT_EQ(children(p), (std::vector<CComp*>{out, in, a, b, c}));
    // Left of it: before the target.
    EXPECT_TRUE(moveByHeader(p, c, a, false));
    EXPECT_EQ(children(p), (std::vector<CComp*>{out, in, c, a, b}));
    // Refused: Audio In onto Audio Out, a child onto a bus, onto itself.
    EXPECT_FALSE(moveByHeader(p, in, out, false));
    EXPECT_FALSE(moveByHeader(p, out, in, true));
    EXPECT_FALSE(moveByHeader(p, a, bus, false));
    EXPECT_FALSE(moveByHeader(p, a, a, false));
    EXPECT_EQ(children(p), (std::vector<CComp*>{out, in, c, a, b}));
    // A component that left the project meanwhile is not moved back in.
    p->children.remove(b);
    EXPECT_FALSE(moveByHeader(p, b, a, false));
    delete b;
    delete p;
}

TEST(SlotRows, DeleteTakesTheItemAndItsCablesInOneStep) {
    CProject* p = newProject();
    CComp* bus = addBus(p);
    bus->name = "Verb";
    CComp* src = addChild(p, new CComp(p));
    src->addOutputChannel();
    CAudioCable* cable = connect(src, bus);
    ASSERT_EQ(bus->audioCables.count, 1);
    EXPECT_TRUE(deleteSlotItem(p, bus, &p->buses));
    EXPECT_EQ(p->buses.count, 0);
    EXPECT_STREQ(p->undoName().text(), "Delete Verb");
    p->undo();
    ASSERT_EQ(p->buses.count, 1);
    EXPECT_EQ(bus->audioCables.indexOf(cable), 0);
    EXPECT_FALSE(deleteSlotItem(p, src, &p->buses));
    delete p;
}
