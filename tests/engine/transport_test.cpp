/*
 * Checks the project's transport: tempo, position, recording, count-in, stop and loop. Commands
 * such as play, setTempo and toggleRecord are called between blocks, and each prepare and
 * processBlock pair then moves the song on and takes over what was left pending. Small sequencer
 * stubs derived from CComp record what the transport tells them. Positions are in ticks, 960 to a
 * beat, which makes tempo times 16 ticks per second.
 */
#include <gtest/gtest.h>

#include "engine/metronome.h"
#include "graph_fixture.h"

using namespace enginetest;

TEST(Transport, TicksAndSamplesAt120Bpm) {
    CProject p(nullptr, true);
    p.setSampleRate(44100);
    EXPECT_DOUBLE_EQ(p.samplesToTicks(44100), 1920.0);
    // One beat at 120 BPM lasts half a second, hence 22050 samples.
    EXPECT_DOUBLE_EQ(p.ticksToSamples(960), 22050.0);
    struct Case {
        // Tempos are held within 10 to 250, ends included, and fractions are kept.
        float in, stored;
    } cases[] = {{300, 250}, {5, 10}, {10, 10}, {250, 250}, {97.5f, 97.5f}};
    for (const Case& c : cases) {
        p.setTempo(c.in);
        EXPECT_EQ(p.setTempoValue, c.stored) << c.in;
    }
}

TEST(Transport, TempoChangesTakeEffectAtTheNextBlockStart) {
    CProject* p = newProject(true, 441);
    p->setSampleRate(44100);
    p->play();
    p->setTempo(60);
    // setTempo fills setTempoValue; the tempo in force stays as it was until a block takes it
    // over.
    EXPECT_EQ(p->tempo, 120.0f);
    p->prepare(441);
    p->processBlock(441);
    EXPECT_EQ(p->tempo, 60.0f);
    // The new tempo covers the whole block: 441 samples at 60 BPM are 9.6 ticks, where the old
    // tempo would give 19.2.
    EXPECT_DOUBLE_EQ(p->position, 441 * 60.0 * 16 / 44100);
    EXPECT_EQ(p->sampleCounter, 441);
    delete p;
}

TEST(Transport, ANewProjectPlaysAtTheDefaultTempoWithoutTheLastSongsLoop) {
    CProject* p = newProject(true, 441);
    p->setTempo(90);
    p->setLoop(1);
    p->prepare(441);
    // The block makes 90 the tempo in force, so clear has both the requested and the running value
    // to reset.
    p->processBlock(441);
    ASSERT_EQ(p->tempo, 90.0f);
    p->clear();
    EXPECT_EQ(p->setTempoValue, 120.0f);
    EXPECT_EQ(p->tempo, 120.0f);
    EXPECT_EQ(p->loopOn, 0);
    EXPECT_TRUE(p->changeFlags.load() & changeTransport);  // the loop button shows it
    // Nothing the next block takes over brings the old tempo back.
    p->prepare(441);
    p->processBlock(441);
    EXPECT_EQ(p->tempo, 120.0f);
    EXPECT_DOUBLE_EQ(p->samplesToTicks(44100), 1920.0);
    delete p;
}

TEST(Transport, PositionRules) {
    CProject p(nullptr, true);
    // A stale count, to show that setPosition restarts the sample counter as well.
    p.sampleCounter = 99;
    p.setPosition(-5);
    EXPECT_EQ(p.position, 0.0);
    EXPECT_EQ(p.sampleCounter, 0);
    p.setPosition(480);
    EXPECT_EQ(p.position, 480.0);
    p.recording = 1;
    p.setPosition(960);
    // While recording a new position is ignored, so the take is not moved.
    EXPECT_EQ(p.position, 480.0);
}

TEST(Transport, RecordFromStoppedStartsOnTheBeat) {
    CProject* p = newProject(true, 64);
    struct CSeq : CComp {
        explicit CSeq(CProject* p) : CComp(p) { type = compSequencer; }
        double positionTicks() override { return pos; }
        void setPosition(double t) override { pos = t; }
        // Lies past the middle of the second beat: rounding to the nearest beat would give 1920,
        // so the expected 960 proves it rounds down.
        double pos = 1500.0;
    };
    CSeq* seq = addChild(p, new CSeq(p));
    p->prepare(64);  // finds the first sequencer
    p->metronome->enabled = 1;
    p->metronome->mode = 3;  // no count-in
    p->toggleRecord();
    EXPECT_EQ(p->position, 960.0);
    // The sequencer is moved along with the project, otherwise the two would start apart.
    EXPECT_EQ(seq->pos, 960.0);
    EXPECT_EQ(p->playing, 1);
    EXPECT_EQ(p->recording, 1);
    EXPECT_EQ(p->playStartPosition, 960);
    // While playing the button only switches recording.
    p->toggleRecord();
    EXPECT_EQ(p->recording, 0);
    EXPECT_EQ(p->playing, 1);
    delete p;
}

TEST(Transport, WaitForANoteStartsPlayingWhenOneArrives) {
    CProject* p = newProject(true, 64);
    p->metronome->enabled = 1;
    p->metronome->waitForNote = 1;
    p->toggleRecord();
    EXPECT_EQ(p->recording, 1);
    EXPECT_EQ(p->playing, 0);
    p->prepare(64);
    p->processBlock(64);
    // A block without a note leaves the project armed but still.
    EXPECT_EQ(p->playing, 0);
    // Set by hand in place of a real note; the next block picks it up and starts playing.
    p->metronome->noteArrived = 1;
    p->prepare(64);
    p->processBlock(64);
    EXPECT_EQ(p->playing, 1);
    delete p;
}

// The count-in runs out whether or not an Audio Out is there to hear it:
// 2 beats at 120 BPM in 1024-sample blocks are 44 blocks, then the song plays.
TEST(Transport, RecordAfterACountInStartsWithOrWithoutAnAudioOut) {
    for (bool withOut : {true, false}) {
        CProject* p = withOut ? newProject(true, 1024) : new CProject(nullptr, true);
        p->setBlockSize(1024);
        p->setSampleRate(44100);
        p->metronome->enabled = 1;
        p->metronome->mode = 6;
        p->metronome->beats = 2;
        p->toggleRecord();
        // Two beats are 44100 samples, or 43.07 blocks of 1024. The count-in is rounded up to 44
        // whole blocks, which is 45056 samples.
        ASSERT_EQ(p->metronome->countIn, 45056) << withOut;
        EXPECT_EQ(p->playing, 0) << withOut;
        int blocks = 0;
        // The limit of 100 makes a count-in that does not run out fail the test instead of hanging
        // it.
        while (!p->playing && blocks < 100) {
            p->prepare(1024);
            p->processBlock(1024);
            ++blocks;
        }
        EXPECT_EQ(p->metronome->countIn, 0) << withOut;
        EXPECT_EQ(blocks, 45) << withOut;  // the 45th block plays
        EXPECT_EQ(p->playing, 1) << withOut;
        EXPECT_EQ(p->recording, 1) << withOut;
        delete p;
    }
}

TEST(Transport, StopTwiceIsAPanicAndKeepsThePosition) {
    CProject* p = newProject(true, 64);
    CComp* c = addChild(p, new CComp(p));
    p->play();
    p->setPosition(1234);
    p->stop();
    EXPECT_EQ(p->playing, 0);
    // The first stop just halts playback; stopping again while already stopped is what asks the
    // children to silence their notes.
    EXPECT_FALSE(c->allNotesOffPending.load());
    p->stop();
    EXPECT_TRUE(c->allNotesOffPending.load());
    EXPECT_EQ(p->position, 1234.0);
    delete p;
}

TEST(Transport, LoopWrapsOnlyWithExternalSync) {
    CProject* p = newProject(true, 64);
    p->loopOn = 1;
    p->loopStart = 0;
    p->loopEnd = 3840;
    p->play();
    // Placed so that this block ends at tick 3900, which is 60 past the loop end.
    p->position = 3900 - p->samplesToTicks(64);
    p->prepare(64);
    p->processBlock(64);
    EXPECT_NEAR(p->position, 3900.0, 1e-9);
    p->externalSync = 1;
    p->position = 3900 - p->samplesToTicks(64);
    p->prepare(64);
    p->processBlock(64);
    // The overshoot is carried into the loop: 3900 less the loop length of 3840 leaves 60, so no
    // time is lost at the wrap.
    EXPECT_NEAR(p->position, 60.0, 1e-9);
    delete p;
}

// The transport finds the song's sequencer in the children, not through
// the pointer the blocks keep: with no block run yet (device stopped) the
// record button starts on the beat, play notes where it starts and rewind
// asks the sequencer, which knows pattern mode.
TEST(Transport, WithNoBlockRunTheTransportStillFollowsTheSequencer) {
    CProject* p = newProject(true, 64);
    struct CSeq : CComp {
        explicit CSeq(CProject* p) : CComp(p) { type = compSequencer; }
        double positionTicks() override { return pos; }
        void setPosition(double t) override { pos = t; }
        void rewind() override { ++rewinds; }
        double pos = 1500.0;
        int rewinds = 0;
    };
    // A plain component comes first, so the sequencer must be found by its type and not taken as
    // the first child.
    addChild(p, new CComp(p));
    CSeq* seq = addChild(p, new CSeq(p));
    p->metronome->enabled = 1;
    p->metronome->mode = 3;  // no count-in
    p->toggleRecord();
    EXPECT_EQ(p->position, 960.0);
    EXPECT_EQ(seq->pos, 960.0);
    EXPECT_EQ(p->playStartPosition, 960);
    p->toggleRecord();
    p->stop();
    seq->pos = 2000.0;
    p->play();
    // Play keeps the sequencer's exact position as its start, unlike recording, which goes back to
    // the beat at 1920.
    EXPECT_EQ(p->playStartPosition, 2000);
    p->stop();
    p->rewind();
    EXPECT_EQ(seq->rewinds, 1);
    delete p;
}
