// GUI thread: new audio files of the project and the song's audio functions.
#include "engine/recorder.h"

#include <cmath>
#include <vector>

#include "engine/audio_file.h"
#include "engine/project.h"

namespace {

constexpr int kPassFrames = 1024;

CAudioFile* newFile(CProject* project, const CStr& name, int rate, int bits, int channels) {
    if (!project) return nullptr;
    int temporary = 0;
    const CStr path = project->newRecordingPath(name, &temporary);
    CAudioFile* f = new CAudioFile();
    f->setFormat(rate, bits, channels);
    f->streamed = 1;
    f->keepFile = 0;
    f->takeFlag = temporary ? 1 : 0;
    f->peaksNeeded = 0;
    f->create(path);
    if (!f->file || !f->writeHeader()) {
        if (!f->file) f->path = CStr();  // nothing of ours there to remove
        delete f;
        return nullptr;
    }
    project->noteCreatedFile(path);
    return f;
}

// Frames [from, to) of the source, read block by block (reversed over
// [regionStart, regionEnd) when reverse is set), each frame multiplied by
// factor(i) and written unless skip is set.
template <typename Factor>
bool pass(CAudioFile* src, CAudioFile* dst, int from, int to, bool reverse, int regionStart, int regionEnd,
          bool skip, Factor factor) {
    if (from >= to) return true;
    std::vector<float> left(kPassFrames), right(kPassFrames);
    std::vector<float> scratch(CAudioFile::scratchFloats(kPassFrames, 1.0));
    for (int at = from; at < to; at += kPassFrames) {
        const int n = to - at < kPassFrames ? to - at : kPassFrames;
        CAudioReadRequest r;
        r.count = n;
        r.left = left.data();
        r.right = right.data();
        r.step = 1.0f;
        r.scratch = scratch.data();
        if (reverse) {
            r.reverse = 1;
            r.regionStart = regionStart;
            r.regionLength = regionEnd - regionStart;
            r.position = at - regionStart;
        } else {
            r.position = at;
        }
        src->read(r);
        if (skip) continue;
        for (int j = 0; j < n; ++j) {
            const float g = factor(at + j);
            left[j] *= g;
            right[j] *= g;
        }
        if (!dst->writeFrames(n, left.data(), right.data(), false)) return false;
    }
    return true;
}

float peakOf(CAudioFile* src, int start, int end) {
    std::vector<float> left(kPassFrames), right(kPassFrames);
    std::vector<float> scratch(CAudioFile::scratchFloats(kPassFrames, 1.0));
    float peak = 0.0f;
    for (int at = 0; at < src->frameCount; at += kPassFrames) {
        const int n = src->frameCount - at < kPassFrames ? src->frameCount - at : kPassFrames;
        CAudioReadRequest r;
        r.count = n;
        r.left = left.data();
        r.right = right.data();
        r.position = at;
        r.step = 1.0f;
        r.scratch = scratch.data();
        src->read(r);
        for (int j = 0; j < n; ++j) {
            if (at + j < start || at + j >= end) continue;
            const float a = std::fabs(left[j]) > std::fabs(right[j]) ? std::fabs(left[j]) : std::fabs(right[j]);
            if (a > peak) peak = a;
        }
    }
    return peak;
}

}  // namespace

CAudioFile* CRecorder::createLike(CAudioFile* source) {
    if (!source) return nullptr;
    return newFile(project, source->path, static_cast<int>(std::floor(source->sampleRate + 0.5f)), source->bits,
                   source->channels);
}

CAudioFile* CRecorder::create(const CStr& name, int sampleRate, int bits, int channels) {
    return newFile(project, name, sampleRate, bits, channels);
}

CAudioFile* CRecorder::processSample(int function, CAudioFile* source, int start, int end) {
    if (!source || !source->loaded) return nullptr;
    CAudioFile* dst = createLike(source);
    if (!dst) return nullptr;
    if (function == audioToMono) dst->setFormat(static_cast<int>(std::floor(source->sampleRate + 0.5f)), source->bits, 1);
    const int length = source->frameCount;
    if (start < 0) start = 0;
    if (end > length) end = length;
    if (start > end) start = end;
    float gain = 1.0f;
    if (function == audioNormalize) {
        const float peak = peakOf(source, start, end);
        gain = peak > 0.0f ? 1.0f / peak : 1.0f;
    }
    const double span = end > start ? static_cast<double>(end - start) : 1.0;
    auto outside = [function](int) { return function == audioTrim ? 0.0f : 1.0f; };
    auto inside = [function, gain, start, span](int i) {
        switch (function) {
        case audioNormalize: return gain;
        case audioDelete: return 0.0f;
        case audioFadeIn: return static_cast<float>((i - start) / span);
        case audioFadeOut: return static_cast<float>(1.0 - (i - start) / span);
        default: return 1.0f;
        }
    };
    bool ok = pass(source, dst, 0, start, false, 0, 0, false, outside) &&
              pass(source, dst, start, end, function == audioReverse, start, end, function == audioRemoveRange,
                   inside) &&
              pass(source, dst, end, length, false, 0, 0, false, outside);
    ok = dst->finishWriting() && ok;
    if (!ok) {
        delete dst;  // not kept: the half-written file goes with it
        return nullptr;
    }
    return dst;
}
