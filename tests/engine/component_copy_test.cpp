/*
 * Checks what a duplicated component takes along and what it leaves behind. copy() yields a
 * separate component with its own pins, settings and inserts but no cables; copyCables then wires
 * it like its source by recording the cables in an undo step, which shows its effect once the
 * project has processed a block. A copy that never joins the project is deleted by the test
 * itself. The first test instead looks at a class that cannot be copied and catches the message it
 * reports.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/engine_messages.h"
#include "engine/eq_band.h"
#include "engine/undo.h"
#include "graph_fixture.h"

using namespace enginetest;

namespace {

// The message sink is a plain function without a context argument, so the text it receives is kept
// here for the test to read.
std::string lastMessage;
void catchCopyMessage(const CStr& text) { lastMessage = text.text(); }

// Makes a group with its ports and with buffers of the project's block size, but does not add it
// anywhere: the caller puts it among the children or into an insert list.
CGroup* group(CProject* p, const char* name) {
    CGroup* g = new CGroup(p);
    g->name = name;
    g->createPorts();
    g->allocPinBuffers(p->blockSize);
    return g;
}

}  // namespace

TEST(ComponentCopy, AClassWithoutCopySaysSoAndGivesNothing) {
    setEngineMessageSink(catchCopyMessage);
    CProject* p = newProject(true, 64);
    CComp plain(p);
    EXPECT_EQ(plain.copy(), nullptr);
    EXPECT_EQ(lastMessage, "error: copy() missing in class");
    // The sink outlives the test, so it is taken out again before other tests run.
    setEngineMessageSink(nullptr);
    delete p;
}

// A copied strip keeps fader, pan, mute, trim, EQ, send levels and its
// inserts (each duplicated); the payload, name and box go along.
TEST(ComponentCopy, ACopiedGroupKeepsItsStripPinsAndPayload) {
    CProject* p = newProject(true, 64);
    addBus(p);
    CGroup* g = addChild(p, group(p, "Bass"));
    g->boxX = 70;
    g->boxY = 90;
    // createPorts has already made one audio input. This second one differs in its channel count,
    // so a copy that merely recreated the default ports would fail.
    g->addAudioInput()->channels = 1;
    CChannel* ch = g->firstOutputChannel();
    ch->volume = 0.5f;
    ch->pan = 0.25f;
    ch->mute = true;
    ch->inputGain = 0.3f;
    ch->stripSlots[1] = 4;
    ch->eq[2]->power = 1;
    ch->eq[2]->setGain(6.0f);
    ch->eq[2]->setFrequency(1234.0f);
    ch->sends[0]->level = 0.7f;
    // A low and a high index are set, so a copy that stopped partway through the sends would show.
    ch->sends[31]->level = 0.2f;
    // The insert gets a wet value of its own, which tells below whether its settings were copied
    // too or just a fresh group was made.
    CGroup* insert = group(p, "Ins");
    insert->wet = 0.25f;
    ch->inserts.add(insert);
    CComp* c = g->copy();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "Bass");
    EXPECT_EQ(c->boxX, 70);
    EXPECT_EQ(c->boxY, 90);
    EXPECT_EQ(c->midiInputs.count, 1);
    ASSERT_EQ(c->audioInputs.count, 2);
    EXPECT_EQ(static_cast<CAudioInPin*>(c->audioInputs.getAt(1))->channels, 1);
    CChannel* d = c->firstOutputChannel();
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d, ch);
    // The copy's channel must come with buffers already allocated, 64 frames like its source.
    EXPECT_EQ(d->bufferFrames, 64);
    EXPECT_FLOAT_EQ(d->volume, 0.5f);
    EXPECT_FLOAT_EQ(d->pan, 0.25f);
    EXPECT_TRUE(d->mute);
    EXPECT_FLOAT_EQ(d->inputGain, 0.3f);
    EXPECT_EQ(d->stripSlots[1], 4);
    EXPECT_EQ(d->eq[2]->power, 1);
    EXPECT_NEAR(d->eq[2]->gain, 6.0f, 1e-4);
    EXPECT_NEAR(d->eq[2]->frequency, 1234.0f, 0.5f);
    EXPECT_FLOAT_EQ(d->sends[0]->level, 0.7f);
    EXPECT_FLOAT_EQ(d->sends[31]->level, 0.2f);
    ASSERT_EQ(d->inserts.count, 1);
    CComp* ins = static_cast<CComp*>(d->inserts.getAt(0));
    // A different pointer with the same wet value means the insert was duplicated and is not
    // shared between the two strips.
    EXPECT_NE(ins, insert);
    EXPECT_FLOAT_EQ(ins->wet, 0.25f);
    // c was never added to the project's children, so deleting p would not reach it.
    delete c;
    delete p;
}

TEST(ComponentCopy, ACopiedAudioOutKeepsItsDeviceChannelsButNoCables) {
    CProject* p = newProject(true, 64);
    CAudioOut* out = audioOut(p);
    // Channel 0 is off while 1 and 4 are on, a pattern with a gap that has to be carried over
    // channel by channel.
    out->channelEnabled[0] = 0;
    out->channelEnabled[1] = 1;
    out->channelEnabled[4] = 1;
    p->prepare(64);
    // Gives the original a cable, so that the zero count in the copy means something.
    connect(addChild(p, new CTestSource(p, 100)), out);
    CComp* c = out->copy();
    ASSERT_NE(c, nullptr);
    CAudioOut* copy = static_cast<CAudioOut*>(c);
    EXPECT_EQ(copy->channelEnabled[1], 1);
    EXPECT_EQ(copy->channelEnabled[4], 1);
    EXPECT_EQ(copy->channelEnabled[0], 0);
    EXPECT_EQ(copy->audioCables.count, 0);
    delete c;
    delete p;
}

// Cables into the source and out of it come along through the undo step,
// MIDI cables into FX buses too, audio cables into FX buses not.
TEST(ComponentCopy, CopyCablesWiresTheCopyLikeItsSource) {
    CProject* p = newProject(true, 64);
    CTestSource* feed = addChild(p, new CTestSource(p, 100));
    feed->addMidiOutput();
    CGroup* src = addChild(p, group(p, "Src"));
    src->addMidiOutput();
    CGroup* bus = addBus(p);
    connect(feed, src);
    connectMidi(feed, src);
    connect(src, audioOut(p));
    connectMidi(src, bus);
    connect(src, bus);
    CComp* c = src->copy();
    ASSERT_NE(c, nullptr);
    CUndoAction* step = p->beginUndoStep("Duplicate", p, 1);
    // The step records the insertion of c, so it is the step that puts c into the project.
    step->recordInsert(c, &p->children, -1);
    p->children.add(c);  // the duplicate command adds it within the step
    c->copyCables(src, step);
    // c was in the list just while its cables were recorded. It has to come out before the commit,
    // or the recorded insertion would find it there already.
    p->children.remove(c);
    p->commitUndoStep(step, false);
    p->prepare(64);
    p->processBlock(64);
    // Found among the children again after the block: this time the step has put it there.
    ASSERT_GE(p->children.indexOf(c), 0);
    ASSERT_EQ(c->audioCables.count, 1);
    EXPECT_EQ(static_cast<CAudioCable*>(c->audioCables.getAt(0))->sourceChannel, feed->firstOutputChannel());
    ASSERT_EQ(c->midiCables.count, 1);
    EXPECT_EQ(static_cast<CMidiCable*>(c->midiCables.getAt(0))->sourcePin, feed->firstMidiOutput());
    // The output now has the source's cable at index 0 and the copy's at index 1.
    EXPECT_EQ(audioOut(p)->audioCables.count, 2);
    EXPECT_EQ(static_cast<CAudioCable*>(audioOut(p)->audioCables.getAt(1))->sourceChannel, c->firstOutputChannel());
    // The bus had one cable of each kind from src. The MIDI count rises to 2, while the audio
    // count stays at 1.
    EXPECT_EQ(bus->midiCables.count, 2);
    EXPECT_EQ(bus->audioCables.count, 1);  // not duplicated
    // One undo takes back the copy and all its cables together. Like the commit, it is checked
    // after another block.
    p->undo();
    p->prepare(64);
    p->processBlock(64);
    EXPECT_EQ(p->children.indexOf(c), -1);
    EXPECT_EQ(audioOut(p)->audioCables.count, 1);
    EXPECT_EQ(bus->midiCables.count, 1);
    delete p;
}

TEST(ComponentCopy, DeletePinsEmptiesEveryPinList) {
    CProject* p = newProject(true, 64);
    CGroup* g = addChild(p, group(p, "G"));
    // The group already has a MIDI input, an audio input and an output channel; with this pin none
    // of the four lists is empty before deletePins. Counts cannot be negative, so a sum of 0 means
    // that each list is empty.
    g->addMidiOutput();
    g->deletePins();
    EXPECT_EQ(g->midiInputs.count + g->midiOutputs.count + g->audioInputs.count + g->outputChannels.count, 0);
    delete p;
}
