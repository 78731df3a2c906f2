#pragma once
// The header scan of WAV (RIFF/WAVE) and AIFF (FORM/AIFF) files: format,
// where the samples lie and the sampler loop.

#include <cstdint>

#include "audio_byte_source.h"

struct CAudioFileFormat {
    float sampleRate = 0;
    int32_t bits = 0;        // 16, 24 or 32 as the samples are used
    int32_t storedBits = 0;  // as stored: 8 only for 8-bit AIFF (widened on load)
    int32_t channels = 0;    // 1 or 2
    int32_t frameCount = 0;
    int64_t dataOffset = 0;  // file offset of the first sample byte
    bool bigEndian = false;  // AIFF
    int32_t loopOn = 0;      // "smpl" after "data" listing exactly one loop
    int32_t loopStart = 0;
    int32_t storedFrameBytes() const { return storedBits / 8 * channels; }
    int32_t frameBytes() const { return bits / 8 * channels; }
};

// False when the bytes are not a WAV or AIFF file this program plays.
bool parseAudioFileHeader(CAudioByteSource& src, CAudioFileFormat& format);

// The integer rate of an 80-bit extended AIFF rate (round half up).
uint32_t aiffRateFromExtended(const uint8_t ext[10]);
// The 80-bit extended form of an integer rate (44100: 40 0E AC 44 00 ...).
void aiffRateToExtended(uint32_t rate, uint8_t ext[10]);
