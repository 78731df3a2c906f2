#pragma once
// What the preview tests share: sounds written as float WAV files, loops in
// the test loop library's format, and a player on a project root of its own
// with a block loop that renders it as the root does after each block.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio_file.h"
#include "engine/project.h"
#include "framework/base/str.h"
#include "setup/preview/preview_loader.h"
#include "setup/preview/preview_player.h"
#include "test_support.h"

namespace previewtest {

inline void putLe(std::vector<uint8_t>* b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A 32-bit float WAV of the interleaved samples.
inline std::string floatWav(const std::string& path, int rate, int channels, const std::vector<float>& samples) {
    std::vector<uint8_t> b;
    const uint32_t data = static_cast<uint32_t>(samples.size() * 4);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    putLe(&b, 36 + data, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(&b, 16, 4);
    putLe(&b, 3, 2);
    putLe(&b, static_cast<uint32_t>(channels), 2);
    putLe(&b, static_cast<uint32_t>(rate), 4);
    putLe(&b, static_cast<uint32_t>(rate * channels * 4), 4);
    putLe(&b, static_cast<uint32_t>(channels * 4), 2);
    putLe(&b, 32, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    putLe(&b, data, 4);
    for (float v : samples) {
        uint32_t w;
        std::memcpy(&w, &v, 4);
        putLe(&b, w, 4);
    }
    writeBytes(path, b);
    return path;
}

// A mono float WAV of n frames, frame i = value(i).
inline std::string monoWav(const std::string& path, int rate, int n, const std::function<float(int)>& value) {
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = value(i);
    return floatWav(path, rate, 1, s);
}

struct LoopSlice {
    int32_t position;  // 15360ths of a quarter note
    int32_t frames;
    float value;
};
// A loop in the test loop library's format (constant slices).
inline std::string testLoop(const std::string& path, int32_t channels, const std::vector<LoopSlice>& slices,
                            bool lie = false) {
    std::vector<uint8_t> b = {'T', 'R', 'X', '1'};
    putLe(&b, static_cast<uint32_t>(channels), 4);
    putLe(&b, static_cast<uint32_t>(slices.size()), 4);
    putLe(&b, lie ? 1 : 0, 4);
    for (const LoopSlice& s : slices) {
        putLe(&b, static_cast<uint32_t>(s.position), 4);
        putLe(&b, static_cast<uint32_t>(s.frames), 4);
        uint32_t w;
        std::memcpy(&w, &s.value, 4);
        putLe(&b, w, 4);
        putLe(&b, 0, 4);
    }
    writeBytes(path, b);
    return path;
}

// A player on a root of its own (44.1 kHz, 120 BPM, no device), rendered
// block by block on the calling thread as the root renders it.
struct PreviewRig {
    std::unique_ptr<CProject> root{new CProject(nullptr, true)};
    CPreviewPlayer* player;
    std::vector<float> workL = std::vector<float>(4096), workR = std::vector<float>(4096);
    std::vector<std::string> infoSeen;  // every info change, lines joined by "|"

    PreviewRig() {
        player = new CPreviewPlayer(root.get());
        root->previewPlayer = player;  // the root deletes it
        player->onInfoChanged = new CDelegateOf<void(CPreviewPlayer*)>(this, &PreviewRig::infoChanged);
    }
    void infoChanged(CPreviewPlayer* p) {
        std::string s;
        for (int i = 0; i < p->info.count(); ++i) s += (i ? "|" : "") + std::string(p->info.getAt(i).text());
        infoSeen.push_back(s);
    }
    std::string info() const { return infoSeen.empty() ? std::string() : infoSeen.back(); }
    void setTempo(float bpm) { root->tempo = root->setTempoValue = bpm; }

    // One block as the root renders it (when the player plays), added to
    // outputs holding `base`; songTicks below 0: the song is stopped.
    std::vector<float> block(int frames, double songTicks = -1.0, float base = 0.0f, std::vector<float>* right = nullptr) {
        std::vector<float> l(static_cast<size_t>(frames), base), r(static_cast<size_t>(frames), base);
        if (player->isPlaying()) player->render(l.data(), r.data(), workL.data(), workR.data(), frames, songTicks);
        if (right) *right = r;
        return l;
    }
    // Polls (a block between polls ends a running preview) until the
    // player sounds the path or its load failed; false on time out.
    bool start(const std::string& path, std::vector<float>* played = nullptr) {
        player->setFile(CStr(path.c_str()));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            player->poll();
            const bool busy = player->getLoader()->isBusy();
            if (!busy && player->getPath() == path.c_str() &&
                ((player->getSound() && player->getSound()->path == path.c_str()) || info().find("Could not load") != std::string::npos))
                return true;
            std::vector<float> l = block(64);
            if (played) played->insert(played->end(), l.begin(), l.end());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

}  // namespace previewtest
