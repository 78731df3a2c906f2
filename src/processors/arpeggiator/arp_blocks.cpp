/*
 * Stores an arpeggiator program as two binary blocks and reads them back field by field in the
 * same fixed order, so a change to the writer needs the same change in the readers. The program
 * reader creates the object and the step reader fills an existing one, which is why the "prog"
 * block must come first. Block sizes are checked before the fields are read, and values before
 * they are assigned.
 */
#include "arp_blocks.h"

#include <cmath>

#include "arp_program.h"
#include "framework/base/stream.h"

namespace {
// Nine fields and seven reserved integers of 4 bytes each: 16 x 4 = 64.
constexpr int kProgFields = 64;      // after the name
// The count, three reserved integers and 16 steps: 4 + 12 + 64 = 80 bytes.
constexpr int kVeloStepsBytes = 80;

bool inUnit(float v) { return v >= 0.0f && v <= 1.0f; }  // false for NaN
// Step lengths from a tick (a 1/3840 note) to 16 bars: a step of 0 would
// never advance the figure.
bool validStepLength(float v) { return v >= 1.0f && v <= 61440.0f; }
}  // namespace

void writeArpProgram(CStream* s, CArpProgram* p) {
    CStr name = p->getName();
    // 68 is the 64 bytes of fields plus 4 that the string takes beside its characters; the name
    // "program" gives 7 + 68 = 75.
    s->writeBlockHeader("prog", name.length() + 68);
    s->writeString(name);
    s->writeInt(p->mode);
    s->writeInt(p->octaves);
    s->writeFloat(p->gate);
    s->writeFloat(p->probability);
    s->writeFloat(p->stepLength);
    s->writeFloat(p->swing);
    s->writeFloat(p->randomLength);
    s->writeFloat(p->randomVelocity);
    s->writeInt(p->triplets);
    for (int i = 0; i < 7; i++) s->writeInt(0);
    s->writeBlockHeader("veloSteps", kVeloStepsBytes);
    s->writeInt(p->stepCount);
    for (int i = 0; i < 3; i++) s->writeInt(0);
    for (int i = 0; i < kArpSavedVeloSteps; i++) s->writeFloat(p->veloSteps[i]);
}

CArpProgram* readArpProgram(CStream* s, int end) {
    if (end - s->tell() < 4 + kProgFields) {
        s->seek(end, 0);
        return nullptr;
    }
    CStr name = s->readString();
    // Checked again because the name's length comes from the stream and may have used up the room
    // for the fields.
    if (end - s->tell() < kProgFields) {
        s->seek(end, 0);
        return nullptr;
    }
    CArpProgram* p = new CArpProgram;
    p->setName(name);
    int32_t mode = s->readInt();
    int32_t octaves = s->readInt();
    float gate = s->readFloat();
    float probability = s->readFloat();
    float stepLength = s->readFloat();
    float swing = s->readFloat();
    float randomLength = s->readFloat();
    float randomVelocity = s->readFloat();
    int32_t triplets = s->readInt();
    s->seek(7 * 4, 1);
    // Each value is checked against what the figure can play; a damaged one
    // keeps the default instead of stalling or overflowing the generator.
    if (mode >= 0 && mode < kArpModes) p->setMode(mode);
    if (octaves >= 1 && octaves <= 5) p->octaves = octaves;
    if (inUnit(gate)) p->gate = gate;
    if (inUnit(probability)) p->probability = probability;
    if (validStepLength(stepLength)) p->stepLength = stepLength;
    if (inUnit(swing)) p->swing = swing;
    if (inUnit(randomLength)) p->randomLength = randomLength;
    if (inUnit(randomVelocity)) p->randomVelocity = randomVelocity;
    if (triplets == 0 || triplets == 1) p->triplets = triplets;
    return p;
}

// A block that is too short leaves the program untouched and the stream where it was, unlike
// readArpProgram, which moves to the end.
void readArpVeloSteps(CStream* s, int end, CArpProgram* p) {
    if (end - s->tell() < kVeloStepsBytes) return;
    int32_t count = s->readInt();
    if (count >= 1 && count <= kArpSavedVeloSteps) p->stepCount = count;
    s->seek(3 * 4, 1);
    for (int i = 0; i < kArpSavedVeloSteps; i++) {
        float v = s->readFloat();
        // Each step is judged alone: a bad one keeps its present value, and the steps after it are
        // still read.
        if (inUnit(v)) p->veloSteps[i] = v;
    }
}
