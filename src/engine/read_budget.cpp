/*
 * Keeps a per-thread allowance that file readers draw on before they build objects. The outermost
 * CReadBudget fills it from the shared rule, the charge functions all go through take(), and its
 * destructor closes it, after which charges succeed unconditionally again.
 */
#include "engine/read_budget.h"

#include "engine/comp.h"
#include "engine/dsp.h"

namespace {

struct CBudgetState {
    bool open = false;
    int64_t structureLeft = 0;
    int64_t left = 0;  // under the ceiling, structures and buffers alike
    int32_t refused = 0;
};

thread_local CBudgetState budget;

// Shared by all threads, unlike the budget; read only when an outermost budget opens, so a change
// leaves an open one as it was.
int64_t ruleBase = kReadBudgetBase;
int64_t rulePerByte = kReadBudgetPerByte;
int64_t ruleCeiling = kReadBudgetCeiling;

// Both or neither: a structure, and a buffer made with it.
bool take(int64_t structure, int64_t buffer) {
    if (!budget.open) return true;
    if (structure < 0) structure = 0;
    if (buffer < 0) buffer = 0;
    // A refusal takes nothing off, so a smaller charge may still succeed afterwards.
    if (structure > budget.structureLeft || structure + buffer > budget.left) {
        ++budget.refused;
        return false;
    }
    budget.structureLeft -= structure;
    budget.left -= structure + buffer;
    return true;
}

// A synthesizer's lines shared by its programs, made with it.
constexpr int64_t kSynthLines = 4 << 20;

}  // namespace

// With the default rule, 1000 payload bytes give 67108864 + 512 x 1000 = 67620864 bytes for
// structures.
CReadBudget::CReadBudget(int64_t payloadBytes) : owner(!budget.open) {
    if (!owner) return;
    if (payloadBytes < 0) payloadBytes = 0;
    budget.open = true;
    budget.structureLeft = ruleBase + rulePerByte * payloadBytes;
    budget.left = ruleCeiling;
    budget.refused = 0;
}

CReadBudget::~CReadBudget() {
    // A nested budget must leave the state alone, since the outer read is still charging it.
    if (owner) budget = CBudgetState();
}

int32_t CReadBudget::refused() const { return owner ? budget.refused : 0; }

bool takeReadBudget(int64_t bytes) { return take(bytes, 0); }

bool takeReadBufferBudget(int64_t bytes) { return take(0, bytes); }

void setReadBudgetRule(int64_t baseBytes, int64_t perPayloadByte, int64_t ceilingBytes) {
    ruleBase = baseBytes < 0 ? 0 : baseBytes;
    rulePerByte = perPayloadByte < 0 ? 0 : perPayloadByte;
    ruleCeiling = ceilingBytes < 0 ? 0 : ceilingBytes;
}

bool takeComponentReadBudget(int type) {
    int64_t structure = 4 << 10;
    switch (type) {
    case compSynth: structure = 16 << 10; break;
    case compSequencer: structure = 160 << 10; break;
    case compArpeggiator: structure = 96 << 10; break;
    case compMidiIn: structure = 48 << 10; break;
    default: break;
    }
    // A synthesizer takes 16 KB + 4 MB off the ceiling, so 255 fit under the default 1 GB.
    return take(structure, type == compSynth ? kSynthLines : 0);
}

int64_t effectBuildCost(int kind) {
    switch (kind) {
    case effectDelay: return 4 << 20;
    case effectChorus: return 544 << 10;
    case effectReverb: return 288 << 10;
    case effectGuitarAmp: return 144 << 10;
    // Also the answer for kind -1.
    default: return 16 << 10;
    }
}
