// Native builds have no windows: the Mixer page has no editor there.
#include "mixer/mixer_page.h"

void CMixerPage::openEditor(int show) {}
