#pragma once
// Block reads and copies of an audio file's frames for the editing
// functions (a read per frame would cost a call per sample).

#include <cstdint>

class CAudioFile;

// Copies frames [from, to) of src to the end of dst, 1024 at a time;
// false when a write failed.
bool copyAudioFrames(CAudioFile* src, CAudioFile* dst, int64_t from, int64_t to);
// Reads frames [from, from + n) of src (normal mode) into left and right;
// frames outside the file read as 0.
void readAudioFrames(CAudioFile* src, int64_t from, int32_t n, float* left, float* right);
