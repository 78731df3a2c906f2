// The sequencer's two settings of the settings file's [sequencer] section.
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "sequencer/model/sequencer.h"

void CSequencer::loadSettings() {
    previewSwitch = 1;
    autoQuantize = 0;
    // A root that reads no settings keeps the defaults.
    if (!project || project->readsSettings) {
        CIniFile ini(settingsFilePath());
        previewSwitch = ini.readInt(CStr("sequencer"), CStr("preview"), 1);
        autoQuantize = ini.readInt(CStr("sequencer"), CStr("autoq"), 0);
    }
    loadedAutoQuantize = autoQuantize;
}

void CSequencer::saveSettings() {
    // "preview" is written by the views when it is switched.
    if (autoQuantize == loadedAutoQuantize || (project && !project->readsSettings)) return;
    CIniFile ini(settingsFilePath());
    ini.writeInt(CStr("sequencer"), CStr("autoq"), autoQuantize);
    loadedAutoQuantize = autoQuantize;
}
