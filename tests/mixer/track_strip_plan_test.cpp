// The large strip's plan for each kind of track, and the controller learn
// mode the learn panel switches.
#include <gtest/gtest.h>

#include "../editing/editor_song.h"
#include "../engine/graph_fixture.h"
#include "engine/channel.h"
#include "mixer/track_strip_plan.h"

namespace {

class CProgramsComp : public CComp {
public:
    CProgramsComp(CProject* p, int n) : CComp(p), n(n) { addMidiInput(); }
    int programCount() override { return n; }
    CStr programName(int i) override { return CStr("prog ") + intToStr(i); }
    CStr pinName(CBase* object) override {
        const int i = outputChannels.indexOf(object);
        return CStr("Out ") + intToStr(i + 1);
    }
    int n;
};

CProgramsComp* instrumentFor(edtest::Song& song, CTrack* t, const char* name, int programs) {
    CProgramsComp* c = new CProgramsComp(song.root, programs);
    c->name = name;
    c->addOutputChannel();
    c->allocPinBuffers(song.root->blockSize);
    song.root->children.add(c);
    enginetest::connectMidi(t, c);
    return c;
}

}  // namespace

TEST(TrackStripPlan, FolderAndLonelyTracksGetNoStrip) {
    edtest::Song song;
    EXPECT_FALSE(planTrackStrip(song.addTrack(kTrackFolder)).shown);
    const CTrackStripPlan lonely = planTrackStrip(song.addTrack(kTrackInstrument));
    EXPECT_FALSE(lonely.shown);  // it plays nothing
    CTrackStripPlan drum = planTrackStrip(song.addTrack(kTrackDrum));
    EXPECT_TRUE(drum.shown);
    EXPECT_EQ(drum.sectionText, CStr("Drum Sampler"));
    EXPECT_NE(drum.channel, nullptr);
    EXPECT_EQ(planTrackStrip(song.addTrack(kTrackAudio)).sectionText, CStr("Audio recording"));
}

TEST(TrackStripPlan, ATargetIndexBeyondTheTargetsShowsTheFirstAndStoresZero) {
    edtest::Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CProgramsComp* a = instrumentFor(song, t, "Keys", 1);
    instrumentFor(song, t, "Pad", 3);
    t->stripTarget = 5;
    CTrackStripPlan plan = planTrackStrip(t);
    EXPECT_EQ(plan.comp, a);
    EXPECT_EQ(t->stripTarget, 0);
    EXPECT_EQ(plan.targetNames, (std::vector<CStr>{CStr("Keys"), CStr("Pad")}));
    EXPECT_FALSE(plan.programs);  // one program: no box, no list
    t->stripTarget = 1;
    plan = planTrackStrip(t);
    EXPECT_EQ(plan.sectionText, CStr("Pad"));
    EXPECT_TRUE(plan.programs);
}

TEST(TrackStripPlan, FourOutputsAreOfferedByNumberAndPinName) {
    edtest::Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CProgramsComp* c = instrumentFor(song, t, "Multi", 2);
    for (int i = 0; i < 3; ++i) c->addOutputChannel();
    CTrackStripPlan plan = planTrackStrip(t);
    EXPECT_EQ(plan.outputNames,
              (std::vector<CStr>{CStr("1: Out 1"), CStr("2: Out 2"), CStr("3: Out 3"), CStr("4: Out 4")}));
    EXPECT_EQ(plan.channel, c->firstOutputChannel());
}

// The targets are the track's list: what any of its MIDI outputs feeds,
// among the root's components, the tracks of every sequencer and the buses.
TEST(TrackStripPlan, TheTargetsAreWhatAnyMidiOutputFeedsAmongComponentsTracksAndBuses) {
    edtest::Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CTrack* other = song.addTrack(kTrackInstrument);
    instrumentFor(song, t, "Keys", 1);
    CProgramsComp* bus = new CProgramsComp(song.root, 1);
    bus->name = "Bus synth";
    bus->addOutputChannel();
    song.root->buses.add(bus);
    enginetest::connectMidi(t, bus);
    // Its second MIDI output plays another track.
    CMidiBuffer* second = t->addMidiOutput();
    CMidiBuffer* in = other->firstMidiInput() ? other->firstMidiInput() : other->addMidiInput();
    other->midiCables.add(other->newMidiCable(other, second, in));
    other->setName("Other");
    const CTrackStripPlan plan = planTrackStrip(t);
    // In the order of the search: the sequencer (first of the root's
    // components) with its tracks, the root's other components, the buses.
    EXPECT_EQ(plan.targetNames, (std::vector<CStr>{CStr("Other"), CStr("Keys"), CStr("Bus synth")}));
    song.root->buses.remove(bus);
    delete bus;
}

// The "Output" label stands for exactly one output channel; a target
// without one gets neither label nor selector, and the strip ends there.
TEST(TrackStripPlan, TheOutputLabelShowsOnlyForExactlyOneOutputChannel) {
    edtest::Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CProgramsComp* c = instrumentFor(song, t, "Keys", 1);
    EXPECT_TRUE(planTrackStrip(t).outputLabel);
    CChannel* only = c->firstOutputChannel();
    c->outputChannels.remove(only);
    const CTrackStripPlan none = planTrackStrip(t);
    c->outputChannels.add(only);
    EXPECT_FALSE(none.outputLabel);
    EXPECT_TRUE(none.outputNames.empty());
    EXPECT_EQ(none.channel, nullptr);
    EXPECT_TRUE(planTrackStrip(song.addTrack(kTrackDrum)).outputLabel);
}

TEST(TrackStripPlan, TheLearnModeClearsTheBindingsAndItsButtonSaysStartOrDone) {
    CProject* p = enginetest::newProject();
    EXPECT_STREQ(learnButtonText(p->remoteLearn.load()), "Start");
    p->remote[3].controller = 9;
    p->remoteLearnSlot = 7;
    p->changeFlags = 0;
    p->toggleCcLearn();
    EXPECT_TRUE(p->remoteLearn.load());
    EXPECT_STREQ(learnButtonText(p->remoteLearn.load()), "Done");
    EXPECT_EQ(p->remote[3].controller, -2);
    EXPECT_EQ(p->remoteLearnSlot.load(), 0);
    EXPECT_EQ(p->changeFlags.load() & 0x4000001, 0x4000001);
    p->toggleCcLearn();
    EXPECT_FALSE(p->remoteLearn.load());
    delete p;
}
