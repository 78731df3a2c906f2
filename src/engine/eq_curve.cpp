// The EQ curve editor's model (pure): response and pixel mapping.
#include "engine/eq_curve.h"

#include <cmath>

#include "engine/eq_band.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 44100.0;

double clampTo(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// A new band is flat: gain 0 and the coefficients 1,0,0 over 1,0,0 both give 0 dB. The owner is
// only stored, so the model can pass itself while it is still being constructed.
CEqCurveBand::CEqCurveBand(CEqCurve* o, int t, double f)
    : gain(0), q(0.71), frequency(f), enabled(1), type(t), owner(o), b0(1), b1(0), b2(0), a0(1), a1(0), a2(0),
      linked(nullptr) {}

// A linked band takes precedence in this and the following getters, while the setters still write
// the own fields. A value set during a link therefore shows only once the link is gone.
int CEqCurveBand::getType() const { return linked ? linked->type : type; }
double CEqCurveBand::getFrequency() const { return linked ? linked->frequency : frequency; }
double CEqCurveBand::getGain() const { return linked ? linked->gain : gain; }
double CEqCurveBand::getQ() const { return linked ? linked->q : q; }
bool CEqCurveBand::isOn() const { return linked ? linked->power == 1 : enabled != 0; }

void CEqCurveBand::setQ(double v) {
    // NaN is the one value unequal to itself. It would pass through clampTo, whose comparisons are
    // both false for it, so it is dropped here and the old value stays.
    if (v == v) q = clampTo(v, 0.1, 12.0);
}
void CEqCurveBand::setGain(double v) {
    if (v == v) gain = clampTo(v, -24.0, 24.0);
}
void CEqCurveBand::setFrequency(double v) {
    if (v == v) frequency = clampTo(v, 20.0, 20000.0);
}

void CEqCurveBand::computeCoefficients() {
    const int t = getType();
    if (t < 0 || t > 6) return;
    // A is the square root of the linear gain, because the peaking and shelf formulas reach A
    // squared at full effect. For 12 dB, A is 10^0.3 = 1.995, and A squared is 3.98, which is 12
    // dB again.
    const double A = std::pow(10.0, getGain() / 40.0);
    const double w0 = 2.0 * kPi * getFrequency() / kRate;
    const double cs = std::cos(w0);
    // A linked band's Q does not pass through setQ, so zero or less is caught here before the
    // division below.
    const double qq = getQ() > 0 ? getQ() : 0.1;
    const double alpha = std::sin(w0) / (2.0 * qq);
    const double sa = 2.0 * std::sqrt(A) * alpha;
    double c[6];
    switch (t) {
    case 0:  // low shelf
        c[0] = A * ((A + 1) - (A - 1) * cs + sa);
        c[1] = 2 * A * ((A - 1) - (A + 1) * cs);
        c[2] = A * ((A + 1) - (A - 1) * cs - sa);
        c[3] = (A + 1) + (A - 1) * cs + sa;
        c[4] = -2 * ((A - 1) + (A + 1) * cs);
        c[5] = (A + 1) + (A - 1) * cs - sa;
        break;
    case 1:  // peaking
        c[0] = 1 + alpha * A;
        c[1] = -2 * cs;
        c[2] = 1 - alpha * A;
        c[3] = 1 + alpha / A;
        c[4] = -2 * cs;
        c[5] = 1 - alpha / A;
        break;
    case 2:  // high shelf
        c[0] = A * ((A + 1) + (A - 1) * cs + sa);
        c[1] = -2 * A * ((A - 1) + (A + 1) * cs);
        c[2] = A * ((A + 1) + (A - 1) * cs - sa);
        c[3] = (A + 1) - (A - 1) * cs + sa;
        c[4] = 2 * ((A - 1) - (A + 1) * cs);
        c[5] = (A + 1) - (A - 1) * cs - sa;
        break;
    case 3:  // low-pass
        c[0] = (1 - cs) / 2;
        c[1] = 1 - cs;
        c[2] = (1 - cs) / 2;
        c[3] = 1 + alpha;
        c[4] = -2 * cs;
        c[5] = 1 - alpha;
        break;
    case 4:  // high-pass
        c[0] = (1 + cs) / 2;
        c[1] = -(1 + cs);
        c[2] = (1 + cs) / 2;
        c[3] = 1 + alpha;
        c[4] = -2 * cs;
        c[5] = 1 - alpha;
        break;
    case 5:  // band-pass, 0 dB peak
        c[0] = alpha;
        c[1] = 0;
        c[2] = -alpha;
        c[3] = 1 + alpha;
        c[4] = -2 * cs;
        c[5] = 1 - alpha;
        break;
    default:  // notch
        c[0] = 1;
        c[1] = -2 * cs;
        c[2] = 1;
        c[3] = 1 + alpha;
        c[4] = -2 * cs;
        c[5] = 1 - alpha;
        break;
    }
    // a0 is not divided out. addResponse subtracts the denominator's level from the numerator's,
    // so a common factor cancels.
    b0 = static_cast<float>(c[0]);
    b1 = static_cast<float>(c[1]);
    b2 = static_cast<float>(c[2]);
    a0 = static_cast<float>(c[3]);
    a1 = static_cast<float>(c[4]);
    a2 = static_cast<float>(c[5]);
}

// Accumulates instead of assigning: adding dB equals multiplying the gains of filters in series.
// The array must hold at least owner->n values. Coefficients are recomputed on each call, so
// setters and linked bands need not announce a change.
void CEqCurveBand::addResponse(double* response) {
    if (!isOn() || !owner || !response) return;
    computeCoefficients();
    auto power = [](double c0, double c1, double c2, double phi) {
        const double s = c0 + c1 + c2;
        // Squared magnitude of c0 + c1/z + c2/z^2 on the unit circle, with phi = sin^2(w/2). At
        // phi = 0 it reduces to (c0+c1+c2)^2, at phi = 1 to (c0-c1+c2)^2. Being a power already,
        // it takes 10 log10, not 20.
        const double v = s * s - 4.0 * phi * (c0 * c1 + 4.0 * c0 * c2 + c1 * c2) + 16.0 * c0 * c2 * phi * phi;
        // A notch's zero would be minus infinity: 300 dB down is deep enough.
        return v > 1e-30 ? v : 1e-30;
    };
    for (int i = 0; i < owner->n; ++i) {
        const double s = std::sin(kPi * owner->frequency[i] / kRate);
        const double phi = s * s;
        response[i] += 10.0 * std::log10(power(b0, b1, b2, phi)) - 10.0 * std::log10(power(a0, a1, a2, phi));
    }
}

CEqCurve::CEqCurve()
    : background(nullptr), ownerWidget(nullptr), n(0), h(0), half(0), step(0), selected(-1), sampleRate(44100.0f),
      grid(0) {
    static const double freqs[kBands] = {100, 500, 2000, 10000};
    for (int b = 0; b < kBands; ++b) bands[b] = new CEqCurveBand(this, 1, freqs[b]);
    // n is still 0 here, so setWidth does not take its early return and fills both arrays.
    setWidth(40);
    setHeight(20);
}

CEqCurve::~CEqCurve() {
    for (CEqCurveBand* b : bands) delete b;
}

void CEqCurve::setWidth(int width) {
    if (width < 40) width = 40;
    if (width == n) return;
    n = width;
    // The axis spans three decades, from 10^1.3 (19.95 Hz) towards 10^4.3. With 300 points the
    // step is 0.01, and point 100 lies at 10^2.3 = 199.5 Hz.
    step = 3.0 / n;
    frequency.assign(n, 0.0);
    // A new width leaves a flat curve until computeResponse runs again.
    response.assign(n, 0.0);
    for (int i = 0; i < n; ++i) frequency[i] = std::pow(10.0, 1.3 + i * step);
}

void CEqCurve::setHeight(int height) {
    h = height < 20 ? 20 : height;
    half = static_cast<int32_t>(std::floor(h * 0.5));
}

// Finds the first point at or above hz, relying on the ascending axis; values past either end give
// the edge pixel. With 300 points, 200 Hz lies just above point 100 and gives 101.
int CEqCurve::freqToX(double hz) const {
    if (n <= 0 || hz <= frequency[0]) return 0;
    for (int i = 1; i < n; ++i)
        if (frequency[i] >= hz) return i;
    return n - 1;
}

// Floor rounds towards lower gain on both sides of zero. With half = 100, +1 dB gives 100 - 4 = 96
// and -1 dB gives 100 + 5 = 105.
int CEqCurve::gainToY(double db) const { return half - static_cast<int>(std::floor(db / 24.0 * half)); }

double CEqCurve::frequencyAt(int x) const {
    if (n <= 0) return 0.0;
    if (x < 0) x = 0;
    return x >= n ? frequency[n - 1] : frequency[x];
}

// Not clamped: with h = 200, y = 50 gives 12 dB, but y = -10 gives 26.4, which setGain then
// limits. setHeight keeps h at 20 or more, so the division holds.
double CEqCurve::yToGain(int y) const { return 24.0 - static_cast<double>(y) / h * 48.0; }

double CEqCurve::yToQ(int y) const { return static_cast<double>(y) / h * 11.9 + 0.1; }

void CEqCurve::computeResponse() {
    for (double& r : response) r = 0.0;
    for (CEqCurveBand* b : bands) b->addResponse(response.data());
}

// Handles are placed from the getters, so linked values count, and bands that are off can be hit
// too. Where handles overlap, the lowest index wins.
CEqCurveBand* CEqCurve::hitTest(int x, int y) {
    for (int i = 0; i < kBands; ++i) {
        const int hx = freqToX(bands[i]->getFrequency());
        const int hy = gainToY(bands[i]->getGain());
        if (std::abs(hx - x) < 5 && std::abs(hy - y) < 5) {
            selected = i;
            return bands[i];
        }
    }
    selected = -1;
    return nullptr;
}
