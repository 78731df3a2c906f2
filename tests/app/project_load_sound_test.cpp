// A project read from its file plays as the one it was saved from. What a
// track and its effects make without clearing it (the MIDI buffers, the
// latency rings, the delay lines that come zeroed from the system) is all
// there before the first block the audio thread runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/cable.h"
#include "engine/delay.h"
#include "processors/multieffect/fx_program.h"
#include "project_fixture.h"

namespace {

CDelay* delayOf(CMultiEffect* fx) {
    CFxProgram* program = fx ? fx->currentFxProgram() : nullptr;
    return program && program->effects.count ? dynamic_cast<CDelay*>(static_cast<CDsp*>(program->effects.getAt(0)))
                                             : nullptr;
}

CMultiEffect* synthInsert(CProject* p) {
    CMultiEffect* fx = nullptr;
    for (CComp* c : listItems<CComp>(p->children))
        if (CChannel* ch = c->type == compSynth ? c->firstOutputChannel() : nullptr)
            for (CComp* ins : listItems<CComp>(ch->inserts)) fx = dynamic_cast<CMultiEffect*>(ins);
    return fx;
}

// The insert's output for an impulse into its input, over `blocks` blocks
// of the project's block size.
std::vector<float> impulseResponse(CProject* p, CMultiEffect* fx, int blocks) {
    std::vector<float> out;
    CAudioInPin* in = fx->firstAudioInput();
    CChannel* ch = fx->firstOutputChannel();
    const int n = p->blockSize;
    for (int b = 0; b < blocks; ++b) {
        for (int i = 0; i < n; ++i) in->bufferL[i] = in->bufferR[i] = b == 0 && i == 0 ? 1.0f : 0.0f;
        fx->renderRange(0, n);
        out.insert(out.end(), ch->bufferL, ch->bufferL + n);
        out.insert(out.end(), ch->bufferR, ch->bufferR + n);
    }
    return out;
}

}  // namespace

TEST(ProjectLoadSound, ALoadedDelayInsertSoundsAsTheOneItWasSavedFrom) {
    apptest::Built built = apptest::buildProject();
    CProjectFileHost host;
    CMemStream file;
    ASSERT_TRUE(writeProject(built.root, &host, &file));
    CProject* loaded = apptest::newProject();
    CProjectFileHost readHost;
    ASSERT_TRUE(readProject(loaded, &readHost, &file));
    EXPECT_EQ(readHost.messages.count(), 0);

    // Before any block: the synthesizer's insert has its delay line (the
    // effect is on), made while the file was read.
    CMultiEffect* fx = synthInsert(loaded);
    ASSERT_NE(fx, nullptr);
    CDelay* delay = delayOf(fx);
    ASSERT_NE(delay, nullptr);
    ASSERT_TRUE(delay->enabled);
    EXPECT_NE(delay->bufferL, nullptr);
    EXPECT_NE(delay->bufferR, nullptr);

    // Long enough for several echoes of the impulse.
    const int blocks = 4 * (delay->lengthLeft() / loaded->blockSize + 1);
    std::vector<float> before = impulseResponse(built.root, built.fx, blocks);
    std::vector<float> after = impulseResponse(loaded, fx, blocks);
    ASSERT_EQ(before.size(), after.size());
    float peak = 0.0f;
    for (float v : before) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f);  // the echoes are there
    for (size_t i = 0; i < before.size(); ++i) ASSERT_FLOAT_EQ(after[i], before[i]) << i;
    delete loaded;
    delete built.root;
}

// A latency ring is never cleared before its first delay: what the delay
// outputs first is silence, then the input, as with a cleared ring.
TEST(ProjectLoadSound, ALatencyRingOutputsSilenceBeforeItsFirstDelayedSample) {
    CLatencyDelay* d = new CLatencyDelay;
    d->setDelay(0, 100);
    std::vector<float> in(256, 0.5f), outL(256, 7.0f), outR(256, 7.0f);
    d->process(in.data(), in.data(), outL.data(), outR.data(), 256);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(outL[i], 0.0f) << i;
    for (int i = 100; i < 256; ++i) ASSERT_EQ(outR[i], 0.5f) << i;
    delete d;
}
