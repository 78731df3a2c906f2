/*
 * Exercises the conversion between the host's float samples and the driver's sample formats in
 * both directions. Tables of known samples fix scaling, truncation, saturation and NaN handling;
 * further tests cover formats that are not converted, and calls without frames or buffers. One
 * long sine is written and read back, tying the two directions together. Output buffers are mostly
 * prefilled with a marker byte, so a write that is missing or runs too far shows up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "bridge/sample_conversion.h"

namespace {

// Seven copies of a sample: four take the four-at-a-time path, three the
// one-at-a-time tail. Each must give the same bytes.
std::vector<unsigned char> toOutput(float x, int type, int bytes) {
    // The width in bytes must match the type's real sample size, since the buffer holds exactly
    // seven samples of that width.
    const float in[7] = {x, x, x, x, x, x, x};
    std::vector<unsigned char> out(static_cast<size_t>(bytes) * 7, 0xCC);
    convertFloatToOutput(in, out.data(), type, 7);
    // An empty result reports that the copies differ; it equals no expected value, as each case
    // lists at least two bytes.
    for (int i = 1; i < 7; ++i)
        if (!std::equal(out.begin(), out.begin() + bytes, out.begin() + i * bytes)) return {};
    out.resize(static_cast<size_t>(bytes));
    return out;
}

TEST(SampleConversion, IntegerOutputsOfKnownSamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Output scales by about 2^(bits-1) - 1 and truncates toward zero, so -1.0 becomes -32767 (01
    // 80), not -32768. Only samples beyond -1.0 reach the lowest code: -1.5 saturates to 00 80.
    // NaN must become 0.
    struct Case {
        int type;
        float sample;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {sampleInt16LSB, 1.0f, {0xFF, 0x7F}},
        {sampleInt16LSB, -1.0f, {0x01, 0x80}},
        {sampleInt16LSB, 0.5f, {0xFF, 0x3F}},      // 16383
        {sampleInt16LSB, -0.5f, {0x01, 0xC0}},     // -16383
        {sampleInt16LSB, 1.5f, {0xFF, 0x7F}},      // saturates (wrapping gave 0xBFFF)
        {sampleInt16LSB, -1.5f, {0x00, 0x80}},     // -32768
        {sampleInt16LSB, 1e30f, {0xFF, 0x7F}},
        {sampleInt16LSB, nan, {0x00, 0x00}},
        {sampleInt16LSB, 0.0f, {0x00, 0x00}},
        {sampleInt16LSB, 1.0f / 65536.0f, {0x00, 0x00}},  // 0.49999, truncated
        {sampleInt24LSB, 1.0f, {0xFF, 0xFF, 0x7F}},
        {sampleInt24LSB, -1.0f, {0x01, 0x00, 0x80}},
        {sampleInt24LSB, 0.5f, {0xFF, 0xFF, 0x3F}},  // 4194303.5 truncated
        {sampleInt24LSB, 2.0f, {0xFF, 0xFF, 0x7F}},
        {sampleInt24LSB, -2.0f, {0x00, 0x00, 0x80}},
        {sampleInt24LSB, nan, {0x00, 0x00, 0x00}},
        {sampleInt32LSB, 1.0f, {0xFF, 0xFF, 0xFF, 0x7F}},
        {sampleInt32LSB, -1.0f, {0x01, 0x00, 0x00, 0x80}},
        {sampleInt32LSB, 0.5f, {0xFF, 0xFF, 0xFF, 0x3F}},  // 1073741823.75
        {sampleInt32LSB, 1.5f, {0xFF, 0xFF, 0xFF, 0x7F}},
        {sampleInt32LSB, -1.5f, {0x00, 0x00, 0x00, 0x80}},
        {sampleInt32LSB, nan, {0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toOutput(c.sample, c.type, static_cast<int>(c.bytes.size())), c.bytes)
            << "type " << c.type << " sample " << c.sample;
}

TEST(SampleConversion, FloatOutputIsCopiedBitForBit) {
    // Values that arithmetic or an ordinary comparison would blur: NaN never equals itself, -0.0
    // equals 0.0, and 1e-40 is a denormal that may be flushed to zero. Hence the memcmp.
    const float samples[] = {1.5f, -0.25f, std::numeric_limits<float>::quiet_NaN(), -0.0f, 1e-40f};
    float out[5];
    convertFloatToOutput(samples, out, sampleFloat32LSB, 5);
    EXPECT_EQ(std::memcmp(samples, out, sizeof out), 0);
}

TEST(SampleConversion, IntegerInputsOfKnownSamples) {
    // Input divides by 2^(bits-1), not by the output's scale: 0x8000 reads as -1.0, while 0x7FFF
    // stays just below 1.0. Three bytes of FF must sign-extend to -1 rather than read as 16777215.
    // These quotients are exact in a float, so EXPECT_EQ is enough.
    struct Case {
        int type;
        std::vector<unsigned char> bytes;
        float value;
    } cases[] = {
        {sampleInt16LSB, {0x00, 0x80}, -1.0f},
        {sampleInt16LSB, {0xFF, 0x7F}, 32767.0f / 32768.0f},
        {sampleInt16LSB, {0x00, 0x40}, 0.5f},
        {sampleInt24LSB, {0x00, 0x00, 0x80}, -1.0f},
        {sampleInt24LSB, {0x00, 0x00, 0x40}, 0.5f},
        {sampleInt24LSB, {0x01, 0x00, 0x00}, 1.0f / 8388608.0f},
        {sampleInt24LSB, {0xFF, 0xFF, 0xFF}, -1.0f / 8388608.0f},
        {sampleInt32LSB, {0x00, 0x00, 0x00, 0x40}, 0.5f},  // 2^30
        {sampleInt32LSB, {0x00, 0x00, 0x00, 0x80}, -1.0f},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> in;
        for (int i = 0; i < 7; ++i) in.insert(in.end(), c.bytes.begin(), c.bytes.end());
        float out[7];
        convertInputToFloat(out, in.data(), c.type, 7);
        for (float v : out) EXPECT_EQ(v, c.value) << "type " << c.type;
    }
    const float f[2] = {std::numeric_limits<float>::quiet_NaN(), -3.5f};
    float g[2];
    convertInputToFloat(g, f, sampleFloat32LSB, 2);
    EXPECT_EQ(std::memcmp(f, g, sizeof g), 0);
}

TEST(SampleConversion, UnconvertedFormatsGiveSilenceOrAreLeftAlone) {
    // Known formats other than the four: zero bytes, exactly frames x size.
    struct Case {
        int type;
        int bytes;
    } silenced[] = {{sampleInt16MSB, 2}, {sampleInt24MSB, 3}, {sampleInt32MSB, 4}, {sampleFloat32MSB, 4},
                    {sampleFloat64MSB, 8}, {8, 4},  {11, 4},  {sampleFloat64LSB, 8}, {24, 4}, {27, 4}};
    const float in[3] = {0.5f, -0.5f, 1.0f};
    for (const Case& c : silenced) {
        // Three frames of the widest format take 24 of the 40 bytes, so marker bytes remain behind
        // the silence in each case. For a 3-byte format, bytes 0 to 8 must be zero and 9 to 39
        // still 0xCC.
        std::vector<unsigned char> out(40, 0xCC);
        convertFloatToOutput(in, out.data(), c.type, 3);
        for (int i = 0; i < 40; ++i) EXPECT_EQ(out[i], i < 3 * c.bytes ? 0 : 0xCC) << "type " << c.type << " at " << i;
    }
    // For these type numbers the output is not even zeroed: the whole buffer keeps its marker.
    for (int type : {5, 6, 7, 12, 15, 21, 23, 28, 99, -1}) {
        std::vector<unsigned char> out(40, 0xCC);
        convertFloatToOutput(in, out.data(), type, 3);
        EXPECT_EQ(out, std::vector<unsigned char>(40, 0xCC)) << "type " << type;
    }
    // An input channel the bridge cannot read delivers zeros to the host.
    const double source[3] = {0.5, 0.25, 1.0};
    for (int type : {int(sampleFloat64LSB), int(sampleInt16MSB), 99}) {
        // Starts nonzero so that the zeros must come from the call. Unlike output, input clears
        // the host's buffer even for type 99.
        float out[3] = {7, 7, 7};
        convertInputToFloat(out, source, type, 3);
        EXPECT_EQ(out[0], 0.0f);
        EXPECT_EQ(out[2], 0.0f);
    }
}

TEST(SampleConversion, WholeBuffersMatchThePerSampleRuleAndStayInBounds) {
    // Unaligned, odd-length driver buffers with guard bytes on both sides.
    const int frames = 301;
    std::vector<float> in(frames);
    // The peak of 1.2 drives parts of the sine past full scale on both sides, bringing saturation
    // into the comparison.
    for (int i = 0; i < frames; ++i) in[i] = static_cast<float>(std::sin(i * 0.05) * 1.2);
    for (int type : {sampleInt16LSB, sampleInt24LSB, sampleInt32LSB}) {
        int bytes = sampleTypeBytes(type);
        // One guard byte in front and eight behind; starting at offset 1 also leaves the samples
        // unaligned.
        std::vector<unsigned char> buffer(static_cast<size_t>(frames * bytes + 9), 0xEE);
        convertFloatToOutput(in.data(), buffer.data() + 1, type, frames);
        EXPECT_EQ(buffer[0], 0xEE);
        for (size_t i = static_cast<size_t>(frames * bytes + 1); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE);
        double scale = type == sampleInt16LSB ? 32767.49999 : (type == sampleInt24LSB ? 8388607.0 : 2147483647.49999);
        double limit = type == sampleInt16LSB ? 32767.0 : (type == sampleInt24LSB ? 8388607.0 : 2147483647.0);
        std::vector<float> back(frames);
        convertInputToFloat(back.data(), buffer.data() + 1, type, frames);
        for (int i = 0; i < frames; ++i) {
            // The output rule worked out again in double: scale, truncate, then clamp to -limit -
            // 1..limit. Reading back divides by limit + 1, so 0.5 in 16 bits becomes 16383 and
            // returns as 16383 / 32768. The tolerance is below one 24-bit step (about 1.19e-7), so
            // a wrong code shows in 16 and 24 bits; in 32 bits it spans some 200 codes.
            double expected = std::trunc(static_cast<double>(in[i]) * scale);
            if (expected > limit) expected = limit;
            if (expected < -limit - 1) expected = -limit - 1;
            EXPECT_NEAR(back[i], expected / (limit + 1), 1e-7) << "type " << type << " frame " << i;
        }
    }
}

// The two directions treat a missing source differently: output leaves the driver's buffer as it
// was, input writes silence for the host. With no frames, neither writes.
TEST(SampleConversion, NothingIsTouchedWithoutFramesOrBuffers) {
    unsigned char out[4] = {1, 2, 3, 4};
    const float one = 1.0f;
    convertFloatToOutput(&one, out, sampleInt32LSB, 0);
    convertFloatToOutput(&one, out, sampleInt32LSB, -5);
    convertFloatToOutput(nullptr, out, sampleInt32LSB, 1);
    convertFloatToOutput(&one, nullptr, sampleInt32LSB, 1);
    EXPECT_EQ(out[0], 1);
    float f = 3.0f;
    convertInputToFloat(&f, out, sampleInt16LSB, 0);
    EXPECT_EQ(f, 3.0f);
    convertInputToFloat(&f, nullptr, sampleInt16LSB, 1);
    EXPECT_EQ(f, 0.0f);  // no source: silence
}

}  // namespace
