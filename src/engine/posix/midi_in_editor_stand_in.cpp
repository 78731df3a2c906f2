// Native builds have no windows: the MIDI In component opens no editor.
#include "engine/device_components.h"

void CMidiIn::openEditor(int show) {}
