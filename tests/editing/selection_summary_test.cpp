#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor_song.h"
#include "editing/event_edit.h"
#include "editing/object_bar_edits.h"
#include "editing/selection_summary.h"

using namespace edtest;

namespace {

struct Bar {
    Bar() {
        track = song.addTrack(kTrackInstrument);
        part = song.part<CMidiPart>(track, 0, 7680);
    }
    CStr chordOf(std::vector<int> keys) {
        for (int k : keys) song.note(part, 0, k, 100, 480, true);
        summarizeSelection(part, &summary, &notes);
        return showsChord(summary, notes) ? detectChordName(&notes) : CStr("(note)");
    }
    std::vector<int> keys() {
        std::vector<int> k;
        for (CEventNode* n = part->firstEvent(); n; n = n->next) k.push_back(midiData1(static_cast<CMidiEvent*>(n)->message));
        return k;
    }
    Song song;
    CTrack* track;
    CMidiPart* part;
    CSelectionSummary summary;
    CCollectedNotes notes;
};

}  // namespace

TEST(SelectionChord, NamesOfOverlappingNotes) {
    const struct {
        std::vector<int> keys;
        const char* name;
    } cases[] = {
        {{60, 64, 67}, "C"},          {{64, 67, 72}, "C"},     {{60, 64, 67, 69}, "C6"},
        {{57, 60, 64, 67}, "Am7"},    {{62, 65, 69}, "Dm"},    {{60, 61, 62}, ""},
        {{60, 64, 67, 70, 74}, "(note)"},  // five notes: no chord field
    };
    for (const auto& c : cases) {
        Bar bar;
        EXPECT_EQ(bar.chordOf(c.keys), c.name) << c.name;
    }
}

TEST(SelectionChord, AControlChangeMakesItANote) {
    Bar bar;
    bar.song.message(bar.part, 0, packMidi(0xB0, 7, 5), true);
    EXPECT_EQ(bar.chordOf({60, 64, 67}), "(note)");
    EXPECT_EQ(bar.summary.count, 4);
    EXPECT_EQ(bar.notes.count, 3);
    EXPECT_EQ(bar.summary.controllerNumber, 7);
}

TEST(SelectionSummary, CommonLengthKeyAndLastVelocity) {
    Bar bar;
    bar.song.note(bar.part, 0, 60, 90, 240, true);
    bar.song.note(bar.part, 960, 62, 70, 240, true);  // not overlapping: a new collection
    bar.song.note(bar.part, 960, 64, 50, 480);
    summarizeSelection(bar.part, &bar.summary, &bar.notes);
    EXPECT_EQ(bar.summary.count, 2);
    EXPECT_EQ(bar.summary.key, -1);
    EXPECT_EQ(bar.summary.velocity, 70);
    EXPECT_EQ(bar.summary.length, 240);
    EXPECT_EQ(bar.notes.count, 0);
    bar.song.note(bar.part, 1000, 65, 70, 100, true);
    summarizeSelection(bar.part, &bar.summary, &bar.notes);
    EXPECT_EQ(bar.summary.length, 0);
    EXPECT_EQ(bar.notes.count, 1);  // the note after the emptied collection starts a new one
    bar.song.message(bar.part, 0, packMidi(0xE0, 127, 127), true);
    bar.song.message(bar.part, 0, packMidi(0xC0, 9, 0), true);
    summarizeSelection(bar.part, &bar.summary, nullptr);
    EXPECT_EQ(bar.summary.pitchBend, 8191);
    EXPECT_EQ(bar.summary.program, 9);
    CSelectionSummary empty;
    summarizeSelection(nullptr, &empty, nullptr);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.pitchBend, -16384);
    EXPECT_EQ(empty.length, -2);
}

TEST(SelectionSummary, AudioClipsModesAndExactFades) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* p = song.part<CAudioPart>(t, 0, 3840);
    p->multiclip = 1;
    CAudioFile* f = memoryWave(1000, 44100);
    CAudioEvent* a = song.clip(p, 0, f, 0, 999, true);
    CAudioEvent* b = newAudioEvent(a);
    p->insertEvent(500, b);
    a->fadeIn = b->fadeIn = 10.5f;
    a->gain = 0.5f;
    b->gain = 0.504f;
    CSelectionSummary s;
    summarizeSelection(p, &s, nullptr);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.length, -1);  // Normal mode follows the sample: no Length box
    EXPECT_EQ(s.audioMode, 0);
    EXPECT_EQ(s.fadeIn, 10);  // the same 10.5 ms twice is not mixed
    EXPECT_EQ(s.volume, 50);
    EXPECT_EQ(s.sample, f);
    b->fadeIn = 11.0f;
    b->stretchMode = kStretchRepitch;
    summarizeSelection(p, &s, nullptr);
    EXPECT_EQ(s.fadeIn, -1);
    EXPECT_EQ(s.audioMode, -1);
    a->stretchMode = kStretchRepitch;
    a->length = b->length = 480;
    summarizeSelection(p, &s, nullptr);
    EXPECT_EQ(s.length, 480);
}

TEST(ObjectBarEdits, TypedChordIsVoicedInTheSelectionsOctave) {
    Bar bar;
    // Selected notes overlapping, the bar never showed them: the notes are
    // collected when the chord is typed.
    bar.song.note(bar.part, 0, 62, 80, 480, true);
    bar.song.note(bar.part, 10, 65, 90, 500, true);
    bar.song.note(bar.part, 20, 69, 100, 520, true);
    bar.song.note(bar.part, 2000, 40, 100, 100);
    EXPECT_TRUE(setSelectedChord(bar.song.seq, bar.part, CStr("am")));
    EXPECT_EQ(bar.song.root->undoName(), "Transpose");
    // Average key 65: octave 5; A minor's pitch classes 0, 4, 9.
    EXPECT_EQ(bar.keys(), (std::vector<int>{60, 64, 69, 40}));
    CMidiEvent* first = static_cast<CMidiEvent*>(bar.part->firstEvent());
    EXPECT_EQ(first->length, 480);  // on the lowest collected note
    EXPECT_EQ(midiData2(first->message), 80);
    EXPECT_TRUE(first->flags & kEventSelected);
    EXPECT_FALSE(setSelectedChord(bar.song.seq, bar.part, CStr("Xyz")));
    EXPECT_TRUE(bar.song.seq->changeFlags.load() & 0x1000);
}

TEST(ObjectBarEdits, ChordKeysStayInRange) {
    Bar bar;
    bar.song.note(bar.part, 0, 124, 80, 480, true);
    bar.song.note(bar.part, 0, 125, 80, 480, true);
    bar.song.note(bar.part, 0, 127, 80, 480, true);
    ASSERT_TRUE(setSelectedChord(bar.song.seq, bar.part, CStr("B")));  // octave 10: 120 + 11, 3, 6
    for (int k : bar.keys()) {
        EXPECT_LE(k, 127);
        EXPECT_GE(k, 0);
    }
    EXPECT_EQ(bar.keys(), (std::vector<int>{119, 123, 126}));  // B of 131 an octave down
}

TEST(ObjectBarEdits, NoteVelocityPitchProgramController) {
    Bar bar;
    CMidiEvent* n = bar.song.note(bar.part, 0, 60, 80, 480, true);
    CMidiEvent* bend = bar.song.message(bar.part, 0, packMidi(0xE5, 0, 64), true);
    CMidiEvent* prog = bar.song.message(bar.part, 0, packMidi(0xC5, 1, 0), true);
    CMidiEvent* cc = bar.song.message(bar.part, 0, packMidi(0xB5, 7, 1), true);
    CMidiEvent* cc8 = bar.song.message(bar.part, 0, packMidi(0xB5, 8, 1), true);
    CSequencer* seq = bar.song.seq;
    EXPECT_FALSE(setSelectedNoteKeys(seq, bar.part, CStr("H7")));
    // The whole text is the name: with a space before or after it is none.
    EXPECT_FALSE(setSelectedNoteKeys(seq, bar.part, CStr(" C3")));
    EXPECT_FALSE(setSelectedNoteKeys(seq, bar.part, CStr("C3 ")));
    EXPECT_EQ(bar.song.root->undoList.count, 0);
    EXPECT_TRUE(setSelectedNoteKeys(seq, bar.part, CStr("d#4")));
    EXPECT_FALSE(setSelectedVelocity(seq, bar.part, 0));
    EXPECT_TRUE(setSelectedVelocity(seq, bar.part, 127));
    EXPECT_TRUE(setSelectedPitch(seq, bar.part, 8191));
    EXPECT_FALSE(setSelectedPitch(seq, bar.part, 8192));
    EXPECT_TRUE(setSelectedProgram(seq, bar.part, 42));
    EXPECT_TRUE(setSelectedControllerValue(seq, bar.part, 7, 99));
    // Each edit exchanged the events for a copy: find them by order.
    std::vector<uint32_t> m;
    for (CEventNode* e = bar.part->firstEvent(); e; e = e->next) m.push_back(static_cast<CMidiEvent*>(e)->message);
    EXPECT_EQ(m, (std::vector<uint32_t>{noteOn(75, 127), packMidi(0xE5, 127, 127), packMidi(0xC5, 42, 0),
                                         packMidi(0xB5, 7, 99), packMidi(0xB5, 8, 1)}));
    EXPECT_EQ(bar.song.root->undoList.count, 5);
    EXPECT_TRUE(setSelectedPitch(seq, bar.part, -8192));
    EXPECT_EQ(static_cast<CMidiEvent*>(bar.part->firstEvent()->next)->message, packMidi(0xE5, 0, 0));
    (void)n, (void)bend, (void)prog, (void)cc, (void)cc8;
}

TEST(ObjectBarEdits, LengthOfTheSelectionOrOfEverything) {
    Bar bar;
    bar.song.note(bar.part, 0, 60, 80, 480, true);
    bar.song.note(bar.part, 0, 62, 80, 480);
    EXPECT_TRUE(setSelectedLength(bar.song.seq, bar.part, 100, false));
    CUndoAction* step = static_cast<CUndoAction*>(bar.song.root->undoList.getAt(bar.song.root->undoIndex));
    EXPECT_EQ(step->label, "Resize");
    EXPECT_EQ(step->changeFlags, 0x90);
    // Set outright, each note's end moves by its own amount: changed in
    // place (kind 2), so a sounding one ends at once.
    EXPECT_EQ(static_cast<CUndoChange*>(step->changes.getAt(0))->changeKind, 2);
    EXPECT_EQ(static_cast<CMidiEvent*>(bar.part->firstEvent())->length, 100);
    EXPECT_EQ(static_cast<CMidiEvent*>(bar.part->firstEvent()->next)->length, 480);
    deselectAllEvents(bar.part);
    EXPECT_TRUE(setSelectedLength(bar.song.seq, bar.part, -60, true));
    EXPECT_EQ(static_cast<CMidiEvent*>(bar.part->firstEvent())->length, 40);
    EXPECT_EQ(static_cast<CMidiEvent*>(bar.part->firstEvent()->next)->length, 420);
    EXPECT_FALSE(setSelectedLength(bar.song.seq, bar.part, 0, false));
}

// Every Fine value the box writes reads back as written through the
// summary; a fraction of a hundredth (a file's) is floored; NaN shows 0.
TEST(ObjectBarEdits, FineHundredthsReadBackAsWritten) {
    Song song;
    CAudioPart* p = song.part<CAudioPart>(song.addTrack(kTrackAudio), 0, 3840);
    CAudioEvent* e = song.clip(p, 0, memoryWave(1000, 44100), 0, 999);
    e->flags |= kEventSelected;
    CSelectionSummary s;
    for (int v = -100; v <= 100; v++) {
        ASSERT_TRUE(setSelectedAudioFine(song.seq, p, v));
        summarizeSelection(p, &s, nullptr);
        EXPECT_EQ(fineHundredths(s.fine), v);
    }
    const struct {
        float fine;
        int32_t shown;
    } cases[] = {{0.295f, 29}, {-0.295f, -30}, {0.999f, 99}, {1.0f, 100}, {-1.0f, -100}, {NAN, 0}};
    for (const auto& c : cases) EXPECT_EQ(fineHundredths(c.fine), c.shown) << c.fine;
}

// Direction is an undo step; Coarse, Fine, Volume and the fades write the
// clip at once, no undo step, the song marked changed. Coarse and Fine
// repaint the views only for a clip in Normal mode, whose length follows
// the pitch.
TEST(ObjectBarEdits, AudioDirectionIsAStepCoarseFineVolumeAndFadesAreNot) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* p = song.part<CAudioPart>(t, 0, 3840);
    // Not selected in the arrangement: the bar's part is what changes.
    CAudioEvent* e = song.clip(p, 0, memoryWave(1000, 44100), 0, 999);
    CSequencer* seq = song.seq;
    song.root->modified = false;
    // A fade longer than the clip keeps the typed value.
    EXPECT_TRUE(setSelectedAudioGain(seq, p, 25));
    EXPECT_TRUE(setSelectedAudioFadeIn(seq, p, 12));
    EXPECT_TRUE(setSelectedAudioFadeOut(seq, p, 34000));
    EXPECT_FLOAT_EQ(e->gain, 0.25f);
    EXPECT_FLOAT_EQ(e->fadeIn, 12.0f);
    EXPECT_FLOAT_EQ(e->fadeOut, 34000.0f);
    EXPECT_EQ(song.root->undoList.count, 0);
    EXPECT_TRUE(song.root->modified);
    song.root->modified = false;
    seq->changeFlags = 0;
    EXPECT_TRUE(setSelectedAudioCoarse(seq, p, -5));
    EXPECT_TRUE(setSelectedAudioFine(seq, p, 50));
    EXPECT_EQ(e->semitones, -5);
    EXPECT_FLOAT_EQ(e->fine, 0.5f);
    EXPECT_EQ(song.root->undoList.count, 0);
    EXPECT_TRUE(song.root->modified);
    EXPECT_TRUE(seq->changeFlags.load() & changeSeqParts);
    e->stretchMode = kStretchTime;
    seq->changeFlags = 0;
    EXPECT_TRUE(setSelectedAudioCoarse(seq, p, 7));
    EXPECT_TRUE(setSelectedAudioFine(seq, p, -25));
    EXPECT_EQ(e->semitones, 7);
    EXPECT_FLOAT_EQ(e->fine, -0.25f);
    EXPECT_FALSE(seq->changeFlags.load() & changeSeqParts);
    e->stretchMode = kStretchNormal;
    EXPECT_TRUE(setSelectedAudioDirection(seq, p, 1));
    EXPECT_EQ(e->direction, 1);
    EXPECT_EQ(song.root->undoList.count, 1);
    EXPECT_EQ(song.root->undoName(), "Direction");
    undoStep(song.root);
    EXPECT_EQ(e->direction, 0);
    EXPECT_EQ(e->semitones, 7);  // no step took these
    EXPECT_FLOAT_EQ(e->gain, 0.25f);
    EXPECT_FALSE(setSelectedAudioCoarse(seq, p, 49));
    EXPECT_FALSE(setSelectedAudioFine(seq, p, -101));
    EXPECT_FALSE(setSelectedAudioGain(seq, nullptr, 10));
    EXPECT_FALSE(setSelectedAudioGain(seq, p, 101));
    EXPECT_FALSE(setSelectedAudioFadeIn(seq, p, -1));
}

// The audio fields reach beyond the part the bar shows: every other
// selected part on an audio track of the program changes with it (all the
// clips of a single-clip part, the selected ones of a multi-clip part),
// while parts not selected, and selected parts of other tracks, keep
// theirs. Direction and Resample are one step for all of them.
TEST(ObjectBarEdits, AudioFieldsChangeEverySelectedAudioPartOfTheProgram) {
    struct FieldCase {
        const char* name;
        bool (*run)(CSequencer*, CPart*);
        bool (*changed)(const CAudioEvent*);
        int steps;
    };
    const FieldCase cases[] = {
        {"Direction", [](CSequencer* s, CPart* p) { return setSelectedAudioDirection(s, p, 1); },
         [](const CAudioEvent* e) { return e->direction == 1; }, 1},
        {"Resample", [](CSequencer* s, CPart* p) { return setSelectedAudioMode(s, p, kStretchTime, 1); },
         [](const CAudioEvent* e) { return e->stretchMode == kStretchTime; }, 1},
        {"Coarse", [](CSequencer* s, CPart* p) { return setSelectedAudioCoarse(s, p, 5); },
         [](const CAudioEvent* e) { return e->semitones == 5; }, 0},
        {"Fine", [](CSequencer* s, CPart* p) { return setSelectedAudioFine(s, p, 30); },
         [](const CAudioEvent* e) { return std::fabs(e->fine - 0.3f) < 1e-6f; }, 0},
        {"Volume", [](CSequencer* s, CPart* p) { return setSelectedAudioGain(s, p, 40); },
         [](const CAudioEvent* e) { return std::fabs(e->gain - 0.4f) < 1e-6f; }, 0},
        {"Fade In", [](CSequencer* s, CPart* p) { return setSelectedAudioFadeIn(s, p, 25); },
         [](const CAudioEvent* e) { return e->fadeIn == 25.0f; }, 0},
        {"Fade Out", [](CSequencer* s, CPart* p) { return setSelectedAudioFadeOut(s, p, 35); },
         [](const CAudioEvent* e) { return e->fadeOut == 35.0f; }, 0},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Song song;
        CTrack* a = song.addTrack(kTrackAudio);
        CTrack* b = song.addTrack(kTrackAudio);
        CTrack* keys = song.addTrack(kTrackInstrument);
        // The bar's part, not selected in the arrangement.
        CAudioPart* shown = song.part<CAudioPart>(a, 0, 3840);
        CAudioEvent* shownClip = song.clip(shown, 0, memoryWave(1000, 44100), 0, 999);
        CAudioPart* single = song.part<CAudioPart>(b, 0, 3840);
        single->flags |= kPartSelected;
        CAudioEvent* singleClip = song.clip(single, 0, memoryWave(1000, 44100), 0, 999);
        CAudioPart* multi = song.part<CAudioPart>(a, 3840, 3840);
        multi->multiclip = 1;
        multi->flags |= kPartSelected;
        CAudioEvent* picked = song.clip(multi, 0, memoryWave(1000, 44100), 0, 999, true);
        CAudioEvent* unpicked = song.clip(multi, 960, memoryWave(1000, 44100), 0, 999);
        CAudioPart* other = song.part<CAudioPart>(b, 3840, 3840);
        CAudioEvent* otherClip = song.clip(other, 0, memoryWave(1000, 44100), 0, 999);
        song.part<CMidiPart>(keys, 0, 3840)->flags |= kPartSelected;
        EXPECT_TRUE(c.run(song.seq, shown));
        EXPECT_TRUE(c.changed(shownClip));
        EXPECT_TRUE(c.changed(singleClip));
        EXPECT_TRUE(c.changed(picked));
        EXPECT_FALSE(c.changed(unpicked));
        EXPECT_FALSE(c.changed(otherClip));
        EXPECT_EQ(song.root->undoList.count, c.steps);
    }
}

// The editor's bar measures a clip leaving Normal mode from the region's
// begin to its end: frames 0..2308 are 2308 x 1920 / 44100 = 100.48 ticks
// at 120 BPM (the song view's bar counts both ends: 101).
TEST(ObjectBarEdits, ResampleMeasuresTheRegionFromBeginToEnd) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* p = song.part<CAudioPart>(t, 0, 3840);
    CAudioEvent* e = song.clip(p, 0, memoryWave(100, 44100), 0, 2308);
    ASSERT_TRUE(setSelectedAudioMode(song.seq, p, kStretchTime, 1));
    EXPECT_EQ(e->length, 100);
    EXPECT_EQ(p->length, 100);
}

TEST(ObjectBarEdits, ResampleMeasuresLongRegionsWithoutOverflow) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* p = song.part<CAudioPart>(t, 0, 3840);
    // 30 s at 44.1 kHz: frames x tempo x 16 passes the int32 range.
    CAudioEvent* e = song.clip(p, 0, memoryWave(100, 44100), 0, 30 * 44100);
    ASSERT_TRUE(setSelectedAudioMode(song.seq, p, kStretchTime, 240));
    EXPECT_EQ(e->stretchMode, kStretchTime);
    EXPECT_EQ(e->length, 57600);  // 30 s at 120 BPM
    EXPECT_EQ(p->length, 57600);  // a single clip's part follows
    EXPECT_EQ(song.root->undoName(), "Resample");
    undoStep(song.root);
    EXPECT_EQ(e->stretchMode, kStretchNormal);
    EXPECT_EQ(p->length, 3840);
}

namespace {

struct MoveCall {
    int32_t laneKind = 0, time = 0, key = 0, calls = 0;
};
MoveCall lastMove;

void recordMove(CSequencer*, CEditState*, CPart*, int32_t laneKind, int32_t time, int32_t key) {
    lastMove.laneKind = laneKind;
    lastMove.time = time;
    lastMove.key = key;
    lastMove.calls++;
}

}  // namespace

TEST(ObjectBarEdits, MoveButtonsStopAtThePartStart) {
    Bar bar;
    bar.song.note(bar.part, 100, 60, 80, 480, true);
    CEditState s;
    EXPECT_FALSE(moveSelectedEvents(bar.song.seq, &s, bar.part, -1));  // no song view yet
    setMoveOrEditEventsHook(recordMove);
    EXPECT_TRUE(moveSelectedEvents(bar.song.seq, &s, bar.part, -1));
    EXPECT_EQ(lastMove.time, -100);
    EXPECT_TRUE(moveSelectedEvents(bar.song.seq, &s, bar.part, 1));
    EXPECT_EQ(lastMove.time, 240);
    EXPECT_TRUE(transposeSelectedEvents(bar.song.seq, &s, bar.part, -12));
    EXPECT_EQ(lastMove.laneKind, kKindNotes);
    EXPECT_EQ(lastMove.key, -12);
    EXPECT_EQ(lastMove.time, 0);
    setMoveOrEditEventsHook(nullptr);
}
