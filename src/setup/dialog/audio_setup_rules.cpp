/*
 * Converts between what the Audio page's controls show and the values that the device, the project
 * and the settings file hold. Each function is a pure calculation on its arguments, so the current
 * value is passed in and comes back when the input does not fit.
 */
#include "setup/dialog/audio_setup_rules.h"

#include <cmath>

#include "engine/audio_format_limits.h"

int32_t appliedBufferSize(const CStr& text, int32_t current) {
    int typed = 0;
    if (!parseWholeInt(text, &typed)) return current;
    return typed >= kMinBufferFrames && typed <= kMaxBufferFrames ? typed : current;
}

int32_t shownSampleRate(float rate) {
    // NaN and infinity go out here, since converting them to an integer is undefined.
    if (!std::isfinite(rate) || rate <= 0.0f) return 0;
    // The cap keeps the conversion in integer range; below it 44099.6 becomes 44100.
    return rate >= static_cast<float>(kMaxSampleRate) * 16.0f ? kMaxSampleRate * 16 : static_cast<int32_t>(rate + 0.5f);
}

float appliedSampleRate(const CStr& text, float current) {
    int typed = 0;
    // The fallback passes the range test too: a current rate of 0 gives 0 here and is returned
    // unchanged.
    if (!parseWholeInt(text, &typed)) typed = shownSampleRate(current);
    return typed > 0 && typed <= kMaxSampleRate ? static_cast<float>(typed) : current;
}

const char* recordFormatName(int position) {
    static const char* const kNames[kRecordFormats] = {"16-bits", "24-bits", "32-bits"};
    return position >= 0 && position < kRecordFormats ? kNames[position] : "";
}

int recordFormatPosition(int32_t bits) { return bits == 24 ? 1 : bits == 32 ? 2 : 0; }

int32_t recordFormatBits(int position, int32_t current) {
    return position == 0 ? 16 : position == 1 ? 24 : position == 2 ? 32 : current;
}

CStr cpuChoiceName(int position, int processors) {
    if (position == 0) return CStr("Singlecore");
    return CStr("Multicore (") + intToStr(processors) + CStr(")");
}

CStr channelSettingKey(int channel) { return CStr("channel") + intToStr(channel); }

CStr portSettingKey(int port) { return CStr("device") + intToStr(port); }

int32_t shownDeviceEntry(int32_t device, int32_t deviceCount) {
    return device >= 0 && device < deviceCount ? device + 1 : 0;
}
