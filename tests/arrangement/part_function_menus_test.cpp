// The "Process" menus' entries and the crossfade of two audio parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../editing/editor_song.h"
#include "arrangement/part_function_menus.h"

using namespace edtest;

namespace {

// Flattens the entries to their texts, with "-" for each separator, so one vector comparison
// checks the order and the grouping together.
std::vector<std::string> pfTexts(const std::vector<CPartFunctionEntry>& entries) {
    std::vector<std::string> t;
    for (const CPartFunctionEntry& e : entries) t.push_back(e.kind == kFunctionSeparator ? "-" : e.text.text());
    return t;
}

}  // namespace

TEST(PartFunctionMenus, MidiAndDrumEntries) {
    CPartSummary s;
    const std::vector<std::string> midi = pfTexts(midiFunctionEntries(s));
    ASSERT_EQ(midi.size(), 9u);
    EXPECT_EQ(midi[0], "Quantize length");
    EXPECT_EQ(midi[8], "Random");
    EXPECT_EQ(midiFunctionEntries(s)[8].index, 8);
    // Nine functions have the indexes 0 to 8, so 9 and -1 lie just outside on either side and give
    // an empty name.
    EXPECT_EQ(std::string(partFunctionName(9).text()), "");
    EXPECT_EQ(std::string(partFunctionName(-1).text()), "");
    EXPECT_EQ(pfTexts(drumFunctionEntries()), std::vector<std::string>({"Reverse", "Half tempo", "Double tempo", "Random"}));
    // The same summary now counts one multi-clip part, and that alone empties the MIDI list.
    s.multiclipParts = 1;
    EXPECT_TRUE(midiFunctionEntries(s).empty());
}

TEST(PartFunctionMenus, AudioEntriesFollowRangeClipsAndEditor) {
    CPartSummary s;
    s.audioParts = 1;
    s.stereoClips = 1;
    // The last argument tells whether the stored editor exists. Here the path is empty and the
    // flag false, so the list ends with the plain "Open with...".
    EXPECT_EQ(pfTexts(audioFunctionEntries(s, CStr(""), false)),
              std::vector<std::string>({"Normalize", "-", "Convert to mono", "-", "Reverse", "-", "Fade In", "Fade Out",
                                        "-", "Beatslice", "Autoslice", "-", "Open with..."}));
    // A marked range: the range functions, not the slicers; a stored editor that exists.
    s.rangeStart = 960;
    s.rangeEnd = 1920;
    // stereoClips stays 1, but with a mono clip counted beside it and a range marked the list has
    // no "Convert to mono". The second audio part brings "Crossfade" at the end.
    s.monoClips = 1;
    s.audioParts = 2;
    // The entry shows the program's name without folder and extension: "C:\Tools\My Editor.exe"
    // becomes 'My Editor'.
    EXPECT_EQ(pfTexts(audioFunctionEntries(s, CStr("C:\\Tools\\My Editor.exe"), true)),
              std::vector<std::string>({"Normalize", "-", "Delete", "Cut", "Trim", "-", "Reverse", "-", "Fade In",
                                        "Fade Out", "-", "Open with 'My Editor'", "Open with...", "-", "Crossfade"}));
    // The stored program gone: only "Open with...".
    const std::vector<std::string> gone = pfTexts(audioFunctionEntries(s, CStr("C:\\Tools\\gone.exe"), false));
    EXPECT_EQ(std::count(gone.begin(), gone.end(), "Open with..."), 1);
    EXPECT_EQ(std::count(gone.begin(), gone.end(), "Open with 'gone'"), 0);
    // A multi-clip part: only "Flatten", no crossfade.
    s.multiclipParts = 1;
    // The range and both audio parts are still set in the summary, so this also shows that a
    // multi-clip part overrides them.
    EXPECT_EQ(pfTexts(audioFunctionEntries(s, CStr(""), false)), std::vector<std::string>({"Flatten"}));
}

// Clamping differs from wrapping by octave: 400 is taken as 127, a G, where 400 modulo 12 would
// give E. Likewise -5 is taken as 0, a C, so its second name is "Cm" and not "Gm".
TEST(PartFunctionMenus, ChordNamesClampTheKey) {
    std::vector<std::string> t;
    for (const CStr& c : chordNames(60)) t.push_back(c.text());
    EXPECT_EQ(t, std::vector<std::string>({"C", "Cm", "C7", "Cm7"}));
    EXPECT_EQ(std::string(chordNames(400)[0].text()), std::string(chordNames(127)[0].text()));
    EXPECT_EQ(std::string(chordNames(-5)[1].text()), "Cm");
}

TEST(PartCrossfade, OverlapAtTempoGivesTheFadesAndTouchingPartsNothing) {
    struct Case {
        int64_t aEnd, bStart;
        int32_t ticks;
    } cases[] = {{3840, 2880, 960}, {3840, 3840, 0}, {960, 1920, 0},
                 {7680, 960, 6720}};  // a part inside another: to the outer part's end
    // The overlap is the earlier part's end minus the later one's start, never below zero: 3840 -
    // 2880 = 960, while a gap such as 960 - 1920 gives 0.
    for (const Case& c : cases) EXPECT_EQ(crossfadeTicks(c.aEnd, c.bStart), c.ticks);

    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    CTrack* u = song.addTrack(kTrackAudio);
    // The later part sits on the first track and the earlier one on the second, so the fades have
    // to follow the start times and not the track order.
    CAudioPart* b = song.part<CAudioPart>(t, 2880, 3840);
    CAudioPart* a = song.part<CAudioPart>(u, 0, 3840);
    CAudioEvent* eb = song.clip(b, 0, memoryWave(88200, 44100), 0, 88199);
    CAudioEvent* ea = song.clip(a, 0, memoryWave(88200, 44100), 0, 88199);
    const int32_t length = song.seq->partLength(a);
    a->flags = b->flags = kPartSelected;
    crossfadeSelected(song.seq);
    EXPECT_EQ(std::string(song.root->undoName().text()), "Crossfade");
    ASSERT_EQ(length, 3840);  // two seconds at 120 BPM
    // The overlap of 3840 - 2880 = 960 ticks is a quarter of the two-second part, hence 500 ms for
    // both fades.
    EXPECT_FLOAT_EQ(ea->fadeOut, 500.0f);
    EXPECT_FLOAT_EQ(eb->fadeIn, 500.0f);
    EXPECT_FLOAT_EQ(ea->fadeIn, 0.0f);
    // One undo takes back both fades, and it leaves them at zero for the touching case that
    // follows.
    undoStep(song.root);
    EXPECT_FLOAT_EQ(ea->fadeOut, 0.0f);
    EXPECT_FLOAT_EQ(eb->fadeIn, 0.0f);
    // Touching: the step changes nothing.
    b->start = a->start + song.seq->partLength(a);
    crossfadeSelected(song.seq);
    EXPECT_FLOAT_EQ(ea->fadeOut, 0.0f);
    EXPECT_FLOAT_EQ(eb->fadeIn, 0.0f);
    // Lying inside the other: both fade over the rest of the earlier part
    // (2880 ticks at 120 BPM), past the end of the later one.
    b->start = 960;
    b->length = 960;
    // Region 0 to 22049 is 22050 frames, half a second at 44.1 kHz or 960 ticks, so the clip
    // agrees with the shortened part.
    eb->regionEnd = 22049;
    ASSERT_EQ(song.seq->partLength(b), 960);
    crossfadeSelected(song.seq);
    EXPECT_FLOAT_EQ(ea->fadeOut, 1500.0f);
    EXPECT_FLOAT_EQ(eb->fadeIn, 1500.0f);
}

TEST(PartFunctionMenus, TheSummaryTakesTheRangeOnlyOfASelectedPartInAnOpenTrack) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* p = song.part<CAudioPart>(t, 0, 3840);
    song.clip(p, 0, memoryWave(44100, 44100), 0, 44099);
    CEditState* s = song.seq->editState;
    s->rangePart = p;
    s->rangeStart = 480;
    s->rangeEnd = 960;
    struct Case {
        bool selected, open;
        int32_t start, end;
    } cases[] = {{true, true, 480, 960}, {false, true, 0, 0}, {true, false, 0, 0}};
    for (const Case& c : cases) {
        // The part's flags are replaced outright, but the track keeps its other flags and changes
        // only the rows-open bit, so each case starts from a known state.
        p->flags = c.selected ? kPartSelected : 0;
        t->flags = c.open ? (t->flags | kTrackRowsOpen) : (t->flags & ~kTrackRowsOpen);
        const CPartSummary sum = summarizeParts(song.seq);
        EXPECT_EQ(sum.rangeStart, c.start) << c.selected << c.open;
        EXPECT_EQ(sum.rangeEnd, c.end) << c.selected << c.open;
    }
    // The edit state holds a plain pointer to the part, so it is cleared before the song goes out
    // of scope.
    s->rangePart = nullptr;
}
