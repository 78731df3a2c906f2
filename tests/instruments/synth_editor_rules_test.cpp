// The editor's arithmetic and its value conversions, without windows: the
// bank grid and tabs, the sample view's flags, the zoom drag, the note
// strip, the control-to-field conversions and the edit-all rule.
#include <gtest/gtest.h>

#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "instruments/sound_edit.h"
#include "instruments/synth_editor_rules.h"
#include "instruments/synth_layer.h"

TEST(SynthEditorRules, BankTabsEndAtTheProgramCount) {
    struct Case {
        int count;
        std::vector<const char*> labels;
    } cases[] = {{0, {}}, {1, {"1-1"}}, {32, {"1-32"}}, {33, {"1-32", "33-33"}}, {40, {"1-32", "33-40"}},
                 {256, {"1-32", "33-64", "65-96", "97-128", "129-160", "161-192", "193-224", "225-256"}}};
    for (const Case& c : cases) {
        std::vector<CStr> got = bankTabLabels(c.count);
        ASSERT_EQ(got.size(), c.labels.size()) << c.count;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.labels[i]);
    }
    EXPECT_EQ(clampBankPage(3, 40), 1);
    EXPECT_EQ(clampBankPage(1, 32), 0);
    EXPECT_EQ(clampBankPage(0, 0), 0);
}

TEST(SynthEditorRules, BankReleaseAndDoubleClick) {
    const int w = 408, col = 102;
    // Five programs: cell 5 is empty, cell 3 holds program 3.
    EXPECT_EQ(bankReleaseProgram(0, 5, 3 * 20 + 5, w, col, 5, 0), 3);
    EXPECT_EQ(bankReleaseProgram(0, 5, 5 * 20 + 5, w, col, 5, 2), 2);
    EXPECT_TRUE(bankDoubleClickAdds(5, 5 * 20 + 5, w, col, 5));
    EXPECT_FALSE(bankDoubleClickAdds(5, 3 * 20 + 5, w, col, 5));
    // Forty programs on the second page: cell 9 is empty; a double click
    // there falls on a cell whose index in the page is below the count.
    EXPECT_EQ(bankReleaseProgram(1, col + 5, 25, w, col, 40, 35), 35);
    EXPECT_FALSE(bankDoubleClickAdds(col + 5, 25, w, col, 40));
    EXPECT_EQ(bankCellAt(w, 10, w, col), -1);
    EXPECT_EQ(bankCellAt(10, 160, w, col), -1);
}

TEST(SynthEditorRules, SampleFlagsAndDrags) {
    const int w = 408, h = 102, frames = 10000;
    const double s = sampleViewScale(w, frames);
    EXPECT_EQ(sampleFlagAt(static_cast<int>(s * 2000) + 3, 5, w, h, s, 2000, 8000, 5000), 15);
    EXPECT_EQ(sampleFlagAt(static_cast<int>(s * 8000) - 3, 5, w, h, s, 2000, 8000, 5000), 16);
    // The loop box answers whatever the loop mode.
    EXPECT_EQ(sampleFlagAt(static_cast<int>(s * 5000) + 3, h - 3, w, h, s, 2000, 8000, 5000), 18);
    EXPECT_EQ(sampleFlagAt(200, 50, w, h, s, 2000, 8000, 5000), 0);
    // A start at the last frame pulls its box inside the view.
    EXPECT_EQ(sampleFlagAt(w - 10, 5, w, h, s, frames - 1, frames - 1, 0), 15);
    EXPECT_EQ(sampleDragValue(-500, 100, s, 2000, frames), 0);
    EXPECT_EQ(sampleDragValue(5000, 100, s, 2000, frames), frames - 1);
    // A one-frame zone: every drag ends at frame 0.
    const double one = sampleViewScale(w, 1);
    EXPECT_DOUBLE_EQ(one, w - 1);
    EXPECT_EQ(sampleDragValue(300, 0, one, 0, 1), 0);
}

TEST(SynthEditorRules, ZoomStripAndChannel) {
    EXPECT_EQ(zoomAfterDrag(8, 108, 100), 9);
    EXPECT_EQ(zoomAfterDrag(8, 107, 100), 8);
    EXPECT_EQ(zoomAfterDrag(8, 93, 100), 8);  // toward zero
    EXPECT_EQ(zoomAfterDrag(8, 300, 100), 16);
    EXPECT_EQ(zoomAfterDrag(2, 0, 100), 1);
    EXPECT_EQ(keyStripNote(0, 504, 14), 36);
    EXPECT_EQ(keyStripNote(13, 504, 14), 36);
    EXPECT_EQ(keyStripNote(14, 504, 14), 37);
    EXPECT_EQ(keyStripWheel(100, 1, 14), 0);
    EXPECT_EQ(keyStripWheel(0, -1, 14), 168);
    EXPECT_EQ(keyStripLimit(5000, 14, 500), 128 * 14 - 500);
    EXPECT_EQ(formatMidiChannel(-1), "All");
    EXPECT_EQ(formatMidiChannel(0), "1");
    EXPECT_EQ(noteBoxText(60), "C3");
    EXPECT_EQ(noteBoxParse("C3"), 60);
    EXPECT_EQ(noteBoxParse("x"), -1);
}

TEST(SoundEdit, ControlValuesBecomeFieldValues) {
    struct Case {
        int field, value, max;
        float expect;
    } cases[] = {{fieldVolume, 50, 100, 0.5f}, {fieldPan, -63, 63, -1.0f},   {fieldLfoRate, 1, 5000, 0.01f},
                 {fieldLfoRate, 5000, 5000, 50.0f}, {fieldCoarse, -12, 48, -12.0f}, {fieldGlide, 250, 500, 250.0f},
                 {fieldEnvAc, -100, 100, -1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(controlToField(c.field, c.value, c.max), c.expect) << c.field;
    EXPECT_EQ(roundShown(-31.5f), -31);
    EXPECT_EQ(roundShown(31.5f), 32);
    CSynthSound s;
    s.pan = 1.0f;
    EXPECT_EQ(shownFieldValue(&s, fieldPan, 0, 0, 63), 63);
    s.pan = -1.0f;
    EXPECT_EQ(shownFieldValue(&s, fieldPan, 0, 0, 63), -63);
}

TEST(SoundEdit, EditAllReachesEverySoundOnlyWhileSet) {
    CSynthLayer layer;
    for (int i = 0; i < 3; ++i) layer.addSound(new CSynthSound);
    layer.currentSound = layer.soundAt(1);
    layer.editAll = 1;
    editLayerField(&layer, fieldCutoff, 0, 0, 0.25f);
    editLayerField(&layer, fieldEnvSustain, 3, 0, 0.75f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(layer.soundAt(i)->cutoff, 0.25f);
        EXPECT_FLOAT_EQ(layer.soundAt(i)->envelope[3].sustain, 0.75f);
    }
    layer.editAll = 0;
    editLayerField(&layer, fieldCutoff, 0, 0, 0.5f);
    EXPECT_FLOAT_EQ(layer.soundAt(0)->cutoff, 0.25f);
    EXPECT_FLOAT_EQ(layer.soundAt(1)->cutoff, 0.5f);
    // A slot of the two-stage envelope (source 6) is never written.
    const int before = layer.soundAt(1)->twoStage.params[0].index;
    editLayerField(&layer, fieldSlotTarget, 6, 0, 3.0f);
    EXPECT_EQ(layer.soundAt(1)->twoStage.params[0].index, before);
    // Synth-only fields leave a sample sound alone.
    CSampleSound sample;
    writeSoundField(&sample, fieldDetune, 0, 0, 0.5f);
    writeSoundField(&sample, fieldRootKey, 0, 0, 61.0f);  // no zone: nothing
    CSynthSound osc;
    toggleOscInvert(&osc);
    EXPECT_EQ(osc.oscInv, -1.0f);
    osc.oscInv = 0.3f;
    toggleOscInvert(&osc);
    EXPECT_EQ(osc.oscInv, 1.0f);
    EXPECT_EQ(modTargetCountFor(&sample), 6);
    EXPECT_EQ(modTargetCountFor(&osc), 10);
    // No layer: nothing happens.
    editLayerField(nullptr, fieldCutoff, 0, 0, 0.1f);
}
