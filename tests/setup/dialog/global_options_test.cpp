/*
 * Checks how the global options page reads and stores its rows. An option can live in the settings
 * file, in the project's in-memory table, or, for the spectrum row, in a live flag as well. The
 * tests store rows through storeGlobalRow, then compare the file, the table and globalRowTicked,
 * so that the places cannot drift apart. The project writes its table back when it is destroyed,
 * so its lifetime matters to what the file holds afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/project.h"
#include "engine/project_options.h"
#include "sequencer/files/song_blocks.h"
#include "setup/dialog/global_options.h"
#include "../setup_settings.h"

namespace {

// Looks only in the table, never in the file. The -1 for a missing entry keeps "not there" apart
// from a stored 0.
int tableValue(CProject& p, const char* key) {
    const COption* o = findNamedValue(&p.options, CStr(key));
    return o ? o->value : -1;
}

}  // namespace

// Each row: its text, the key it writes at once, the table entry it keeps
// in step and the effect left to the dialog.
TEST(GlobalOptions, EveryRowWritesItsKeyAtOnceAndKeepsTheTableInStep) {
    struct Case {
        const char* text;
        const char* key;
        bool table;  // an entry is made when the table had none
        CGlobalRowEffect effect;
    } cases[kGlobalRows] = {
        {"Save pos/size of main window", "savePosAndSize", false, kRowStored},
        {"Prompt for Save changes", "savePrompt", false, kRowStored},
        {"Random track color", "rndTrackCol", true, kRowStored},
        {"Show frequency bands in main toolbar", "dft", true, kRowStored},
        {"Show hint in toolbar", "showHint", true, kRowShowHints},
        {"Outline part color", "part-outline", true, kRowRepaintAll},
        {"Check for updates automatically", "check-updates", true, kRowStored},
        {"Always show modular tab", "modular-tab-always-show", true, kRowPageTabs},
        {"Invert mouse wheel zoom", "invert-mouse-wheel-zoom", true, kRowStored},
        {"Show Edtor Tabs in main menu", "editor-tabs-menu", true, kRowAfterRestart},
    };
    for (int row = 0; row < kGlobalRows; ++row) {
        const Case& c = cases[row];
        // Settings come before the project because locals are destroyed in reverse order: the
        // project's write-back then happens while the settings object still exists. Both are new
        // for each row, so no entry carries over.
        CSetupSettings settings;
        CProject p(nullptr, true);
        EXPECT_STREQ(globalRowText(row), c.text);
        EXPECT_STREQ(globalRowKey(row), c.key);
        // The first pass may create the table entry, the next two must update it in both
        // directions.
        for (bool on : {true, false, true}) {
            EXPECT_EQ(storeGlobalRow(&p, row, on), c.effect) << c.key;
            EXPECT_EQ(settings.readInt("options", c.key, -1), on ? 1 : 0) << c.key;
            // For the first two rows the table stays without an entry, even though the file has
            // just been written.
            EXPECT_EQ(tableValue(p, c.key), c.table ? (on ? 1 : 0) : -1) << c.key;
            EXPECT_EQ(globalRowTicked(&p, row), on) << c.key;
        }
    }
}

TEST(GlobalOptions, RowsShowTheirDefaultsOnAnEmptySettingsFile) {
    CSetupSettings settings;
    CProject p(nullptr, true);
    // Row 3 follows this flag and not the file, so it is set here to make the expected value
    // certain.
    p.spectrumEnabled = false;
    const bool expected[kGlobalRows] = {false, true, true, false, true, false, true, false, false, false};
    for (int row = 0; row < kGlobalRows; ++row) EXPECT_EQ(globalRowTicked(&p, row), expected[row]) << row;
    // Showing a row adds nothing the root would write back at exit.
    EXPECT_EQ(p.options.count, 0);
}

TEST(GlobalOptions, TheSpectrumRowIsTheLiveFlag) {
    CSetupSettings settings;
    CProject p(nullptr, true);
    p.spectrumEnabled = true;
    EXPECT_TRUE(globalRowTicked(&p, 3));
    storeGlobalRow(&p, 3, false);
    EXPECT_FALSE(p.spectrumEnabled);
    EXPECT_FALSE(globalRowTicked(&p, 3));
}

// The song window reads the random colour through the table; the root
// writes the table over the file when it goes.
TEST(GlobalOptions, ARowTheTableAlsoHoldsSurvivesTheWriteBackAtExit) {
    CSetupSettings settings;
    // Each stored value is the opposite of what is chosen below, so an old table entry written
    // back at exit would show up as a failed comparison.
    settings.write("[options]\nrndTrackCol=1\nsavePosAndSize=0\nshowHint=1\n");
    {
        // The inner block ends the project, and with it the write-back, before the file is read
        // again.
        CProject p(nullptr, true);
        p.loadOptions();
        EXPECT_EQ(p.optionValue("rndTrackCol", 1), 1);
        EXPECT_EQ(p.readOption("savePosAndSize", 0), 0);
        EXPECT_EQ(p.readOption("showHint", 0), 1);
        storeGlobalRow(&p, 2, false);
        storeGlobalRow(&p, 0, true);
        storeGlobalRow(&p, 4, false);
        EXPECT_EQ(p.optionValue("rndTrackCol", 1), 0);
        // Reopened: the page shows what was chosen.
        EXPECT_FALSE(globalRowTicked(&p, 2));
        EXPECT_TRUE(globalRowTicked(&p, 0));
        EXPECT_FALSE(globalRowTicked(&p, 4));
    }
    EXPECT_EQ(settings.readInt("options", "rndTrackCol", -1), 0);
    EXPECT_EQ(settings.readInt("options", "savePosAndSize", -1), 1);
    EXPECT_EQ(settings.readInt("options", "showHint", -1), 0);
}

TEST(GlobalOptions, JunkValuesShowUnticked) {
    CSetupSettings settings;
    // The first number is too large for a 32-bit int and -3 is negative; both show unticked,
    // although savePrompt is ticked by default. Text that is no number counts as absent instead.
    settings.write("[options]\nsavePrompt=99999999999\nsavePosAndSize=-3\ncheck-updates=abc\n");
    CProject p(nullptr, true);
    EXPECT_FALSE(globalRowTicked(&p, 0));
    EXPECT_FALSE(globalRowTicked(&p, 1));
    EXPECT_TRUE(globalRowTicked(&p, 6));  // no number: the default
    // Row numbers just outside 0 to kGlobalRows - 1 are accepted and answer false.
    EXPECT_FALSE(globalRowTicked(&p, -1));
    EXPECT_FALSE(globalRowTicked(&p, kGlobalRows));
    EXPECT_EQ(settings.read("options", "savePrompt"), "99999999999");  // nothing written
}

TEST(GlobalOptions, AnOptionIsShownFromTheTableElseFromTheFile) {
    CSetupSettings settings;
    settings.write("[options]\nmulticore=0\nrec-latency=12\n");
    CProject p(nullptr, true);
    // The fallback differs from the stored 0, so the answer must come from the file.
    EXPECT_EQ(shownOption(&p, "multicore", 1), 0);
    EXPECT_EQ(shownOption(&p, "rec-latency", 0), 12);
    EXPECT_EQ(shownOption(&p, "absent", 7), 7);
    EXPECT_EQ(p.options.count, 0);
    // Now table and file disagree, 1 against 0, and the table wins.
    p.setOption("multicore", 1);
    EXPECT_EQ(shownOption(&p, "multicore", 0), 1);
    // Reads the file's lines without the table, so multicore is still 0 here: setOption has not
    // changed the file.
    COptionLines lines;
    EXPECT_EQ(lines.value("MULTICORE", 5), 0);  // keys in any case
    EXPECT_EQ(lines.value("nothing", 5), 5);
}
