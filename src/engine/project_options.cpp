// Options of the project root ([options] in the settings file), latency
// compensation and MIDI remote control: the options code fills these in;
// until then every option reads as its default and no cable is delayed.
#include "engine/project.h"

int CProject::readOption(const char* name, int def) { return def; }

void CProject::loadOptions() {}

void CProject::saveOptions() {}

void CProject::compensateLatency() {}

void CProject::runMidiRemote() {}

CStr CProject::trackPresetFolder() { return CStr(); }

CStr CProject::chordPresetFolder() { return CStr(); }

void CProject::parameterTouched(CBase* object, int index, float value) {
    if (parameterHook) parameterHook(this, object, index, value);
}
