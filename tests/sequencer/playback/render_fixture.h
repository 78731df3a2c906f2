#pragma once
// A song for the render tests: a synthesizer track and an audio clip mixed
// into an Audio Out at 44.1 kHz in blocks of 256, and its real-time output
// through the engine callback.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/device_components.h"
#include "engine/engine_callback.h"
#include "instruments/synth.h"
#include "song_fixture.h"

namespace seqtest {

constexpr int kBlock = 256;
constexpr int kRate = 44100;

inline std::vector<int16_t> tone(int frames, double hz, double level) {
    std::vector<int16_t> v(frames);
    for (int i = 0; i < frames; i++) v[i] = static_cast<int16_t>(std::lround(level * 32767.0 * std::sin(6.283185307179586 * hz * i / kRate)));
    return v;
}

// A stereo Audio Out first among the song's components, at the master level.
inline CAudioOut* addRenderOut(Song& song, float master) {
    CProject* root = song.root;
    CAudioOut* out = new CAudioOut(root);
    out->channelEnabled[0] = out->channelEnabled[1] = 1;
    out->createPorts();
    out->allocPinBuffers(kBlock);
    root->children.insert(0, out);
    root->masterVolume = master;
    song.program()->loopOn = 0;
    return out;
}

// Runs the engine callback for n blocks as the audio driver does, into
// two device outputs, and hands each block's left and right to `each`.
template <typename Each>
void runDeviceBlocks(int n, Each each) {
    std::vector<float> l(kBlock), r(kBlock);
    float* outs[2] = {l.data(), r.data()};
    std::vector<KelvadMidiEvent> events(kKelvadMaxMidiEvents);
    for (int b = 0; b < n; b++) {
        audioProcessCallback(nullptr, outs, 0, 2, kBlock, events.data(), 0);
        each(l, r);
    }
}

// A song of a synthesizer track and an audio clip, mixed into an Audio Out.
struct RenderSong {
    CTrack* synthTrack;
    CTrack* audioTrack;
    Song song;
    CAudioOut* out;
    // With workers the graph pass runs on a pool of them, as in the program.
    explicit RenderSong(float master, int workers = 0) : song(kBlock, static_cast<float>(kRate), workers) {
        CProject* root = song.root;
        out = addRenderOut(song, master);
        CTrack* t = synthTrack = song.addTrack(kTrackInstrument);
        CSynth* s = new CSynth(root);
        s->createPins();
        s->addProgram(s->createDefaultProgram());
        s->midiCables.add(s->newMidiCable(s, t->firstMidiOutput(), s->firstMidiInput()));
        out->audioCables.add(out->newAudioCable(s->firstOutputChannel(), out->firstAudioInput()));
        root->children.add(s);
        CMidiPart* p = song.midiPart(t, 0, 3840 * 4);
        for (int32_t tick = 0; tick < 3840 * 4; tick += 300) song.note(p, tick, 48 + tick % 24, 100, 250);
        CTrack* audio = audioTrack = song.addTrack(kTrackAudio);
        song.clip(audio, 1000, memoryFile(tone(30000, 330.0, 0.8), kRate));
        out->audioCables.add(out->newAudioCable(audio->firstOutputChannel(), out->firstAudioInput()));
    }
    CChannel* mixChannel() { return out->firstOutputChannel(); }

    // The device's two outputs for `blocks` blocks from tick.
    void realTime(int32_t tick, int blocks, std::vector<float>* l, std::vector<float>* r) {
        currentProject.store(song.root);
        song.root->setPosition(tick);
        song.root->play();
        runDeviceBlocks(blocks, [&](const std::vector<float>& a, const std::vector<float>& b) {
            l->insert(l->end(), a.begin(), a.end());
            r->insert(r->end(), b.begin(), b.end());
        });
        song.root->stop();
        currentProject.store(nullptr);
    }
};


// Every frame of a file, channels interleaved.
inline std::vector<float> fileFrames(const std::string& path) {
    CAudioFile f;
    if (!f.open(CStr(path.c_str()))) return {};
    const int n = f.frameCount;
    std::vector<float> raw(static_cast<size_t>(n + 5) * f.channels);
    f.readRaw(raw.data(), 0, n, 1.0);
    return std::vector<float>(raw.begin() + f.channels, raw.begin() + f.channels * (n + 1));
}

inline std::unique_ptr<CAudioFile> renderFile(const std::string& path, int channels) {
    std::unique_ptr<CAudioFile> f(new CAudioFile);
    f->setFormat(kRate, 32, channels);
    f->create(CStr(path.c_str()));
    f->writeHeader();
    return f;
}

}  // namespace seqtest
