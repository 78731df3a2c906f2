/*
 * Carries out the arpeggiator window's edits on the program list, the preset files and the
 * velocity steps. List changes go through the shared program commands, which get the arpeggiator,
 * a program or list and the change flags. The step conversions share one index, so the texts and
 * the lengths must stay in the same order.
 */
#include "arp_commands.h"

#include "arp_program.h"
#include "arpeggiator.h"
#include "framework/base/mem_stream.h"
#include "processors/program_commands.h"

namespace {

constexpr int32_t kFlagsPrograms = 0x800;
constexpr int32_t kFlagsAddProgram = 0x880;
constexpr int kStepPixels = 16;
constexpr int kEditorHeight = 32;

// Callback for savePresetFile: the context must be the CArpeggiator that saveArpPreset passes,
// which has checked that there is a current program.
void writeCurrentArp(void* context, CStream* stream) {
    CArpeggiator* arp = static_cast<CArpeggiator*>(context);
    arp->writeProgram(stream, arp->currentArpProgram());
}

}  // namespace

bool addArpProgram(CArpeggiator* arp) { return addProgramStep(arp, new CArpProgram, kFlagsAddProgram); }

bool deleteArpProgram(CArpeggiator* arp) { return deleteProgramStep(arp, new CArpProgram, kFlagsPrograms); }

int openArpPresets(CArpeggiator* arp, const std::vector<CStr>& paths) {
    if (!arp || !arp->project) return 0;
    // Read into an arpeggiator of its own: the live list changes only
    // between blocks. Not an undo step.
    CArpeggiator source(arp->project);
    for (const CStr& path : paths) {
        CMemStream m;
        m.loadFromFile(path);
        m.seek(0, 0);
        source.load(&m, m.size);
    }
    return appendPrograms(arp, &source.programs, kFlagsPrograms, false, kMaxFilePrograms);
}

int saveArpPreset(CArpeggiator* arp, const CStr& path) {
    if (!arp || !arp->currentArpProgram()) return -1;
    return savePresetFile(path, writeCurrentArp, arp);
}

const char* arpStepChoiceText(int choice) {
    static const char* const texts[kArpStepChoices] = {"64", "32", "16", "8", "4"};
    return choice >= 0 && choice < kArpStepChoices ? texts[choice] : "";
}

float arpStepLengthOf(int choice) {
    // At 960 ticks a quarter note, choice 2 ("16") is 960 / 4 = 240 ticks. That is also the answer
    // for a choice out of range, and a new program's step length.
    static const float lengths[kArpStepChoices] = {60.0f, 120.0f, 240.0f, 480.0f, 960.0f};
    return choice >= 0 && choice < kArpStepChoices ? lengths[choice] : 240.0f;
}

// Exact comparison works because the table holds whole numbers that a float represents exactly; a
// length of 180 matches none and gives -1.
int arpStepChoiceOf(float stepLength) {
    for (int i = 0; i < kArpStepChoices; ++i)
        if (arpStepLengthOf(i) == stepLength) return i;
    return -1;
}

bool setArpVelocityAt(CArpProgram* p, int x, int y) {
    // A drag left of the editor gives a negative x: no step of it.
    if (!p || x < 0) return false;
    // Division rounds towards zero, so without the check above x = -5 would land on step 0; x = 35
    // gives step 2.
    const int step = x / kStepPixels;
    if (step >= p->stepCount || step >= kArpVeloSteps) return false;
    // The top of the editor is 1 and the bottom 0: y = 8 gives 24 / 32 = 0.75, and y = -4 gives
    // 1.125, which is clamped to 1.
    float v = static_cast<float>(kEditorHeight - y) / kEditorHeight;
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    // The audio thread reads the steps while the editor is dragged.
    __atomic_store(&p->veloSteps[step], &v, __ATOMIC_RELAXED);
    return true;
}
