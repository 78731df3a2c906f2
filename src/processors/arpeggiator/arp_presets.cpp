// GUI thread: arpeggiator preset files (".qva"): one "prog" block and its
// "veloSteps" block, no header. Opening goes through an undo step, so the
// program list the audio thread reads changes only between blocks.
#include "arp_commands.h"
#include "arpeggiator.h"

bool CArpeggiator::loadPresetAsLastProgram(const CStr& path) {
    return openArpPresets(this, std::vector<CStr>{path}, "Open") > 0;
}

bool CArpeggiator::savePreset(const CStr& path) { return saveArpPreset(this, path) == 0; }
