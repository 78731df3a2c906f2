// The grid's part menu: "Process" fits only a selection of one kind; the
// chord entries' key and tick come from the press.
#include <gtest/gtest.h>

#include "../editing/editor_song.h"
#include "arrangement/part_menu_functions.h"
#include "arrangement/song_commands.h"

using namespace edtest;

namespace {

// Unlike a full menu listing, this drops the separators, so the counts and positions below refer
// to functions only.
std::vector<std::string> texts(const std::vector<CPartFunctionEntry>& v) {
    std::vector<std::string> s;
    for (const CPartFunctionEntry& e : v)
        if (e.kind != kFunctionSeparator) s.push_back(e.text.text());
    return s;
}

}  // namespace

TEST(PartMenuFunctions, ProcessOffersTheFunctionsOfTheSelectionsOneKind) {
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* d = song.addTrack(kTrackDrum);
    CTrack* w = song.addTrack(kTrackAudio);
    // One part of each kind, all unselected at first; the steps below move the selected flag from
    // one to the next, clearing the old one so that only one kind is selected at a time.
    CPart* midi = song.part<CMidiPart>(a, 0, 3840);
    CPart* drum = song.part<CDrumPart>(d, 0, 3840);
    CPart* audio = song.part<CAudioPart>(w, 0, 3840);
    EXPECT_TRUE(partMenuProcessEntries(song.seq, CStr(), false).empty());  // nothing selected

    midi->flags |= kPartSelected;
    const std::vector<std::string> m = texts(partMenuProcessEntries(song.seq, CStr(), false));
    // This has to stop the test on a wrong size, since the next line indexes the ninth entry.
    ASSERT_EQ(9u, m.size());
    EXPECT_EQ("Random", m[8]);

    midi->flags &= ~kPartSelected;
    drum->flags |= kPartSelected;
    EXPECT_EQ((std::vector<std::string>{"Reverse", "Half tempo", "Double tempo", "Random"}),
              texts(partMenuProcessEntries(song.seq, CStr(), false)));

    drum->flags &= ~kPartSelected;
    audio->flags |= kPartSelected;
    const std::vector<std::string> au = texts(partMenuProcessEntries(song.seq, CStr(), false));
    ASSERT_FALSE(au.empty());
    EXPECT_EQ("Normalize", au[0]);
    // "Open with..." comes last because only one audio part is selected; with two, "Crossfade"
    // would follow it.
    EXPECT_EQ("Open with...", au.back());

    // The audio part is still selected from the step above, so this makes the selection mixed.
    midi->flags |= kPartSelected;  // MIDI and audio together: no "Process"
    EXPECT_TRUE(partMenuProcessEntries(song.seq, CStr(), false).empty());
}

TEST(PartMenuFunctions, ChordKeyAndTickFollowThePress) {
    struct KeyCase {
        int32_t scroll, origin, y, height, key;
    };
    // The row is (scroll + origin + y) / height, counted down from key 127: 536 / 8 = 67 gives 60,
    // and (-20 + 28) / 8 = 1 gives 126. Rows beyond either end stop at 0 or 127, and a zero height
    // gives key 60 instead of dividing.
    const KeyCase keys[] = {
        {0, 0, 0, 8, 127}, {0, 0, 8, 8, 126}, {536, 0, 0, 8, 60},  // row 67: key 60
        {0, -20, 28, 8, 126}, {0, 0, 5000, 8, 0}, {0, 0, -50, 8, 127}, {0, 0, 10, 0, 60},
    };
    for (const KeyCase& c : keys)
        EXPECT_EQ(c.key, partMenuChordKey(c.scroll, c.origin, c.y, c.height)) << c.scroll << "/" << c.y;
    // The press is 40 pixels into the part, and at 32 pixels per 960 ticks that is 40 * 960 / 32 =
    // 1200. A grid of 1, as in the next check, leaves it there.
    EXPECT_EQ(960, partMenuChordTick(140, 100, 32.0, 480));   // 1200 ticks, floored to 960
    EXPECT_EQ(1200, partMenuChordTick(140, 100, 32.0, 1));
    EXPECT_EQ(0, partMenuChordTick(50, 100, 32.0, 240));      // left of the part
    // A zero scale gives tick 0, although the press lies right of the part's start.
    EXPECT_EQ(0, partMenuChordTick(50, 0, 0.0, 240));
    // The distance of 4000000000 pixels already exceeds 32 bits before the tiny scale enlarges it;
    // a positive result shows that it did not wrap round.
    EXPECT_GT(partMenuChordTick(2000000000, -2000000000, 0.001, 1), 0);  // wide, clamped
}

TEST(PartMenuFunctions, ThePartMenusEntriesFollowTheSelection) {
    // Writes the menu as one line: "|" between entries, "---" for a separator, "<functions>" where
    // the process functions go, and "*" after a checked entry.
    auto joined = [](const CPartMenuState& s) {
        std::string out;
        for (const CPartMenuEntry& e : partMenuEntries(s)) {
            out += out.empty() ? "" : "|";
            out += e.action == kPartMenuSeparator   ? "---"
                   : e.action == kPartMenuFunctions ? "<functions>"
                                                    : std::string(e.text.text()) + (e.checked ? "*" : "");
        }
        return out;
    };
    struct Case {
        int32_t selected, ghosts;
        bool stepRecordable, stepRecording;
        const char* entries;
    };
    // "Redo " ends in a space because the cases set no redo name. "Un-ghost" appears with a ghost
    // selected, "Step record" when it can be recorded, with the mark while it is running.
    const Case cases[] = {
        {0, 0, false, false, "Undo Draw|Redo |---|<functions>|---|Split"},
        {2, 0, false, false,
         "Undo Draw|Redo |---|Quantize|<functions>|---|Duplicate|Append|Glue|Split|---|Rename...|---|Mute|---|Delete|"
         "---|Save as..."},
        {1, 1, true, true,
         "Undo Draw|Redo |---|Quantize|<functions>|---|Duplicate|Append|Un-ghost|Glue|Split|---|Step record*|---|"
         "Rename...|---|Mute|---|Delete|---|Save as..."},
    };
    for (const Case& c : cases) {
        CPartMenuState s;
        s.undoName = "Draw";
        s.selected = c.selected;
        s.ghosts = c.ghosts;
        s.stepRecordable = c.stepRecordable;
        s.stepRecording = c.stepRecording;
        EXPECT_EQ(c.entries, joined(s)) << c.selected;
    }
    CPartMenuState s;
    s.selected = 1;
    // Looks the entry up by its text, since "Un-ghost" and "Step record" shift its position when
    // they are present.
    for (const CPartMenuEntry& e : partMenuEntries(s))
        if (e.text == "Rename...") {
            EXPECT_EQ(cmdRename, e.action) << "the selected parts, else the tracks";
        }
}
