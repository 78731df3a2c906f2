/*
 * Checks the rules that turn typed or chosen audio settings into values to apply, and held values
 * into list positions and texts. Each rule is a plain function run over a table of inputs, most of
 * them at the limits or just past them.
 */
#include <gtest/gtest.h>

#include "setup/dialog/audio_setup_rules.h"

// Text that is no whole number, or one outside the range, leaves the current size, here 512.
// Surrounding blanks and leading zeros are accepted, so "0001024" gives 1024.
TEST(AudioApply, BufferSizeIsTakenOnlyFromOneTo16384) {
    struct Case {
        const char* text;
        int result;
    } cases[] = {
        {"0", 512},     {"20000", 512}, {"16384", 16384}, {"1", 1},        {"16385", 512}, {"-64", 512},
        {"256", 256},   {" 128 ", 128}, {"abc", 512},     {"", 512},       {"1,024", 512}, {"99999999999999", 512},
        {"0001024", 1024},
    };
    for (const Case& c : cases) EXPECT_EQ(appliedBufferSize(CStr(c.text), 512), c.result) << '"' << c.text << '"';
}

// The fraction in 44100.4 tells two fallbacks apart: a number out of range keeps the held rate
// exactly, while text that is no whole number, "48000.0" included, gives 44100.0.
TEST(AudioApply, SampleRateIsTakenAboveZeroUpTo192000) {
    struct Case {
        const char* text;
        float result;
    } cases[] = {
        {"192000", 192000.0f}, {"192001", 44100.4f}, {"0", 44100.4f},  {"-5", 44100.4f},   {"22050", 22050.0f},
        {"1", 1.0f},           {"abc", 44100.0f},    {"", 44100.0f},  {"48000.0", 44100.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(appliedSampleRate(CStr(c.text), 44100.4f), c.result) << '"' << c.text << '"';
    EXPECT_EQ(shownSampleRate(47999.6f), 48000);
    EXPECT_EQ(shownSampleRate(-1.0f), 0);
}

TEST(AudioApply, RecordFormatsFollowTheBitDepth) {
    struct Case {
        int bits, position;
    } cases[] = {{16, 0}, {24, 1}, {32, 2}, {20, 0}, {8, 0}, {0, 0}, {-24, 0}};
    // A depth without an entry of its own, such as 20 or -24, falls to position 0, which is 16
    // bits.
    for (const Case& c : cases) EXPECT_EQ(recordFormatPosition(c.bits), c.position) << c.bits;
    EXPECT_STREQ(recordFormatName(recordFormatPosition(20)), "16-bits");
    EXPECT_EQ(recordFormatBits(1, 16), 24);
    EXPECT_EQ(recordFormatBits(2, 16), 32);
    // A position outside the list returns the second argument, the depth already in use.
    EXPECT_EQ(recordFormatBits(3, 24), 24);
    EXPECT_EQ(recordFormatBits(-1, 32), 32);
}

TEST(AudioApply, CpuEntriesAndSettingsKeys) {
    EXPECT_STREQ(cpuChoiceName(0, 4).text(), "Singlecore");
    EXPECT_STREQ(cpuChoiceName(1, 4).text(), "Multicore (4)");
    EXPECT_STREQ(channelSettingKey(3).text(), "channel3");
    EXPECT_STREQ(portSettingKey(15).text(), "device15");
}

// The device list's entry for the device index: "<No audio>" (0) also
// when a driver type chosen anew selects a device 0 it does not list.
TEST(AudioApply, TheShownDeviceEntry) {
    struct Case {
        int device, count, shown;
    };
    // Entry 0 is taken by "<No audio>", so a valid device is shown one further down: device 1 of 2
    // is entry 2. Device 2 of 2 is out of range and shows 0.
    for (const Case& c : {Case{0, 0, 0}, Case{-1, 0, 0}, Case{0, 2, 1}, Case{1, 2, 2}, Case{-1, 2, 0}, Case{2, 2, 0}})
        EXPECT_EQ(shownDeviceEntry(c.device, c.count), c.shown) << c.device << " of " << c.count;
}
