/*
 * Runs small component graphs block by block and checks what reaches their outputs and MIDI
 * inputs. The audio tests build a project, cable a few sources and groups to its output, make it
 * current and let a DeviceRun ask for blocks, so data is pulled from the output back to the
 * sources. The MIDI tests need no device: they call prepare and pullMidiInputs themselves, or hand
 * one event to applyControllerMap. The last test covers the bookkeeping of a component, such as
 * pin names, cable toggling, programs and macros.
 */
#include <gtest/gtest.h>

#include "engine/controller_map.h"
#include "engine/midi_message.h"
#include "graph_fixture.h"

using namespace enginetest;

TEST(CompPull, ASourceReachedByTwoCablesRendersOnceAndBothAdd) {
    CProject* p = newProject(true, 128);
    // The source reaches the output by three paths: through g1, through g2 and by a cable of its
    // own.
    CTestSource* s = addChild(p, new CTestSource(p, 300.0));
    CGroup* g1 = addChild(p, new CGroup(p));
    CGroup* g2 = addChild(p, new CGroup(p));
    g1->createPorts();
    g2->createPorts();
    connect(s, g1);
    connect(s, g2);
    connect(g1, audioOut(p));
    connect(g2, audioOut(p));
    connect(s, audioOut(p));
    DeviceRun run;
    CurrentProject cur(p);
    for (int b = 0; b < 5; ++b) run.block(128);
    // Five blocks must mean five renders. A source that rendered again for each of its three
    // cables would count 15.
    EXPECT_EQ(s->renders.load(), 5);
    // Three paths of the same signal: three times the source's output.
    DeviceRun alone;
    // The reference is the same 300.0 source in a project of its own with a single cable. It takes
    // its turn as the current project, and p is put back afterwards.
    CProject* q = newProject(true, 128);
    CTestSource* t = addChild(q, new CTestSource(q, 300.0));
    connect(t, audioOut(q));
    currentProject.store(q);
    for (int b = 0; b < 5; ++b) alone.block(128);
    currentProject.store(p);
    // The expected sum is clamped to -1..1 before comparing: a lone sample of 0.2 must give 0.6,
    // but one of 0.5 gives 1.0 and not 1.5.
    for (size_t i = 0; i < run.left.size(); ++i) ASSERT_NEAR(run.left[i], std::max(-1.0f, std::min(1.0f, 3 * alone.left[i])), 1e-6f);
    delete q;
    delete p;
}

TEST(CompPull, ACableCycleDoesNotRecurse) {
    CProject* p = newProject(true, 64);
    CTestSource* a = addChild(p, new CTestSource(p, 200.0, 0.1f));
    CTestSource* b = addChild(p, new CTestSource(p, 300.0, 0.1f));
    connect(a, b);
    connect(b, a);
    // Only a is cabled to the output, so b renders solely because a pulls it. Since b in turn has
    // a as its input, a pull that did not notice the loop would never return.
    connect(a, audioOut(p));
    DeviceRun run;
    CurrentProject cur(p);
    for (int i = 0; i < 4; ++i) run.block(64);
    EXPECT_EQ(a->renders.load(), 4);
    EXPECT_EQ(b->renders.load(), 4);
    // Breaking the loop must not silence it: a's own signal still has to arrive.
    EXPECT_GT(peakOf(run.left), 0.0f);
    delete p;
}

TEST(CompPull, MarkedPinsGiveNothingAndTheirCablesLeaveTheGraphBetweenBlocks) {
    CProject* p = newProject(true, 64);
    CConstSource* s = addChild(p, new CConstSource(p, 0.5f, 0.5f));
    CGroup* g = addChild(p, new CGroup(p));
    g->createPorts();
    connect(s, g);
    connect(g, audioOut(p));
    DeviceRun run;
    CurrentProject cur(p);
    // This block shows that 0.5 gets through the group, so the zero further down can only come
    // from the marking.
    run.block(64);
    EXPECT_FLOAT_EQ(run.left.back(), 0.5f);
    // Cleared so that the changeStructure bit checked below must come from markPinForRemoval.
    p->changeFlags = 0;
    p->markPinForRemoval(s->firstOutputChannel());
    // The cable has left the group's list before another block runs, and it waits in
    // removedCables. Just the one from s is counted; the cable from g to the output stays.
    EXPECT_EQ(g->audioCables.count, 0);
    EXPECT_EQ(p->removedCables.count, 1);
    EXPECT_TRUE(p->changeFlags.load() & changeStructure);
    run.block(64);
    // Only the last sample of the block is compared, so a ramp at its start would not fail the
    // test.
    EXPECT_FLOAT_EQ(run.left.back(), 0.0f);
    delete p;
}

TEST(CompPull, MidiPassesInTimeOrderAndSkipsConsumedEntries) {
    CProject* p = newProject(true, 64);
    CMidiGenerator* gen = addChild(p, new CMidiGenerator(p));
    CComp* target = addChild(p, new CComp(p));
    target->addMidiInput();
    connectMidi(gen, target);
    p->prepare(64);
    CMidiBuffer* out = gen->firstMidiOutput();
    gen->beginBlock();  // the generator's own block is done: only these entries
    // The entries go in at times 3, 5 and 1, deliberately out of order, and the one at 5 is
    // already consumed.
    out->addMessage(3, 0x90);
    out->add(5, 0x91, midiEntryConsumed, 0, 0, nullptr, nullptr);
    out->add(1, 0, midiEntryParam, 0.25f, 4, target, nullptr);
    gen->endBlock();
    target->pullMidiInputs(64);
    CMidiBuffer* in = target->firstMidiInput();
    // Of three entries two arrive: the parameter entry of time 1 comes first, then the 0x90 of
    // time 3. The target pointer has to survive the trip.
    ASSERT_EQ(in->count, 2);
    EXPECT_EQ(in->at(0)->kind, midiEntryParam);
    EXPECT_EQ(in->at(0)->target, target);
    EXPECT_EQ(in->at(1)->message, 0x90u);
    delete p;
}

TEST(CompPull, PanicReachesTheFirstCablesTargetOnly) {
    CProject* p = newProject(true, 64);
    CMidiGenerator* g1 = addChild(p, new CMidiGenerator(p));
    CMidiGenerator* g2 = addChild(p, new CMidiGenerator(p));
    CComp* synth = addChild(p, new CComp(p));
    CMidiBuffer* a = synth->addMidiInput();
    CMidiBuffer* b = synth->addMidiInput();
    // The cables are built by hand so that each generator gets an input pin of its own. The order
    // of adding matters, as the panic goes to the pin of the first cable, which is a.
    synth->midiCables.add(synth->newMidiCable(synth, g1->firstMidiOutput(), a));
    synth->midiCables.add(synth->newMidiCable(synth, g2->firstMidiOutput(), b));
    p->stop();  // stopped already: a panic
    p->prepare(64);
    synth->pullMidiInputs(64);
    int cc123 = 0;
    // Controller 123 is All Notes Off in MIDI. One is expected per channel, and each has its
    // channel number as its time, so the 16 messages sit at times 0 to 15.
    for (CMidiBufferEvent* e = a->first(); e; e = e->next)
        if (midiStatus(e->message) == 0xB0 && midiData1(e->message) == 123) {
            EXPECT_EQ(e->time, midiChannel(e->message));
            ++cc123;
        }
    EXPECT_EQ(cc123, 16);
    for (CMidiBufferEvent* e = b->first(); e; e = e->next) EXPECT_NE(midiStatus(e->message), 0xB0);
    // Delivering the messages clears the mark, so the next pull does not send them again.
    EXPECT_FALSE(synth->allNotesOffPending.load());
    // Without a MIDI cable the mark waits.
    CComp* lonely = addChild(p, new CComp(p));
    p->stop();
    lonely->pullMidiInputs(64);
    EXPECT_TRUE(lonely->allNotesOffPending.load());
    delete p;
}

TEST(CompControllerMap, MappingConsumesItsControllerAndLearnOnlyStoresTheNumber) {
    CProject* p = newProject(true, 64);
    CControllerMap* map = new CControllerMap;
    p->controllerMaps.add(map);
    CComp* self = addChild(p, new CComp(p));
    CMidiBuffer* pin = self->addMidiInput();
    // Controller 7 drives parameter 3, and the range 0..127 covers every value a controller can
    // have.
    CControllerMapping* m = new CControllerMapping;
    m->target = self;
    m->controller = 7;
    m->paramIndex = 3;
    m->rangeMin = 0;
    m->rangeMax = 127;
    map->mappings.add(m);
    // The learner has no controller number yet; it takes the one of the next controller message
    // that comes by.
    CControllerMapping* learner = new CControllerMapping;
    learner->target = self;
    learner->learn = 1;
    map->mappings.add(learner);

    CMidiBufferEvent cc{};
    cc.time = 12;
    cc.message = packMidi(0xB0, 7, 127);
    // One event serves both mappings: m adds a parameter entry, while the learner just stores 7
    // and leaves learn mode. That is why the pin holds one entry and not two.
    EXPECT_TRUE(CComp::applyControllerMap(self, pin, &cc));
    EXPECT_EQ(learner->learn, 0);
    EXPECT_EQ(learner->controller, 7);
    ASSERT_EQ(pin->count, 1);
    EXPECT_EQ(pin->at(0)->kind, midiEntryParam);
    // 127 is the top of the range and so maps to 1.0.
    EXPECT_FLOAT_EQ(pin->at(0)->value, 1.0f);
    EXPECT_EQ(pin->at(0)->index, 3);
    EXPECT_EQ(pin->at(0)->time, 12);
    EXPECT_EQ(m->lastValue, 127);
    EXPECT_EQ(m->touched, 1);
    // The same value again adds nothing, but the learner now answers to 7 too.
    EXPECT_TRUE(CComp::applyControllerMap(self, pin, &cc));
    // m has already seen 127 and stays quiet; the second entry is the learner's first. On the
    // third call both have 127 as their last value, so the count stays at 2, yet the message still
    // counts as consumed.
    EXPECT_EQ(pin->count, 2);
    EXPECT_EQ(learner->lastValue, 127);
    EXPECT_TRUE(CComp::applyControllerMap(self, pin, &cc));
    EXPECT_EQ(pin->count, 2);
    // Another controller and other messages are not consumed.
    cc.message = packMidi(0xB0, 8, 64);
    EXPECT_FALSE(CComp::applyControllerMap(self, pin, &cc));
    // The first data byte is 7 again, but the status is a note-on, so the number alone must not
    // match.
    cc.message = packMidi(0x90, 7, 64);
    EXPECT_FALSE(CComp::applyControllerMap(self, pin, &cc));
    delete p;
}

TEST(CompBase, PinNamesCablesProgramsAndMacros) {
    CProject* p = newProject(true, 64);
    CComp* c = addChild(p, new CComp(p));
    c->name = "Synth";
    CChannel* o1 = c->addOutputChannel();
    // A lone output goes by the component's name. Numbering starts with the second one, which also
    // renames the first to "Out 1".
    EXPECT_EQ(c->pinName(o1), "Synth");
    CChannel* o2 = c->addOutputChannel();
    EXPECT_EQ(c->pinName(o1), "Out 1");
    EXPECT_EQ(c->pinName(o2), "Out 2");
    CAudioInPin* i1 = c->addAudioInput();
    EXPECT_EQ(c->pinName(i1), "");
    CAudioInPin* i2 = c->addAudioInput();
    EXPECT_EQ(c->pinName(i2), "In 2");
    EXPECT_EQ(c->pinName(c), "Synth");
    EXPECT_EQ(p->pinName(p), "Master");

    CComp* src = addChild(p, new CComp(p));
    CChannel* so = src->addOutputChannel();
    CComp* bare = addChild(p, new CComp(p));
    // Without a pin given, the cable goes to the first audio input; bare has none, so no cable is
    // made.
    EXPECT_EQ(bare->toggleAudioCable(so, nullptr), nullptr);
    CAudioCable* added = c->toggleAudioCable(so, nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->targetPin, i1);
    EXPECT_EQ(added->source, src);
    EXPECT_EQ(c->audioCables.count, 1);
    // Toggling the same pair again takes the cable out and hands it back to the caller, who then
    // has to delete it.
    EXPECT_EQ(c->toggleAudioCable(so, i1), added);
    EXPECT_EQ(c->audioCables.count, 0);
    delete added;

    c->programs.add(new CBase);
    c->programs.add(new CBase);
    c->changeFlags = 0;
    // With two programs the valid indices are 0 and 1. Neither 0 here nor the out-of-range 2 and
    // -1 may raise a flag.
    c->setProgram(0);
    c->setProgram(2);
    c->setProgram(-1);
    EXPECT_EQ(c->changeFlags.load(), 0);
    c->setProgram(1);
    EXPECT_EQ(c->currentProgramIndex, 1);
    EXPECT_TRUE(c->changeFlags.load() & changeProgram);
    EXPECT_EQ(c->currentProgram(), c->programs.getAt(1));

    // Index 7 is accepted and 8 is not: writing to 8 is ignored and reading it gives -1.
    c->setMacro(8, 5);
    c->setMacro(7, 5);
    EXPECT_EQ(c->getMacro(8), -1);
    EXPECT_EQ(c->getMacro(7), 5);
    delete p;
}
