// GUI thread: arpeggiator preset files (".qva"): one "prog" block and its
// "veloSteps" block, no header.
#include "arpeggiator.h"
#include "framework/base/mem_stream.h"

bool CArpeggiator::loadPresetAsLastProgram(const CStr& path) {
    CMemStream m;
    // A file that cannot be read leaves the list as it is; the last
    // program still becomes current.
    m.loadFromFile(path);
    m.seek(0, 0);
    const int before = programs.count;
    load(&m, m.size);
    currentProgramIndex = programs.count - 1;
    raiseChange(changeProgram);
    return programs.count > before;
}

bool CArpeggiator::savePreset(const CStr& path) {
    CArpProgram* p = currentArpProgram();
    if (!p || path.isEmpty()) return false;
    CMemStream m;
    writeProgram(&m, p);
    return m.saveToFile(path);
}
