#include <gtest/gtest.h>

#include <thread>

#include "engine/controller_map.h"
#include "engine/undo.h"
#include "framework/gui/nested_loops.h"
#include "graph_fixture.h"

using namespace enginetest;

namespace {

// A project whose blocks run whenever a test says so.
struct UndoProject {
    UndoProject() { p = newProject(true, 64); }
    ~UndoProject() { delete p; }
    void block() {
        p->prepare(64);
        p->processBlock(64);
    }
    CProject* p;
};

CComp* named(CProject* p, const char* n) {
    CComp* c = new CComp(p);
    c->name = n;
    return c;
}

}  // namespace

TEST(Undo, AnEmptyStepOnlyRaisesItsFlags) {
    UndoProject u;
    CComp* target = addChild(u.p, new CComp(u.p));
    CUndoAction* s = u.p->beginUndoStep("Nothing", target, 0x10);
    EXPECT_TRUE(u.p->undoStepOpen);
    u.p->commitUndoStep(s, false);
    EXPECT_EQ(u.p->undoList.count, 0);
    EXPECT_EQ(u.p->undoIndex, -1);
    EXPECT_FALSE(u.p->undoStepOpen);
    EXPECT_FALSE(u.p->modified);
    EXPECT_TRUE(target->changeFlags.load() & 0x10);
    EXPECT_TRUE(u.p->queue.empty());
}

TEST(Undo, InsertsApplyAtCommitAndUndoRedoWalkTheHistory) {
    UndoProject u;
    CProject* p = u.p;
    const int base = p->children.count;
    CComp* a = named(p, "A");
    CUndoAction* s1 = p->beginUndoStep("Add A", p, 0);
    s1->recordInsert(a, &p->children, -1);
    p->commitUndoStep(s1, false);
    EXPECT_EQ(p->children.indexOf(a), base);
    EXPECT_TRUE(p->modified);
    EXPECT_TRUE(p->changeFlags.load() & changeUndoApplied);
    // The routing changed: compensated before the next block, the bit taken.
    EXPECT_FALSE(p->changeFlags.load() & changeRouting);
    u.block();

    CComp* b = named(p, "B");
    CUndoAction* s2 = p->beginUndoStep("Add B", p, 0);
    s2->recordInsert(b, &p->children, 0);
    p->commitUndoStep(s2, false);
    u.block();
    EXPECT_EQ(p->children.indexOf(b), 0);
    EXPECT_EQ(p->undoName(), "Add B");
    EXPECT_EQ(p->redoName(), "");

    p->undo();
    u.block();
    EXPECT_LT(p->children.indexOf(b), 0);
    EXPECT_EQ(p->undoName(), "Add A");
    EXPECT_EQ(p->redoName(), "Add B");
    p->undo();
    u.block();
    EXPECT_LT(p->children.indexOf(a), 0);
    EXPECT_EQ(p->undoIndex, -1);
    p->undo();  // nothing left
    u.block();
    EXPECT_EQ(p->undoIndex, -1);
    p->redo();
    u.block();
    EXPECT_EQ(p->children.indexOf(a), base);
    EXPECT_EQ(p->redoName(), "Add B");

    // A new edit drops the undone step: redo is gone, B is deleted with it.
    CComp* c = named(p, "C");
    CUndoAction* s3 = p->beginUndoStep("Add C", p, 0);
    s3->recordInsert(c, &p->children, -1);
    p->commitUndoStep(s3, false);
    u.block();
    EXPECT_EQ(p->undoList.count, 2);
    EXPECT_EQ(p->redoName(), "");
    p->redo();
    u.block();
    EXPECT_EQ(p->undoName(), "Add C");
    EXPECT_GE(p->children.indexOf(c), 0);
}

TEST(Undo, RemovalSuspendsAndValueSlotsExchange) {
    UndoProject u;
    CProject* p = u.p;
    CComp* a = addChild(p, named(p, "A"));
    CControllerMap* map = new CControllerMap;
    p->controllerMaps.add(map);
    CControllerMapping* m = new CControllerMapping;
    m->target = a;
    map->mappings.add(m);
    int32_t value = 5;
    CUndoAction* s = p->beginUndoStep("Delete A", p, 0);
    s->recordRemove(a, &p->children);
    s->setIntValue(&value, 9);
    EXPECT_EQ(value, 9);  // the caller's change is made at once
    p->commitUndoStep(s, false);
    u.block();
    EXPECT_LT(p->children.indexOf(a), 0);
    EXPECT_EQ(a->suspended, 1);
    EXPECT_EQ(m->target, nullptr);  // the mapping lost its component
    p->undo();
    u.block();
    EXPECT_GE(p->children.indexOf(a), 0);
    EXPECT_EQ(a->suspended, 0);
    EXPECT_EQ(value, 5);
    p->redo();
    u.block();
    EXPECT_LT(p->children.indexOf(a), 0);
    EXPECT_EQ(value, 9);
}

TEST(Undo, MovingABusCarriesEveryChannelsSends) {
    UndoProject u;
    CProject* p = u.p;
    CGroup* bus[4];
    for (CGroup*& b : bus) b = addBus(p);
    CComp* track = addChild(p, new CComp(p));
    CChannel* ch = track->addOutputChannel();
    for (int k = 0; k < 4; ++k) ch->sends[k]->level = 0.1f * (k + 1);
    ch->sends[0]->off = 1;
    CUndoAction* s = p->beginUndoStep("Move", p, 0);
    s->recordMove(bus[0], &p->buses, &p->buses, 3);
    p->commitUndoStep(s, false);
    u.block();
    EXPECT_EQ(p->buses.indexOf(bus[0]), 2);
    // Send 0 follows its bus to slot 2; sends 1 and 2 move down.
    EXPECT_FLOAT_EQ(ch->sends[0]->level, 0.2f);
    EXPECT_FLOAT_EQ(ch->sends[1]->level, 0.3f);
    EXPECT_FLOAT_EQ(ch->sends[2]->level, 0.1f);
    EXPECT_EQ(ch->sends[2]->off, 1);
    EXPECT_FLOAT_EQ(ch->sends[3]->level, 0.4f);
    p->undo();
    u.block();
    EXPECT_EQ(p->buses.indexOf(bus[0]), 0);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(ch->sends[k]->level, 0.1f * (k + 1)) << k;
    EXPECT_EQ(ch->sends[0]->off, 1);

    // A move onto its own place changes neither the list nor the sends.
    CUndoAction* same = p->beginUndoStep("Move", p, 0);
    same->recordMove(bus[1], &p->buses, &p->buses, 1);
    p->commitUndoStep(same, false);
    u.block();
    EXPECT_EQ(p->buses.indexOf(bus[1]), 1);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(ch->sends[k]->level, 0.1f * (k + 1)) << k;
}

TEST(Undo, AddingABusShiftsTheSendsUpAndUndoRestoresThem) {
    UndoProject u;
    CProject* p = u.p;
    addBus(p);
    addBus(p);
    CComp* track = addChild(p, new CComp(p));
    CChannel* ch = track->addOutputChannel();
    for (int k = 0; k < 32; ++k) ch->sends[k]->level = 0.01f * k;
    CGroup* added = new CGroup(p);
    CUndoAction* s = p->beginUndoStep("Add bus", p, 0);
    s->recordInsert(added, &p->buses, 1);
    p->commitUndoStep(s, false);
    u.block();
    EXPECT_EQ(p->buses.indexOf(added), 1);
    EXPECT_FLOAT_EQ(ch->sends[0]->level, 0.0f);
    EXPECT_FLOAT_EQ(ch->sends[1]->level, 0.0f);
    EXPECT_EQ(ch->sends[1]->sendAux, -1);
    for (int k = 2; k < 32; ++k) EXPECT_FLOAT_EQ(ch->sends[k]->level, 0.01f * (k - 1)) << k;
    p->undo();
    u.block();
    for (int k = 0; k < 32; ++k) EXPECT_FLOAT_EQ(ch->sends[k]->level, 0.01f * k) << k;
}

// An undo gives back what its own step changed and nothing more: sends set
// after a bus went (or came, or moved) keep their values through the undo
// and the redo of that step, moved back to their buses' places.
TEST(Undo, SendsSetAfterABusStepKeepTheirValuesThroughItsUndoAndRedo) {
    UndoProject u;
    CProject* p = u.p;
    CGroup* reverb = addBus(p);
    CGroup* delay = addBus(p);
    CComp* track = addChild(p, new CComp(p));
    CChannel* ch = track->addOutputChannel();
    ch->sends[0]->level = 0.5f;  // to the Reverb
    ch->sends[1]->level = 0.3f;  // to the Delay
    // "Delete Reverb", then the Delay send set to 14.
    CUndoAction* del = p->beginUndoStep("Delete Reverb", p, 0);
    del->recordRemove(reverb, &p->buses);
    p->commitUndoStep(del, false);
    u.block();
    ASSERT_EQ(p->buses.indexOf(delay), 0);
    EXPECT_FLOAT_EQ(ch->sends[0]->level, 0.3f);
    ch->sends[0]->level = 0.14f;
    p->undo();
    u.block();
    EXPECT_EQ(p->buses.indexOf(reverb), 0);
    EXPECT_FLOAT_EQ(ch->sends[0]->level, 0.5f);
    EXPECT_FLOAT_EQ(ch->sends[1]->level, 0.14f);
    ch->sends[0]->level = 0.6f;  // the Reverb send moved while it is back
    p->redo();
    u.block();
    EXPECT_FLOAT_EQ(ch->sends[0]->level, 0.14f);
    p->undo();
    u.block();
    EXPECT_FLOAT_EQ(ch->sends[0]->level, 0.6f);
    EXPECT_FLOAT_EQ(ch->sends[1]->level, 0.14f);

    // A bus added in front: the new bus's send, set afterwards, comes back
    // with its redo; the others keep what was set meanwhile.
    CGroup* chorus = new CGroup(p);
    CUndoAction* add = p->beginUndoStep("Add", p, 0);
    add->recordInsert(chorus, &p->buses, 0);
    p->commitUndoStep(add, false);
    u.block();
    EXPECT_FLOAT_EQ(ch->sends[0]->level, 0.0f);
    ch->sends[0]->level = 0.7f;   // to the Chorus
    ch->sends[2]->level = 0.25f;  // to the Delay
    p->undo();
    u.block();
    EXPECT_LT(p->buses.indexOf(chorus), 0);
    EXPECT_FLOAT_EQ(ch->sends[0]->level, 0.6f);
    EXPECT_FLOAT_EQ(ch->sends[1]->level, 0.25f);
    p->redo();
    u.block();
    EXPECT_FLOAT_EQ(ch->sends[0]->level, 0.7f);
    EXPECT_FLOAT_EQ(ch->sends[1]->level, 0.6f);
    EXPECT_FLOAT_EQ(ch->sends[2]->level, 0.25f);

    // A bus moved to the end and back: a send set in between stays with
    // its bus.
    CUndoAction* move = p->beginUndoStep("Move", p, 0);
    move->recordMove(chorus, &p->buses, &p->buses, 3);
    p->commitUndoStep(move, false);
    u.block();
    ASSERT_EQ(p->buses.indexOf(chorus), 2);
    EXPECT_FLOAT_EQ(ch->sends[2]->level, 0.7f);
    ch->sends[0]->level = 0.9f;  // to the Reverb
    p->undo();
    u.block();
    EXPECT_EQ(p->buses.indexOf(chorus), 0);
    EXPECT_FLOAT_EQ(ch->sends[0]->level, 0.7f);
    EXPECT_FLOAT_EQ(ch->sends[1]->level, 0.9f);
    EXPECT_FLOAT_EQ(ch->sends[2]->level, 0.25f);
}

TEST(Undo, NothingWhileRecording) {
    UndoProject u;
    CProject* p = u.p;
    int32_t v = 1;
    CUndoAction* s = p->beginUndoStep("Set", p, 0);
    s->setIntValue(&v, 2);
    p->commitUndoStep(s, false);
    u.block();
    p->recording = 1;
    p->undo();
    u.block();
    EXPECT_EQ(v, 2);
    p->recording = 0;
    p->undo();
    u.block();
    EXPECT_EQ(v, 1);
}

TEST(Undo, CableRemovalsOfAComponentAreRecorded) {
    UndoProject u;
    CProject* p = u.p;
    CTestSource* s = addChild(p, new CTestSource(p, 100));
    CGroup* g = addChild(p, new CGroup(p));
    g->createPorts();
    connect(s, g);
    connect(g, audioOut(p));
    CMidiGenerator* gen = addChild(p, new CMidiGenerator(p));
    connectMidi(gen, s);
    CUndoAction* step = p->beginUndoStep("Delete", p, 0);
    p->recordCableRemovals(s, step);
    EXPECT_EQ(step->changes.count, 2);  // the audio cable into g, the MIDI cable into s
    p->commitUndoStep(step, false);
    u.block();
    EXPECT_EQ(g->audioCables.count, 0);
    EXPECT_EQ(s->midiCables.count, 0);
    EXPECT_EQ(audioOut(p)->audioCables.count, 1);
    p->undo();
    u.block();
    EXPECT_EQ(g->audioCables.count, 1);
    EXPECT_EQ(s->midiCables.count, 1);
}

TEST(Undo, AGuiThreadStepAppliesAtOnce) {
    UndoProject u;
    CProject* p = u.p;
    CList pages;
    CBase* page = new CBase;
    int32_t current = 0;
    CUndoAction* s = p->beginUndoStep("Dock", p, changePage);
    s->guiThread = true;
    s->recordInsert(page, &pages, -1);
    s->setIntValue(&current, 1);
    p->commitUndoStep(s, false);
    EXPECT_EQ(pages.count, 1);
    EXPECT_TRUE(p->changeFlags.load() & changePage);
    EXPECT_TRUE(p->queue.empty());
    p->undo();
    EXPECT_EQ(pages.count, 0);
    EXPECT_EQ(current, 0);
    p->redo();
    EXPECT_EQ(pages.count, 1);
    EXPECT_EQ(current, 1);
    pages.clear();  // applied, the page is the list's: the step no longer holds it
    p->clearUndoHistory();
    delete page;
}

namespace {

// A stand-in for the sequencer: the steps' 0x20 flag reaches its handleChange.
class CSongStandIn : public CComp {
public:
    explicit CSongStandIn(CProject* p) : CComp(p) { type = compSequencer; }
    void handleChange(int32_t bits) override {
        if (bits & 0x20) ++rebuilds;
    }
    int rebuilds = 0;
};

CControllerMapping* mapTo(CProject* p, CComp* target) {
    CControllerMap* map = new CControllerMap;
    p->controllerMaps.add(map);
    CControllerMapping* m = new CControllerMapping;
    m->owner = target;
    m->target = target;
    m->controller = 7;
    map->mappings.add(m);
    return m;
}

}  // namespace

TEST(Undo, CommittingAStepAgainAppliesOnlyWhatWasRecordedSince) {
    UndoProject u;
    CProject* p = u.p;
    CComp* a = named(p, "A");
    CComp* b = named(p, "B");
    CUndoAction* s = p->beginUndoStep("Add", p, 0);
    s->recordInsert(a, &p->children, 0);
    p->commitUndoStep(s, false);
    ASSERT_EQ(p->children.indexOf(a), 0);
    // The user moves A meanwhile; the step grows and is committed again.
    CUndoAction* move = p->beginUndoStep("Move", p, 0);
    move->recordMove(a, &p->children, &p->children, -1);
    p->commitUndoStep(move, false);
    const int whereA = p->children.indexOf(a);
    s->recordInsert(b, &p->children, 0);
    p->commitUndoStep(s, false);
    EXPECT_EQ(p->children.indexOf(b), 0);
    EXPECT_EQ(p->children.indexOf(a), whereA + 1);  // A was not inserted a second time
    int listed = 0;
    for (CComp* c : listItems<CComp>(p->children)) listed += c == a;
    EXPECT_EQ(listed, 1);
}

TEST(Undo, TheSongRebuildFlagReachesTheSequencerOnUndoAndRedoToo) {
    UndoProject u;
    CProject* p = u.p;
    CSongStandIn* song = addChild(p, new CSongStandIn(p));
    int32_t v = 0;
    CUndoAction* s = p->beginUndoStep("Edit", p, 0x20);
    s->setIntValue(&v, 5);
    p->commitUndoStep(s, false);
    EXPECT_EQ(song->rebuilds, 1);
    p->undo();
    EXPECT_EQ(song->rebuilds, 2);
    p->redo();
    EXPECT_EQ(song->rebuilds, 3);
}

TEST(Undo, AComponentsMappingsLeaveWithItAndComeBackOnUndoAndAMoveKeepsThem) {
    UndoProject u;
    CProject* p = u.p;
    CComp* a = named(p, "A");
    p->children.add(a);
    p->children.add(named(p, "B"));
    CControllerMapping* m = mapTo(p, a);
    // A move inside the project keeps the mapping.
    CUndoAction* move = p->beginUndoStep("Move", p, 0);
    move->recordMove(a, &p->children, &p->children, 0);
    p->commitUndoStep(move, false);
    EXPECT_EQ(m->target, a);
    p->undo();
    EXPECT_EQ(m->target, a);
    // A deletion takes it out of service; undo brings it back, redo takes it again.
    CUndoAction* del = p->beginUndoStep("Delete", p, 0);
    del->recordRemove(a, &p->children);
    p->commitUndoStep(del, false);
    EXPECT_EQ(m->target, nullptr);
    p->undo();
    EXPECT_EQ(m->target, a);
    EXPECT_EQ(m->owner, a);
    p->redo();
    EXPECT_EQ(m->target, nullptr);
    p->undo();
    EXPECT_EQ(m->target, a);
    // An added component's mapping goes when the add is undone and returns on redo.
    CComp* c = named(p, "C");
    CUndoAction* add = p->beginUndoStep("Add", p, 0);
    add->recordInsert(c, &p->children, -1);
    p->commitUndoStep(add, false);
    CControllerMapping* mc = mapTo(p, c);
    p->undo();
    EXPECT_EQ(mc->target, nullptr);
    p->redo();
    EXPECT_EQ(mc->target, c);
    // Dropped while out of the project: deleted with the step, its mapping
    // points at nothing.
    p->undo();
    CUndoAction* other = p->beginUndoStep("Other", p, 0);
    int32_t v = 0;
    other->setIntValue(&v, 1);
    p->commitUndoStep(other, false);  // the redo tail (the add of C) goes
    EXPECT_EQ(mc->target, nullptr);
}

TEST(Undo, AMoveOfAnItemNoLongerInItsSourceListLeavesTheListsAlone) {
    UndoProject u;
    CProject* p = u.p;
    CComp* a = named(p, "A");
    CList elsewhere;
    CUndoAction* s = p->beginUndoStep("Move", p, 0);
    s->recordMove(a, &elsewhere, &p->children, 0);  // a is in no list
    const int before = p->children.count;
    p->commitUndoStep(s, false);
    EXPECT_EQ(p->children.count, before);
    EXPECT_LT(p->children.indexOf(a), 0);
    p->undo();
    EXPECT_EQ(elsewhere.count, 0);
    p->clearUndoHistory();
    delete a;
}

namespace {

class CCountedItem : public CBase {
public:
    CCountedItem(const char* n, int* gone) : gone(gone) { name = n; }
    ~CCountedItem() override { ++*gone; }
    int* gone;
};

}  // namespace

// A menu's or dialog's loop ticks the idles while the handler that opened
// it waits, holding what it took from the song: a step a new one drops in
// there is kept with what it holds until the first idle outside every such
// loop. Clearing the history (the song goes) frees at once.
TEST(Undo, AStepDroppedInsideAMenuLoopLivesUntilTheFirstIdleOutsideIt) {
    UndoProject u;
    CProject* p = u.p;
    CList items;
    int gone = 0;
    auto add = [&](const char* label) {
        CCountedItem* item = new CCountedItem(label, &gone);
        CUndoAction* s = p->beginUndoStep(label, p, 0);
        s->guiThread = true;
        s->recordInsert(item, &items, -1);
        p->commitUndoStep(s, false);
        return item;
    };
    CCountedItem* a = add("A");
    p->undo();  // A out, held by the redo tail
    const uint32_t releasesBefore = p->releases.load();
    {
        CNestedLoopScope menu;
        add("B");  // drops the tail
        EXPECT_EQ(p->releases.load(), releasesBefore + 1);
        p->idle();  // a timer tick inside the loop
        // What the handler took before the loop is still there to read.
        EXPECT_EQ(a->name, CStr("A"));
        EXPECT_EQ(gone, 0);
    }
    p->idle();
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(p->droppedSteps.count, 0);

    // Outside any loop a dropped step goes with the commit.
    p->undo();
    add("C");
    EXPECT_EQ(gone, 2);

    // Dropped inside a loop, then the history cleared there.
    p->undo();
    {
        CNestedLoopScope dialog;
        add("D");
        EXPECT_EQ(gone, 2);
        p->clearUndoHistory();
        EXPECT_EQ(gone, 3);
        EXPECT_EQ(p->droppedSteps.count, 0);
    }
    EXPECT_EQ(items.count, 1);  // D
    while (items.count > 0) {
        delete static_cast<CBase*>(items.getAt(0));
        items.removeAt(0);
    }
}

namespace {

// An item whose going notes whether the engine was held meanwhile: a block
// on another thread must be able to run while it is freed.
class CHeavyItem : public CBase {
public:
    CHeavyItem(CProject* p, int* underGuard, int* gone) : project(p), underGuard(underGuard), gone(gone) {}
    ~CHeavyItem() override {
        bool blockRan = false;
        std::thread device([&] {
            if (project->engine.enterBlock(200000)) {
                blockRan = true;
                project->engine.leaveBlock();
            }
        });
        device.join();
        if (project->engine.heldHere() || !blockRan) ++*underGuard;
        ++*gone;
    }
    CProject* project;
    int* underGuard;
    int* gone;
};

}  // namespace

// Steps that leave the history are taken out under the engine guard but
// freed after it: a plug-in's close, the events and files they held take
// as long as they take while blocks go on.
TEST(Undo, DroppedStepsAreFreedWithTheEngineLetGo) {
    UndoProject u;
    CProject* p = u.p;
    CList items;
    int underGuard = 0, gone = 0;
    auto add = [&](const char* label) {
        CUndoAction* s = p->beginUndoStep(label, p, 0);
        s->guiThread = true;
        s->recordInsert(new CHeavyItem(p, &underGuard, &gone), &items, -1);
        p->commitUndoStep(s, false);
    };
    // The redo tail dropped by a commit.
    add("A");
    p->undo();
    add("B");
    EXPECT_EQ(gone, 1);
    // Dropped inside a menu's loop, freed by the first idle outside it.
    p->undo();
    {
        CNestedLoopScope menu;
        add("C");
    }
    EXPECT_EQ(gone, 1);
    p->idle();
    EXPECT_EQ(gone, 2);
    // The whole history cleared, C held by its undone step.
    p->undo();
    p->clearUndoHistory();
    EXPECT_EQ(gone, 3);
    EXPECT_EQ(items.count, 0);
    EXPECT_EQ(underGuard, 0);
}
