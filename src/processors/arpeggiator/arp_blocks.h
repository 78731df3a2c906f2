#pragma once
// The stored form of an arpeggiator program: a "prog" block (name, mode,
// octaves, gate, probability, step length, swing, random amounts, triplets,
// seven reserved int32) and its "veloSteps" block (step count, three
// reserved int32, the first 16 velocity steps).

#include <cstdint>

class CStream;
class CArpProgram;

void writeArpProgram(CStream* s, CArpProgram* p);
// Reads a "prog" payload from the stream's position (payload end at end)
// into a new program; null, with the stream at end, when the block is too
// short. A field outside its range keeps the program's default.
CArpProgram* readArpProgram(CStream* s, int end);
// Reads a "veloSteps" payload into the program.
void readArpVeloSteps(CStream* s, int end, CArpProgram* p);
