#pragma once
// A settings file of its own while this lives, whose preset folder list
// names one folder: the track and chord preset folders lie below it.

#include <cstdio>
#include <string>

#include "engine/project_options.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "test_support.h"

struct TestPresetFolder {
    explicit TestPresetFolder(const std::string& folder) : ini(testTempDir() + "test_preset_folder.ini") {
        name(folder);
        setSettingsFilePath(CStr(ini.c_str()));
    }
    ~TestPresetFolder() {
        setSettingsFilePath(CStr());
        std::remove(ini.c_str());
    }
    // The list names this folder alone from now on.
    void name(const std::string& folder) {
        std::remove(ini.c_str());
        CIniFile f{CStr(ini.c_str())};
        f.writeString(CStr("PresetFolders"), libraryFolderKey(CStr(folder.c_str())), CStr("Presets"));
    }
    TestPresetFolder(const TestPresetFolder&) = delete;
    TestPresetFolder& operator=(const TestPresetFolder&) = delete;
    std::string ini;
};
