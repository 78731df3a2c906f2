// GUI side of the metronome: the click, the position and the count-in.
#include "engine/metronome.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/audio_file.h"
#include "engine/project.h"

CMetronome::CMetronome(CProject* p)
    : project(p), click(nullptr), enabled(0), beatLength(kTicksPerQuarter), clickStep(1.0f), readPosition(0),
      position(0), level(0.8f), beats(2), mode(6), countIn(0), waitForNote(0), noteArrived(0), clickReady(false),
      scratch(nullptr), scratchSize(0) {
    // One read never spans more than the click plus the interpolator's frames.
    scratchSize = CAudioFile::scratchFloats(kClickFrames + 8, 1.0);
    scratch = new float[scratchSize];
    makeClick();
}

CMetronome::~CMetronome() {
    delete click;
    delete[] scratch;
}

namespace {

void put16(uint8_t* p, int v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

}  // namespace

void CMetronome::makeClick() {
    clickReady = false;
    const int n = kClickFrames;
    const int dataBytes = n * 2;
    uint8_t* wav = new uint8_t[44 + dataBytes];
    std::memcpy(wav, "RIFF", 4);
    put32(wav + 4, 36 + dataBytes);
    std::memcpy(wav + 8, "WAVEfmt ", 8);
    put32(wav + 16, 16);
    put16(wav + 20, 1);
    put16(wav + 22, 1);
    put32(wav + 24, kClickRate);
    put32(wav + 28, kClickRate * 2);
    put16(wav + 32, 2);
    put16(wav + 34, 16);
    std::memcpy(wav + 36, "data", 4);
    put32(wav + 40, dataBytes);
    double p = 0.0;
    for (int i = 0; i < n; ++i) {
        int a = 32767 - (std::rand() % 32767);
        int s = p > 0 ? a : -a;
        s = static_cast<int>(s * 0.3);
        double e = 1.0 - static_cast<double>(i) / n;
        s = static_cast<int>(s * (e * e * e * e));
        put16(wav + 44 + 2 * i, s);
        p += 0.025;
        if (p > 1.0) p = -1.0;
    }
    if (!click) click = new CAudioFile();
    click->streamed = 0;
    clickReady = click->openFromMemory(wav, 44 + dataBytes);
    delete[] wav;
}

void CMetronome::setPosition(double ticks) {
    if (!std::isfinite(ticks) || ticks < 0) ticks = 0;
    // The position within its beat. A subtraction loop never ends for a
    // position that subtracting a beat leaves unchanged (beyond 2^53 ticks).
    if (beatLength > 0) ticks = std::fmod(ticks, static_cast<double>(beatLength));
    position = ticks;
    readPosition = project ? project->ticksToSamples(position) : 0.0;
}

void CMetronome::prepareCountIn() {
    countIn = 0;
    if (!project) return;
    if (enabled && (mode & 4)) countIn = static_cast<int32_t>(project->ticksToSamples(static_cast<double>(beats) * beatLength));
    const int block = project->blockSize;
    if (countIn > 0 && block > 0 && countIn % block != 0) {
        const int r = countIn % block;
        countIn += block - r;
        // The first click comes block - r samples after the count-in starts;
        // until then only the faint tail of the click sounds.
        position = position + beatLength - project->samplesToTicks(block - r);
        readPosition = kClickFrames - 100;
    }
}
