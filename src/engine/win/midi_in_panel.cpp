#include "engine/device_components.h"

void CMidiIn::openEditor(int show) {}
