#include "engine/halfband_oversampler.h"

#include <gtest/gtest.h>

#include <vector>

#include "signal_measure.h"

namespace {

std::vector<float> upsampled(CHalfbandStage& stage, const std::vector<float>& in) {
    std::vector<float> out(in.size() * 2);
    for (size_t at = 0; at < in.size(); at += 300) {  // calls of mixed lengths
        const int n = static_cast<int>(std::min<size_t>(300, in.size() - at));
        stage.upsample(in.data() + at, out.data() + 2 * at, n);
    }
    return out;
}

std::vector<float> downsampled(CHalfbandStage& stage, const std::vector<float>& in) {
    std::vector<float> out(in.size() / 2);
    for (size_t at = 0; at < out.size(); at += 301) {
        const int n = static_cast<int>(std::min<size_t>(301, out.size() - at));
        stage.downsample(in.data() + 2 * at, out.data() + at, n);
    }
    return out;
}

}  // namespace

// The first stage at 44.1 kHz: up, then down again, gives the tone back
// (delayed by the two filters' latency) through the passband.
TEST(HalfbandStage, RoundTripIsFlatThroughThePassband) {
    for (double hz : {100.0, 1000.0, 5000.0, 10000.0, 15000.0}) {
        CHalfbandStage up(11, 8.0), down(11, 8.0);
        std::vector<float> in = sineWave(44100, hz, 44100.0, 0.5);
        std::vector<float> back = downsampled(down, upsampled(up, in));
        const double gain = std::abs(toneOf(back, hz, 44100.0, 22050, 22050)) / 0.5;
        EXPECT_NEAR(dbOf(gain), 0.0, 0.01) << hz;
        const int delay = up.upsampleLatency() + down.downsampleLatency();
        for (int t = 30000; t < 30100; ++t) ASSERT_NEAR(back[t], in[t - delay], 1e-3) << hz << " at " << t;
    }
}

// Upsampling leaves an image of each tone at the old rate minus the tone;
// the filter keeps it far down.
TEST(HalfbandStage, ImagesAreSuppressed) {
    for (double hz : {1000.0, 5000.0, 12000.0}) {
        CHalfbandStage up(11, 8.0);
        std::vector<float> in = sineWave(44100, hz, 44100.0, 0.5);
        std::vector<float> out = upsampled(up, in);
        const double tone = std::abs(toneOf(out, hz, 88200.0, 44100, 44100));
        const double image = std::abs(toneOf(out, 44100.0 - hz, 88200.0, 44100, 44100));
        EXPECT_NEAR(tone, 0.5, 0.001) << hz;
        EXPECT_LT(dbOf(image / tone), -70.0) << hz;
    }
}

// Downsampling removes what would fold back: content above the new
// Nyquist frequency, from 27 kHz on.
TEST(HalfbandStage, DownsamplingRejectsWhatWouldFold) {
    for (double hz : {28000.0, 35000.0, 44000.0}) {
        CHalfbandStage down(11, 8.0);
        std::vector<float> in = sineWave(88200, hz, 88200.0, 0.5);
        std::vector<float> out = downsampled(down, in);
        EXPECT_LT(dbOf(rmsOf(out, 22050) / 0.354), -70.0) << hz;
    }
}
