#pragma once
// The export dialog's format lists: their entries, the values they stand
// for and the entry a stored value shows. A value off a list shows the
// list's first entry and stays as it is until the user picks one.

#include <cstdint>

// "wav", "aif", "mp3": the job's fileType.
enum { exportWav = 0, exportAiff = 1, exportMp3 = 2 };

constexpr int kExportRateCount = 7;
constexpr int kExportBitRateCount = 14;
constexpr int kExportBitsCount = 3;

extern const int32_t exportSampleRates[kExportRateCount];   // Hz
extern const int32_t exportBitRates[kExportBitRateCount];   // kbps
extern const char* const exportFormatNames[3];
extern const char* const exportRateNames[kExportRateCount];
extern const char* const exportBitRateNames[kExportBitRateCount];
extern const char* const exportBitsNames[kExportBitsCount];
extern const char* const exportChannelNames[2];

int sampleRateToIndex(int32_t rate);
int bitRateToIndex(int32_t kbps);
// 16, 24, 32 bits as 0, 1, 2; others 0.
int bitsToIndex(int32_t bits);
// 1 mono, 2 stereo as 0, 1; others 1.
int channelsToIndex(int32_t channels);
// The extension of a file of the format: ".wav", ".aif", ".mp3".
const char* exportExtension(int32_t fileType);
