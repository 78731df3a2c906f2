/*
 * Turns mouse positions into notes, program cells, sample frames and zoom steps, and values back
 * into pixels, curve points and text. The functions keep no state of their own: the caller passes
 * in scroll, sizes and current values and stores what comes back. The flag numbers from
 * sampleFlagAt are the kinds commitZoneFrame takes, with sampleDragValue giving the frame between
 * press and release.
 */
#include "synth_editor_rules.h"

#include <cmath>

#include "engine/midi_message.h"
#include "synth_tables.h"

namespace {

constexpr int kOctave = 12;
constexpr int kFlagBox = 16;

int clampTo(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

int keyStripNote(int x, int scroll, int keyWidth) {
    if (keyWidth <= 0) return 0;
    const int p = x + scroll;
    // Left of the first key still counts from note 0 (floor, not truncation).
    const int key = p >= 0 ? p / keyWidth : (p - keyWidth + 1) / keyWidth;
    // Wraps instead of clamping: key 128 gives 0, and one pixel left of key 0 is key -1, which
    // gives 127.
    return key & 127;
}

bool isBlackKey(int note) {
    // The second modulo keeps negative notes in 0..11: -1 becomes 11.
    const int k = ((note % kOctave) + kOctave) % kOctave;
    return k == 1 || k == 3 || k == 6 || k == 8 || k == 10;
}

int keyStripWheel(int scroll, int wheel, int keyWidth) {
    const int octave = kOctave * keyWidth;
    const int s = wheel < 0 ? scroll + octave : scroll - octave;
    return s < 0 ? 0 : s;
}

int keyStripLimit(int scroll, int keyWidth, int stripWidth) {
    const int most = 128 * keyWidth - stripWidth;
    if (scroll > most) scroll = most;
    // Must come last: a strip wider than 128 keys makes most negative, and the scroll then has to
    // end at 0.
    return scroll < 0 ? 0 : scroll;
}

int bankCellAt(int x, int y, int width, int colWidth) {
    if (x < 0 || x >= width || y < 0 || y >= kBankGridHeight || colWidth <= 0) return -1;
    const int c = x / colWidth;
    if (c >= kBankColumns) return -1;
    // Cells count down each column first, so the top of the second column is cell kBankRows.
    return c * kBankRows + y / kBankRowHeight;
}

int clampBankPage(int page, int programCount) {
    while (page > 0 && page * kBankPrograms >= programCount) --page;
    return page < 0 ? 0 : page;
}

std::vector<CStr> bankTabLabels(int programCount) {
    std::vector<CStr> labels;
    for (int n = 1; n - 1 < programCount; n += kBankPrograms) {
        const int last = n + kBankPrograms - 1 < programCount ? n + kBankPrograms - 1 : programCount;
        labels.push_back(intToStr(n) + "-" + intToStr(last));
    }
    return labels;
}

int bankReleaseProgram(int page, int x, int y, int width, int colWidth, int programCount, int current) {
    const int cell = bankCellAt(x, y, width, colWidth);
    if (cell < 0) return -1;
    int index = page * kBankPrograms + cell;
    // Releasing on an empty cell falls back to the current program; only a point off the grid or
    // an invalid current gives -1.
    if (index >= programCount) index = current;
    return index >= 0 && index < programCount ? index : -1;
}

bool bankDoubleClickAdds(int x, int y, int width, int colWidth, int programCount) {
    const int cell = bankCellAt(x, y, width, colWidth);
    return !(cell >= 0 && cell < programCount);
}

double sampleViewScale(int width, int frames) { return frames > 0 ? static_cast<double>(width - 1) / frames : 0.0; }

// The start and loop boxes extend right of their frame, the end box left, each shifted to stay
// whole inside the view. Start is tested first, so it wins where boxes overlap.
int sampleFlagAt(int x, int y, int width, int height, double scale, int start, int end, int loopStart) {
    int xs = static_cast<int>(scale * start);
    if (xs + kFlagBox > width) xs = width - kFlagBox;
    int xl = static_cast<int>(scale * loopStart);
    if (xl + kFlagBox > width) xl = width - kFlagBox;
    int xe = static_cast<int>(scale * end);
    if (xe < kFlagBox) xe = kFlagBox;
    if (x >= xs && x < xs + kFlagBox && y <= kFlagBox - 1) return 15;
    if (x >= xl && x < xl + kFlagBox && y >= height - kFlagBox) return 18;
    if (x >= xe - kFlagBox && x < xe && y <= kFlagBox - 1) return 16;
    return 0;
}

int sampleDragValue(int x, int pressX, double scale, int startValue, int frames) {
    if (frames <= 0) return 0;
    double v = scale > 0.0 ? (x - pressX) / scale + startValue : startValue;
    // At scale 0.5, a 10 pixel drag from frame 100 gives 120. Limits are checked before the cast,
    // while the value is still a double.
    v = std::floor(v + 0.5);
    if (v < 0.0) return 0;
    if (v > frames - 1) return frames - 1;
    return static_cast<int>(v);
}

int sampleFlagX(int frame, double scale) { return static_cast<int>(std::floor(frame * scale + 0.5)); }

int zoomAfterDrag(int zoom, int x, int pressX) {
    // Division truncates toward zero, so moves under 8 pixels either way change nothing; 17 pixels
    // give 2 steps.
    const int z = zoom + (x - pressX) / 8;
    return clampTo(z, kMinZoom, kMaxZoom);
}

std::vector<float> feedbackCurve(int width, float feedback, float ring) {
    std::vector<float> values;
    if (width <= 0) return values;
    const double* sine = initSynthTables().sine;
    float previous = 0.0f;
    for (int i = 0; i < width; i += 2) {
        // Each point bends the phase of the next, so points must be computed in order from the
        // left.
        const double phase = static_cast<double>(i) / width + 0.2 * feedback * previous;
        const long long k = static_cast<long long>(std::floor(65536.0 * phase + 0.5));
        const float s = static_cast<float>(sine[k & kSynthTableMask]);
        // Ring 0 gives the inverted sine, ring 1 its square.
        const float v = -s * (-s * ring + (1.0f - ring));
        values.push_back(v);
        previous = v;
    }
    return values;
}

CStr formatMidiChannel(int channel) { return channel == -1 ? CStr("All") : intToStr(channel + 1); }

CStr noteBoxText(int note) { return noteName(note, true); }

int noteBoxParse(const CStr& text) { return noteFromName(text.trim()); }
