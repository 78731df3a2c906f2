/*
 * Pins the numbers behind the mixer strip's readouts: decibel and pan texts, pan bar pixels, knob
 * frames and drags, and typed trim and EQ values. Most tests pass plain values to free functions
 * and compare the results. The last one builds a project and runs audio through a channel, so that
 * the fader's readout is checked against the gain really applied.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../engine/graph_fixture.h"
#include "engine/eq_band.h"
#include "mixer/strip_values.h"

using namespace enginetest;

// The fader position is squared into a gain, so 0.5 gives 0.25, which is -12.04 dB. Trim is an
// exponent of 4 instead: 1.0 gives a gain of 4 (12.0 dB) and -0.5 gives one half (-6.0 dB).
TEST(StripReadouts, FaderTrimAndPanTexts) {
    EXPECT_STREQ(faderReadout(1.0f).text(), "0.00 dB");
    EXPECT_STREQ(faderReadout(0.5f).text(), "-12.04 dB");
    EXPECT_STREQ(faderReadout(0.0f).text(), "-inf");
    EXPECT_STREQ(trimReadout(1.0f).text(), "12.0dB");
    EXPECT_STREQ(trimReadout(-0.5f).text(), "-6.0dB");
    EXPECT_STREQ(trimReadout(0.0f).text(), "Trim");
    EXPECT_STREQ(trimEditText(0.0f).text(), "0");
    EXPECT_STREQ(trimEditText(-0.5f).text(), "-6.0");
    EXPECT_STREQ(trimEditText(0.5f).text(), "6.0");
    // The pan is scaled by the second argument: 0.5 x 64 is 32 and 0.25 x 64 is 16. At the centre
    // the flag picks "C" over "Pan".
    EXPECT_STREQ(panBoxText(-0.5f, 64, false).text(), "L32");
    EXPECT_STREQ(panBoxText(0.25f, 64, true).text(), "R16");
    EXPECT_STREQ(panBoxText(0.0f, 64, false).text(), "Pan");
    EXPECT_STREQ(panBoxText(0.0f, 64, true).text(), "C");
}

TEST(StripReadouts, PanBarLengthsAndTheCentreLine) {
    // 82 wide: half 41, centre at left + 41.
    const CPanBar left = panBar(-0.5f, 0, 82);
    // The end is exclusive: a left bar runs from 22 to 42 and so still covers the centre pixel,
    // 41.
    EXPECT_EQ(left.to, 42);
    EXPECT_EQ(left.to - left.from, 20);  // round(40 x 0.5)
    const CPanBar right = panBar(1.0f, 10, 82);
    EXPECT_EQ(right.from, 51);
    EXPECT_EQ(right.to - right.from, 40);
    const CPanBar tiny = panBar(0.001f, 0, 82);
    EXPECT_EQ(tiny.to - tiny.from, 1);  // never shorter than a pixel
    const CPanBar centre = panBar(0.0f, 0, 82);
    EXPECT_EQ(centre.from, 41);
    EXPECT_EQ(centre.to, 42);
}

TEST(StripReadouts, TypedTrimValues) {
    struct Case {
        const char* text;
        float gain;
    } cases[] = {{"6", 0.4983f},  {"-3", -0.2491f}, {"20", 1.0f},   {"-40", -1.0f},   {"abc", 0.0f},
                 {"0", 0.0f},     {"inf", 1.0f},     {"1e999", 1.0f}, {"-inf", -1.0f},  {"-1e999", -1.0f},
                 {"nan", 0.0f}};
    // A typed figure is divided by 12.04, the decibels of a factor of 4, then held to -1..1: 6
    // gives 0.4983, while 20 would give 1.66 and stops at 1.
    for (const Case& c : cases) EXPECT_NEAR(trimFromText(c.text), c.gain, 1e-3) << c.text;
    // 4 ^ g for "6" is 2: six decibels of gain.
    EXPECT_NEAR(std::pow(4.0, trimFromText("6")), 1.995, 1e-3);
}

TEST(Knobs, TextsFramesAndDrags) {
    EXPECT_STREQ(knobPercentText(80, 100).text(), "80%");
    EXPECT_STREQ(panKnobText(-64, 64).text(), "L64");
    EXPECT_STREQ(panKnobText(0, 64).text(), "C");
    EXPECT_STREQ(panKnobText(64, 64).text(), "R64");
    EXPECT_STREQ(panKnobText(-12, 64).text(), "L12");
    EXPECT_EQ(knobFrame(-64, -64, 64, 65), 0);
    EXPECT_EQ(knobFrame(64, -64, 64, 65), 64);
    // Halfway through the range is 64 of 128 steps, which lands on frame 32 of 0..64.
    EXPECT_EQ(knobFrame(0, -64, 64, 65), 32);
    EXPECT_EQ(knobFrame(50, 0, 100, 1), 0);
    // Two pixels make one unit here, and upward raises the value: 50 + 20 / 2 is 60.
    EXPECT_EQ(knobDragValue(100, 80, 50, 0, 100), 60);  // 20 px up
    EXPECT_EQ(knobDragValue(100, 120, 50, 0, 100), 40);
    EXPECT_EQ(knobDragValue(100, -300, 50, 0, 100), 100);
    EXPECT_EQ(knobDragValue(100, 500, 50, 0, 100), 0);
}

TEST(EqValues, TypedGainQAndTheBandNumbering) {
    float v = 3.0f;
    // The limits are in tenths but the result is in whole units: 30 is 300 tenths, held to 240,
    // and comes back as 24.0.
    EXPECT_TRUE(eqTenthsFromText("30", -240, 240, &v));
    EXPECT_FLOAT_EQ(v, 24.0f);
    EXPECT_STREQ(tenthsText(240).text(), "24.0");
    EXPECT_TRUE(eqTenthsFromText("-30", -240, 240, &v));
    EXPECT_FLOAT_EQ(v, -24.0f);
    EXPECT_TRUE(eqTenthsFromText("0.05", 1, 120, &v));
    EXPECT_FLOAT_EQ(v, 0.1f);
    EXPECT_FALSE(eqTenthsFromText("nan", 1, 120, &v));
    // A refused text leaves the earlier value in place.
    EXPECT_FLOAT_EQ(v, 0.1f);
    EXPECT_EQ(frequencyStep(2000), 50);
    EXPECT_EQ(frequencyStep(59), 1);
    // Band 1 of the chooser is the channel's 100 Hz band, reporting its
    // gain as parameter 16.
    CChannel channel(nullptr);
    EXPECT_FLOAT_EQ(channel.eq[eqEntryOfBand(0)]->frequency, 100.0f);
    EXPECT_EQ(eqParamIndex(0, 1), 16);
    EXPECT_EQ(eqParamIndex(3, 0), 3);
}

// A typed EQ gain or Q is clamped to its box's range, however large the
// number read: only a text that reads as no number at all (NaN) is refused.
TEST(EqValues, TypedGainAndQAreClampedEvenWhenTheNumberIsInfinite) {
    struct Case {
        const char* text;
        int minTenths, maxTenths;
        bool taken;
        float value;
    } cases[] = {
        {"1e999", -240, 240, true, 24.0f},  {"-1e999", -240, 240, true, -24.0f}, {"inf", -240, 240, true, 24.0f},
        {"-inf", -240, 240, true, -24.0f},  {"1e999", 1, 120, true, 12.0f},      {"-inf", 1, 120, true, 0.1f},
        {"abc", -240, 240, true, 0.0f},     {"nan", -240, 240, false, 7.0f},     {"-nan", 1, 120, false, 7.0f},
    };
    for (const Case& c : cases) {
        // Starting from 7 shows whether a refused text left the output untouched.
        float v = 7.0f;
        EXPECT_EQ(eqTenthsFromText(c.text, c.minTenths, c.maxTenths, &v), c.taken) << c.text;
        EXPECT_FLOAT_EQ(v, c.value) << c.text << " in " << c.minTenths << ".." << c.maxTenths;
    }
}

TEST(FaderLaw, AToneAtHalfFaderLeavesAtAQuarter) {
    samplesPerMs = 44;
    CProject* project = newProject(true, 1024);
    CComp* comp = addChild(project, new CComp(project));
    comp->addMidiInput();
    CChannel* ch = comp->addOutputChannel();
    ch->setVolume(0.5f);
    float peak = 0;
    for (int block = 0; block < 4; ++block) {
        project->prepare(1024);
        comp->outputStep.reset();
        // The output stage scales these buffers in place, so a fresh sine is written per block;
        // otherwise the gain would compound.
        for (int i = 0; i < 1024; ++i) ch->bufferL[i] = ch->bufferR[i] = std::sin(i * 0.05f);
        comp->outputStage(1024);
        // Restarting the peak makes the last block alone count, whatever the gain did in earlier
        // ones.
        peak = 0;
        for (int i = 0; i < 1024; ++i) peak = std::max(peak, std::fabs(ch->bufferL[i]));
    }
    // Centre pan keeps the left side whole (the pan law's centre is 1).
    EXPECT_NEAR(peak, 0.25f, 0.01f);
    EXPECT_STREQ(faderReadout(ch->volume).text(), "-12.04 dB");
    delete project;
}
