#pragma once
// The audio part functions' names and the attack detection of "Autoslice".

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CAudioFile;

// 0 "Normalize" ... 10 "Flatten"; "" for any other number.
CStr audioFunctionName(int function);

// The frames where "Autoslice" cuts the region [begin, end) of the file's
// first channel: a window of 1024 frames whose peak rises by more than
// 0.153 over the window before, at least 4096 frames after the last cut,
// cuts at the last quiet frame (below 0.01) before the sound passes 0.1.
std::vector<int64_t> autosliceCuts(CAudioFile* file, int64_t begin, int64_t end);
