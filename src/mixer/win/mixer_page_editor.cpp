// The Mixer page's editor: the mixer window.
#include "mixer/mixer_page.h"

void CMixerPage::openEditor(int show) {}
