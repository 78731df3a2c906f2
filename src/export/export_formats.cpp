/*
 * Keeps each list's values and labels in parallel arrays, so an entry must be inserted at the same
 * place in both. The lookups turn a stored value into that shared index without changing the
 * value.
 */
#include "export/export_formats.h"

const int32_t exportSampleRates[kExportRateCount] = {22050, 24000, 44100, 48000, 88200, 96000, 192000};
const int32_t exportBitRates[kExportBitRateCount] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
const char* const exportFormatNames[3] = {"wav", "aif", "mp3"};
const char* const exportRateNames[kExportRateCount] = {"22050 Hz", "24000 Hz", "44100 Hz", "48000 Hz",
                                                       "88200 Hz", "96000 Hz", "192000 Hz"};
const char* const exportBitRateNames[kExportBitRateCount] = {"32kbs",  "40kbs",  "48kbs",  "56kbs",  "64kbs",
                                                             "80kbs",  "96kbs",  "112kbs", "128kbs", "160kbs",
                                                             "192kbs", "224kbs", "256kbs", "320kbs"};
const char* const exportBitsNames[kExportBitsCount] = {"16-bit", "24-bit", "32-bit"};
const char* const exportChannelNames[2] = {"Mono", "Stereo"};

namespace {

int indexIn(const int32_t* table, int n, int32_t value) {
    for (int i = 0; i < n; i++)
        if (table[i] == value) return i;
    // No match gives entry 0 rather than -1, so the result can index the tables directly: 320 kbps
    // gives 13, while 100 kbps gives 0, shown as "32kbs".
    return 0;
}

}  // namespace

int sampleRateToIndex(int32_t rate) { return indexIn(exportSampleRates, kExportRateCount, rate); }

int bitRateToIndex(int32_t kbps) { return indexIn(exportBitRates, kExportBitRateCount, kbps); }

int bitsToIndex(int32_t bits) { return bits == 24 ? 1 : bits == 32 ? 2 : 0; }

int channelsToIndex(int32_t channels) { return channels == 1 ? 0 : 1; }

// Any type other than AIFF or MP3 gets ".wav".
const char* exportExtension(int32_t fileType) {
    return fileType == exportAiff ? ".aif" : fileType == exportMp3 ? ".mp3" : ".wav";
}
