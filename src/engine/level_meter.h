#pragma once
// The stereo level-meter painter of the component windows (the effect
// rack's, the synthesizer's) and the mixer displays: two segment bitmaps,
// lit and unlit, blitted by level. Levels and peaks are 1.0 at full scale.
// Windows build only.

#include <cstdint>

class CBitmap;
class CCanvas;

// What one paint of a meter draws, reduced to where its edges fall: two
// paints of equal pictures put the same pixels on the canvas, so a meter
// whose picture did not change needs no paint.
struct CMeterPicture {
    int32_t level[2] = {-1, -1};  // first lit row (vertical) or lit columns
    int32_t peak[2] = {-1, -1};   // the peak mark's row or column; -2 a clip, -1 none
    bool operator==(const CMeterPicture& o) const {
        return level[0] == o.level[0] && level[1] == o.level[1] && peak[0] == o.peak[0] && peak[1] == o.peak[1];
    }
    bool operator!=(const CMeterPicture& o) const { return !(*this == o); }
};

class CLevelMeter {
public:
    CLevelMeter() = default;
    ~CLevelMeter();  // deletes both bitmaps
    CLevelMeter(const CLevelMeter&) = delete;
    CLevelMeter& operator=(const CLevelMeter&) = delete;

    // Makes both bitmaps (width x height at the given depth) and draws them.
    void create(int width, int height, int bits);
    // Draws both bitmaps for the current flags and sizes.
    void build();
    // Levels and peaks are clamped to 0..1 first (a non-finite value counts
    // as 0); a peak above 1 still shows its clip mark.
    void paint(CCanvas* canvas, int left, int top, int right, int bottom, float leftLevel, float rightLevel,
               float leftPeak, float rightPeak);
    // What paint draws for these values (nothing without bitmaps).
    CMeterPicture picture(float leftLevel, float rightLevel, float leftPeak, float rightPeak) const;

    CBitmap* lit = nullptr;    // owned
    CBitmap* unlit = nullptr;  // owned
    bool vertical = true;
    bool peaks = true;         // draw peak marks
    bool noBackground = false; // do not blit the unlit bitmap first
};

// The meter's colours.
int32_t meterLitColour();      // (40, 192, 40)
int32_t meterUnlitColour();    // (40, 56, 40)
int32_t meterDarkColour();     // (40, 40, 40)
int32_t meterClipColour();

// The first row of the lit part of a vertical meter H rows high: floor(H x
// (1 - level)) for the level clamped to 0..1 (H: nothing lit).
int meterRow(float level, int height);
