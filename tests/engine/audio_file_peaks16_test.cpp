// The peak overview of 16-bit data (integer stretches) against the same
// samples as 24-bit data (sample by sample): the same bytes, also when the
// frames arrive in pieces that split blocks.
#include <gtest/gtest.h>

#include <random>

#include "audio_test_util.h"

using namespace audiotest;

TEST(AudioFilePeaks, SixteenBitStretchesGiveTheSampleBySampleBytes) {
    std::mt19937 rng(7);
    for (int channels : {1, 2}) {
        const int frames = 1000;
        std::vector<int16_t> s(frames * channels);
        for (int16_t& v : s) v = static_cast<int16_t>(static_cast<int>(rng() % 65536) - 32768);
        // In stereo these indices are frame 1 of channel 1 and frames 100 and 150 of channel 0, so
        // both 16-bit extremes occur in either layout.
        s[3] = -32768, s[200] = 32767, s[300] = 0;
        Bytes d16, d24;
        for (int16_t v : s) {
            putLE(d16, static_cast<uint16_t>(v), 2);
            // The zero goes first because it is the lowest byte: -32768 becomes 00 00 80, which is
            // -8388608, the same fraction of full scale.
            d24.push_back(0), putLE(d24, static_cast<uint16_t>(v), 2);
        }
        for (int piece : {1000, 1, 77, 128, 129}) {
            CAudioFile a, b;
            // No file is opened here, so the format fields that addPeaks works from are set by
            // hand.
            a.bits = 16, b.bits = 24;
            a.channels = b.channels = channels;
            a.frameBytes = 2 * channels, b.frameBytes = 3 * channels;
            a.bigEndian = b.bigEndian = 0;
            for (int at = 0; at < frames; at += piece) {
                // The last piece may be short: with 77, twelve full pieces reach frame 924 and 76
                // remain.
                const int k = frames - at < piece ? frames - at : piece;
                a.addPeaks(d16.data() + at * a.frameBytes, k);
                b.addPeaks(d24.data() + at * b.frameBytes, k);
            }
            EXPECT_EQ(peakBytes(a), peakBytes(b)) << channels << " " << piece;
            // 1000 / 128 gives 7 whole blocks, so 14 bytes in mono and 28 in stereo; the last 104
            // frames add none.
            EXPECT_EQ(peakBytes(a).size(), static_cast<size_t>(frames / 128 * 2 * channels));
            for (int c = 0; c < channels; ++c) {
                EXPECT_EQ(a.peakMin[c], b.peakMin[c]);
                EXPECT_EQ(a.peakMax[c], b.peakMax[c]);
            }
            EXPECT_EQ(a.peakFrames, frames);
        }
    }
}
