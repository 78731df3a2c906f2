/*
 * Checks what a project and the library folder functions read from the settings file, and what the
 * project writes back. A SettingsFile writes the given lines to an ini file and makes it the
 * engine's settings file; loadOptions then fills the project's metronome, options and folders from
 * it. The project's destructor does the saving, so tests that check the result close the project's
 * scope first and then read the file again. The settings path is shared by the whole engine, so a
 * SettingsFile has to be declared before the project that uses it and outlive it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/metronome.h"
#include "engine/project.h"
#include "engine/project_options.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"
#include "framework/base/file_system.h"
#include "test_support.h"

namespace {

// Points the engine at a settings file of the test's own, written from lines.
class SettingsFile {
public:
    // testTempDir() ends in a separator, so the file name is appended directly. With an empty list
    // no file is written, but the path is still set.
    explicit SettingsFile(std::initializer_list<const char*> lines) : path(testTempDir() + "tonavoQV.ini") {
        CStrList l;
        for (const char* line : lines) l.add(CStr(line));
        if (lines.size() > 0) l.saveToFile(CStr(path.c_str()));
        setSettingsFilePath(CStr(path.c_str()));
    }
    // Resets the engine's path. Locals are destroyed in reverse order, so a project declared after
    // this object still saves to the test's file before the reset.
    ~SettingsFile() { setSettingsFilePath(CStr()); }
    CIniFile ini() { return CIniFile(CStr(path.c_str())); }
    std::string path;
};

}  // namespace

TEST(ProjectOptions, MissingMetronomeSectionGivesTheDefaults) {
    SettingsFile settings({"[options]", "multicore=0"});
    CProject p(nullptr, true);
    EXPECT_EQ(p.metronome->enabled, 0);  // until the settings are loaded
    p.loadOptions();
    EXPECT_EQ(p.metronome->enabled, 1);
    EXPECT_EQ(p.metronome->beats, 4);
    EXPECT_FLOAT_EQ(p.metronome->level, 0.8f);
    EXPECT_EQ(p.metronome->mode, 6);
    EXPECT_EQ(p.metronome->waitForNote, 0);
    // The file's 0 wins over the fallback of 1, while the next name is not in the file and yields
    // its fallback, 8. Both end up as entries in the options table.
    EXPECT_EQ(p.readOption("multicore", 1), 0);
    EXPECT_EQ(p.readOption("track-noteh", 8), 8);
    EXPECT_EQ(p.options.count, 2);
    EXPECT_EQ(p.readOption("multicore", 1), 0);
    EXPECT_EQ(p.options.count, 2);  // found again, not appended
}

TEST(ProjectOptions, SavedOptionsAndMetronomeReadBack) {
    SettingsFile settings({"[metronome]", "volume=55", "mode=3", "beats=2", "waitNoteRec=1", "enabled=0",
                           "[options]", "tempaudiofolder=D:\\temp audio"});
    {
        CProject p(nullptr, true);
        p.loadOptions();
        EXPECT_FLOAT_EQ(p.metronome->level, 0.55f);
        EXPECT_EQ(p.metronome->mode, 3);
        EXPECT_EQ(p.metronome->beats, 2);
        EXPECT_EQ(p.metronome->waitForNote, 1);
        EXPECT_EQ(p.metronome->enabled, 0);
        EXPECT_EQ(p.tempAudioFolderSetting, "D:\\temp audio");
        // The file has no such key. Reading it puts it into the table with the fallback 8, so the
        // loop below sets it to 12 and the destructor writes it out as a new key.
        p.readOption("editor-noteh", 8);
        p.metronome->level = 0.7049f;  // 70 percent to the nearest integer
        p.metronome->beats = 3;
        for (COption* o : listItems<COption>(p.options)) o->value = 12;
    }  // the destructor writes them
    CIniFile ini = settings.ini();
    EXPECT_EQ(ini.readInt("metronome", "volume", -1), 70);
    EXPECT_EQ(ini.readInt("metronome", "beats", -1), 3);
    // Mode was not touched after loading, so the save has to carry the loaded 3 through unchanged.
    EXPECT_EQ(ini.readInt("metronome", "mode", -1), 3);
    EXPECT_EQ(ini.readInt("options", "editor-noteh", -1), 12);
    EXPECT_EQ(ini.readString("options", "tempaudiofolder", "x"), "D:\\temp audio");
}

// A root that never loaded the settings (an offline or preview root) leaves
// the user's file as it was.
TEST(ProjectOptions, ARootThatNeverLoadedTheSettingsWritesNothing) {
    SettingsFile settings({"[metronome]", "volume=55"});
    { CProject offline(nullptr, true); }
    EXPECT_EQ(settings.ini().readInt("metronome", "volume", -1), 55);
    // The fallback of -1 shows that the key is absent: a save would have added enabled with a
    // value of its own.
    EXPECT_EQ(settings.ini().readInt("metronome", "enabled", -1), -1);
}

TEST(ProjectOptions, LibraryFoldersComeFromTheirSections) {
    // Four lines give three folders: the one without an equals sign is skipped, the blanks around
    // the one in "Keys = D:\Keys" are dropped, and a line with the path on the left is turned
    // round.
    SettingsFile settings({"[SampleFolders]", "Drums=C:\\Samples\\Drums", "no equals sign", "Keys = D:\\Keys",
                           "F:\\Strings=Strings", "[PresetFolders]", "Mine=E:\\Presets",
                           "[ProjectFolders]", "C:\\Songs\\Live=Live songs"});
    CStrList names, folders;
    readLibraryFolders("SampleFolders", &names, &folders);
    ASSERT_EQ(names.count(), 3);
    EXPECT_EQ(names.getAt(0), "Drums");
    EXPECT_EQ(folders.getAt(0), "C:\\Samples\\Drums");
    EXPECT_EQ(names.getAt(1), "Keys");
    EXPECT_EQ(folders.getAt(1), "D:\\Keys");
    // The setup dialog writes folder = display name.
    EXPECT_EQ(names.getAt(2), "Strings");
    EXPECT_EQ(folders.getAt(2), "F:\\Strings");
    CStrList projectNames, projectFolders;
    readLibraryFolders("ProjectFolders", &projectNames, &projectFolders);
    ASSERT_EQ(projectFolders.count(), 1);
    EXPECT_EQ(projectFolders.getAt(0), "C:\\Songs\\Live");
    EXPECT_EQ(projectNames.getAt(0), "Live songs");
    CProject p(nullptr, true);
    p.loadOptions();
    // With several folders listed, the project takes the first of the section as its own.
    EXPECT_EQ(p.samplesFolder, "C:\\Samples\\Drums");
    EXPECT_EQ(p.presetsFolder, "E:\\Presets");
    CStrList none, noFolders;
    // A section that is not in the file gives empty lists here, unlike ProjectFolders, which has a
    // default entry.
    readLibraryFolders("SampleFolders-missing", &none, &noFolders);
    EXPECT_EQ(none.count(), 0);
}

TEST(ProjectOptions, ProjectFoldersDefaultToTheFolderBesideTheProgram) {
    SettingsFile settings({"[options]"});
    const CStr program = programFolder();
    const CStr projects = program + CStr("projects");
    // The folder lies beside the test program, not in the temporary folder, so it may already be
    // there from an earlier run and is made only when absent.
    if (!isDirectory(projects)) {
        ASSERT_TRUE(makeFolder(projects));
    }
    CStrList names, folders;
    readLibraryFolders("ProjectFolders", &names, &folders);
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names.getAt(0), "projects");
    EXPECT_EQ(folders.getAt(0), projects);
}

TEST(ProjectOptions, SetOptionFindsOrAppendsAndReachesTheFileAtTheEnd) {
    SettingsFile settings({"[options]", "dft=1"});
    {
        CProject p(nullptr, true);
        p.loadOptions();
        EXPECT_EQ(p.readOption("dft", 0), 1);
        // Found in the table, so its value changes in place; the next name is new and is appended,
        // which makes two entries.
        p.setOption("dft", 0);
        p.setOption("part-outline", 1);
        EXPECT_EQ(p.options.count, 2);
        EXPECT_EQ(p.optionValue("dft", 1), 0);  // the table's, not the file's
        EXPECT_EQ(p.optionValue("part-outline", 0), 1);
        p.setOption("part-outline", 0);
        EXPECT_EQ(p.options.count, 2);
        // A null name is ignored: no entry is added.
        p.setOption(nullptr, 3);
        EXPECT_EQ(p.options.count, 2);
    }
    // Reading with -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(settings.ini().readInt("options", "dft", -1), 0);
    EXPECT_EQ(settings.ini().readInt("options", "part-outline", -1), 0);
}

// Every raiseChange clears the argument: the categories wait in a mask.
TEST(ProjectOptions, LibraryChangesKeepEveryCategoryUntilTaken) {
    CProject p(nullptr, true);
    p.raiseLibraryChange(13);
    // This plain change comes between the two library changes and clears the argument; category 13
    // must still be there afterwards.
    p.raiseChange(0x8);
    p.raiseLibraryChange(21);
    EXPECT_TRUE(p.changeFlags.load() & 0x100);
    // One bit per category: 13 and 21 give 0x2000 | 0x200000 = 0x202000. Taking the mask also
    // empties it, so the second call returns 0.
    EXPECT_EQ(p.takeLibraryChanges(), (1u << 13) | (1u << 21));
    EXPECT_EQ(p.takeLibraryChanges(), 0u);
}

// The track and chord folders lie below the first preset folder and are
// made there on first use; below a preset folder that does not exist
// nothing is made.
TEST(ProjectOptions, PresetSubFoldersLieBelowTheFirstPresetFolder) {
    const CStr base = CStr(testTempDir().c_str()) + CStr("presets");
    ASSERT_TRUE(makeFolder(base));
    const CStr tracks = pathAddSlash(base) + CStr("tracks"), chords = pathAddSlash(base) + CStr("chords");
    const std::string line = std::string("Mine=") + base.text();
    {
        // Lives in a block of its own: its destructor resets the engine's path, which would undo
        // the path set by the second SettingsFile if it ran later.
        SettingsFile settings({"[PresetFolders]", line.c_str(), "Other=C:\\Elsewhere"});
        CProject p(nullptr, true);
        p.loadOptions();
        // Loading the options makes no folder; the first call to trackPresetFolder does.
        EXPECT_FALSE(fileExists(tracks));
        EXPECT_EQ(p.trackPresetFolder(), tracks);
        EXPECT_TRUE(isDirectory(tracks));
        EXPECT_EQ(p.chordPresetFolder(), chords);
        EXPECT_TRUE(isDirectory(chords));
        EXPECT_EQ(p.chordPresetFolder(), chords);  // found the second time
    }
    const CStr gone = CStr(testTempDir().c_str()) + CStr("missing");
    const std::string goneLine = std::string("Gone=") + gone.text();
    SettingsFile settings({"[PresetFolders]", goneLine.c_str()});
    CProject q(nullptr, true);
    q.loadOptions();
    // The path is still returned when its parent is missing, so a caller cannot take a non-empty
    // result as proof that the folder exists.
    EXPECT_EQ(q.trackPresetFolder(), pathAddSlash(gone) + CStr("tracks"));
    EXPECT_EQ(q.chordPresetFolder(), pathAddSlash(gone) + CStr("chords"));
    EXPECT_FALSE(fileExists(gone));
}

// The preset folders change in the setup dialog while the project stays
// open: the track and chord folders follow the list as it is now.
TEST(ProjectOptions, PresetSubFoldersFollowTheLibraryListAsItChanges) {
    const CStr root = CStr(testTempDir().c_str()) + CStr("preset-lists");
    const CStr first = pathAddSlash(root) + CStr("first"), second = pathAddSlash(root) + CStr("second");
    // The parent is made first, then the two folders inside it.
    ASSERT_TRUE(makeFolder(root));
    ASSERT_TRUE(makeFolder(first));
    ASSERT_TRUE(makeFolder(second));
    struct Case {
        std::vector<CStr> listed;  // the list when the project opened
        const CStr* removed;       // then taken out of it (or none)
        const CStr* added;         // then added to it (or none)
        const CStr* expected;      // the first folder afterwards
    };
    // In turn: the only folder is replaced, so the new one is first; the first of two is removed,
    // so the second moves up; a folder is added behind an existing one, which stays first.
    const Case cases[] = {
        {{first}, &first, &second, &second},
        {{first, second}, &first, nullptr, &second},
        {{first}, nullptr, &second, &first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected->text());
        // Each case starts from an empty section, so no folder listed by the case before it
        // carries over.
        SettingsFile settings({"[PresetFolders]"});
        for (const CStr& f : c.listed) addLibraryFolder("PresetFolders", f, CStr("Mine"));
        CProject p(nullptr, true);
        p.loadOptions();
        // These edits go to the settings list after loadOptions has run, so a folder remembered
        // from loading would give the wrong path in the first two cases.
        if (c.removed) removeLibraryFolder("PresetFolders", *c.removed);
        if (c.added) addLibraryFolder("PresetFolders", *c.added, CStr("New"));
        EXPECT_STREQ(p.trackPresetFolder().text(), (pathAddSlash(*c.expected) + CStr("tracks")).text());
        EXPECT_STREQ(p.chordPresetFolder().text(), (pathAddSlash(*c.expected) + CStr("chords")).text());
        EXPECT_TRUE(isDirectory(pathAddSlash(*c.expected) + CStr("tracks")));
    }
}
