// Damaged Standard MIDI Files through the import: every input ends, reads
// stay inside the file and what it builds is bounded by its size. What
// imports is exported again, then undone.

#include <cstddef>
#include <cstdint>

#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/files/midi_file.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"

namespace {

CSequencer* sequencer() {
    static CSequencer* s = [] {
        CProject* root = new CProject(nullptr, true);
        root->setBlockSize(64);
        CSequencer* seq = new CSequencer(root);
        seq->createPorts();
        root->children.add(seq);
        return seq;
    }();
    return s;
}

}  // namespace

extern "C" const char* __asan_default_options() { return "quarantine_size_mb=8"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    CSequencer* seq = sequencer();
    CProject* root = seq->project;
    CUndoAction* step = root->beginUndoStep(CStr("Import"), seq, 0x10);
    CStr message;
    importMidiBytes(seq, nullptr, data, size, step, 0, &message);
    root->commitUndoStep(step, true);
    midiFileBytes(seq);
    root->undo();
    root->clearUndoHistory();
    return 0;
}
