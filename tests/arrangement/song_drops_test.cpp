// The window-free rules of drops on the song window.
#include <gtest/gtest.h>

#include "arrangement/drop_indicator.h"
#include "arrangement/song_drops.h"
#include "editing/object_bar_edits.h"

namespace {
std::vector<CDragEntry> dragOf(int32_t kind, const char* text) { return {CDragEntry{kind, CStr(text), nullptr}}; }
}  // namespace

TEST(SongDrops, InstrumentAndAudioDragTestsByKindAndExtension) {
    struct Case {
        int32_t kind;
        const char* text;
        bool instrument, audio;
    } cases[] = {
        {kDragPlugin, "C:\\vst\\synth", true, false},         // a browser plug-in, whatever its text
        {kDragFile, "C:\\vst\\x.dll", true, false},            // ".DLL" of any kind
        {kDragInternal, "C:\\x.Dll", true, false},
        {kDragPoolEntry, "x.DLL", true, false},
        {kDragFile, "C:\\presets\\bass.qvt", true, false},     // a track preset file
        {kDragInternal, "bass.qvt", false, false},             // but only as a file
        {kDragInternal, "Synthesizer", true, false},
        {kDragInternal, "synthesizer", false, false},          // exact
        {kDragInternal, "Arpeggiator", false, false},
        {kDragFile, "C:\\a\\kick.wav", false, true},
        {kDragFile, "C:\\a\\kick.AIFF", false, true},
        {kDragFile, "C:\\a\\loop.rx2", false, true},
        {kDragFile, "C:\\a\\loop.rex", false, false},          // the old format is no audio mark
        {kDragFile, "C:\\a.wav\\readme", false, false},        // a dot in a folder is no extension
        {kDragPoolEntry, "kick.wav", false, false},            // pool entries are no files
        {kDragFile, "C:\\a\\song.mid", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.instrument, canDropInstrument(dragOf(c.kind, c.text))) << c.text << " kind " << c.kind;
        EXPECT_EQ(c.audio, canDropAudio(dragOf(c.kind, c.text))) << c.text << " kind " << c.kind;
    }
    EXPECT_FALSE(canDropInstrument({}));
    EXPECT_FALSE(canDropAudio({}));
    // Any one item decides.
    std::vector<CDragEntry> mixed = {{kDragInternal, CStr("Arpeggiator"), nullptr}, {kDragFile, CStr("b.wav"), nullptr}};
    EXPECT_FALSE(canDropInstrument(mixed));
    EXPECT_TRUE(canDropAudio(mixed));
}

TEST(SongDrops, ATrackRowMarksPluginFilesAndPresetsAsInstruments) {
    EXPECT_EQ(dragOverKind(dragOf(kDragFile, "C:\\vst\\x.dll")), kDragInstrument);
    EXPECT_EQ(dragOverKind(dragOf(kDragFile, "C:\\presets\\bass.qvt")), kDragInstrument);
    EXPECT_EQ(dragOverKind(dragOf(kDragPlugin, "synth")), kDragInstrument);
    EXPECT_EQ(dragOverKind(dragOf(kDragInternal, "Synthesizer")), kDragInstrument);
    EXPECT_EQ(dragOverKind(dragOf(kDragInternal, "Track")), kDragTrack);
    EXPECT_EQ(dragOverKind(dragOf(kDragFile, "C:\\a\\kick.wav")), kDragOther);
    EXPECT_EQ(dragOverKind({}), kDragOther);
}

TEST(SongDrops, DropTicksSnapDownOrRoundByFileKind) {
    // Zoom 64 with a 240-tick step: x 100 is 1500 ticks, snapped down.
    EXPECT_EQ(1440, dropTick(100, 64.0, 240, kDropNearest));
    EXPECT_EQ(1440, dropTick(100, 64.0, 240, kDropTruncate));
    // Snapping off at zoom 100: x 101 is 969.6 ticks, 970 for a MIDI
    // file and 969 for a sample.
    EXPECT_EQ(970, dropTick(101, 100.0, 1, kDropNearest));
    EXPECT_EQ(969, dropTick(101, 100.0, 1, kDropTruncate));
    // Never toward the nearer line: just below a line stays on the earlier one.
    EXPECT_EQ(960, dropTick(119, 64.0, 960, kDropNearest));  // 1785 ticks
    EXPECT_EQ(0, dropTick(-5, 64.0, 240, kDropNearest));
    EXPECT_EQ(0, dropTick(100, 0.0, 240, kDropNearest));
    // A huge drop point at a tiny zoom stays in range.
    EXPECT_EQ(2147483647 / 960 * 960, dropTick(2000000000, 0.001, 960, kDropTruncate));
}

TEST(SongDrops, StepNameListsEverySampleOnce) {
    CStr name("Drop");
    int32_t n = 0;
    for (const char* f : {"a.wav", "b.wav", "c.wav"}) addDropName(&name, &n, CStr(f));
    EXPECT_STREQ("Drop a.wav, b.wav, c.wav", name.text());
    EXPECT_EQ(3, n);
}

TEST(SongDrops, PadDropsReplaceOnceThenInsertAfter) {
    // Three files on the lower part of pad 2 of 5: the first replaces it
    // (no new row), the others go after it, moving the rows below.
    CPadDrop d = nextPadDrop(3, 2, 5, 0);
    EXPECT_EQ(CPadDrop::replace, d.action);
    EXPECT_EQ(2, d.index);
    EXPECT_FALSE(d.renumber);
    EXPECT_FALSE(d.grows);
    d = nextPadDrop(3, 2, 5, 1);
    EXPECT_EQ(CPadDrop::insert, d.action);
    EXPECT_EQ(3, d.index);
    EXPECT_TRUE(d.renumber);
    EXPECT_TRUE(d.grows);
    EXPECT_EQ(4, nextPadDrop(3, 2, 6, 2).index);
    // On the upper part: every file at the pad's place, the last on top.
    d = nextPadDrop(2, 2, 5, 0);
    EXPECT_EQ(CPadDrop::insert, d.action);
    EXPECT_EQ(2, d.index);
    EXPECT_TRUE(d.renumber);
    d = nextPadDrop(2, 2, 6, 1);
    EXPECT_EQ(2, d.index);
    EXPECT_TRUE(d.renumber);
    // On the track or after the last pad, or with a stale pad: appended.
    for (int32_t mode : {0, 1, 5}) {
        d = nextPadDrop(mode, 2, 5, 0);
        EXPECT_EQ(CPadDrop::append, d.action);
        EXPECT_EQ(5, d.index);
        EXPECT_FALSE(d.renumber);
    }
    EXPECT_EQ(CPadDrop::append, nextPadDrop(3, 7, 5, 0).action);
    EXPECT_EQ(CPadDrop::append, nextPadDrop(2, -1, 5, 0).action);
}

TEST(SongDrops, RexSliceTicksAndPartLength) {
    EXPECT_EQ(0, rexSliceTick(0));
    EXPECT_EQ(480, rexSliceTick(7680));             // an eighth
    // x 960 would overflow here; / 16 does not.
    EXPECT_EQ(134217727, rexSliceTick(2147483647));
    EXPECT_EQ(0, rexSliceTick(-15360));
    EXPECT_EQ(3840, rexPartLength(0));
    EXPECT_EQ(3840, rexPartLength(3360));           // 8 slices in one bar
    EXPECT_EQ(4800, rexPartLength(3840));           // a slice at 3840 makes 4800
    EXPECT_EQ(5760, rexPartLength(4800));
    EXPECT_GT(rexPartLength(134217727), 134217727);
}

TEST(SongDrops, LearnStripTexts) {
    EXPECT_STREQ("01", learnSlotText(1).text());
    EXPECT_STREQ("16", learnSlotText(16).text());
    EXPECT_STREQ("CC 7", learnBindingText(7).text());
    EXPECT_STREQ("CC 0", learnBindingText(0).text());
    EXPECT_STREQ("undefined", learnBindingText(-1).text());
    EXPECT_STREQ("undefined", learnBindingText(-2).text());  // waiting to be learned
    EXPECT_EQ(24, songStripBarHeight(false, false));
    EXPECT_EQ(41, songStripBarHeight(true, false));
    EXPECT_EQ(96, songStripBarHeight(false, true));
    EXPECT_EQ(137, songStripBarHeight(true, true));
}

TEST(SongDrops, StretchFixesTheClipLengthInTicks) {
    // One second at 100 BPM is 1600 ticks, 1680 on a 240-tick grid.
    EXPECT_EQ(1680, stretchLengthTicks(44100, 100.0, 44100.0, 240));
    EXPECT_EQ(1600, stretchLengthTicks(44100, 100.0, 44100.0, 1));
    // Ten minutes at 120 BPM: past what frames x tempo x 16 holds in int32.
    EXPECT_EQ(1152000, stretchLengthTicks(int64_t(44100) * 600, 120.0, 44100.0, 240));
    // A clip shorter than half a step keeps one step, never 0 ticks.
    EXPECT_EQ(240, stretchLengthTicks(100, 120.0, 44100.0, 240));
    EXPECT_EQ(1, stretchLengthTicks(1, 120.0, 44100.0, 1));
    EXPECT_EQ(240, stretchLengthTicks(0, 120.0, 44100.0, 240));
    EXPECT_EQ(240, stretchLengthTicks(44100, 120.0, 0.0, 240));
}
