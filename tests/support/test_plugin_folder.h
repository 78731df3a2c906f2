#pragma once
// The test plug-ins' folder listed as the one plug-in folder of a settings
// file of its own while this lives: libraries load only from there.

#include <cstdio>
#include <string>

#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "test_support.h"

#ifdef TONAVOQ_TEST_PLUGIN_DIR
struct TestPluginFolder {
    TestPluginFolder() : ini(testTempDir() + "test_plugin_folder.ini") {
        std::remove(ini.c_str());
        CIniFile f{CStr(ini.c_str())};
        f.writeString(CStr("VSTFolders"), CStr(testHostPath(TONAVOQ_TEST_PLUGIN_DIR).c_str()), CStr("Test"));
        setSettingsFilePath(CStr(ini.c_str()));
    }
    ~TestPluginFolder() { setSettingsFilePath(CStr()); }
    TestPluginFolder(const TestPluginFolder&) = delete;
    TestPluginFolder& operator=(const TestPluginFolder&) = delete;
    std::string ini;
};
#endif
