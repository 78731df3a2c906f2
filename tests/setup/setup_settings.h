#pragma once
// The setup tests' settings file: a file of the test's own, written from
// text and read back by section.

#include <fstream>
#include <string>

#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"
#include "test_support.h"

class CSetupSettings {
public:
    CSetupSettings() : path(testTempDir() + "tonavoQV.ini") {
        std::ofstream(path, std::ios::binary) << "";
        setSettingsFilePath(CStr(path.c_str()));
    }
    ~CSetupSettings() { setSettingsFilePath(CStr()); }
    void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    CIniFile ini() const { return CIniFile(CStr(path.c_str())); }
    int readInt(const char* section, const char* key, int def) const {
        return ini().readInt(CStr(section), CStr(key), def);
    }
    std::string read(const char* section, const char* key) const {
        return ini().readString(CStr(section), CStr(key), CStr("<none>")).text();
    }
    // The section's lines joined by "|".
    std::string section(const char* name) const {
        CStrList lines;
        ini().readSection(CStr(name), &lines);
        std::string s;
        for (int i = 0; i < lines.count(); i++) s += std::string(lines.getAt(i).text()) + "|";
        return s;
    }
    std::string path;
};
