// Lane scheduling measured at one sample per tick: events land on the
// sample of their tick, note-offs one tick before the note's end, loops
// split blocks, and requests (mute, stop, program change) act at the next
// block.
#include <gtest/gtest.h>

#include <cmath>

#include "sequencer/model/time_base.h"
#include "song_fixture.h"

using namespace seqtest;

namespace {

struct LaneSchedule : ::testing::Test {
    Song song;
    CTrack* track = nullptr;
    CMidiPart* part = nullptr;
    std::vector<Ev>* out = nullptr;
    void SetUp() override {
        track = song.addTrack(kTrackInstrument);
        part = song.midiPart(track, 0, 3840);
        out = song.watch(track);
        song.root->loopOn = 0;
    }
};

}  // namespace

TEST_F(LaneSchedule, NoteLandsOnItsSampleAndEndsOneTickEarly) {
    song.note(part, 100, 60, 90, 240);
    song.note(part, 130, 64, 80, 1);  // the shortest note ends on its own tick
    song.play();
    song.blocks(8);
    const std::vector<Ev> want = {{100, on(60, 90)}, {130, on(64, 80)}, {130, off(64, 80)}, {339, off(60, 90)}};
    EXPECT_EQ(song.notesOf(*out), want);
}

TEST_F(LaneSchedule, NoteIsCutAtThePartsEnd) {
    part->length = 200;
    song.note(part, 150, 60, 90, 240);
    song.note(part, 200, 62, 90, 10);  // at the part's end: not played
    song.play();
    song.blocks(8);
    const std::vector<Ev> want = {{150, on(60, 90)}, {199, off(60, 90)}};
    EXPECT_EQ(song.notesOf(*out), want);
}

TEST_F(LaneSchedule, TracksChannelReplacesTheMessages) {
    track->midiChannel = 5;
    song.note(part, 10, 60, 90, 5, 2);
    song.message(part, 20, packMidi(0xB1, 7, 100));
    song.play();
    song.block();
    const std::vector<Ev> want = {{10, on(60, 90, 5)}, {14, off(60, 90, 5)}, {20, packMidi(0xB5, 7, 100)}};
    EXPECT_EQ(*out, want);
}

TEST_F(LaneSchedule, LoopEndInsideABlockSplitsIt) {
    song.root->loopOn = 1;
    song.program()->loopStart = 0;
    song.program()->loopEnd = 1000;
    song.note(part, 0, 40, 100, 5);
    song.note(part, 3, 41, 100, 5);
    song.note(part, 990, 50, 100, 5);
    song.note(part, 995, 51, 100, 100);  // its note-off goes out before the wrap
    song.play();
    song.blocks(32);  // 2048 samples: two passes and part of a third
    const std::vector<Ev> want = {
        {0, on(40, 100)},    {3, on(41, 100)},    {4, off(40, 100)},   {7, off(41, 100)},
        {990, on(50, 100)},  {994, off(50, 100)}, {995, on(51, 100)},  {999, off(51, 100)},
        {1000, on(40, 100)}, {1003, on(41, 100)}, {1004, off(40, 100)}, {1007, off(41, 100)},
        {1990, on(50, 100)}, {1994, off(50, 100)}, {1995, on(51, 100)}, {1999, off(51, 100)},
        {2000, on(40, 100)}, {2003, on(41, 100)}, {2004, off(40, 100)}, {2007, off(41, 100)},
    };
    EXPECT_EQ(song.notesOf(*out), want);
}

TEST_F(LaneSchedule, LoopWrapsOnlyPastItsEnd) {
    song.root->loopOn = 1;
    CProgram* p = song.program();
    p->loopStart = 0;
    p->loopEnd = 128;
    song.play();
    song.blocks(2);
    EXPECT_EQ(p->position, 128.0);  // exactly at the end: no wrap yet
    song.block();
    EXPECT_EQ(p->position, 64.0);

    // An end at or before the start never wraps.
    for (int32_t end : {100, 40}) {
        p->loopStart = 100;
        p->loopEnd = end;
        song.seq->setPosition(90);
        song.blocks(4);
        EXPECT_EQ(p->position, 90.0 + 4 * 64) << end;
    }
}

// Loops a damaged file may hold: shorter than a block, longer than int32
// holds, or reaching far before the song's start (where the position in
// samples would pass what int32 holds). Each wraps by whole loop lengths at
// once, and the sample position saturates.
TEST_F(LaneSchedule, LoopsOfAnyLengthWrapInOneStep) {
    song.root->loopOn = 1;
    CProgram* p = song.program();
    struct Case {
        int32_t start, end;
        double from;
        float rate;
        double want;
    } cases[] = {
        {100, 110, 100, 1920.0f, 104},  // 164 is six lengths past the end
        {-2000000000, 1000000000, 999999990, 1920.0f, 1000000054.0 - 3000000000.0},
        {-1879048192, 0, 0, 44100.0f, 64 * 1920.0 / 44100.0 - 1879048192.0},
    };
    for (const Case& c : cases) {
        song.root->sampleRate = c.rate;
        p->loopStart = c.start;
        p->loopEnd = c.end;
        song.seq->setPosition(c.from);
        song.play();
        song.block();
        EXPECT_DOUBLE_EQ(p->position, c.want) << c.start;
        const double samples = song.seq->ticksToSamples(0, static_cast<int32_t>(c.want), static_cast<int32_t>(c.rate));
        EXPECT_EQ(p->samplePosition, samples < -2.0e9 ? -2000000000 : static_cast<int32_t>(samples)) << c.start;
    }

    // Played on for 13 hours, the sample position stays at its largest.
    p->loopEnd = p->loopStart;
    p->samplePosition = INT32_MAX - 10;
    song.block();
    EXPECT_EQ(p->samplePosition, INT32_MAX);
}

// A damaged file's pattern marker ending past what int32 holds loops up to
// the largest tick, not to a wrapped negative end.
TEST_F(LaneSchedule, PatternMarkerEndingPastInt32EndsItsLoopAtTheLargestTick) {
    song.seq->options[kOptMarkerTrack] = 1;
    song.seq->options[kOptPatternMode] = 1;
    CProgram* p = song.program();
    CMarkerPart* m = new CMarkerPart;
    m->start = 1000;
    m->length = INT32_MAX;
    p->markers.add(m);
    p->patterns.add(new CPattern(m));
    p->loopOn = 0;
    song.seq->rewind();
    EXPECT_EQ(p->loopStart, 1000);
    EXPECT_EQ(p->loopEnd, INT32_MAX);
    song.play();
    song.blocks(2);
    EXPECT_EQ(p->position, 1000.0 + 2 * 64);
}

TEST_F(LaneSchedule, TempoChangeTakesEffectFromTheNextBlock) {
    CTempoPart* t = new CTempoPart;
    t->start = 100;
    t->bpm = 240.0f;
    song.program()->tempos.add(t);
    CTempoPart* later = new CTempoPart;
    later->start = 500;
    later->bpm = 60.0f;
    song.program()->tempos.add(later);
    song.program()->tempoListChanged();
    song.play();
    song.block();
    // The block that reaches the change runs at the new tempo: 2 ticks a sample.
    EXPECT_EQ(song.root->setTempoValue, 240.0f);
    EXPECT_EQ(song.program()->position, 64.0);
    song.block();
    EXPECT_EQ(song.program()->position, 64.0 + 128.0);
    EXPECT_EQ(song.root->setTempoValue, 240.0f);  // 500 lies beyond the next block
    song.blocks(2);
    EXPECT_EQ(song.root->setTempoValue, 60.0f);
}

TEST_F(LaneSchedule, PatternModeStopsAndRewindsAfterTheLastPattern) {
    song.seq->options[kOptMarkerTrack] = 1;
    song.seq->options[kOptPatternMode] = 1;
    CProgram* p = song.program();
    for (int i = 0; i < 2; i++) {
        CMarkerPart* m = new CMarkerPart;
        m->start = 1000 * i;
        m->length = 100;
        p->markers.add(m);
        p->patterns.add(new CPattern(m));
    }
    p->loopOn = 0;
    song.seq->rewind();
    EXPECT_EQ(p->activeMarker, static_cast<CPattern*>(p->patterns.getAt(0))->marker);
    song.note(part, 10, 60, 100, 5);
    song.note(part, 1010, 62, 100, 5);
    song.play();
    song.blocks(5);
    EXPECT_EQ(song.seq->playingFlag.load(), 0);
    EXPECT_EQ(p->position, 0.0);
    // The patterns in the order they played, for "Keep remix".
    ASSERT_EQ(p->remixCount, 2);
    for (int i = 0; i < 2; i++) {
        const CMarkerPart* m = static_cast<CMarkerPart*>(p->markers.getAt(i));
        EXPECT_EQ(p->remix[i].start, m->start);
        EXPECT_EQ(p->remix[i].length, m->length);
    }
    const std::vector<Ev> want = {{10, on(60, 100)}, {14, off(60, 100)}, {110, on(62, 100)}, {114, off(62, 100)}};
    EXPECT_EQ(song.notesOf(*out), want);
}

TEST_F(LaneSchedule, PendingControllerValuesGoOutAtTheNextBlock) {
    track->midiChannel = 3;
    track->pendingProgram = 5;
    track->programPending = 1;
    track->pendingVolume = 100;
    track->volumePending = 1;
    song.block();
    const std::vector<Ev> want = {
        {0, packMidi(0xB3, 7, 100)}, {0, packMidi(0xB3, 0, 63)}, {0, packMidi(0xB3, 32, 1)}, {0, packMidi(0xC3, 4, 0)}};
    EXPECT_EQ(*out, want);
    song.block();
    EXPECT_EQ(out->size(), want.size());  // sent once
}

TEST_F(LaneSchedule, KeyboardNotesFollowTheTable) {
    track->midiChannel = 1;
    track->keyboardNotes[60] = 100;
    song.block();
    track->keyboardNotes[60] = 0;
    song.block();
    const std::vector<Ev> want = {{0, on(60, 100, 1)}, {64, on(60, 0, 1)}};
    EXPECT_EQ(*out, want);
}

TEST_F(LaneSchedule, MuteSendsPendingNoteOffsAndUnmuteSeeks) {
    song.note(part, 10, 60, 100, 1000);
    song.note(part, 500, 62, 100, 10);
    song.play();
    song.blocks(2);
    song.lane(track)->setFlags(kLaneMuted);
    song.blocks(2);
    song.lane(track)->clearFlags(kLaneMuted);
    song.blocks(6);
    const std::vector<Ev> want = {{10, on(60, 100)}, {128, off(60, 100)}, {500, on(62, 100)}, {509, off(62, 100)}};
    EXPECT_EQ(song.notesOf(*out), want);
}

TEST_F(LaneSchedule, StopSendsPendingNoteOffsAtOnce) {
    song.note(part, 10, 60, 100, 1000);
    song.play();
    song.blocks(2);
    song.root->stop();
    song.block();
    const std::vector<Ev> want = {{10, on(60, 100)}, {128, off(60, 100)}};
    EXPECT_EQ(song.notesOf(*out), want);
}

TEST_F(LaneSchedule, AutomationFollowsItsPointsEvery32Samples) {
    CControllerLane* cc = song.paramLane(track, 5, kLaneOutputController, 74);
    song.point(part, 5, 0, 0.0f);
    song.point(part, 5, 640, 1.0f);
    song.point(part, 5, 700, 0.25f, 1);  // a step: held until the next point
    song.play();
    song.blocks(16);
    std::vector<Ev> want;
    int last = -1;
    // A point restarts its segment's curve at the next slice: the curve's
    // value at s - 32 goes out at s.
    for (int s = 0; s < 640; s += 32) {
        const int at = s == 0 ? 0 : s - 32;
        const int v = static_cast<int>(127.0 * at / 640.0 + 0.5);
        if (v != last) want.push_back({static_cast<double>(s), packMidi(0xB0, 74, v)});
        last = v;
    }
    want.push_back({640, packMidi(0xB0, 74, 127)});
    want.push_back({700, packMidi(0xB0, 74, 32)});
    EXPECT_EQ(*out, want);
    EXPECT_FLOAT_EQ(cc->lastSent, 0.25f);
}

// A segment takes its mode from the point that starts it and its shape from
// the point that ends it, as the lanes draw it: a step point holds its value
// up to a curve point, and a curve point ramps up to a step point. Points at
// 0 (0.0), 640 (1.0) and 1280 (0.0); played from the start and from inside
// the first segment.
TEST(LaneAutomationModes, ASegmentPlaysAsItsFirstPointsModeSaysAndTheLaneDraws) {
    struct Case {
        int32_t modeA, modeB;
        float shapeB;
        int32_t from;  // song position the playback starts at
    } cases[] = {
        {1, 0, 0.0f, 0},   {0, 1, 0.0f, 0},   {1, 1, 0.0f, 0},   {0, 0, 0.5f, 0},
        {1, 0, 0.0f, 320}, {0, 1, 0.0f, 320}, {0, 0, -0.5f, 320},
    };
    const float values[3] = {0.0f, 1.0f, 0.0f};
    for (const Case& c : cases) {
        Song song;
        CTrack* track = song.addTrack(kTrackInstrument);
        CMidiPart* part = song.midiPart(track, 0, 3840);
        std::vector<Ev>* out = song.watch(track);
        song.root->loopOn = 0;
        song.paramLane(track, 3, kLaneOutputController, 74);
        song.point(part, 3, 0, values[0], c.modeA);
        song.point(part, 3, 640, values[1], c.modeB)->shape = c.shapeB;
        song.point(part, 3, 1280, values[2]);
        const int32_t modes[2] = {c.modeA, c.modeB};
        const float shapes[2] = {c.shapeB, 0.0f};
        auto level = [](float v) { return static_cast<int>(std::floor(v * 127.0f + 0.5f)); };
        // What the lane draws at tick t of a segment (0 or 1).
        auto drawn = [&](int seg, double t) {
            const float frac = static_cast<float>((t - 640.0 * seg) / 640.0);
            return level(curveValue(modes[seg], values[seg], values[seg + 1], frac, shapes[seg]));
        };
        // A slice at s sends the curve's value at its start; the first slice
        // after a point played restarts its curve, so those send the value
        // 32 ticks back.
        std::vector<Ev> want;
        int last = -1;
        for (int s = c.from; s <= 1280; s += 32) {
            const int seg = s / 640;
            const int v = s % 640 == 0 ? level(values[seg]) : drawn(seg, 640 * seg >= c.from ? s - 32 : s);
            if (v != last) want.push_back({static_cast<double>(s - c.from), packMidi(0xB0, 74, v)});
            last = v;
        }
        if (c.from > 0) song.seq->setPosition(c.from);
        song.play();
        song.blocks(24);
        EXPECT_EQ(*out, want) << c.modeA << " " << c.modeB << " " << c.shapeB << " from " << c.from;
    }
}

TEST_F(LaneSchedule, MutedControllerLaneSendsNothingButKeepsItsPlace) {
    CControllerLane* cc = song.paramLane(track, 0, kLaneOutputController, 1);
    song.point(part, 0, 0, 0.0f);
    song.point(part, 0, 256, 1.0f);
    cc->muted = 1;
    song.play();
    song.blocks(2);
    EXPECT_TRUE(out->empty());
    cc->muted = 0;
    song.block();
    ASSERT_FALSE(out->empty());
    // The curve from the point at 0 has moved on by three slices: 96 / 256.
    EXPECT_EQ((*out)[0], (Ev{128, packMidi(0xB0, 1, 48)}));
}

TEST_F(LaneSchedule, AValueSetByHandGoesOutOnceAtTheBlocksStart) {
    CControllerLane* cc = song.paramLane(track, 0, kLaneOutputPitchBend);
    cc->manualValue = 1.0f;
    cc->manualPending = 1;
    song.play();
    song.blocks(2);
    const std::vector<Ev> want = {{0, packMidi(0xE0, 127, 127)}};
    EXPECT_EQ(*out, want);
}

TEST_F(LaneSchedule, AutomationListIndexOutsideTheListsPlaysNothing) {
    song.paramLane(track, 99);
    song.paramLane(track, -1);
    song.note(part, 10, 60, 100, 5);
    song.play();
    song.blocks(2);
    EXPECT_EQ(song.notesOf(*out).size(), 2u);
    EXPECT_EQ(out->size(), 2u);
    EXPECT_EQ(part->cursorCount, 1);
}

TEST_F(LaneSchedule, ParameterLaneSendsParameterEntries) {
    CControllerLane* pl = song.paramLane(track, 2, kLaneOutputParam, 7);
    CComp target(song.root);
    pl->target = &target;
    song.point(part, 2, 0, 0.5f);
    song.play();
    song.block();
    CMidiBuffer* b = track->firstMidiOutput();
    ASSERT_EQ(b->count, 1);
    EXPECT_EQ(b->entries[0].kind, midiEntryParam);
    EXPECT_EQ(b->entries[0].index, 7);
    EXPECT_EQ(b->entries[0].target, &target);
    EXPECT_FLOAT_EQ(b->entries[0].value, 0.5f);
}

TEST_F(LaneSchedule, SeekStartsLateInAPartWithoutReplayingEarlierNotes) {
    for (int i = 0; i < 2000; i++) song.note(part, i * 2, 60 + i % 12, 100, 1);
    part->length = 4000;
    song.seq->setPosition(3000.5);
    song.play();
    song.block();
    ASSERT_FALSE(out->empty());
    // The first event is the note at tick 3002, 1.5 ticks into the block.
    EXPECT_EQ((*out)[0], (Ev{1.5, on(60 + 1501 % 12, 100)}));
}

TEST(Groove, ShiftsNotesTowardsTheSwungGrid) {
    struct Case {
        float amount;
        int32_t steps, length;
        int32_t t, want;
    } cases[] = {
        {0.0f, 2, 240, 240, 0},      // no groove
        {1.0f, 2, 240, 0, 0},        // on a straight step
        {1.0f, 2, 240, 240, 79},     // the second step swings by 0.33 of a step
        {1.0f, 2, 240, 100, -100},   // first half of step 0: to step 0
        {1.0f, 2, 240, 130, 189},    // second half of step 0: to the swung step 1
        {1.0f, 2, 240, 360, 120},    // second half of step 1: to the next bar's step 0
        {0.5f, 2, 240, 240, 40},     // half the way (39.5 rounds up)
        {1.0f, 2, 240, 480 + 240, 79},
        {1.0f, 0, 240, 240, 0},      // a damaged step count acts as one step
        {1.0f, 500, 240, 240, 79},   // ... or as the 128 steps there are
        {1.0f, 2, 0, 240, 0},        // no step length: no shift
    };
    for (const Case& c : cases) {
        CGroove g;
        g.amount = c.amount;
        g.steps = c.steps;
        g.stepLength = c.length;
        EXPECT_EQ(grooveOffset(g, c.t), c.want) << c.amount << " " << c.steps << " " << c.t;
    }
}

TEST_F(LaneSchedule, BlocksThatSendMidiAreCountedForTheActivityLamp) {
    song.note(part, 100, 60, 90, 40);  // on in block 1, off in block 2 (64 ticks a block)
    song.play();
    song.blocks(1);
    EXPECT_EQ(0u, track->midiOutBlocks.load());
    song.blocks(1);
    EXPECT_EQ(1u, track->midiOutBlocks.load());
    song.blocks(1);
    EXPECT_EQ(2u, track->midiOutBlocks.load());
    song.blocks(3);  // nothing more to send
    EXPECT_EQ(2u, track->midiOutBlocks.load());
}
