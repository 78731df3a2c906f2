#pragma once
// The buffer sizes and sample rates the program asks a device for: what
// the start-up takes from the settings file and what the setup dialog's
// Apply takes from the user. A driver may still adjust them.

constexpr int kMinBufferFrames = 1;
constexpr int kMaxBufferFrames = 16384;
constexpr int kMaxSampleRate = 192000;  // Hz; any rate above 0 up to this
