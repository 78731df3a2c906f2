// The preview's rules: info lines, the volume's text, the beat delay and
// the layout of a loop's slices.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "setup/preview/preview_rules.h"

// The rate is rounded to a whole number, not cut: 22049.6 reads as 22050. The blank at the end
// belongs to the expected text.
TEST(PreviewRules, FormatLineNamesRateBitsAndChannelsWithATrailingBlank) {
    EXPECT_STREQ(previewFormatLine(44100.0f, 24, 1).text(), "44100Hz 24bit Mono ");
    EXPECT_STREQ(previewFormatLine(44100.0f, 16, 2).text(), "44100Hz 16bit Stereo ");
    EXPECT_STREQ(previewFormatLine(22049.6f, 32, 2).text(), "22050Hz 32bit Stereo ");
}

TEST(PreviewRules, FilesTheBrowserPreviewsAndTheOnesThatShowTheirFormat) {
    struct Case {
        const char* path;
        bool previews, showsFormat;
    };
    // What counts is the whole extension after the last dot of the file name, in either case. The
    // dot in the folder C:\s.rx2 must not turn take.wav into a loop, and .wavs and .av must not
    // pass as near matches of .wav. A name without an extension is previewed. The two answers are
    // independent: song.MID shows a format but has no preview.
    const Case cases[] = {
        {"C:\\s\\kick.wav", true, true},       {"C:\\s\\pad.AIFF", true, true},
        {"C:\\s\\pad.aif", true, true},        {"C:\\s\\loop.rx2", true, false},
        {"C:\\s\\LOOP.REX", true, false},      {"C:\\s\\clip.qvc", true, false},
        {"C:\\s\\noextension", true, true},    {"C:\\s\\song.MID", false, true},
        {"C:\\s\\sound.QVS", false, true},     {"C:\\s.rx2\\take.wav", true, true},
        {"C:\\s\\x.wavs", false, true},        {"C:\\s\\x.av", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPreviewFileName(CStr(c.path)), c.previews) << c.path;
        EXPECT_EQ(previewShowsFormat(CStr(c.path)), c.showsFormat) << c.path;
    }
}

TEST(PreviewRules, VolumeTextIsTheSquareInDecibelsAwayFromTheThumb) {
    struct Case {
        int position;
        const char* text;
        bool right;
    };
    // The gain is the square of position / 100, so the decibels are 40 * log10(position / 100): 50
    // gives -12.04 and 1 gives -80. Position 0 has no logarithm and reads -inf. The text changes
    // sides just past the middle, between 50 and 51.
    const Case cases[] = {{0, "-inf", true},       {1, "-80.00 dB", true}, {50, "-12.04 dB", true},
                          {51, "-11.70 dB", false}, {100, "0.00 dB", false}};
    for (const Case& c : cases) {
        EXPECT_STREQ(previewVolumeText(c.position).text(), c.text) << c.position;
        EXPECT_EQ(previewVolumeTextRight(c.position, 100), c.right) << c.position;
    }
}

// A beat is 960 ticks, so from 1000 the next one, at 1920, is 920 away. On a beat the answer is a
// full 960, never 0.
TEST(PreviewRules, ALoopWaitsForTheNextBeatAndAWholeOneOnABeat) {
    EXPECT_DOUBLE_EQ(ticksToNextBeat(1000.0), 920.0);
    EXPECT_DOUBLE_EQ(ticksToNextBeat(960.0), 960.0);
    EXPECT_DOUBLE_EQ(ticksToNextBeat(0.0), 960.0);
    EXPECT_DOUBLE_EQ(ticksToNextBeat(959.6), 960.0);  // rounded to a whole tick first
    EXPECT_DOUBLE_EQ(ticksToNextBeat(3839.0), 1.0);
}

TEST(PreviewRules, SlicesLieAtTheProjectsTempoAndTheLengthHoldsTheLongestReach) {
    // Four beats of a loop made at 120 BPM, laid out at 90 BPM: a beat is 29400 frames.
    std::vector<CPreviewSlice> s = {{0, 1000}, {15360, 90000}, {30720, 2000}, {46080, 3000}};
    const int64_t length = layoutPreviewSlices(&s, 44100.0, 90.0, 44100LL * kPreviewSeconds);
    EXPECT_EQ(s[0].at, 0);
    EXPECT_EQ(s[1].at, 29400);
    EXPECT_EQ(s[2].at, 58800);
    EXPECT_EQ(s[3].at, 88200);
    // The second slice reaches furthest, not the last.
    EXPECT_EQ(length, 29400 + 90000);
    EXPECT_EQ(s[1].frames, 90000);

    // A position between ticks: the length counts it exactly, the slice lies at the truncated tick.
    std::vector<CPreviewSlice> odd = {{15361 * 7, 10}};
    // 107527 / 16 is 6720.4375 ticks, at 22.96875 frames each. The slice starts at tick 6720,
    // frame 154350, while the length takes the exact 154360 plus 10 frames. The length may
    // therefore exceed the slice's end, but must not fall short of it.
    const int64_t oddLength = layoutPreviewSlices(&odd, 44100.0, 120.0, 1 << 30);
    EXPECT_EQ(odd[0].at, static_cast<int32_t>((15361 * 7 * 960LL / 15360) * 44100.0 / 1920.0));
    EXPECT_EQ(oddLength, static_cast<int64_t>(15361 * 7 * 960.0 / 15360.0 * 44100.0 / 1920.0) + 10);
    EXPECT_LE(odd[0].at + odd[0].frames, oddLength);
}

TEST(PreviewRules, SlicesAreCutAtThePreviewBound) {
    std::vector<CPreviewSlice> s = {{0, 500}, {15360 * 100, 2000000000}, {-50, 7}};
    // At 1000 Hz and 120 BPM a beat is 500 frames, so beat 100 starts at 50000 and only 10000
    // frames fit below the bound of 60000.
    const int64_t length = layoutPreviewSlices(&s, 1000.0, 120.0, 60000);
    EXPECT_EQ(length, 60000);
    EXPECT_EQ(s[1].at, 50000);
    EXPECT_EQ(s[1].frames, 10000);
    EXPECT_EQ(s[2].at, 0);  // before the start: at the start
    std::vector<CPreviewSlice> far = {{15360 * 1000, 10}};
    // Beat 1000 would start at frame 500000, past the bound: the slice keeps no frames and the
    // length stops at 60000.
    EXPECT_EQ(layoutPreviewSlices(&far, 1000.0, 120.0, 60000), 60000);
    EXPECT_EQ(far[0].frames, 0);
    // A rate of zero gives an empty layout, not the bound.
    EXPECT_EQ(layoutPreviewSlices(&far, 0.0, 120.0, 60000), 0);
}

TEST(PreviewRules, MixingIntoSixteenBitsTruncatesAndStopsAtFullScale) {
    // 0.5 * 32767 is 16383.5, cut to 16383. The limits are symmetric, so the lowest result is
    // -32767, and a NaN sample leaves the value already there unchanged.
    EXPECT_EQ(mixPreviewSample(0, 0.5f), 16383);
    EXPECT_EQ(mixPreviewSample(100, -0.5f), -16283);
    EXPECT_EQ(mixPreviewSample(30000, 0.5f), 32767);
    EXPECT_EQ(mixPreviewSample(-30000, -0.5f), -32767);
    EXPECT_EQ(mixPreviewSample(7, std::numeric_limits<float>::quiet_NaN()), 7);
}

TEST(PreviewRules, TheStripLeavesTheBarTheSplitterAndAUsableTree) {
    const struct {
        int32_t wanted, browser, shown;
    } cases[] = {
        {56, 600, 56},            {0, 600, 0},       {-5, 600, 0},
        {1000, 600, 522},         {522, 600, 522},   {INT32_MAX, 600, 522},
        {INT32_MIN, 600, 0},      {56, 100, 22},     {56, 78, 0},
        {56, 10, 0},              {56, INT32_MIN, 0}, {INT32_MAX, INT32_MAX, INT32_MAX - 78},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(previewStripShown(c.wanted, c.browser), c.shown) << c.wanted << " in " << c.browser;
        // What is left above the strip holds the bar, the least tree and the splitter.
        if (c.browser >= 78) {
            EXPECT_GE(int64_t(c.browser) - c.shown, 78) << c.wanted << " in " << c.browser;
        }
    }
    EXPECT_EQ(previewStripMaximum(600), 522);
}
