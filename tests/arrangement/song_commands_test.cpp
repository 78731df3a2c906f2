// The song window's commands without the window: the command table, beat
// steps, zoom to the selection, bars between the locators and what the
// track menu reads from the selected rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../editing/editor_song.h"
#include "arrangement/song_commands.h"
#include "arrangement/track_menu_rules.h"
#include "arrangement/track_rows.h"

using namespace edtest;

namespace {

// The song's messages while this lives.
struct CommandMessages {
    // The list is static and outlives each instance, so it is emptied here to keep one test's
    // messages out of the next. The hook captures nothing and reaches the list through the static
    // function.
    CommandMessages() {
        list().clear();
        CSequencer::messageHook = [](CSequencer*, const CStr& caption, const CStr& text) {
            list().push_back(std::string(caption.text()) + "|" + text.text());
        };
    }
    // The hook is cleared, not put back to an earlier one, so two instances must not overlap.
    ~CommandMessages() { CSequencer::messageHook = nullptr; }
    static std::vector<std::string>& list() {
        static std::vector<std::string> l;
        return l;
    }
};

}  // namespace

TEST(SongCommandTable, NamesMatchExactlyInTableOrder) {
    const char* names[] = {
        "rename", "duplicate", "append", "selectAll", "selectInvert", "editinplace", "edit", "editexternal", "mute",
        "solo", "mutepart", "delete", "zoomin", "zoomout", "opencomp", "splitatcursor", "insertbars", "removebars",
        "leftlocator", "rightlocator", "playselection", "loopselection", "chstrip", "addtrack", "zoomselection",
        "quantize", "preview", "showparams", "priorprog", "nextprog", "snap", "snapPrior", "snapNext", "autoscroll",
        "nextbeat", "priorbeat", "octdown", "octup", "freeze", "glue", "unghost", "objectbar", "controlmap",
        "timesig", "timesig-add", "tempo-track", "markers", "cut", "copy", "paste", "addmarker", "deletemarker",
        "nextmarker", "priormarker", "bounce", "crossfade", "steprec", "trackzoomin", "trackzoomout"};
    // This has to stop the test on a mismatch, because the loop below indexes names up to
    // kSongCommandCount and would read past a shorter array.
    ASSERT_EQ(sizeof names / sizeof names[0], static_cast<size_t>(kSongCommandCount));
    for (int32_t i = 0; i < kSongCommandCount; ++i) {
        EXPECT_EQ(songCommandIndex(names[i]), i) << names[i];
        EXPECT_EQ(std::string(songCommandName(i)), names[i]);
    }
    // Wrong case, a bare prefix such as "zoom" and the empty string all count as unknown; nothing
    // is matched loosely.
    for (const char* other : {"SelectAll", "editInPlace", "save", "", "zoom"}) EXPECT_EQ(songCommandIndex(other), -1);
    EXPECT_EQ(songCommandIndex(nullptr), -1);
}

TEST(SongCommandBeats, StepsFromTheBeatBelowThePosition) {
    struct Case {
        double position;
        int32_t direction, expected;
    } cases[] = {{1000, 1, 1920}, {1000, -1, 0}, {960, -1, 0}, {960, 1, 1920}, {0, -1, 0}, {0, 1, 960},
                 {-50, 1, 960}, {3e9, 1, 960}};
    // Beats are 960 ticks. From 1000 the beat below is 960, so a step forward gives 1920 and a
    // step back 0; a position exactly on a beat counts as that beat. Stepping back stops at 0.
    // Both -50 and 3e9, which is beyond the int32_t range, step as if from 0 and give 960.
    for (const Case& c : cases) EXPECT_EQ(beatStepTick(c.position, c.direction), c.expected) << c.position;
}

TEST(SongCommandZoom, SelectionFillsTheGridWithEightPixelsEitherSide) {
    float zoom = 0.0f;
    int32_t scroll = -1;
    ASSERT_TRUE(zoomForRange(3840, 7680, 816, &zoom, &scroll));
    // Of the 816 pixels 16 go to the margins, leaving 800 for 3840 ticks, or four quarters: 200
    // pixels each.
    EXPECT_FLOAT_EQ(zoom, 200.0f);
    // The start lies four quarters in, at pixel 800, less the margin of 8.
    EXPECT_EQ(scroll, 792);
    // 1000 ticks at 256 pixels a quarter lie at 266.67 pixels: the start's
    // pixel is cut down, not rounded.
    ASSERT_TRUE(zoomForRange(1000, 4000, 816, &zoom, &scroll));
    // 3000 ticks are 3.125 quarters, and 800 / 3.125 is 256.
    EXPECT_FLOAT_EQ(zoom, 256.0f);
    // 266 - 8 is 258; rounding 266.67 up to 267 would have given 259.
    EXPECT_EQ(scroll, 258);
    // An empty range has no zoom that could fill the grid.
    EXPECT_FALSE(zoomForRange(3840, 3840, 816, &zoom, &scroll));
    // A width of 10 is less than the two margins together, so no room is left for the range.
    EXPECT_FALSE(zoomForRange(0, 960, 10, &zoom, &scroll));

    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    song.part<CMidiPart>(t, 960, 960);
    CMidiPart* sel = song.part<CMidiPart>(t, 3840, 3840);
    int32_t b = 0, a = 0;
    // Nothing selected: the whole song.
    ASSERT_TRUE(selectionRange(song.seq, &song.seq->currentLanes(), true, &b, &a));
    EXPECT_EQ(b, 960);
    // The end is that of the last part, 3840 + 3840, and not its start.
    EXPECT_EQ(a, 7680);
    // The third argument allows the fall back to the whole song; without it an empty selection
    // gives no range.
    EXPECT_FALSE(selectionRange(song.seq, &song.seq->currentLanes(), false, &b, &a));
    sel->flags |= kPartSelected;
    ASSERT_TRUE(selectionRange(song.seq, &song.seq->currentLanes(), false, &b, &a));
    EXPECT_EQ(b, 3840);
}

TEST(SongCommandBars, EqualLocatorsAskForThemAndChangeNothing) {
    CommandMessages messages;
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 5760);
    song.seq->setLocators(3840, 3840);
    EXPECT_FALSE(barsAtLocators(song.seq, false));
    EXPECT_FALSE(barsAtLocators(song.seq, true));
    ASSERT_EQ(CommandMessages::list().size(), 2u);
    EXPECT_EQ(CommandMessages::list()[0], std::string("Sequencer|Please set left and right locators"));
    // Refusing must also leave no empty step behind for the user to undo.
    EXPECT_EQ(song.root->undoList.count, 0);
    EXPECT_EQ(p->length, 5760);
    song.seq->setLocators(3840, 7680);
    // With false the range is opened up: the part from 0 to 5760 is divided at the left locator,
    // leaving 3840 ticks before it and the remainder in a second part.
    EXPECT_TRUE(barsAtLocators(song.seq, false));
    ASSERT_EQ(song.lane(t)->parts.count, 2);
    EXPECT_EQ(static_cast<CPart*>(song.lane(t)->parts.getAt(0))->length, 3840);
}

// Split with one part open in its track cuts only that part's selected
// events: with none selected nothing is cut and no step is kept. With the
// track's rows closed the same selection is a selected part, cut whole.
TEST(SongCommandSplit, APartOpenInItsTrackWithoutSelectedEventsStaysWhole) {
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    CMidiPart* pa = song.part<CMidiPart>(a, 0, 3840);
    song.part<CMidiPart>(b, 960, 3840);
    song.note(pa, 0, 60, 100, 3000);
    a->flags |= kTrackSelected | kTrackRowsOpen;
    pa->flags |= kPartSelected;
    song.seq->refreshCurrentLanes();
    ASSERT_EQ(song.seq->singleSelectedPart(), pa);
    // Tick 1920 lies inside both parts and inside the note, which runs from 0 to 3000, so a cut
    // made in the wrong place would show up in the checks below.
    song.seq->setPosition(1920);
    splitAtSongPosition(song.seq);
    EXPECT_EQ(song.lane(a)->parts.count, 1);
    EXPECT_EQ(song.lane(b)->parts.count, 1);
    EXPECT_EQ(pa->length, 3840);
    // A divided note would show here as a second event and below as a shorter length.
    ASSERT_EQ(Song::ticks(pa), std::vector<int32_t>({0}));
    EXPECT_EQ(static_cast<CMidiEvent*>(pa->firstEvent())->length, 3000);
    EXPECT_EQ(song.root->undoList.count, 0);

    // Only the open rows change; the part stays selected. singleSelectedPart then returns null,
    // and the split works on whole selected parts instead of events.
    a->flags &= ~kTrackRowsOpen;
    ASSERT_EQ(song.seq->singleSelectedPart(), nullptr);
    splitAtSongPosition(song.seq);
    EXPECT_EQ(song.lane(a)->parts.count, 2);
    // This part also spans the position but is not selected, so it stays whole.
    EXPECT_EQ(song.lane(b)->parts.count, 1);
    EXPECT_STREQ(song.root->undoName().text(), "Split");
}

TEST(TrackMenuSelection, BitsOfTheSelectedRows) {
    Song song;
    CTrack* inst = song.addTrack(kTrackInstrument);
    CTrack* audio = song.addTrack(kTrackAudio);
    CTrack* drum = song.addTrack(kTrackDrum);
    CTrackRows rows;
    inst->flags |= kTrackSelected;
    audio->flags |= kTrackSelected;
    // The menu's selection is read from the rows, not from the song, so they are rebuilt after the
    // flags change and before each read.
    rows.rebuild(song.seq);
    CTrackMenuSelection s = trackMenuSelection(rows);
    // The bits of the selected rows are joined into one mask, so it describes the selection as a
    // whole and not a single track.
    EXPECT_EQ(s.bits, kSelAudioIn | kSelAudioOut | kSelMidiIn | kSelMidiOut);
    EXPECT_EQ(s.firstInstrument, inst);
    EXPECT_EQ(s.audioInput, audio->firstAudioInput());
    // The drum track has a row too, but it is not selected and is not counted.
    EXPECT_EQ(s.tracks, 2);
    audio->flags = 0;
    inst->flags = 0;
    drum->flags |= kTrackSelected;
    rows.rebuild(song.seq);
    s = trackMenuSelection(rows);
    // A drum track alone gives neither audio input nor MIDI output, and nothing remains from the
    // earlier selection.
    EXPECT_EQ(s.bits, kSelAudioOut | kSelMidiIn);
    EXPECT_EQ(s.outputChannel, drum->firstOutputChannel());
    EXPECT_EQ(s.midiInput, drum->firstMidiInput());
}
