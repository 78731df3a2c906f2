#pragma once
// The model of the EQ curve editor: four bands that either carry their own
// values or mirror a linked EQ band, the summed frequency response over a
// logarithmic axis (20 Hz to 20 kHz, one point per pixel) and the mapping
// between pixels and frequency, gain and Q.

#include <cstdint>
#include <vector>

class CCanvas;
class CControl;
class CEqBand;
class CEqCurve;
struct CLookElement;

class CEqCurveBand {
public:
    CEqCurveBand(CEqCurve* owner, int type, double frequency);

    // The values drawn: the linked band's when linked, else the band's own.
    int getType() const;
    double getFrequency() const;
    double getGain() const;
    double getQ() const;
    bool isOn() const;

    // Clamp to 0.1..12, -24..24 and 20..20000 and store in the own fields.
    void setQ(double v);
    void setGain(double v);
    void setFrequency(double v);
    // The unnormalised b0..a2 of the band's type at 44100 Hz; types
    // outside 0..6 leave them as they are.
    void computeCoefficients();
    // Adds the band's response in dB at every point of the model.
    void addResponse(double* response);

    double gain;
    double q;
    double frequency;
    uint8_t enabled;
    int32_t type;
    CEqCurve* owner;
    float b0, b1, b2, a0, a1, a2;
    CEqBand* linked;
};

class CEqCurve {
public:
    static constexpr int kBands = 4;
    CEqCurve();
    ~CEqCurve();
    CEqCurve(const CEqCurve&) = delete;
    CEqCurve& operator=(const CEqCurve&) = delete;

    void setWidth(int n);   // at least 40 points
    void setHeight(int h);  // at least 20 pixels
    int freqToX(double hz) const;
    int gainToY(double db) const;
    double frequencyAt(int x) const;
    double yToGain(int y) const;
    double yToQ(int y) const;
    void computeResponse();
    // The first band whose handle lies strictly within 5 pixels of (x, y)
    // on both axes becomes the selected one; null (and none selected) else.
    CEqCurveBand* hitTest(int x, int y);
    // Paints into (x0, y0)-(x1, y1) of the canvas (Windows build only).
    void draw(CCanvas* canvas, int x0, int y0, int x1, int y1);

    CLookElement* background;
    CControl* ownerWidget;
    std::vector<double> response;   // dB per point
    std::vector<double> frequency;  // Hz per point
    CEqCurveBand* bands[kBands];
    int32_t n;
    int32_t h;
    int32_t half;
    double step;
    int32_t selected;  // -1: none
    float sampleRate;
    uint8_t grid;
};
