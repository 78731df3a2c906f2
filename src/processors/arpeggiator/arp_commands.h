#pragma once
// The arpeggiator window's edits: the program list as undo steps, ".qva"
// presets opened or dropped (read into a component of their own, then
// appended between blocks) and saved through the safe save, and the
// conversions of its step chooser and velocity-step editor. GUI thread.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CArpeggiator;
class CArpProgram;

// "Add": a default program appended and made current (flags 0x880).
bool addArpProgram(CArpeggiator* arp);
// "Delete": the current program leaves; an only program is replaced by a
// default one (flags 0x800).
bool deleteArpProgram(CArpeggiator* arp);
// The presets' programs appended between blocks, not as an undo step
// (flags 0x800 raised); the last becomes current. Unreadable files add
// nothing; the last existing program then becomes current. Returns the
// number added.
int openArpPresets(CArpeggiator* arp, const std::vector<CStr>& paths);
// The current program as a preset: 0 written, 1 failed, 2 the target is
// write-protected, -1 no current program.
int saveArpPreset(CArpeggiator* arp, const CStr& path);

// The step chooser: entries "64", "32", "16", "8", "4" for step lengths
// 60, 120, 240, 480, 960 ticks.
constexpr int kArpStepChoices = 5;
const char* arpStepChoiceText(int choice);
float arpStepLengthOf(int choice);
// The entry of a step length; -1 for a length no entry has.
int arpStepChoiceOf(float stepLength);

// The velocity-step editor (16 pixels a step, 32 high): a press or drag
// at (x, y) sets step x / 16 to (32 - y) / 32 clamped to 0..1, for
// 0 <= x < 16 x step count only. True when a step was written.
bool setArpVelocityAt(CArpProgram* program, int x, int y);
