#pragma once
// Constants of the song model with no behaviour of their own.

#include <cstdint>

// Keys of the named view values the song blocks store.
extern const char* const kTracksWidthKey;    // "tracks-width"
extern const char* const kMixerPanelKey;     // "mixer-panel"
extern const char* const kPatternsWidthKey;  // "patterns-width"

// ln 2, for pitch factors 2^(semitones / 12) = exp(semitones / 12 x ln 2).
constexpr double kLn2 = 0.69314718055994530942;

// The mixer strip colour (0x00BBGGRR) of a component type; the further
// strip colour for every other type.
int32_t stripColorForType(int32_t componentType);
constexpr int32_t kStripColorOther = 192 | (160 << 8) | (64 << 16);
