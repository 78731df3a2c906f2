#include "engine/read_budget.h"

#include "engine/comp.h"
#include "engine/dsp.h"

namespace {

struct CBudgetState {
    bool open = false;
    int64_t left = 0;
    int32_t refused = 0;
};

thread_local CBudgetState budget;

int64_t ruleBase = kReadBudgetBase;
int64_t rulePerByte = kReadBudgetPerByte;

}  // namespace

CReadBudget::CReadBudget(int64_t payloadBytes) : owner(!budget.open) {
    if (!owner) return;
    if (payloadBytes < 0) payloadBytes = 0;
    budget.open = true;
    budget.left = ruleBase + rulePerByte * payloadBytes;
    budget.refused = 0;
}

CReadBudget::~CReadBudget() {
    if (owner) budget = CBudgetState();
}

int32_t CReadBudget::refused() const { return owner ? budget.refused : 0; }

bool takeReadBudget(int64_t bytes) {
    if (!budget.open) return true;
    if (bytes < 0) bytes = 0;
    if (bytes > budget.left) {
        ++budget.refused;
        return false;
    }
    budget.left -= bytes;
    return true;
}

void setReadBudgetRule(int64_t baseBytes, int64_t perPayloadByte) {
    ruleBase = baseBytes < 0 ? 0 : baseBytes;
    rulePerByte = perPayloadByte < 0 ? 0 : perPayloadByte;
}

int64_t componentBuildCost(int type) {
    switch (type) {
    case compSynth: return 4 << 20;  // the delay lines its programs share
    case compSequencer: return 160 << 10;
    case compArpeggiator: return 96 << 10;
    case compMidiIn: return 48 << 10;
    default: return 4 << 10;
    }
}

int64_t effectBuildCost(int kind) {
    switch (kind) {
    case effectDelay: return 4 << 20;
    case effectChorus: return 544 << 10;
    case effectReverb: return 288 << 10;
    case effectGuitarAmp: return 144 << 10;
    default: return 16 << 10;
    }
}
