// The part editor stops no block while it paints a big part or builds the
// waveform of an expanded drum row: its walks read the song under the model
// lock and take the engine guard not once (counted by the guard, so the
// tests do not depend on the machine's speed).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../engine/audio_test_util.h"
#include "part_editor_fixture.h"
#include "arrangement/paint_record.h"
#include "engine/guard_diagnostics.h"
#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "sequencer/model/drum_rows.h"

namespace {

class PartEditorGuardTest : public PartEditorTest {
protected:
    // The window's paint of everything, then an idle with nothing changed.
    void paintAll() {
        editor->repaint();
        pumpPending();
    }
};

}  // namespace

TEST_F(PartEditorGuardTest, PaintingAndTheIdleOfTenThousandNotesHoldTheGuardNotOnce) {
    for (int i = 0; i < 10000; ++i) song.note(midi, (i * 7) % 7680, 36 + i % 48, 100, 30, i % 5 == 0);
    open(keys, midi);
    song.root->engine.resetHoldFigures();
    paintAll();
    idle();
    EXPECT_EQ(song.root->engine.holdCount(), 0u);
    EXPECT_GT(editor->paintRecord->size(), 0u);
}

// The waveform is built before the walk takes the model lock: a step made
// meanwhile waits for no sample's overview.
TEST_F(PartEditorGuardTest, TheKeyColumnBuildsAnExpandedPadsPeaksWithoutHoldingTheGuardOrTheModelLock) {
    // A 60-second stereo sample on the first pad.
    constexpr int kRate = 44100, kSeconds = 60;
    std::vector<int> samples(static_cast<size_t>(kRate) * kSeconds * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int>(9000 * std::sin(0.01 * static_cast<double>(i / 2)));
    const audiotest::Bytes wav = audiotest::wav16(2, kRate, samples);
    static CSampleZone zone;  // the pool owns zones; the test keeps it
    ASSERT_TRUE(zone.openMemory(wav.data(), static_cast<int64_t>(wav.size())));
    CSound* pad = drumPadAt(drums, 0);
    static_cast<CSampleSound*>(pad)->addZone(&zone);
    CDrumPart* beat = song.part<CDrumPart>(drums, 0, 3840);
    open(drums, beat);
    editor->vScroll->setPosition(0);
    editor->onVScroll(editor->vScroll);
    ASSERT_EQ(zone.peaks.size(), 0);
    // Expanded now: the next paint of the column shows its waveform.
    setPadFlags(pad, padFlags(pad) | 2);
    ASSERT_TRUE(padExpanded(pad));
    song.root->engine.resetHoldFigures();
    const uint32_t underLock = peaksBuiltUnderModelLock();
    editor->keyColumn->repaint();
    pumpPending();
    EXPECT_GT(zone.peaks.size(), 0);
    EXPECT_EQ(song.root->engine.holdCount(), 0u);
    EXPECT_EQ(peaksBuiltUnderModelLock(), underLock);
}
