// GUI thread: the project root's options ([options] of the settings file),
// the metronome's settings ([metronome]) and the library folders.
#include "engine/project_options.h"

#include <cmath>

#include "engine/metronome.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"

namespace {

COption* findOption(CList& options, const char* name) {
    for (COption* o : listItems<COption>(options))
        if (o->name == name) return o;
    return nullptr;
}

CStr firstFolder(const char* section) {
    CStrList names, folders;
    readLibraryFolders(CStr(section), &names, &folders);
    return folders.count() > 0 ? folders.getAt(0) : CStr();
}

}  // namespace

int CProject::readOption(const char* name, int def) {
    if (!name) return def;
    const int value = readsSettings ? CIniFile(settingsFilePath()).readInt(CStr("options"), CStr(name), def) : def;
    COption* o = findOption(options, name);
    if (!o) {
        o = new COption;
        o->name = name;
        options.add(o);
    }
    o->kind = 2;
    o->value = value;
    o->persistent = 1;
    return value;
}

int CProject::optionValue(const char* name, int def) {
    if (!name) return def;
    const COption* o = findOption(options, name);
    return o && o->kind == 2 ? o->value : readOption(name, def);
}

void CProject::setOption(const char* name, int value) {
    if (!name) return;
    COption* o = findOption(options, name);
    if (!o) {
        o = new COption;
        o->name = name;
        options.add(o);
    }
    o->kind = 2;
    o->value = value;
}

void CProject::raiseLibraryChange(int category) {
    if (category >= 0 && category < 32) libraryChanges.fetch_or(1u << category);
    changeFlags.fetch_or(changeLibraryFolders);
    changeArg = category;
}

void CProject::loadOptions() {
    CIniFile ini(settingsFilePath());
    tempAudioFolderSetting = ini.readString(CStr("options"), CStr("tempaudiofolder"), CStr());
    if (CMetronome* m = metronome) {
        m->enabled = ini.readInt(CStr("metronome"), CStr("enabled"), 1);
        m->mode = ini.readInt(CStr("metronome"), CStr("mode"), m->mode) & 0xFF;
        m->waitForNote = ini.readInt(CStr("metronome"), CStr("waitNoteRec"), 0);
        // Stored as a byte: a count-in of 0..255 beats.
        m->beats = ini.readInt(CStr("metronome"), CStr("beats"), 4) & 0xFF;
        float level = static_cast<float>(ini.readInt(CStr("metronome"), CStr("volume"), 80)) * 0.01f;
        m->level = level < 0.0f ? 0.0f : level;
    }
    presetsFolder = firstFolder("PresetFolders");
    clipsFolder = firstFolder("ClipFolders");
    samplesFolder = firstFolder("SampleFolders");
    optionsLoaded = true;
}

// A root that never loaded the settings (an offline or preview root) has
// nothing of the user's to write back and must not overwrite it.
void CProject::saveOptions() {
    if (!optionsLoaded) return;
    CIniFile ini(settingsFilePath());
    ini.writeString(CStr("options"), CStr("tempaudiofolder"), tempAudioFolderSetting);
    if (CMetronome* m = metronome) {
        ini.writeInt(CStr("metronome"), CStr("enabled"), m->enabled);
        ini.writeInt(CStr("metronome"), CStr("mode"), m->mode);
        ini.writeInt(CStr("metronome"), CStr("waitNoteRec"), m->waitForNote);
        ini.writeInt(CStr("metronome"), CStr("beats"), m->beats);
        ini.writeInt(CStr("metronome"), CStr("volume"), static_cast<int>(std::floor(m->level * 100.0f + 0.5f)));
    }
    for (COption* o : listItems<COption>(options))
        if (o->persistent && o->kind == 2) ini.writeInt(CStr("options"), o->name, o->value);
}

void CProject::runMidiRemote() { handleMidiRemote(); }

namespace {

// A folder below the first preset folder, made there when the preset
// folder exists and the sub-folder does not.
CStr presetSubFolder(const CStr& presets, const char* name) {
    if (presets.isEmpty()) return CStr();
    const CStr folder = pathAddSlash(presets) + CStr(name);
    if (isDirectory(presets) && !fileExists(folder)) makeFolder(folder);
    return folder;
}

}  // namespace

// The list as it is now: the setup dialog may have changed it since the
// project opened.
CStr CProject::trackPresetFolder() { return presetSubFolder(firstFolder("PresetFolders"), "tracks"); }

CStr CProject::chordPresetFolder() { return presetSubFolder(firstFolder("PresetFolders"), "chords"); }

