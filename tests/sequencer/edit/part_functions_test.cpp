// The MIDI and audio part functions: the transformations on their edge
// values, selections, ghosts, the slicers and flatten.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/recorder.h"
#include "engine/undo.h"
#include "processors/chords/chord_table.h"
#include "sequencer/edit/audio_functions.h"
#include "edit_fixture.h"
#include "../playback/render_fixture.h"

using namespace edittest;

namespace {

// Each test gets a fresh song whose only part is selected, since the functions work on the
// selected parts. The step is 240 ticks with snapping on, and most expected values below follow
// from it. Tests change that step or the snapping before the call that needs it.
struct Functions : ::testing::Test {
    EditSong song;
    CTrack* track = nullptr;
    CMidiPart* part = nullptr;
    void SetUp() override {
        track = song.addTrack(kTrackInstrument);
        part = song.midiPart(track, 0, 3840);
        part->flags |= kPartSelected;
        song.seq->grid->setIndex(3);  // 240 ticks
        song.seq->grid->snapOn = 1;
    }
    // Read anew from the event list on each call, so a test can compare before and after an undo.
    // Events store only the distance to their predecessor; midiEvents adds these up to ticks in
    // the part.
    std::vector<int32_t> ticks() {
        std::vector<int32_t> r;
        for (const NoteEv& e : midiEvents(part)) r.push_back(e.tick);
        return r;
    }
    // One entry for each event in list order, controllers included: they show up with length 0, so
    // the positions match those of ticks().
    std::vector<int32_t> lengths() {
        std::vector<int32_t> r;
        for (const NoteEv& e : midiEvents(part)) r.push_back(e.length);
        return r;
    }
};

}  // namespace

// Lengths round to the nearest multiple of 240 but never to zero: 100 would round to 0 and is held
// at one step, 350 is 1.46 steps and gives 240, and 360 is exactly 1.5 steps and goes up to 480.
TEST_F(Functions, QuantizeLengthSnapsToTheNearestStepAndKeepsOne) {
    song.note(part, 0, 60, 100, 100);
    song.note(part, 480, 60, 100, 350);
    song.note(part, 960, 60, 100, 360);
    song.seq->applyMidiFunction(0);
    EXPECT_EQ(lengths(), (std::vector<int32_t>{240, 240, 480}));
    EXPECT_STREQ(song.root->undoName().text(), "Quantize length");
    song.root->undo();
    EXPECT_EQ(lengths(), (std::vector<int32_t>{100, 350, 360}));
}

// Slices are counted from the note's own start, not from the grid lines: a note at 100 is cut at
// 340 and 580, and the last slice takes the 120 ticks left of 600.
TEST_F(Functions, SliceCutsANoteIntoStepsAndStaysBoundedWithoutSnap) {
    song.note(part, 100, 60, 100, 600);
    song.seq->applyMidiFunction(2);
    EXPECT_EQ(ticks(), (std::vector<int32_t>{100, 340, 580}));
    EXPECT_EQ(lengths(), (std::vector<int32_t>{240, 240, 120}));
    // Snapping off: slices of one tick.
    song.seq->grid->snapOn = 0;
    // The undo joins the slices into the one note of 600 ticks again; without it the function
    // would run on the three pieces.
    song.root->undo();
    song.seq->applyMidiFunction(2);
    std::vector<int32_t> t = ticks(), l = lengths();
    ASSERT_EQ(t.size(), 600u);
    for (size_t i = 0; i < t.size(); i++) {
        EXPECT_EQ(t[i], 100 + static_cast<int32_t>(i));
        EXPECT_EQ(l[i], 1);
    }
    // A note far longer than the slices it may give is cut into at most
    // 65536 of equal steps, the last one the rest.
    song.root->undo();
    // 200000 ticks in at most 65536 slices need a step of 4, as 3 would give 66667 slices. That
    // makes 50000 slices, the last at 202996, after the 600 one-tick slices of the first note.
    song.note(part, 3000, 62, 100, 200000);
    song.seq->applyMidiFunction(2);
    t = ticks();
    l = lengths();
    EXPECT_LE(t.size(), 65536u + 1u);
    EXPECT_EQ(t.back(), 3000 + 200000 - 4);
    EXPECT_EQ(l.back(), 4);
}

// Legato stretches a note to the next event of whatever kind: the first one stops at the
// controller at 100, and the last one runs to the part's end, 3840 - 3000 = 840. The controller
// keeps length 0 under both functions.
TEST_F(Functions, LegatoFixedLengthAndTempoFunctions) {
    song.note(part, 0, 60, 100, 10);
    song.message(part, 100, packMidi(0xB0, 7, 90));
    song.note(part, 3000, 62, 100, 10);
    song.seq->applyMidiFunction(1);
    EXPECT_EQ(lengths(), (std::vector<int32_t>{100, 0, 840}));
    // Fixed length gives every note the grid step, whatever legato left behind.
    song.seq->applyMidiFunction(3);
    EXPECT_EQ(lengths(), (std::vector<int32_t>{240, 0, 240}));

    // A second song, so that the odd values are alone in their part. Halving drops the remainder,
    // 3 to 1 and 5 to 2, so doubling afterwards gives 2 and 4 and not the values at the start.
    EditSong other;
    CMidiPart* p = other.midiPart(other.addTrack(kTrackInstrument), 0, 3840);
    p->flags |= kPartSelected;
    other.note(p, 3, 60, 100, 5);
    other.seq->applyMidiFunction(7);
    // A packed message holds the status in its lowest byte, then the key, then the velocity:
    // 0x643C90 is a note-on (0x90) for key 60 (0x3C) with velocity 100 (0x64).
    EXPECT_EQ(midiEvents(p), (std::vector<NoteEv>{{1, 0x643C90, 2, false}}));
    other.seq->applyMidiFunction(6);
    EXPECT_EQ(midiEvents(p), (std::vector<NoteEv>{{2, 0x643C90, 4, false}}));
}

// The new tick is the part's length less the old tick less the event's length, so a note's end
// becomes its start: 3840 - 0 - 960 = 2880, and for the controller 3840 - 100 = 3740. The note at
// 5000 would land at -1260 and is held at 0, which also makes it the first in the list.
TEST_F(Functions, ReverseMirrorsInThePartAndKeepsEventsInsideIt) {
    song.note(part, 0, 60, 100, 960);
    song.message(part, 100, packMidi(0xB0, 7, 90));
    song.note(part, 5000, 64, 100, 100);  // past the part's end
    song.seq->applyMidiFunction(4);
    EXPECT_EQ(midiEvents(part), (std::vector<NoteEv>{{0, 0x644090, 100, false},
                                                 {2880, 0x643C90, 960, false},
                                                 {3740, 0x5A07B0, 0, false}}));
}

// Equal means the same tick and key; velocity and length don't count, as the three notes on key 60
// differ in both. The survivor is the one inserted last, with length 30, and key 61 at the same
// tick is left alone.
TEST_F(Functions, DeleteDoublesKeepsTheLastOfEqualNotes) {
    song.note(part, 0, 60, 100, 10);
    song.note(part, 0, 60, 90, 20);
    song.note(part, 0, 60, 80, 30);
    song.note(part, 0, 61, 80, 30);
    song.seq->applyMidiFunction(5);
    EXPECT_EQ(lengths(), (std::vector<int32_t>{30, 30}));
}

// One selected event is enough to shut out the rest of the part: the first note keeps its 100
// ticks. With no event selected, as in the tests above, the whole part is worked on.
TEST_F(Functions, OnlySelectedEventsChangeWhenThereAreAny) {
    song.note(part, 0, 60, 100, 100);
    song.note(part, 480, 60, 100, 100)->flags |= kEventSelected;
    song.seq->applyMidiFunction(3);
    EXPECT_EQ(lengths(), (std::vector<int32_t>{100, 240}));
}

// The ghost has no events of its own and reaches those of its source, and both parts are selected.
// Doubling takes the note from 100 to 200; a run for each part would take it to 400.
TEST_F(Functions, AGhostAndItsSourceRunOnceAndAutomationStays) {
    song.note(part, 100, 60, 100, 100);
    song.point(part, 0, 0, 0.5f);
    CMidiPart* ghost = song.midiPart(track, 3840, 3840);
    ghost->aliasSource = part;
    ghost->flags |= kPartSelected;
    song.seq->applyMidiFunction(6);
    EXPECT_EQ(ticks(), (std::vector<int32_t>{200}));
    ASSERT_NE(part->firstLaneEvent(0), nullptr);
    EXPECT_EQ(part->firstLaneEvent(0)->value, 0.5f);
}

// With one event there is nothing to exchange and the tick stays 480, yet the command still leaves
// its named undo step.
TEST_F(Functions, RandomExchangesTicksOnlyWithTwoOrMoreEvents) {
    song.note(part, 480, 60, 100, 100);
    song.seq->applyMidiFunction(8);
    EXPECT_EQ(ticks(), (std::vector<int32_t>{480}));
    EXPECT_STREQ(song.root->undoName().text(), "Random");
    for (int i = 0; i < 8; i++) song.note(part, i * 240, 61 + i, 100, 100);
    // A fixed seed gives the same exchange on every run with the same C library; the checks hold
    // for other orders too.
    srand(7);
    song.seq->applyMidiFunction(8);
    std::vector<int32_t> t = ticks();
    EXPECT_EQ(t.size(), 9u);
    // Ticks are sums of the stored distances, so an event placed out of order would show as a
    // negative distance and break the sorting here.
    EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
}

// The tones are the table's offsets added to the start of the octave that holds the pending key:
// 60 is such a start itself, while 127 goes down to 120. The notes are one grid step long and come
// out selected.
TEST_F(Functions, AddChordWritesItsTonesAndLeavesOutKeysAbove127) {
    CChordTable table;
    const CChordEntry& major = table.entriesOfSize(3)[0];
    song.seq->pendingChordTick = 960;
    song.seq->pendingChordKey = 60;
    song.seq->addChordFromMenu(major.entryName, part);
    std::vector<NoteEv> ev = midiEvents(part);
    ASSERT_EQ(ev.size(), 3u);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(ev[i].tick, 960);
        EXPECT_EQ(midiData1(ev[i].message), 60 + major.notes[i]);
        EXPECT_EQ(midiData2(ev[i].message), 100);
        EXPECT_EQ(ev[i].length, 240);
        EXPECT_TRUE(ev[i].selected);
    }
    song.seq->pendingChordKey = 127;  // octave 120: tones above 127 are dropped
    song.seq->addChordFromMenu(major.entryName, part);
    int high = 0;
    // The first chord lies around key 60, so counting keys from 120 up finds the tones of the
    // second chord only.
    for (const NoteEv& e : midiEvents(part)) high += midiData1(e.message) >= 120 ? 1 : 0;
    // The expected count is worked out from the table's own offsets, so the test makes no
    // assumption about which tones the entry has.
    int expected = 0;
    for (int i = 0; i < 3; i++) expected += 120 + major.notes[i] <= 127 ? 1 : 0;
    EXPECT_EQ(high, expected);
    song.seq->addChordFromMenu(CStr("no such chord"), part);
    EXPECT_STREQ(song.root->undoName().text(), "Transpose");
}

namespace {

// Clips are made at 1920 Hz by default. At 120 bpm there are 1920 ticks in a second, so one frame
// lasts one tick and the tests can use the same numbers for both.
struct AudioFunctions : ::testing::Test {
    EditSong song;
    CTrack* track = nullptr;
    void SetUp() override { track = song.addTrack(kTrackAudio); }
    // The part starts at 3840 rather than 0, so a mix-up of song ticks and ticks within the part
    // shows. Each call writes the same clip.wav in the song's folder, so a test that needs a
    // second file must give it another name.
    CAudioPart* clipPart(const std::vector<int16_t>& samples, int rate = 1920) {
        CAudioPart* p = song.audioPart(track, 3840, song.wav("clip.wav", samples, rate));
        p->flags |= kPartSelected;
        return p;
    }
};

}  // namespace

// These are the numbers applyAudioFunction takes; 10 is the last, and one past it yields an empty
// name rather than a read beyond the names.
TEST_F(AudioFunctions, NamesByNumber) {
    EXPECT_EQ(audioFunctionName(0), CStr("Normalize"));
    EXPECT_EQ(audioFunctionName(9), CStr("Convert to mono"));
    EXPECT_EQ(audioFunctionName(10), CStr("Flatten"));
    EXPECT_EQ(audioFunctionName(11), CStr(""));
}

// Slices are copies of the part without its automation lists; undo brings
// the part back with them.
TEST_F(AudioFunctions, BeatsliceCutsAtGridStepsAndUndoRestoresThePart) {
    // 1000 ticks in steps of 240 need five slices. The last starts at frame 960 and has only 40
    // frames left, but its part is still a full step of 240 long.
    CAudioPart* p = clipPart(std::vector<int16_t>(1000, 100));  // 1000 ticks at 1920 Hz
    p->insertLaneEvent(100, newLaneEvent(nullptr, 0.5f), 0);
    song.seq->grid->setIndex(3);
    song.seq->grid->snapOn = 0;  // the step counts regardless
    song.seq->applyAudioFunction(3);
    std::vector<CPart*> parts = partsOf(song.lane(track));
    ASSERT_EQ(parts.size(), 5u);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(parts[i]->start, 3840 + 240 * i);
        EXPECT_EQ(parts[i]->length, 240);
        const CAudioEvent* e = static_cast<CAudioEvent*>(parts[i]->firstEvent());
        EXPECT_EQ(e->regionStart, std::min(240 * i, 999));
        EXPECT_EQ(parts[i]->firstLaneEvent(0), nullptr) << i;
    }
    song.root->undo();
    parts = partsOf(song.lane(track));
    ASSERT_EQ(parts.size(), 1u);
    // The same object comes back, not a copy, so pointers to the part taken before the command are
    // good again after the undo.
    EXPECT_EQ(parts[0], p);
    EXPECT_NE(p->firstLaneEvent(0), nullptr);
}

TEST_F(AudioFunctions, AutosliceFindsAttacksApartAndNoneInSilence) {
    // Silence: one slice over the whole region, without the part's automation.
    CAudioPart* silent = clipPart(std::vector<int16_t>(20000, 0));
    silent->insertLaneEvent(100, newLaneEvent(nullptr, 0.5f), 3);
    song.seq->applyAudioFunction(4);
    std::vector<CPart*> parts = partsOf(song.lane(track));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_NE(parts[0], silent);
    EXPECT_EQ(parts[0]->firstLaneEvent(3), nullptr);
    EXPECT_EQ(static_cast<CAudioEvent*>(parts[0]->firstEvent())->regionEnd, 19999);

    // Attacks at 6000 and 8000 (closer than 4096) and at 16000.
    std::vector<int16_t> s(24000, 0);
    // The bursts are 1500 frames long with silence between them, so the one at 8000 is a clear
    // attack of its own; it is left out only because it comes 2000 frames after the cut before it.
    for (int at : {6000, 8000, 16000})
        for (int i = 0; i < 1500; i++) s[at + i] = 16000;
    CAudioFile* f = song.wav("hits.wav", s);
    const std::vector<int64_t> cuts = autosliceCuts(f, 0, 24000);
    ASSERT_EQ(cuts.size(), 2u);
    // A cut lies one frame before the first loud frame, so the attack falls wholly into the slice
    // that begins there. The start of the region is not listed as a cut.
    EXPECT_EQ(cuts[0], 5999);
    EXPECT_EQ(cuts[1], 15999);
}

// Played backwards, the clip is first heard at its last frame, so the fade has to bring the file's
// end to silence. The read below goes in file order: full level at frame 0, 16384 / 32768 = 0.5,
// and zero at frame 1999.
TEST_F(AudioFunctions, AFadeInOnAReversedClipFadesTheFilesEnd) {
    CAudioPart* p = clipPart(std::vector<int16_t>(2000, 16384));
    static_cast<CAudioEvent*>(p->firstEvent())->direction = 1;
    song.seq->applyAudioFunction(5);
    EXPECT_STREQ(song.root->undoName().text(), "Fade In");
    CAudioEvent* e = static_cast<CAudioEvent*>(p->firstEvent());
    ASSERT_NE(e->sample, nullptr);
    float l[2000], r[2000];
    std::vector<float> scratch(CAudioFile::scratchFloats(2000, 1.0));
    CAudioReadRequest q;
    q.count = 2000;
    q.left = l;
    q.right = r;
    q.scratch = scratch.data();
    e->sample->read(q);
    EXPECT_NEAR(l[0], 0.5f, 1e-3);
    EXPECT_NEAR(l[1999], 0.0f, 1e-3);
}

// The range counts from the part's start and its end is exclusive: 1000 to 2000 takes frames 1000
// to 1999. A region's end is its last frame, hence 1999 both for the piece and for the 2000 frames
// that remain.
TEST_F(AudioFunctions, CutLeavesTheRestAndPutsThePieceOnTheClipboard) {
    CAudioPart* p = clipPart(std::vector<int16_t>(3000, 100));
    song.seq->editState->rangePart = p;
    song.seq->editState->rangeStart = 1000;
    song.seq->editState->rangeEnd = 2000;
    song.seq->applyAudioFunction(8);
    CAudioEvent* e = static_cast<CAudioEvent*>(p->firstEvent());
    EXPECT_EQ(e->sample->frameCount, 2000);
    EXPECT_EQ(e->regionEnd, 1999);
    ASSERT_EQ(song.seq->clipboard.count, 1);
    const CAudioEvent* piece = static_cast<CAudioEvent*>(static_cast<CPart*>(song.seq->clipboard.getAt(0))->firstEvent());
    EXPECT_EQ(piece->regionStart, 1000);
    EXPECT_EQ(piece->regionEnd, 1999);
    EXPECT_GE(song.seq->editState->rangeStart, song.seq->editState->rangeEnd);  // the range is gone
}

TEST_F(AudioFunctions, CutOfAStretchedClipScalesItsLengthAndThePartsByWhatIsLeft) {
    CAudioPart* p = clipPart(std::vector<int16_t>(3000, 100));
    CAudioEvent* clip = static_cast<CAudioEvent*>(p->firstEvent());
    // The clip plays 3000 frames in 2000 ticks, and the part is twice as long as the clip, which
    // shows that each is scaled from its own length.
    clip->stretchMode = kStretchTime;
    clip->length = 2000;
    p->length = 4000;
    song.seq->editState->rangePart = p;
    song.seq->editState->rangeStart = 1000;
    song.seq->editState->rangeEnd = 2000;
    song.seq->applyAudioFunction(8);
    // The cut takes 1000 of 3000 frames, so two thirds are left: 2000 becomes 1333 and 4000
    // becomes 2666, both rounded down. The piece gets the other third of the clip, 666 ticks.
    EXPECT_EQ(static_cast<CAudioEvent*>(p->firstEvent())->length, 2000 * 2000 / 3000);
    EXPECT_EQ(p->length, 4000 * 2000 / 3000);
    ASSERT_EQ(song.seq->clipboard.count, 1);
    CPart* piece = static_cast<CPart*>(song.seq->clipboard.getAt(0));
    EXPECT_EQ(piece->length, 2000 * 1000 / 3000);
    song.root->undo();
    EXPECT_EQ(p->length, 4000);
    EXPECT_EQ(static_cast<CAudioEvent*>(p->firstEvent())->length, 2000);
}

TEST_F(AudioFunctions, CutThroughAGhostPutsAPieceOfItsOwnOnTheClipboard) {
    CAudioPart* source = clipPart(std::vector<int16_t>(3000, 100));
    // Only the ghost stays selected, so the command has to reach the clip through it.
    source->flags &= ~kPartSelected;
    CAudioPart* ghost = new CAudioPart;
    ghost->aliasSource = source;
    ghost->start = 9000;
    ghost->length = source->length;
    ghost->flags |= kPartSelected;
    song.lane(track)->parts.add(ghost);
    song.seq->editState->rangePart = ghost;
    song.seq->editState->rangeStart = 1000;
    song.seq->editState->rangeEnd = 2000;
    song.seq->applyAudioFunction(8);
    ASSERT_EQ(song.seq->clipboard.count, 1);
    CPart* piece = static_cast<CPart*>(song.seq->clipboard.getAt(0));
    // The piece has events of its own and no link to the source, whose clip the same command
    // changes. It takes its start from the ghost, 9000, and not from the source at 3840.
    EXPECT_EQ(piece->aliasSource, nullptr);
    EXPECT_EQ(piece->start, 9000);
    const CAudioEvent* pe = static_cast<CAudioEvent*>(piece->firstEvent());
    EXPECT_EQ(pe->regionStart, 1000);
    EXPECT_EQ(pe->regionEnd, 1999);
    // Undo gives the source its clip as it was.
    song.root->undo();
    const CAudioEvent* e = static_cast<CAudioEvent*>(source->firstEvent());
    EXPECT_EQ(e->regionStart, 0);
    EXPECT_EQ(e->regionEnd, 2999);
}

// A saved project whose audio folder cannot be made (a file holds its
// name): the function says so once, leaves the clip as it was and still
// runs once the folder can be made.
TEST_F(AudioFunctions, AFileThatCannotBeMadeIsReportedAndTheClipKept) {
    // Made before the command runs, so that its message is collected here for the checks below.
    seqtest::SongMessages caught;
    CAudioPart* p = clipPart(std::vector<int16_t>(2000, 100));
    // A second lane fails too: still one message for the command.
    CAudioPart* q = song.audioPart(song.addTrack(kTrackAudio), 0, song.wav("other.wav", std::vector<int16_t>(500, 200)));
    q->flags |= kPartSelected;
    CAudioFile* before = static_cast<CAudioEvent*>(p->firstEvent())->sample;
    CAudioFile* beforeQ = static_cast<CAudioEvent*>(q->firstEvent())->sample;
    // writeWav serves only to put files with these names into the folder. The second one occupies
    // the name the audio folder would get beside the project, so creating the folder fails.
    const std::string project = song.writeWav("song.qv", {0});
    const std::string blocker = song.writeWav("taken", {0});
    song.root->projectPath = CStr(project.c_str());
    song.root->setAudioFolderName(CStr("taken"));
    song.seq->applyAudioFunction(0);
    EXPECT_EQ(static_cast<CAudioEvent*>(p->firstEvent())->sample, before);
    EXPECT_EQ(static_cast<CAudioEvent*>(q->firstEvent())->sample, beforeQ);
    ASSERT_EQ(caught.messages.size(), 1u);
    EXPECT_EQ(caught.messages[0].caption, "Normalize");
    EXPECT_EQ(caught.messages[0].text, "Could not write a new audio file");

    // With the name free, the same command succeeds without any reset after the failure. The
    // message count stays at one, so the second run reported nothing.
    std::remove(blocker.c_str());
    song.seq->applyAudioFunction(0);
    EXPECT_NE(static_cast<CAudioEvent*>(p->firstEvent())->sample, before);
    EXPECT_EQ(caught.messages.size(), 1u);
}

// Flattening renders the selected part alone and puts a new part with one clip in its place. It is
// refused while the song plays, and the test checks that the muting of other parts and lanes
// needed for the render is gone afterwards.
TEST(Flatten, AMultiClipPartBecomesOneRenderedFile) {
    seqtest::SongMessages caught;
    seqtest::RenderSong render(1.0f);
    CSequencer* seq = render.song.seq;
    const std::string dir = testTempDir();
    render.song.root->tempAudioFolderSetting = CStr(dir.c_str());
    CLane* lane = render.song.lane(render.audioTrack);
    CAudioPart* p = static_cast<CAudioPart*>(lane->parts.getAt(0));
    p->multiclip = 1;
    p->length = 3840;
    p->flags |= kPartSelected;
    render.song.root->play();
    EXPECT_FALSE(seq->flattenCommand());
    ASSERT_EQ(caught.messages.size(), 1u);
    EXPECT_EQ(caught.messages[0].text, "Can't render while song is playing");
    render.song.root->stop();
    // One block runs after the stop, so the song has been processed in its stopped state before
    // the render begins.
    render.song.block();
    seq->flatten();
    ASSERT_EQ(lane->parts.count, 1);
    CAudioPart* flat = static_cast<CAudioPart*>(lane->parts.getAt(0));
    ASSERT_NE(flat, p);
    EXPECT_EQ(flat->multiclip, 0);
    // The flattened part starts where the part it replaces did, so the sound keeps its place in
    // the song.
    EXPECT_EQ(flat->start, 1000);
    // The new part plays: it is made while the part is let through, not
    // while everything but the part is held silent.
    EXPECT_FALSE(flat->flags & kPartMuted);
    EXPECT_TRUE(flat->flags & kPartSelected);
    EXPECT_FALSE(render.song.lane(render.synthTrack)->readFlags() & kLaneMuted);
    for (CPart* other : listItems<CPart>(render.song.lane(render.synthTrack)->parts))
        EXPECT_FALSE(other->flags & kPartMuted);
    CAudioEvent* e = static_cast<CAudioEvent*>(flat->firstEvent());
    ASSERT_TRUE(e && e->sample);
    // 3840 ticks at 120 bpm are 2 s at 44.1 kHz.
    EXPECT_NEAR(e->sample->frameCount, 88200, 300);
    EXPECT_EQ(e->sample->channels, 1);
    // The synthesizer track stayed silent; the clip's tone is there.
    std::vector<float> l(4096), r(4096), scratch(CAudioFile::scratchFloats(4096, 1.0));
    CAudioReadRequest q;
    q.count = 4096;
    q.left = l.data();
    q.right = r.data();
    // The read starts well inside the file, away from both ends, where the tone should be at full
    // strength.
    q.position = 10000;
    q.scratch = scratch.data();
    e->sample->read(q);
    float peak = 0;
    for (float v : l) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f);
    // Undo puts the very part object back that flattening took out, with its several clips.
    render.song.root->undo();
    EXPECT_EQ(lane->parts.getAt(0), p);
}
