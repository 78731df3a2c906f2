#pragma once
// Files the drop tests drop: a 16-bit mono WAV at 44.1 kHz of a saw tooth.
#include <fstream>
#include <string>
#include <vector>

#include "../engine/audio_test_util.h"

inline std::string writeDropTestWave(const std::string& path, int frames) {
    std::vector<int> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) samples[i] = (i % 100) * 200 - 10000;
    const audiotest::Bytes b = audiotest::wav16(1, 44100, samples);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
}
