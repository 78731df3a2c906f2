// GUI thread: arpeggiator preset files (".qva"): one "prog" block and its
// "veloSteps" block, no header. Opening is no undo step; the program list
// the audio thread reads still changes only between blocks.
#include "arp_commands.h"
#include "arpeggiator.h"

bool CArpeggiator::loadPresetAsLastProgram(const CStr& path) {
    return openArpPresets(this, std::vector<CStr>{path}) > 0;
}

bool CArpeggiator::savePreset(const CStr& path) { return saveArpPreset(this, path) == 0; }
