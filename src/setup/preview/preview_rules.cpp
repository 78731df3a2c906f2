/*
 * Pure calculations shared by the loader's renders, the audio thread and the browser's strip; they
 * keep no state between calls. For a loop, the slices are first laid out in frames at the
 * project's tempo, then their samples are summed one at a time with saturation. Playback asks
 * separately how far off the next beat is. The rest turns file names, formats, volume and heights
 * into what the strip shows.
 */
#include "setup/preview/preview_rules.h"

#include <cmath>
#include <cstdio>

#include "framework/base/file_system.h"

CStr previewFormatLine(float sampleRate, int32_t bits, int32_t channels) {
    char text[96];
    // Rounds to nearest, so 44099.6 shows as 44100; NaN or a huge rate fails the range test below
    // and prints 0.
    const double rate = std::floor(static_cast<double>(sampleRate) + 0.5);
    std::snprintf(text, sizeof text, "%.0fHz %dbit %s", rate > -1e12 && rate < 1e12 ? rate : 0.0, static_cast<int>(bits),
                  channels == 2 ? "Stereo " : "Mono ");
    return CStr(text);
}

bool previewShowsFormat(const CStr& path) {
    const CStr ext = pathExt(pathFileName(path)).lower();
    return !(ext == ".rx2" || ext == ".rex" || ext == ".qvc");
}

bool isPreviewFileName(const CStr& path) {
    // The closing bar makes the match whole: ".AI|" is not found in ".AIF|". Without an extension
    // the key is a lone bar, which is found, so such names pass.
    const CStr key = pathExt(pathFileName(path)).upper() + CStr("|");
    return CStr("|.WAV|.AIF|.AIFF|.REX|.RX2|.QVC|").find(key.text()) >= 0;
}

CStr previewVolumeText(int32_t position) {
    const double g = (position * 0.01) * (position * 0.01);
    // Zero has no finite logarithm, so it is answered in words. Position 60 gives 0.36 and "-8.87
    // dB".
    if (!(g > 0.0)) return CStr("-inf");
    char text[32];
    std::snprintf(text, sizeof text, "%0.2f dB", 20.0 * std::log10(g));
    return CStr(text);
}

bool previewVolumeTextRight(int32_t position, int32_t maximum) { return position * 2 <= maximum; }

// The fixed parts take 26 + 48 + 4 = 78, so a browser 300 high leaves 222 and one of 78 or less
// leaves 0.
int32_t previewStripMaximum(int32_t browserHeight) {
    // Wide: a browser near INT32_MIN high must not wrap.
    const int64_t room =
        int64_t(browserHeight) - kBrowserTreeTop - kMinBrowserTreeHeight - kPreviewSplitterHeight;
    return room > 0 ? static_cast<int32_t>(room) : 0;
}

int32_t previewStripShown(int32_t wanted, int32_t browserHeight) {
    const int32_t most = previewStripMaximum(browserHeight);
    return wanted < 0 ? 0 : (wanted > most ? most : wanted);
}

double ticksToNextBeat(double songTicks) {
    double p = std::floor(songTicks + 0.5);
    p = std::fmod(p, 960.0);
    // fmod keeps the sign of its input: -100 becomes 860, and the next beat is 100 ticks away.
    if (p < 0) p += 960.0;
    return 960.0 - p;
}

int64_t layoutPreviewSlices(std::vector<CPreviewSlice>* slices, double rate, double tempo, int64_t maxFrames) {
    if (!slices || !(rate > 0) || !(tempo > 0) || maxFrames <= 0) return 0;
    // A minute holds tempo x 960 ticks, so a second holds tempo x 16. At 44100 and 120 that is
    // 22.96875 frames a tick.
    const double framesPerTick = rate / (tempo * 16.0);
    int64_t length = 0;
    for (CPreviewSlice& s : *slices) {
        const int32_t frames = s.frames > 0 ? s.frames : 0;
        // The length counts the exact tick, the placement the truncated one,
        // so a slice never starts past where the length makes room for it.
        const double exact = static_cast<double>(s.position) * 960.0 / 15360.0 * framesPerTick;
        // Integer division drops the part tick. Position 100 is 6.25 ticks: at 44100 and 120,
        // start is 143 but at is 137.
        const double placed = static_cast<double>(s.position * 960LL / 15360) * framesPerTick;
        const int64_t start = exact > 0 ? static_cast<int64_t>(exact < 9e15 ? exact : 9e15) : 0;
        int64_t at = placed > 0 ? static_cast<int64_t>(placed < 9e15 ? placed : 9e15) : 0;
        if (start + frames > length) length = start + frames;
        s.at = static_cast<int32_t>(at < maxFrames ? at : maxFrames);
        s.frames = frames;
    }
    if (length > maxFrames) length = maxFrames;
    // A second pass, as the final length is known only after all slices have been placed.
    for (CPreviewSlice& s : *slices)
        if (static_cast<int64_t>(s.at) + s.frames > length) s.frames = static_cast<int32_t>(length - s.at);
    return length;
}

int16_t mixPreviewSample(int16_t stored, float v) {
    if (!(v == v)) return stored;
    double s = std::trunc(static_cast<double>(stored) + static_cast<double>(v) * 32767.0);
    // Clamped before the cast, since converting an out-of-range double is undefined. 30000 plus
    // 0.5 gives 46383.5, stored as 32767; each addition saturates by itself.
    if (s > 32767.0) s = 32767.0;
    if (s < -32767.0) s = -32767.0;
    return static_cast<int16_t>(s);
}
