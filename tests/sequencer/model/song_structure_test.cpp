// Markers and patterns, time-signature and tempo changes, and the tempo
// map's conversions measured against the song's own walk of the list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/undo.h"
#include "sequencer/model/marker_edits.h"
#include "sequencer/model/tempo_changes.h"
#include "sequencer/model/tempo_index.h"
#include "../playback/song_fixture.h"

using namespace seqtest;

namespace {

// One entry of an expected tempo map, kept as plain values so the walks below need nothing from
// the program's own tempo parts. The walks assume a list in ascending order of start.
struct Tempo {
    int32_t start;
    float bpm;
};

// The conversions as the song defines them: a walk of the list from the start.
double walkTicksToSamples(const std::vector<Tempo>& list, int32_t a, int32_t b, double R, double T) {
    double sum = 0.0;
    int64_t left = b;
    int64_t from = a;
    for (const Tempo& e : list) {
        // A change at or before the current tick adds no length and only sets the tempo further
        // down. That is how starting in the middle of the map finds the tempo in force.
        if (e.start >= from && e.start - from > 0) {
            int64_t h = std::min<int64_t>(e.start - from, left);
            left -= h;
            from = e.start;
            sum += h * R / (T * 16.0);
        }
        // Leaving before the tempo is taken over matters only for speed: with nothing left, the
        // last segment is not added either.
        if (left <= 0) break;
        T = e.bpm;
    }
    return left <= 0 ? sum : sum + left * R / (T * 16.0);
}

// The way back, from s samples after tick a to a number of ticks. Each segment is cut to whole
// samples and the running sum to whole ticks, so the order of the truncations is part of the
// expected result. 100 ticks at 120 bpm and 44100 Hz span 2296.875 samples, are walked as 2296 and
// come back as 99 ticks.
double walkSamplesToTicks(const std::vector<Tempo>& list, double a, double s, double R, double T) {
    int64_t ticks = 0;
    for (const Tempo& e : list) {
        const double g = e.start;
        if (g >= a) {
            // The inner cast drops a fraction of a tick when a is not whole: from 0.5 to a change
            // at 960 only 959 ticks count.
            double u = static_cast<double>(static_cast<int64_t>(static_cast<int64_t>(g - a) * R / (T * 16.0)));
            // The samples end inside this segment, so only their whole part is used up. A fraction
            // such as the .5 of 22050.5 stays in s and lets the loop go on, but never becomes a
            // tick.
            if (u > s) u = static_cast<double>(static_cast<int64_t>(s));
            // A change exactly at a has no samples before it; it falls through and only replaces
            // the tempo.
            if (u > 0) {
                ticks = static_cast<int64_t>(u * 16.0 * T / R + ticks);
                s -= u;
                a = g;
            }
        }
        if (s <= 0) break;
        T = e.bpm;
    }
    // The open segment after the last change. Less than one whole sample left adds nothing.
    if (s > 0 && static_cast<int64_t>(s) > 0) return static_cast<double>(static_cast<int64_t>(static_cast<int64_t>(s) * 16.0 * T / R + ticks));
    return static_cast<double>(ticks);
}

// Fills the program's tempo list in the order given. tempoListChanged() has to follow the direct
// additions: it sorts the list and brings the conversions up to date with it.
void setTempos(Song& song, const std::vector<Tempo>& list) {
    CProgram* p = song.program();
    for (const Tempo& t : list) {
        CTempoPart* part = new CTempoPart;
        part->start = t.start;
        part->bpm = t.bpm;
        p->tempos.add(part);
    }
    p->tempoListChanged();
}

// Puts a marker straight into the list without an undo step. A test that wants to undo an addition
// has to go through addMarkerAtSelection() instead.
CMarkerPart* addMarker(CProgram* p, int32_t start, int32_t length, const char* name) {
    CMarkerPart* m = new CMarkerPart;
    m->start = start;
    m->length = length;
    m->setName(name);
    p->markers.add(m);
    return m;
}

// The starts in list order, not sorted here, so comparing the result checks the order of the list
// as well as its contents.
std::vector<int32_t> starts(CList& list) {
    std::vector<int32_t> v;
    for (CPart* p : listItems<CPart>(list)) v.push_back(p->start);
    return v;
}

// The dialogs' answers for one test.
struct Answers {
    int32_t num = 4, den = 4;
    CStr name;
    float bpm = 120.0f;
    bool ok = true;
    int calls = 0;
};
// The dialog functions have no argument for a context, so they reach the running test's answers
// through this pointer. It is valid only while a Dialogs object lives.
Answers* answers = nullptr;

// The values are written even when the answer is a cancel, so the caller has to go by the return
// value and not by what it finds in the variables.
bool answerTimeSig(CWindow*, int32_t* num, int32_t* den, CStr* name) {
    ++answers->calls;
    *num = answers->num;
    *den = answers->den;
    *name = answers->name;
    return answers->ok;
}

bool answerTempo(CWindow*, float* bpm) {
    ++answers->calls;
    *bpm = answers->bpm;
    return answers->ok;
}

// Puts the scripted dialogs in place for its lifetime. The destructor sets the hooks to null
// rather than to what they were, so two of these must not overlap. Declared before the Song, it
// also outlives it.
struct Dialogs {
    Answers a;
    Dialogs() {
        answers = &a;
        timeSigDialog = answerTimeSig;
        tempoDialog = answerTempo;
    }
    ~Dialogs() {
        timeSigDialog = nullptr;
        tempoDialog = nullptr;
        answers = nullptr;
    }
};

}  // namespace

TEST(TempoMap, ConversionsAgreeWithTheWalkOfTheList) {
    const double R = 44100.0;
    // The maps cover no change at all, a change exactly at the start, and segments from a single
    // tick to thousands.
    const std::vector<std::vector<Tempo>> maps = {
        {},
        {{960, 60.0f}},
        {{0, 90.0f}},                           // one at the start tick
        {{960, 60.0f}, {2880, 180.0f}},
        {{100, 250.0f}, {101, 10.0f}, {5000, 133.3f}},  // a one-tick segment
    };
    for (size_t m = 0; m < maps.size(); ++m) {
        Song song(256, 44100.0f);
        setTempos(song, maps[m]);
        // The starts lie before, exactly on and behind the changes; b is a length, so 7000 with
        // 20000 runs to tick 27000.
        for (int32_t a : {0, 1, 960, 2000, 2880, 7000})
            for (int32_t b : {0, 1, 480, 960, 3840, 20000}) {
                const double want = walkTicksToSamples(maps[m], a, b, R, 120.0);
                // The tolerance is relative because the sums grow with the length; the fixed 1e-9
                // keeps it above zero when the expected value is 0.
                EXPECT_NEAR(song.seq->ticksToSamples(a, b, 44100), want, std::fabs(want) * 1e-12 + 1e-9)
                    << "map " << m << " a " << a << " b " << b;
            }
        // Both sides end on whole ticks, so these are compared exactly. One truncation done in
        // another order would show up as a tick of difference.
        for (double a : {0.0, 0.5, 960.0, 2000.0, 2880.0})
            for (double s : {0.0, 0.7, 1.0, 22050.0, 22050.5, 100000.0, 1.0e6})
                EXPECT_EQ(song.seq->samplesToTicks(a, s, 44100), walkSamplesToTicks(maps[m], a, s, R, 120.0))
                    << "map " << m << " a " << a << " s " << s;
    }
}

TEST(TempoMap, ARoundTripLosesAtMostATickPerSegment) {
    Song song(256, 44100.0f);
    const std::vector<Tempo> list = {{960, 97.0f}, {2000, 173.0f}, {3333, 61.0f}};
    setTempos(song, list);
    for (int32_t ticks : {1, 959, 961, 1999, 2500, 3334, 10000}) {
        const double s = song.seq->ticksToSamples(0, ticks, 44100);
        // samplesToTicks() ignores a part of a sample, so the length is rounded up first;
        // otherwise that lost fraction would add to the error being measured.
        const double back = song.seq->samplesToTicks(0, std::ceil(s), 44100);
        // One segment before any change, plus one for each change the length passes. For 2500
        // ticks the changes at 960 and 2000 count, so up to 3 ticks may be lost.
        int segments = 1;
        for (const Tempo& t : list) segments += t.start < ticks ? 1 : 0;
        EXPECT_LE(std::fabs(back - ticks), segments) << ticks;
    }
}

TEST(TempoMap, AnUnsortedListIsSortedAndTheNeighboursFound) {
    Song song(256, 44100.0f);
    // The list goes in out of order on purpose; the sorting happens in tempoListChanged(), which
    // setTempos() calls at the end.
    setTempos(song, {{3840, 60.0f}, {960, 240.0f}, {1920, 30.0f}});
    EXPECT_EQ(starts(song.program()->tempos), (std::vector<int32_t>{960, 1920, 3840}));
    // Before the first change no part is in force, so callers of tempoAt() must expect null there.
    // From its own start tick on, a change counts.
    EXPECT_EQ(song.program()->tempoAt(959), nullptr);
    EXPECT_EQ(song.program()->tempoAt(1920)->bpm, 30.0f);
    EXPECT_EQ(song.program()->tempoAt(3000)->bpm, 30.0f);
    // The search is strictly after the given tick: asking at 1920 skips the change lying there.
    EXPECT_EQ(song.seq->nextTempoAfter(1920)->start, 3840);
    EXPECT_EQ(song.seq->nextTempoAfter(3840), nullptr);
}

TEST(TempoMap, TenThousandChangesGiveTheWalksResultsNearTheEnd) {
    Song song(256, 44100.0f);
    std::vector<Tempo> list;
    // The tempos run from 60 to 209 and start over, so neighbouring segments differ and a
    // conversion that lands one segment off gives another result.
    for (int i = 0; i < 10000; ++i) list.push_back({i * 960, 60.0f + static_cast<float>(i % 150)});
    setTempos(song, list);
    const int32_t end = 9999 * 960;
    // Starting near, on and behind the last change needs the tempo and the place in the list found
    // deep in the map, not only near its beginning.
    for (int32_t a : {0, end - 5000, end, end + 100}) {
        const double want = walkTicksToSamples(list, a, 3000, 44100.0, 120.0);
        EXPECT_NEAR(song.seq->ticksToSamples(a, 3000, 44100), want, want * 1e-12);
        EXPECT_EQ(song.seq->samplesToTicks(a, 70000.0, 44100), walkSamplesToTicks(list, a, 70000.0, 44100.0, 120.0));
    }
    // Crosses the 9999 segments before the last change, where rounding errors would add up; the
    // relative tolerance still holds.
    const double whole = walkTicksToSamples(list, 0, end, 44100.0, 120.0);
    EXPECT_NEAR(song.seq->ticksToSamples(0, end, 44100), whole, whole * 1e-12);
}

TEST(TempoMap, SnapToBeatAndTheChangeInForce) {
    Song song;
    CProgram* p = song.program();
    // With no time signature in the list the grid is quarters of 960 ticks, and 500 is nearer to
    // 960 than to 0.
    EXPECT_EQ(p->snapToBeat(500, 0, 4), 960);
    CTimeSigPart* t = new CTimeSigPart;
    t->start = 7680;
    t->numerator = 6;
    t->denominator = 8;
    p->timeSigs.add(t);
    // In 6/8 a beat is an eighth, 480 ticks, counted from the change itself: 8000 lies 320 after
    // 7680, which is nearer to 480 than to 0, so 7680 + 480 = 8160.
    EXPECT_EQ(p->snapToBeat(8000, 0, 4), 8160);
    EXPECT_EQ(p->timeSigAt(7679), nullptr);
    EXPECT_EQ(p->timeSigAt(100000), t);
}

TEST(Markers, AddingFollowsTheSelectionOrTheLocatorsAndNeverDoublesAStart) {
    Song song;
    CProgram* p = song.program();
    // Equal locators enclose nothing, so there is no range to make a marker from.
    p->loopStart = p->loopEnd = 1920;
    EXPECT_FALSE(addMarkerAtSelection(song.seq));
    p->loopStart = 1920;
    p->loopEnd = 5760;
    ASSERT_TRUE(addMarkerAtSelection(song.seq));
    ASSERT_EQ(p->markers.count, 1);
    CMarkerPart* m = static_cast<CMarkerPart*>(p->markers.getAt(0));
    EXPECT_EQ(m->start, 1920);
    EXPECT_EQ(m->length, 3840);
    EXPECT_EQ(m->getName(), CStr("marker"));
    // The number of undo steps is compared as well, since a refused addition must not leave an
    // empty step behind.
    const int steps = song.root->undoList.count;
    EXPECT_FALSE(addMarkerAtSelection(song.seq));  // a marker starts there already
    EXPECT_EQ(song.root->undoList.count, steps);
    EXPECT_EQ(p->markers.count, 1);

    // Selected parts win over the locators; the list stays by start.
    CTrack* t = song.addTrack(kTrackInstrument);
    song.midiPart(t, 0, 960)->flags |= kPartSelected;
    song.midiPart(t, 480, 960)->flags |= kPartSelected;
    song.midiPart(t, 9000, 960);
    // The marker spans both selected parts together, from 0 to 480 + 960 = 1440. The part at 9000
    // is not selected and does not stretch it.
    ASSERT_TRUE(addMarkerAtSelection(song.seq));
    EXPECT_EQ(starts(p->markers), (std::vector<int32_t>{0, 1920}));
    EXPECT_EQ(static_cast<CPart*>(p->markers.getAt(0))->length, 1440);
    song.root->undo();
    EXPECT_EQ(starts(p->markers), (std::vector<int32_t>{1920}));
}

TEST(Markers, DeletingAMarkerTakesItsPatternsAndUndoBringsThemBack) {
    Song song;
    CProgram* p = song.program();
    CMarkerPart* a = addMarker(p, 0, 3840, "verse");
    CMarkerPart* b = addMarker(p, 3840, 3840, "chorus");
    // The verse is used by two patterns with the chorus between them, so the deletion has to take
    // out entries that are not neighbours.
    for (CMarkerPart* m : {a, b, a}) p->patterns.add(new CPattern(m));
    // Both references point to the marker about to go; left in place they would lead to an object
    // no longer in the song.
    p->wantedMarker = p->activeMarker = a;
    deleteMarker(song.seq, p, a);
    EXPECT_EQ(p->markers.count, 1);
    ASSERT_EQ(p->patterns.count, 1);
    EXPECT_EQ(static_cast<CPattern*>(p->patterns.getAt(0))->marker, b);
    EXPECT_EQ(p->wantedMarker, nullptr);  // no reference to a marker out of the song
    EXPECT_EQ(p->activeMarker, nullptr);
    EXPECT_TRUE(song.seq->changeFlags.load() & changeSeqPatterns);
    // A single undo restores the marker and both of its patterns, so the deletion is one step.
    song.root->undo();
    EXPECT_EQ(p->markers.count, 2);
    EXPECT_EQ(p->patterns.count, 3);
    deleteAllMarkers(song.seq, p);
    EXPECT_EQ(p->markers.count, 0);
    EXPECT_EQ(p->patterns.count, 0);
    // A pattern may have no marker at all; its name is then a fixed text instead of the marker's.
    CPattern none;
    EXPECT_EQ(none.getName(), CStr("noname"));
}

// "Rename" gives the marker the entered text, empty or blank as well.
TEST(Markers, RenameTakesTheEnteredTextEvenEmptyOrBlank) {
    Song song;
    CMarkerPart* m = addMarker(song.program(), 0, 3840, "verse");
    for (const char* name : {"", " ", "  \t ", " chorus"}) {
        // The name is put back and the flags cleared on each turn, so every check sees only what
        // this one rename did.
        m->setName("verse");
        song.seq->changeFlags.store(0);
        renameMarker(song.seq, m, CStr(name));
        EXPECT_EQ(m->getName(), CStr(name)) << "'" << name << "'";
        // The mask holds two bits and both must be raised; comparing with the whole mask fails if
        // only one is.
        EXPECT_EQ(song.seq->changeFlags.load() & 0x2020000u, 0x2020000u) << "'" << name << "'";
    }
}

// A rename is an undo step "Rename" that marks the project modified: undo
// brings the old name back, redo the new one.
TEST(Markers, RenameIsOneUndoStepAndMarksTheProjectModified) {
    Song song;
    CMarkerPart* m = addMarker(song.program(), 0, 3840, "verse");
    song.root->modified = false;
    song.seq->changeFlags.store(0);
    const int steps = song.root->undoList.count;
    renameMarker(song.seq, m, CStr("chorus"));
    EXPECT_EQ(m->getName(), CStr("chorus"));
    // Asserted, not just expected, because the next line takes the last step from the list and
    // reads its label.
    ASSERT_EQ(song.root->undoList.count, steps + 1);
    EXPECT_EQ(static_cast<CUndoAction*>(song.root->undoList.last())->label, CStr("Rename"));
    EXPECT_TRUE(song.root->modified);
    EXPECT_EQ(song.seq->changeFlags.load() & 0x2020000u, 0x2020000u);
    // Cleared again so that the undo has to raise the flags itself; otherwise those left by the
    // rename would satisfy the check.
    song.seq->changeFlags.store(0);
    song.root->undo();
    EXPECT_EQ(m->getName(), CStr("verse"));
    EXPECT_EQ(song.seq->changeFlags.load() & 0x2020000u, 0x2020000u);
    song.root->redo();
    EXPECT_EQ(m->getName(), CStr("chorus"));
}

TEST(Markers, DeleteMarkerTakesTheWantedMarker) {
    Song song;
    CProgram* p = song.program();
    CMarkerPart* a = addMarker(p, 0, 3840, "verse");
    CMarkerPart* b = addMarker(p, 3840, 3840, "chorus");
    // No marker wanted: nothing goes, wherever the position is.
    song.seq->setPosition(4000);
    // Tick 4000 lies inside the chorus, so a deletion that went by the position would take it.
    EXPECT_FALSE(deleteCurrentMarker(song.seq));
    EXPECT_EQ(p->markers.count, 2);
    // The wanted marker goes, wherever the position is.
    p->wantedMarker = b;
    // Tick 100 lies inside the verse, yet the chorus is the one to go.
    song.seq->setPosition(100);
    ASSERT_TRUE(deleteCurrentMarker(song.seq));
    EXPECT_EQ(starts(p->markers), std::vector<int32_t>{0});
    song.root->undo();
    EXPECT_EQ(p->markers.count, 2);
    // In pattern mode a chosen marker is the wanted one.
    song.seq->options[kOptMarkerTrack] = song.seq->options[kOptPatternMode] = 1;
    p->jumpToPart(a, true);
    ASSERT_EQ(p->wantedMarker, a);
    song.seq->setPosition(5000);
    ASSERT_TRUE(deleteCurrentMarker(song.seq));
    EXPECT_EQ(starts(p->markers), std::vector<int32_t>{3840});
    // A wanted marker no longer in the list is not deleted again.
    p->wantedMarker = a;
    EXPECT_FALSE(deleteCurrentMarker(song.seq));
    EXPECT_EQ(p->markers.count, 1);
}

// The current (wanted) marker taken out of the song, by its deletion or by
// undoing its addition, leaves the program with neither a current nor a
// queued (active) marker, even while another one loops. Another marker
// deleted leaves the current one; the queued one goes only with itself.
TEST(Markers, TheCurrentMarkerGoingClearsTheCurrentAndTheQueuedMarker) {
    enum How { kDeleteCurrent, kUndoItsAddition, kDeleteAnother, kDeleteQueued };
    // One way for a marker to go, with what must remain: currentStays stands for wantedMarker,
    // queuedStays for activeMarker.
    struct Case {
        const char* what;
        How how;
        bool currentStays, queuedStays;
    };
    const Case cases[] = {
        {"the current marker deleted", kDeleteCurrent, false, false},
        {"the addition of the current marker undone", kUndoItsAddition, false, false},
        {"a marker neither current nor queued deleted", kDeleteAnother, true, true},
        {"the queued marker deleted", kDeleteQueued, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Song song;
        CProgram* p = song.program();
        CMarkerPart* verse = addMarker(p, 0, 3840, "verse");
        CMarkerPart* chorus = addMarker(p, 3840, 3840, "chorus");
        CMarkerPart* bridge = addMarker(p, 7680, 1920, "bridge");
        // The verse loops; the chorus, chosen while it plays, waits for the switch.
        p->activeMarker = verse;
        p->wantedMarker = chorus;
        switch (c.how) {
        case kDeleteCurrent:
            ASSERT_TRUE(deleteCurrentMarker(song.seq));
            ASSERT_EQ(p->markers.indexOf(chorus), -1);
            break;
        case kUndoItsAddition: {
            // The locators lie behind the other markers, so the new one ends up last in the list.
            // The addition goes through the edit function because the undo needs its step.
            p->loopStart = 9600;
            p->loopEnd = 10560;
            ASSERT_TRUE(addMarkerAtSelection(song.seq));
            CMarkerPart* added = static_cast<CMarkerPart*>(p->markers.last());
            ASSERT_EQ(added->start, 9600);
            // Set after the addition, so that the added marker is the current one when the undo
            // takes it out.
            p->activeMarker = verse;
            p->wantedMarker = added;
            song.root->undo();
            ASSERT_EQ(p->markers.count, 3);
            break;
        }
        case kDeleteAnother:
            deleteMarker(song.seq, p, bridge);
            ASSERT_EQ(p->markers.count, 2);
            break;
        case kDeleteQueued:
            deleteMarker(song.seq, p, verse);
            ASSERT_EQ(p->markers.count, 2);
            break;
        }
        // In the undo case the current marker was the added one, which is out of the song; the
        // chorus would be the wrong thing to compare with.
        const CMarkerPart* current = c.how == kUndoItsAddition ? nullptr : chorus;
        EXPECT_EQ(p->wantedMarker, c.currentStays ? current : nullptr);
        EXPECT_EQ(p->activeMarker, c.queuedStays ? verse : nullptr);
        // Undone, the marker comes back; neither becomes current or queued again.
        if (c.how == kDeleteCurrent) {
            song.root->undo();
            EXPECT_GE(p->markers.indexOf(chorus), 0);
            EXPECT_EQ(p->wantedMarker, nullptr);
            EXPECT_EQ(p->activeMarker, nullptr);
        }
    }
}

TEST(Patterns, MoveDuplicateDeleteAndAdd) {
    Song song;
    CProgram* p = song.program();
    CMarkerPart* m[3] = {addMarker(p, 0, 960, "a"), addMarker(p, 960, 960, "b"), addMarker(p, 1920, 960, "c")};
    for (CMarkerPart* x : m) p->patterns.add(new CPattern(x));
    // Joins the names in list order. With one letter per marker the string shows the whole order
    // at a glance.
    auto names = [&] {
        std::string s;
        for (CPattern* x : listItems<CPattern>(p->patterns)) s += x->getName().text();
        return s;
    };
    // The second index is the place the pattern has after the move: taking "a" from 0 to 2 gives
    // "bca". currentPattern follows the moved pattern, and undo puts it back together with the
    // order.
    movePattern(song.seq, p, 0, 2);
    EXPECT_EQ(names(), "bca");
    EXPECT_EQ(p->currentPattern, 2);
    song.root->undo();
    EXPECT_EQ(names(), "abc");
    EXPECT_EQ(p->currentPattern, 0);
    movePattern(song.seq, p, 2, 0);
    EXPECT_EQ(names(), "cab");
    EXPECT_EQ(p->currentPattern, 0);

    // The copy lands next to its original, so "cab" with index 1 doubled becomes "caab".
    duplicatePattern(song.seq, p, 1);
    EXPECT_EQ(names(), "caab");
    deletePattern(song.seq, p, 0);
    EXPECT_EQ(names(), "aab");
    deleteAllPatterns(song.seq, p);
    EXPECT_EQ(p->patterns.count, 0);

    // "Add pattern" without a wanted marker: a pattern of no marker, current.
    p->wantedMarker = nullptr;
    song.seq->addPattern();
    ASSERT_EQ(p->patterns.count, 1);
    EXPECT_EQ(names(), "noname");
    EXPECT_EQ(p->currentPattern, 0);
}

TEST(Patterns, RewindInPatternModeGoesToTheFirstPatternsMarker) {
    Song song;
    CProgram* p = song.program();
    song.seq->options[kOptMarkerTrack] = 1;
    song.seq->options[kOptPatternMode] = 1;
    p->loopOn = 0;
    // Moved away from 0 first, so that a position of 0 afterwards can only come from the rewind.
    song.root->setPosition(5000);
    song.seq->rewind();
    EXPECT_EQ(p->position, 0.0);  // no pattern
    p->patterns.add(new CPattern(nullptr));
    song.root->setPosition(5000);
    song.seq->rewind();
    EXPECT_EQ(p->position, 0.0);  // a pattern without a marker
    CMarkerPart* m = addMarker(p, 1920, 960, "x");
    // Inserted in front of the pattern without a marker, because rewind looks at the first pattern
    // only.
    p->patterns.insert(0, new CPattern(m));
    song.seq->rewind();
    EXPECT_EQ(p->position, 1920.0);
    // The locators take the marker's range, 1920 to 1920 + 960, although the loop itself is off.
    EXPECT_EQ(p->loopStart, 1920);
    EXPECT_EQ(p->loopEnd, 2880);
    EXPECT_EQ(p->activeMarker, m);
}

TEST(TempoChanges, TheDialogsValuesAreKeptWithinWhatTheSongCanPlay) {
    Dialogs d;
    Song song;
    CProgram* p = song.program();
    d.a.bpm = 300.0f;
    ASSERT_TRUE(addTempoChange(nullptr, song.seq, 1000));  // rounded to the beat
    CTempoPart* t = static_cast<CTempoPart*>(p->tempos.getAt(0));
    // The start goes to the nearest beat, from 1000 to 960, and the tempo is held to the range 10
    // to 250, so 300 is stored as 250.
    EXPECT_EQ(t->start, 960);
    EXPECT_EQ(t->bpm, 250.0f);
    EXPECT_FALSE(addTempoChange(nullptr, song.seq, 960));  // one lies there
    EXPECT_FALSE(addTempoChange(nullptr, song.seq, 1100));  // one lies on its beat
    d.a.bpm = 5.0f;
    ASSERT_TRUE(editTempoChange(nullptr, song.seq, t));
    EXPECT_EQ(t->bpm, 10.0f);
    // Neither value can be brought into the range in a meaningful way, so the tempo stays as it
    // was.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        d.a.bpm = bad;
        editTempoChange(nullptr, song.seq, t);
        EXPECT_EQ(t->bpm, 10.0f);
    }
    // The conversions follow the edit from the step on.
    EXPECT_DOUBLE_EQ(song.seq->ticksToSamples(960, 960, 44100), 44100.0 * 6.0);
    // These take back the edits with infinity and NaN, which left a step each, and then the edit
    // to 10. The addition stays, as the count of 1 further down shows.
    song.root->undo();
    song.root->undo();
    song.root->undo();
    EXPECT_EQ(t->bpm, 250.0f);
    EXPECT_DOUBLE_EQ(song.seq->ticksToSamples(960, 960, 44100), 44100.0 * 60.0 / 250.0);
    d.a.ok = false;
    EXPECT_FALSE(addTempoChange(nullptr, song.seq, 5000));  // cancelled
    EXPECT_EQ(p->tempos.count, 1);
    deleteAllTempoChanges(song.seq);
    EXPECT_EQ(p->tempos.count, 0);
    // With the list empty the song is back at 120 bpm, where a quarter lasts half a second.
    EXPECT_DOUBLE_EQ(song.seq->ticksToSamples(960, 960, 44100), 22050.0);
}

TEST(TempoChanges, TimeSignaturesNoBarCanHaveAreRefused) {
    Dialogs d;
    Song song;
    CProgram* p = song.program();
    // The first three fail on the numerator, the others on the denominator: zero, negative, not a
    // power of two, or too small a note.
    const int32_t bad[][2] = {{0, 4}, {-3, 4}, {256, 4}, {4, 0}, {4, -4}, {4, 3}, {4, 64}};
    for (const auto& v : bad) {
        d.a.num = v[0];
        d.a.den = v[1];
        EXPECT_FALSE(addTimeSigChange(nullptr, song.seq, 3840)) << v[0] << "/" << v[1];
    }
    EXPECT_EQ(p->timeSigs.count, 0);
    d.a.num = 6;
    d.a.den = 8;
    d.a.name = "Bridge";
    ASSERT_TRUE(addTimeSigChange(nullptr, song.seq, 3900));
    CTimeSigPart* t = static_cast<CTimeSigPart*>(p->timeSigs.getAt(0));
    EXPECT_EQ(t->start, 3840);
    EXPECT_EQ(t->getName(), CStr("Bridge"));
    d.a.den = 5;
    // A refused edit changes nothing, so 6/8 is still there for the next edit to start from.
    EXPECT_FALSE(editTimeSigChange(nullptr, song.seq, t));
    EXPECT_EQ(t->denominator, 8);
    d.a.num = 3;
    d.a.den = 4;
    ASSERT_TRUE(editTimeSigChange(nullptr, song.seq, t));
    EXPECT_EQ(t->numerator, 3);
    // Numerator and denominator belong to one step, so a single undo brings both back.
    song.root->undo();
    EXPECT_EQ(t->numerator, 6);
    EXPECT_EQ(t->denominator, 8);
}

// A time-signature change stays between its neighbours; a tempo change
// passes them (the list is kept in order) but never shares a tick.
TEST(TempoChanges, DragsKeepTheirOrderRulesAndMoveByOneUndoableStep) {
    Song song;
    CProgram* p = song.program();
    for (int32_t s : {0, 3840, 7680}) {
        CTimeSigPart* t = new CTimeSigPart;
        t->start = s;
        t->numerator = 3;
        t->denominator = 4;
        p->timeSigs.add(t);
    }
    CPart* middle = static_cast<CPart*>(p->timeSigs.getAt(1));
    CChangeDrag drag;
    // press() takes the tick under the pointer; the later moves are pointer ticks too, and the
    // change shifts by the distance between them.
    drag.press(song.seq, middle, 3840);
    drag.move(0);  // onto the previous change: stays
    EXPECT_EQ(drag.currentStart, 3840);
    // The pointer is at 2840, nearest to 3 * 960 = 2880.
    drag.move(3840 - 1000);  // beats of the previous meter (960), nearest
    EXPECT_EQ(drag.currentStart, 2880);
    EXPECT_EQ(middle->start, 2880);  // stored at once: the grid follows the drag
    drag.move(8000);  // past the next one: stays where it was
    EXPECT_EQ(drag.currentStart, 2880);
    ASSERT_TRUE(drag.release());
    EXPECT_EQ(middle->start, 2880);
    // The change was stored during the drag, yet one undo returns it to where it was at the press,
    // not to a stop on the way.
    song.root->undo();
    EXPECT_EQ(middle->start, 3840);

    std::vector<Tempo> list = {{960, 100.0f}, {4800, 140.0f}, {9600, 180.0f}};
    setTempos(song, list);
    CPart* tempo = static_cast<CPart*>(p->tempos.getAt(1));
    drag.press(song.seq, tempo, 4800);
    drag.move(4800 - 3840);  // onto the first: refused
    EXPECT_EQ(drag.currentStart, 4800);
    // The pointer is at 8800, a little over 9 quarters, so the change lands on 9 * 960 = 8640.
    drag.move(4800 + 4000);  // quarters: 8640
    EXPECT_EQ(drag.currentStart, 8640);
    // The tempo map follows the drag at once.
    EXPECT_EQ(song.seq->tempoPartAt(8000), p->tempos.getAt(0));
    drag.move(4800 + 5000);  // onto the third: refused
    EXPECT_EQ(drag.currentStart, 8640);
    drag.move(4800 + 6000);  // past it: 10560, the list in order again
    EXPECT_EQ(drag.currentStart, 10560);
    EXPECT_EQ(starts(p->tempos), (std::vector<int32_t>{960, 9600, 10560}));
    // The dragged change now lies behind the one from 9600, so that one holds the middle place and
    // is in force at 10000.
    EXPECT_EQ(song.seq->tempoPartAt(10000), p->tempos.getAt(1));
    drag.move(-20000);  // before the first, not before 0
    EXPECT_EQ(drag.currentStart, 0);
    EXPECT_EQ(starts(p->tempos), (std::vector<int32_t>{0, 960, 9600}));
    drag.move(4800 + 4000);
    ASSERT_TRUE(drag.release());
    EXPECT_EQ(starts(p->tempos), (std::vector<int32_t>{960, 8640, 9600}));
    // The expected list follows the move by hand. At 8640 it is still in ascending order, which
    // the walk needs.
    list[1].start = 8640;
    EXPECT_NEAR(song.seq->ticksToSamples(0, 10000, 44100), walkTicksToSamples(list, 0, 10000, 44100.0, 120.0), 1e-6);
    song.root->undo();
    EXPECT_EQ(starts(p->tempos), (std::vector<int32_t>{960, 4800, 9600}));
    list[1].start = 4800;
    EXPECT_NEAR(song.seq->ticksToSamples(0, 10000, 44100), walkTicksToSamples(list, 0, 10000, 44100.0, 120.0), 1e-6);
    drag.press(song.seq, tempo, 4800);
    drag.move(4800 + 6000);
    ASSERT_TRUE(drag.release());
    EXPECT_EQ(starts(p->tempos), (std::vector<int32_t>{960, 9600, 10560}));
    song.root->undo();
    EXPECT_EQ(starts(p->tempos), (std::vector<int32_t>{960, 4800, 9600}));
    // Asked by pointer: the same part is back in its place, and the tempo lookup finds it again
    // after the undo.
    EXPECT_EQ(song.seq->tempoPartAt(5000), tempo);
    song.root->redo();
    EXPECT_EQ(starts(p->tempos), (std::vector<int32_t>{960, 9600, 10560}));
    song.root->undo();
    drag.press(song.seq, tempo, 4800);
    EXPECT_FALSE(drag.release());  // no move, no step
    // A drag given up puts the change back where it was.
    const int steps = song.root->undoList.count;
    drag.press(song.seq, tempo, 4800);
    drag.move(4800 + 960);
    EXPECT_EQ(tempo->start, 5760);
    drag.cancel();
    EXPECT_EQ(tempo->start, 4800);
    EXPECT_EQ(song.seq->tempoPartAt(5000), tempo);
    EXPECT_EQ(song.root->undoList.count, steps);
}

TEST(Markers, AJumpFollowsTheMarkerTrackTheLoopAndPatternMode) {
    Song song;
    CProgram* p = song.program();
    CMarkerPart* a = addMarker(p, 0, 3840, "verse");
    CMarkerPart* b = addMarker(p, 3840, 3840, "chorus");
    CMarkerPart* c = addMarker(p, 7680, 1920, "bridge");
    p->loopOn = 0;
    // Odd locators that no marker has, so that any jump touching the loop would show.
    p->loopStart = 100;
    p->loopEnd = 200;
    song.seq->setPosition(960);
    // The marker track hidden and the loop off: nothing at all.
    p->jumpToPart(b, true);
    EXPECT_EQ(static_cast<double>(p->position), 960.0);
    EXPECT_EQ(p->wantedMarker, nullptr);
    // Shown (the pattern row not): the position goes to the marker; the
    // loop and the markers stay.
    song.seq->options[kOptMarkerTrack] = 1;
    p->jumpToPart(b, true);
    EXPECT_EQ(static_cast<double>(p->position), 3840.0);
    EXPECT_EQ(p->wantedMarker, nullptr);
    EXPECT_EQ(p->loopStart, 100);
    // The loop on, the marker track hidden again: the loop takes the
    // marker's range, the position its start; it is chosen and looped.
    song.seq->options[kOptMarkerTrack] = 0;
    p->loopOn = 1;
    p->jumpToPart(c, true);
    EXPECT_EQ(p->loopStart, 7680);
    EXPECT_EQ(p->loopEnd, 9600);
    EXPECT_EQ(static_cast<double>(p->position), 7680.0);
    EXPECT_EQ(p->wantedMarker, c);
    EXPECT_EQ(p->activeMarker, c);
    // The chosen marker again: nothing (the loop is on).
    p->loopStart = 0;
    // loopStart was set to 0 just before; a jump that acted again would put it back to 7680.
    p->jumpToPart(c, true);
    EXPECT_EQ(p->loopStart, 0);
    // Playing with a marker looping: the jump is queued, the loop stays.
    p->loopStart = 7680;
    p->started = 1;
    // Only wantedMarker changes at once. activeMarker and the locators keep the bridge, so the
    // loop being played is not cut off.
    p->jumpToPart(a, true);
    EXPECT_EQ(p->wantedMarker, a);
    EXPECT_EQ(p->activeMarker, c);
    EXPECT_EQ(p->loopStart, 7680);
    p->started = 0;
}

TEST(Markers, AJumpInPatternModeKeepsACurrentPatternOfThatMarker) {
    Song song;
    CProgram* p = song.program();
    CMarkerPart* a = addMarker(p, 0, 3840, "verse");
    CMarkerPart* b = addMarker(p, 3840, 3840, "chorus");
    for (CMarkerPart* m : {a, b, a}) p->patterns.add(new CPattern(m));
    song.seq->options[kOptMarkerTrack] = song.seq->options[kOptPatternMode] = 1;
    p->loopOn = 0;
    // The last of the two verse patterns is current, so a jump that took the first match would
    // show up as index 0.
    p->currentPattern = 2;
    p->jumpToPart(a, true);
    EXPECT_EQ(p->currentPattern, 2);  // pattern 2 plays the verse already
    EXPECT_EQ(p->wantedMarker, a);
    p->jumpToPart(b, true);
    EXPECT_EQ(p->currentPattern, 1);
    // With false the marker is chosen but the pattern index stays on 1, which is the chorus,
    // although patterns 0 and 2 have the verse.
    p->jumpToPart(a, false);
    EXPECT_EQ(p->currentPattern, 1);
    EXPECT_EQ(p->wantedMarker, a);
}
