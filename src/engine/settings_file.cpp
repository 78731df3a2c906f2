#include "engine/settings_file.h"

#include "framework/base/file_system.h"

namespace {

CStr& overridePath() {
    static CStr path;
    return path;
}

}  // namespace

CStr settingsFilePath() {
    if (!overridePath().isEmpty()) return overridePath();
    return programFolder() + CStr("tonavoQV.ini");
}

void setSettingsFilePath(const CStr& path) { overridePath() = path; }
