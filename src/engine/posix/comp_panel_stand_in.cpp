// Native builds have no windows: the component windows' entry points that
// pure engine code reaches do nothing here.
#include "engine/comp_panel.h"
#include "engine/device_components.h"
#include "framework/base/thread.h"

void tickPanelTimers(CCompPanel* panel) { sleepMs(10); }

void CGroup::openEditor(int show) {}
