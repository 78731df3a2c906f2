#include "reverb_lines.h"

#include <algorithm>
#include <cmath>

#include "dsp_math.h"

namespace {
constexpr int kLineSlack = 11;
constexpr int kLfoSize = 65536;
constexpr int kModDepth = 6;
}

const float* reverbLfoTable() {
    struct Table {
        float v[kLfoSize];
        Table() {
            for (int i = 0; i < kLfoSize; ++i) v[i] = static_cast<float>(std::sin(2.0 * kPi * i / kLfoSize));
        }
    };
    static const Table table;
    return table.v;
}

CDelayLine::CDelayLine(int d, int extra)
    : buffer(static_cast<size_t>(d + extra + kLineSlack), 0.0f), length(d + extra + kLineSlack), delay(d),
      writePos(0), readPos(length - d) {}

void CDelayLine::clear() { std::fill(buffer.begin(), buffer.end(), 0.0f); }

CModDelayLine::CModDelayLine(int d, double phase, double increment)
    : CDelayLine(d, kModDepth), depth(kModDepth), lfoPhase(phase), lfoIncrement(increment), lastOut(0.0f), lfo(reverbLfoTable()) {}

float CModDelayLine::readModulated() {
    const float s = lfo[static_cast<int>(lfoPhase * kLfoSize) & (kLfoSize - 1)];
    lfoPhase += lfoIncrement;
    if (lfoPhase >= 1.0) lfoPhase -= 1.0;
    const float pos = static_cast<float>(readPos) + static_cast<float>(depth) * s;
    if (++readPos == length) readPos = 0;
    const float fk = fastFloor(pos);
    int k = static_cast<int>(fk);
    const float frac = pos - fk;
    if (k < 0) k += length;
    else if (k >= length) k -= length;
    int k1 = k + 1;
    if (k1 >= length) k1 -= length;
    const float v = buffer[k] + frac * (buffer[k1] - lastOut);
    lastOut = v;
    return v;
}

void CModDelayLine::clearModulated() {
    clear();
    lastOut = 0.0f;
}
