/*
 * Holds the reverb's delayed samples in rings, where the read position trails the write position
 * by the delay and both wrap at the ring's length. Block reads and writes each move only their own
 * position, so a caller must read and write equally many samples to keep the delay. Modulated
 * lines add room for their sweep and share one sine table.
 */
#include "reverb_lines.h"

#include <algorithm>
#include <cmath>

#include "dsp_math.h"

namespace {
constexpr int kLineSlack = 11;
constexpr int kLfoSize = CModDelayLine::kLfoSize;
constexpr int kModDepth = 6;
}

const float* reverbLfoTable() {
    struct Table {
        float v[kLfoSize];
        Table() {
            for (int i = 0; i < kLfoSize; ++i) v[i] = static_cast<float>(std::sin(2.0 * kPi * i / kLfoSize));
        }
    };
    // Built on the first call; later calls return the same table.
    static const Table table;
    return table.v;
}

// With d = 601 and extra = 6 the length is 618 and reading starts at 17, so the first 601 reads
// give zeros.
CDelayLine::CDelayLine(int d, int extra)
    : buffer(static_cast<size_t>(d + extra + kLineSlack), 0.0f), length(d + extra + kLineSlack), delay(d),
      writePos(0), readPos(length - d) {}

// Both positions stay, which keeps the delay intact.
void CDelayLine::clear() { std::fill(buffer.begin(), buffer.end(), 0.0f); }

// Both copy in at most two runs, split where the ring wraps.
void CDelayLine::readBlock(float* dst, int n, int stride) {
    const float* b = buffer.data();
    while (n > 0) {
        const int run = n < length - readPos ? n : length - readPos;
        const float* from = b + readPos;
        if (stride == 1)
            std::copy(from, from + run, dst);
        else
            for (int i = 0; i < run; ++i) dst[i * stride] = from[i];
        dst += run * stride;
        n -= run;
        readPos += run;
        if (readPos == length) readPos = 0;
    }
}

void CDelayLine::writeBlock(const float* src, int n, int stride) {
    float* b = buffer.data();
    while (n > 0) {
        const int run = n < length - writePos ? n : length - writePos;
        float* to = b + writePos;
        if (stride == 1)
            std::copy(src, src + run, to);
        else
            for (int i = 0; i < run; ++i) to[i] = src[i * stride];
        src += run * stride;
        n -= run;
        writePos += run;
        if (writePos == length) writePos = 0;
    }
}

const float* CDelayLine::readRun(int n, int reach, float* scratch) {
    // Tests reach, not n, because the caller may look past n; the copy fills only n samples of
    // scratch.
    if (readPos + reach > length) {
        readBlock(scratch, n, 1);
        return scratch;
    }
    const float* run = buffer.data() + readPos;
    readPos += n;
    if (readPos == length) readPos = 0;
    return run;
}

void CDelayLine::readBack(float* dst, int back, int n) const {
    int from = writePos - back;
    // Length 618, writePos 10, back 20, n 15: from is 608, giving 10 samples, then 5 from the
    // start.
    if (from < 0) from += length;
    const float* b = buffer.data();
    const int first = n < length - from ? n : length - from;
    std::copy(b + from, b + from + first, dst);
    std::copy(b, b + (n - first), dst + first);
}

CModDelayLine::CModDelayLine(int d, double phase, double increment)
    : CDelayLine(d, kModDepth), depth(kModDepth), lfoPhase(phase), lfoIncrement(increment), lastOut(0.0f), lfo(reverbLfoTable()) {}

void CModDelayLine::clearModulated() {
    clear();
    // The interpolation feeds this into the next output, so a leftover would sound after the ring
    // is emptied.
    lastOut = 0.0f;
}
