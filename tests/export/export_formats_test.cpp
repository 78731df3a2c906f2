// The export dialog's lists and file names: stored values and the entries
// they show, names made safe and unique, the stem of a chosen path.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "export/export_formats.h"
#include "export/export_names.h"

// A value that is in no list falls back to index 0: 11025 gives 0 just as 22050 does, and 100 kbs
// gives 0 just as 32 does. Index 0 therefore does not prove that the stored value was a known one.
TEST(ExportFormats, StoredValuesShowTheirEntryAndOthersTheFirst) {
    struct Case {
        int32_t value;
        int (*toIndex)(int32_t);
        int want;
    };
    const Case cases[] = {
        {22050, sampleRateToIndex, 0},  {24000, sampleRateToIndex, 1}, {44100, sampleRateToIndex, 2},
        {48000, sampleRateToIndex, 3},  {88200, sampleRateToIndex, 4}, {96000, sampleRateToIndex, 5},
        {192000, sampleRateToIndex, 6}, {11025, sampleRateToIndex, 0}, {0, sampleRateToIndex, 0},
        {32, bitRateToIndex, 0},        {40, bitRateToIndex, 1},       {128, bitRateToIndex, 8},
        {320, bitRateToIndex, 13},      {100, bitRateToIndex, 0},      {-1, bitRateToIndex, 0},
        {16, bitsToIndex, 0},           {24, bitsToIndex, 1},          {32, bitsToIndex, 2},
        {7, bitsToIndex, 0},            {1, channelsToIndex, 0},       {2, channelsToIndex, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.toIndex(c.value), c.want) << c.value;
    // Each list's entry stands for its value.
    for (int i = 0; i < kExportRateCount; i++) {
        // Going from index to value and back must return the same index, which also rules out
        // duplicate values in a list.
        EXPECT_EQ(sampleRateToIndex(exportSampleRates[i]), i);
        // The rate text has a blank before its unit, as in "44100 Hz"; the bit rate text below has
        // none, as in "128kbs".
        EXPECT_EQ(std::to_string(exportSampleRates[i]) + " Hz", exportRateNames[i]);
    }
    for (int i = 0; i < kExportBitRateCount; i++) {
        EXPECT_EQ(bitRateToIndex(exportBitRates[i]), i);
        EXPECT_EQ(std::to_string(exportBitRates[i]) + "kbs", exportBitRateNames[i]);
    }
    EXPECT_STREQ(exportExtension(exportWav), ".wav");
    EXPECT_STREQ(exportExtension(exportAiff), ".aif");
    EXPECT_STREQ(exportExtension(exportMp3), ".mp3");
}

namespace {

// Stands in for the folder's contents. It lies outside the test so that the plain function below
// can read it, and it keeps its contents until it is assigned again.
std::set<std::string> exportTakenNames;
bool exportNameTaken(const CStr& path) { return exportTakenNames.count(path.text()) > 0; }

}  // namespace

TEST(ExportNames, TrackNamesBecomeSafeNamesInsideTheFolder) {
    struct Case {
        const char* prefix;
        int number;
        const char* name;
        const char* want;
    };
    // The number is padded to at least two digits: 1 gives "01", 100 stays "100". Each separator,
    // reserved character or tab becomes one underscore, while dots, quotes, brackets and blanks
    // stay, so "..\..\evil" turns into ".._.._evil", a single name without a separator. An empty
    // name leaves the underscore after the number.
    const Case cases[] = {
        {"track_", 1, "Bass", "track_01_Bass"},
        {"fx_", 12, "Reverb", "fx_12_Reverb"},
        {"track_", 3, "Drums/Perc", "track_03_Drums_Perc"},
        {"track_", 4, "..\\..\\evil", "track_04_.._.._evil"},
        {"track_", 5, "a:b*c?", "track_05_a_b_c_"},
        {"track_", 6, "Rock'n'Roll", "track_06_Rock'n'Roll"},
        {"fx_", 7, "Verb [L+R]; a=b", "fx_07_Verb [L+R]; a=b"},
        {"track_", 8, "<in|out>\"\t", "track_08__in_out___"},
        {"track_", 100, "", "track_100_"},
    };
    for (const Case& c : cases) EXPECT_STREQ(exportFileStem(c.prefix, c.number, CStr(c.name)).text(), c.want);
}

TEST(ExportNames, ANameIsUniqueAgainstTheRenderAndTheMp3ItBecomes) {
    // The plain name is taken as ".wav" and the name with 1 as ".mp3", so the answer depends on
    // whether the second extension is asked about.
    exportTakenNames = {"C:\\out\\track_01_Bass.wav", "C:\\out\\track_01_Bass1.mp3"};
    // Against ".wav" only the name ends in 1, whose ".mp3" an earlier export left.
    EXPECT_STREQ(uniqueExportPath(CStr("track_01_Bass"), CStr(".wav"), CStr(""), CStr("C:\\out"), exportNameTaken).text(),
                 "C:\\out\\track_01_Bass1.wav");
    // "Bass.wav" is taken; "Bass1.wav" is free but "Bass1.mp3" is not; "Bass2" is free as both.
    // The folder ends in a backslash here and had none above, and the path has exactly one either
    // way.
    EXPECT_STREQ(
        uniqueExportPath(CStr("track_01_Bass"), CStr(".wav"), CStr(".mp3"), CStr("C:\\out\\"), exportNameTaken).text(),
        "C:\\out\\track_01_Bass2.wav");
    // Only a dot after the last separator starts an extension, so the one in "my.songs" stays even
    // when the file has none.
    EXPECT_STREQ(exportPathStem(CStr("C:\\my.songs\\mix.wav")).text(), "C:\\my.songs\\mix");
    EXPECT_STREQ(exportPathStem(CStr("C:\\my.songs\\mix")).text(), "C:\\my.songs\\mix");
    EXPECT_STREQ(exportPathStem(CStr("mix.final.mp3")).text(), "mix.final");
}
