#include "fx_commands.h"

#include "engine/dsp.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "fx_program.h"
#include "multi_effect.h"
#include "processors/program_commands.h"

namespace {

constexpr int32_t kFlagsChain = 0x80;
constexpr int32_t kFlagsPrograms = 0x800;
constexpr int32_t kFlagsAddProgram = 0x880;

CFxProgram* newEmptyProgram() {
    CFxProgram* p = new CFxProgram;
    p->setName("effect");
    return p;
}

// The current program's chain when it holds the effect.
CList* chainOf(CMultiEffect* rack, CDsp* effect) {
    CFxProgram* p = rack ? rack->currentFxProgram() : nullptr;
    if (!p || !effect || p->effects.indexOf(effect) < 0) return nullptr;
    return &p->effects;
}

void writeCurrentEffects(void* context, CStream* stream) {
    CMultiEffect* rack = static_cast<CMultiEffect*>(context);
    rack->writeProgram(stream, rack->currentFxProgram());
}

}  // namespace

const char* effectKindName(int32_t kind) {
    static const char* const names[8] = {"Delay",       "Reverb", "Chorus",     "Phaser",
                                         "Bit Crusher", "Filter", "Compressor", "Guitar Amp"};
    return kind >= 0 && kind < 8 ? names[kind] : "";
}

bool addEffect(CMultiEffect* rack, int32_t kind) {
    CFxProgram* p = rack ? rack->currentFxProgram() : nullptr;
    if (!p || !rack->project || kind < 0 || kind > 7) return false;
    CProject* project = rack->project;
    CDsp* fx = createEffect(kind, project->blockSize > 0 ? project->blockSize : 1024, project->sampleRate);
    CUndoAction* step = project->beginUndoStep("Add", rack, kFlagsChain);
    step->recordInsert(fx, &p->effects, -1);
    project->commitUndoStep(step, true);
    return true;
}

bool moveEffectUp(CMultiEffect* rack, CDsp* effect) {
    CList* chain = chainOf(rack, effect);
    if (!chain || !rack->project) return false;
    const int i = chain->indexOf(effect);
    CUndoAction* step = rack->project->beginUndoStep("Move up", rack, kFlagsPrograms);
    // The index names the place before which it lands; -1 is the end.
    step->recordMove(effect, chain, chain, i > 0 ? i - 1 : -1);
    rack->project->commitUndoStep(step, true);
    return true;
}

bool deleteEffect(CMultiEffect* rack, CDsp* effect) {
    CList* chain = chainOf(rack, effect);
    if (!chain || !rack->project) return false;
    CUndoAction* step = rack->project->beginUndoStep("Delete", rack, kFlagsPrograms);
    step->recordRemove(effect, chain);
    rack->project->commitUndoStep(step, true);
    return true;
}

bool addFxProgram(CMultiEffect* rack) { return addProgramStep(rack, newEmptyProgram(), kFlagsAddProgram); }

bool deleteFxProgram(CMultiEffect* rack) { return deleteProgramStep(rack, newEmptyProgram(), kFlagsPrograms); }

int openFxPreset(CMultiEffect* rack, const CStr& path) {
    if (!rack || !rack->project) return -1;
    // Read into a rack of its own: the live list changes only between
    // blocks. Not an undo step.
    CMultiEffect source(rack->project);
    // A file that cannot be opened gives no programs, as one without any:
    // the last program is selected all the same.
    const bool opened = source.loadStateFile(path);
    const int added = appendPrograms(rack, &source.programs, kFlagsPrograms, false, kMaxFilePrograms);
    return opened ? added : -1;
}

int saveFxPreset(CMultiEffect* rack, const CStr& path) {
    if (!rack || !rack->currentFxProgram()) return -1;
    return savePresetFile(path, writeCurrentEffects, rack);
}
