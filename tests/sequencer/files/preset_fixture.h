#pragma once
// What the preset and clip tests share: a song with Audio Out, samples made
// in memory, drum pads on them, and a walk over a file's block names.

#include <climits>
#include <string>
#include <vector>

#include "engine/device_components.h"
#include "framework/base/block_stream.h"
#include "framework/base/mem_stream.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "../playback/song_fixture.h"

namespace presettest {

// A song whose project has an Audio Out with its pins.
struct OutSong : seqtest::Song {
    OutSong() {
        out = new CAudioOut(root);
        out->createPorts();
        root->children.add(out);
    }
    CAudioOut* out;
};

// A zone of n 16-bit mono frames of value v, looping over all of them.
inline CSampleZone* zoneOf(int n, int16_t v, const char* path = "s.wav") {
    std::vector<uint8_t> wav = seqtest::waveBytes(std::vector<int16_t>(static_cast<size_t>(n), v), 44100);
    CSampleZone* z = new CSampleZone;
    z->openMemory(wav.data(), static_cast<int64_t>(wav.size()));
    z->path = path;
    return z;
}

inline CDrumPad* padOn(CTrack* drum, CSampleZone* z) {
    CDrumPad* pad = new CDrumPad(drum, 64, 44100.0f);
    pad->spare = 1;
    if (z) pad->addZone(z);
    drum->drumLayer->addSound(pad);
    return pad;
}

inline std::vector<std::string> blockNames(CMemStream& m) {
    std::vector<std::string> names;
    const int at = m.tell();
    m.seek(0, 0);
    CBlockReader r(&m);
    while (r.next()) {
        names.push_back(r.name.text());
        r.skip();
    }
    m.seek(at, 0);
    return names;
}

inline int countOf(const std::vector<std::string>& names, const char* name) {
    int n = 0;
    for (const std::string& s : names) n += s == name;
    return n;
}

// A block of raw payload bytes.
inline void rawBlock(CStream* s, const char* name, const std::vector<uint8_t>& payload, int declared = INT_MIN) {
    s->writeBlockHeader(CStr(name), declared == INT_MIN ? static_cast<int>(payload.size()) : declared);
    if (!payload.empty()) s->write(payload.data(), static_cast<int>(payload.size()));
}

inline std::vector<uint8_t> ints(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> b;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return b;
}

}  // namespace presettest
