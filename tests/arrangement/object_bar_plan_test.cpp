// The song window's object-bar: which bar and which groups the selection
// gives, the values in common, and what the part and track fields change.
#include <gtest/gtest.h>

#include "../editing/editor_song.h"
#include "arrangement/object_bar_actions.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "arrangement/object_bar_plan.h"
#include "editing/object_bar_edits.h"
#include "engine/guard_diagnostics.h"
#include "engine/project.h"
#include "sequencer/model/time_base.h"

using namespace edtest;

namespace {

// A selected single-clip audio part on the track holding one clip of n frames.
CAudioEvent* audioPart(Song& song, CTrack* t, int32_t start, int frames, int32_t reverse = 0, int32_t mode = 0) {
    CAudioPart* p = song.part<CAudioPart>(t, start, 960);
    p->flags |= kPartSelected;
    CAudioEvent* e = song.clip(p, 0, memoryWave(frames, 44100), 0, frames - 1);
    e->direction = reverse;
    e->stretchMode = mode;
    return e;
}

CMidiPart* midiPart(Song& song, CTrack* t, int32_t start, int32_t length) {
    CMidiPart* p = song.part<CMidiPart>(t, start, length);
    p->flags |= kPartSelected;
    return p;
}

}  // namespace

TEST(ObjectBarPlan, OnePartWithSelectedEventsShowsTheEventFields) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;  // the single selected part is one edited in its track
    CMidiPart* p = midiPart(song, t, 0, 3840);
    song.note(p, 0, 60, 100, 240);
    EXPECT_EQ(chooseObjectBar(song.seq), CBarKind::kParts);
    song.point(p, 2, 480, 0.5f, true);  // a selected automation point counts too
    EXPECT_EQ(chooseObjectBar(song.seq), CBarKind::kEvents);
    p->flags &= ~kPartSelected;
    EXPECT_EQ(chooseObjectBar(song.seq), CBarKind::kTracks);
}

TEST(ObjectBarPlan, DifferingAudioValuesShowNoneAndCoarseFineNeedStretch) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    audioPart(song, t, 0, 100, 0, 2)->gain = 0.5f;
    audioPart(song, t, 3840, 100, 1, 2);
    audioPart(song, t, 7680, 100, 1, 2);
    CPartBarPlan plan;
    planPartBar(song.seq, &plan);
    EXPECT_EQ(plan.parts.size(), 3u);
    EXPECT_TRUE(plan.showDirection());
    EXPECT_EQ(plan.direction, kBarDifferent);  // 0, 1, 1
    EXPECT_EQ(plan.gain, kBarDifferent);
    EXPECT_EQ(plan.mode, 2);
    EXPECT_TRUE(plan.showCoarseFine());
    EXPECT_FALSE(plan.showTranspose());
    EXPECT_FALSE(plan.showLength());
    // One in Re-pitch: no Coarse and Fine, and no common mode.
    static_cast<CAudioEvent*>(plan.parts[1]->firstEvent())->stretchMode = 1;
    planPartBar(song.seq, &plan);
    EXPECT_EQ(plan.mode, kBarDifferent);
    EXPECT_TRUE(plan.showResample());
    EXPECT_FALSE(plan.showCoarseFine());
}

TEST(ObjectBarPlan, AMidiAndAnAudioPartShowPartMoveAndLengthOnly) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* audio = song.addTrack(kTrackAudio);
    midiPart(song, keys, 0, 1920);
    audioPart(song, audio, 0, 100);
    CPartBarPlan plan;
    planPartBar(song.seq, &plan);
    EXPECT_FALSE(plan.showTranspose());
    EXPECT_FALSE(plan.showDirection());
    EXPECT_FALSE(plan.showResample());
    EXPECT_FALSE(plan.showCoarseFine());
    EXPECT_TRUE(plan.showLength());
    EXPECT_EQ(plan.length, 1920);
    // Two MIDI parts of different lengths: length 0.
    midiPart(song, keys, 3840, 960);
    planPartBar(song.seq, &plan);
    EXPECT_EQ(plan.length, 0);
    // A ghost shows its own length, not its source's.
    for (CPart* q : listItems<CPart>(song.lane(keys)->parts)) q->flags &= ~kPartSelected;
    CMidiPart* source = new CMidiPart;
    source->length = 7680;
    song.seq->partPool.add(source);
    CMidiPart* ghost = midiPart(song, keys, 7680, 2880);
    ghost->aliasSource = source;
    planPartBar(song.seq, &plan);
    EXPECT_EQ(plan.length, 2880);
    ghost->flags &= ~kPartSelected;
    // Typing 0 changes nothing.
    const CStr before = song.root->undoName();
    EXPECT_FALSE(setPartsLength(song.seq, 0));
    EXPECT_EQ(song.root->undoName(), before);
}

TEST(ObjectBarPlan, TrackGroupsFollowTheSelectedKinds) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* drums = song.addTrack(kTrackDrum);
    CTrack* folder = song.addTrack(kTrackFolder);
    for (CTrack* t : {keys, drums, folder}) t->flags &= ~kTrackSelected;
    CTrackBarPlan plan;
    planTrackBar(song.seq, &plan);
    EXPECT_FALSE(plan.showName());  // nothing selected: only Color
    EXPECT_FALSE(plan.showShuffle());
    EXPECT_FALSE(plan.showChannel());
    EXPECT_FALSE(plan.showMidiInput());
    keys->flags |= kTrackSelected;
    drums->flags |= kTrackSelected;
    planTrackBar(song.seq, &plan);
    EXPECT_TRUE(plan.showChannel());
    EXPECT_TRUE(plan.showMidiInput());
    EXPECT_TRUE(plan.showMidiOutput());
    EXPECT_TRUE(plan.showShuffle());
    EXPECT_FALSE(plan.showRecord());
    EXPECT_FALSE(plan.showChordArp());  // two tracks
    folder->flags |= kTrackSelected;
    planTrackBar(song.seq, &plan);
    EXPECT_FALSE(plan.showShuffle());
    // The fields write every selected track.
    setTracksMidiChannel(song.seq, plan.tracks, 0);
    EXPECT_EQ(keys->midiChannel, -1);
    EXPECT_EQ(drums->midiChannel, -1);
    setTracksMidiChannel(song.seq, plan.tracks, 16);
    EXPECT_EQ(keys->midiChannel, 15);
    setTracksShuffle(song.seq, plan.tracks, 250);  // bounded
    EXPECT_FLOAT_EQ(keys->groove.amount, 1.0f);
    setTracksShuffleQuantization(song.seq, plan.tracks, 1);
    EXPECT_EQ(shuffleEntry(drums), 1);
    EXPECT_TRUE(song.root->modified);
}

TEST(ObjectBarPlan, ResampleSetsEveryClipsLengthFromTheTempoAtOnce) {
    struct Case {
        int64_t frames;
        double tempo, rate;
        int32_t ticks;
    } cases[] = {{44100, 120.0, 44100.0, 1920}, {22050, 120.0, 44100.0, 960}, {100, 120.0, 44100.0, 4},
                 {44100, 90.0, 48000.0, 1323}, {0, 120.0, 44100.0, 0}};
    for (const Case& c : cases) EXPECT_EQ(resampledTicks(c.frames, c.tempo, c.rate), c.ticks) << c.frames;

    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioEvent* a = audioPart(song, t, 0, 44101);  // regions of 44100 and 22050 frames after the first
    CAudioEvent* b = audioPart(song, t, 3840, 22051);
    CPartBarPlan plan;
    planPartBar(song.seq, &plan);
    const int steps = song.root->undoList.count;
    ASSERT_TRUE(setPartsAudioMode(song.seq, plan.parts, 2, 240));
    EXPECT_EQ(a->stretchMode, 2);
    EXPECT_EQ(a->length, 1920);
    EXPECT_EQ(b->length, snapToGrid(240, 960, true));
    EXPECT_EQ(plan.parts[0]->length, 1920);  // a single-clip part takes its clip's length
    EXPECT_EQ(plan.parts[1]->length, b->length);
    EXPECT_EQ(steps, song.root->undoList.count);
    // Back to Normal keeps the lengths; Stretch again measures them anew.
    a->length = 100;
    ASSERT_TRUE(setPartsAudioMode(song.seq, plan.parts, 0, 240));
    EXPECT_EQ(a->stretchMode, 0);
    EXPECT_EQ(a->length, 100);
    ASSERT_TRUE(setPartsAudioMode(song.seq, plan.parts, 2, 240));
    EXPECT_EQ(a->length, 1920);
    EXPECT_EQ(steps, song.root->undoList.count);
    // A fade keeps the value typed, also one longer than its clip (22051
    // frames at 44.1 kHz are 500 ms): the clip plays it as far as it lasts.
    ASSERT_TRUE(setPartsAudioFadeIn(song.seq, plan.parts, 2147483647));
    EXPECT_FLOAT_EQ(b->fadeIn, 2147483647.0f);
    EXPECT_FLOAT_EQ(a->fadeIn, 2147483647.0f);
    ASSERT_TRUE(setPartsAudioFadeOut(song.seq, plan.parts, 750));
    EXPECT_FLOAT_EQ(b->fadeOut, 750.0f);
}

TEST(ObjectBarPlan, ChoosingATickedSourceRemovesItsCableAndAgainRestoresItOneStepEach) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* drums = song.addTrack(kTrackDrum);
    CTrack* audio = song.addTrack(kTrackAudio);
    CComp* midiIn = new CComp(song.root);
    CMidiBuffer* source = midiIn->addMidiOutput();
    song.root->children.add(midiIn);
    const std::vector<CTrack*> both = {keys, drums, audio};
    // Neither is connected: both get the cable; the audio track takes none.
    ASSERT_TRUE(toggleSourceCables(song.seq, both, source));
    EXPECT_STREQ(song.root->undoName().text(), "MIDI Cable");
    EXPECT_TRUE(sourceConnected(keys, source));
    EXPECT_TRUE(sourceConnected(drums, source));
    EXPECT_FALSE(sourceConnected(audio, source));
    // Ticked: chosen again it goes, in one more step; undo brings it back.
    ASSERT_TRUE(toggleSourceCables(song.seq, {keys}, source));
    EXPECT_FALSE(sourceConnected(keys, source));
    EXPECT_TRUE(sourceConnected(drums, source));
    song.root->undo();
    EXPECT_TRUE(sourceConnected(keys, source));
    ASSERT_TRUE(toggleSourceCables(song.seq, {keys}, source));
    ASSERT_TRUE(toggleSourceCables(song.seq, {keys}, source));
    EXPECT_TRUE(sourceConnected(keys, source));
    // Only audio tracks take an output channel.
    CChannel* ch = midiIn->addOutputChannel();
    EXPECT_FALSE(toggleSourceCables(song.seq, {keys}, ch));
    ASSERT_TRUE(toggleSourceCables(song.seq, {audio}, ch));
    EXPECT_STREQ(song.root->undoName().text(), "Audio Cable");
    EXPECT_TRUE(sourceConnected(audio, ch));
}

// The song window's audio fields write every selected clip at once, no
// undo step, the song marked changed.
TEST(ObjectBarPlan, AudioFieldsChangeEveryClipAtOnceWithoutAStep) {
    using Set = bool (*)(CSequencer*, const std::vector<CPart*>&);
    using Get = float (*)(const CAudioEvent*);
    struct Case {
        const char* name;
        bool step;
        Set set;
        Get get;
        float want;  // the value every clip then holds (steps: not checked)
    } cases[] = {
        {"Direction", false, [](CSequencer* s, const std::vector<CPart*>& p) { return setPartsAudioDirection(s, p, 1); },
         [](const CAudioEvent* e) { return static_cast<float>(e->direction); }, 1.0f},
        {"Resample", false, [](CSequencer* s, const std::vector<CPart*>& p) { return setPartsAudioMode(s, p, 1, 240); },
         [](const CAudioEvent* e) { return static_cast<float>(e->stretchMode); }, 1.0f},
        {"Coarse", false, [](CSequencer* s, const std::vector<CPart*>& p) { return setPartsAudioCoarse(s, p, -12); },
         [](const CAudioEvent* e) { return static_cast<float>(e->semitones); }, -12.0f},
        {"Fine", false, [](CSequencer* s, const std::vector<CPart*>& p) { return setPartsAudioFine(s, p, 25); },
         [](const CAudioEvent* e) { return e->fine; }, 0.25f},
        {"Volume", false, [](CSequencer* s, const std::vector<CPart*>& p) { return setPartsAudioGain(s, p, 50); },
         [](const CAudioEvent* e) { return e->gain; }, 0.5f},
        {"Fade In", false, [](CSequencer* s, const std::vector<CPart*>& p) { return setPartsAudioFadeIn(s, p, 100); },
         [](const CAudioEvent* e) { return e->fadeIn; }, 100.0f},
        {"Fade Out", false, [](CSequencer* s, const std::vector<CPart*>& p) { return setPartsAudioFadeOut(s, p, 100); },
         [](const CAudioEvent* e) { return e->fadeOut; }, 100.0f},
    };
    for (const Case& c : cases) {
        Song song;
        CTrack* t = song.addTrack(kTrackAudio);
        CAudioEvent* a = audioPart(song, t, 0, 44100);
        CAudioEvent* b = audioPart(song, t, 3840, 22050);
        const float a0 = c.get(a), b0 = c.get(b);
        CPartBarPlan plan;
        planPartBar(song.seq, &plan);
        ASSERT_EQ(2u, plan.parts.size());
        const int steps = song.root->undoList.count;
        song.root->modified = false;
        song.seq->changeFlags = 0;
        ASSERT_TRUE(c.set(song.seq, plan.parts)) << c.name;
        EXPECT_NE(a0, c.get(a)) << c.name;
        EXPECT_NE(b0, c.get(b)) << c.name;
        EXPECT_TRUE(song.seq->changeFlags.load() & changeSeqParts) << c.name;
        if (c.step) {
            EXPECT_EQ(steps + 1, song.root->undoList.count) << c.name;
            EXPECT_STREQ(c.name, song.root->undoName().text());
            song.root->undo();
            EXPECT_EQ(a0, c.get(a)) << c.name;
            EXPECT_EQ(b0, c.get(b)) << c.name;
        } else {
            EXPECT_EQ(steps, song.root->undoList.count) << c.name;
            EXPECT_TRUE(song.root->modified) << c.name;
            EXPECT_FLOAT_EQ(c.want, c.get(a)) << c.name;
            EXPECT_FLOAT_EQ(c.want, c.get(b)) << c.name;
        }
    }
}

TEST(ObjectBarPlan, ResampleCountsEveryFrameOfTheRegion) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    // Frames 0..2308 are 2309 frames: 100.5 ticks at 44.1 kHz and 120 BPM.
    CAudioEvent* e = audioPart(song, t, 0, 2309);
    CPartBarPlan plan;
    planPartBar(song.seq, &plan);
    ASSERT_TRUE(setPartsAudioMode(song.seq, plan.parts, kStretchTime, 1));
    EXPECT_EQ(e->length, 101);
    EXPECT_EQ(plan.parts[0]->length, 101);
}

namespace {

// A part that notes whether the song's lock was held when the bar read it.
struct ProbePart : CMidiPart {
    CStr getName() override {
        readUnlocked = readUnlocked || !modelLockHeldHere();
        return CMidiPart::getName();
    }
    bool readUnlocked = false;
};

// An audio part that notes whether its clips were walked under the lock.
struct LockProbeAudioPart : CAudioPart {
    CEventNode* firstEvent() override {
        walkedLocked = walkedLocked || modelLockHeldHere();
        return CAudioPart::firstEvent();
    }
    bool walkedLocked = false;
};

}  // namespace

// The bar reads the selected parts while no step changes them.
TEST(ObjectBarPlan, ThePartPlanReadsThePartsUnderTheSongsLock) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    ProbePart* probe = new ProbePart;
    probe->length = 960;
    probe->flags |= kPartSelected;
    song.lane(keys)->parts.add(probe);
    CPartBarPlan parts;
    planPartBar(song.seq, &parts);
    EXPECT_EQ(1, parts.midiParts);
    EXPECT_FALSE(probe->readUnlocked);
}

// The lock is held to write the clips' modes and lengths, not to find them:
// a Resample of many selected audio parts keeps a block waiting no longer
// than the writes take, however many sources are told apart. No clip list is
// walked under the lock (counted, not timed: a loaded machine stretches any
// hold).
TEST(ObjectBarPlan, AResampleOfManyPartsHoldsTheLockOnlyToWrite) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    std::vector<CPart*> parts;
    std::vector<LockProbeAudioPart*> probes;
    for (int i = 0; i < 40000; ++i) {
        LockProbeAudioPart* p = song.part<LockProbeAudioPart>(t, i * 960, 960);
        p->insertEvent(0, newAudioEvent(nullptr));
        parts.push_back(p);
        probes.push_back(p);
    }
    // Ghosts change their source's clip.
    LockProbeAudioPart* source = new LockProbeAudioPart;
    source->length = 960;
    source->insertEvent(0, newAudioEvent(nullptr));
    song.seq->partPool.add(source);
    probes.push_back(source);
    for (int i = 0; i < 2; ++i) {
        CAudioPart* ghost = song.part<CAudioPart>(t, 0, 960);
        ghost->aliasSource = source;
        parts.push_back(ghost);
    }
    for (LockProbeAudioPart* p : probes) p->walkedLocked = false;
    ASSERT_TRUE(setPartsAudioMode(song.seq, parts, kStretchRepitch, 240));
    int repitched = 0, walkedLocked = 0;
    for (CPart* p : parts)
        repitched += static_cast<CAudioEvent*>(p->rootPart()->firstEvent())->stretchMode == kStretchRepitch;
    for (LockProbeAudioPart* p : probes) walkedLocked += p->walkedLocked;
    EXPECT_EQ(repitched, 40002);
    EXPECT_EQ(walkedLocked, 0) << "sources whose clips were walked under the lock";
}
