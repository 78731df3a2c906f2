#pragma once
// Plays any program through a voice pool block by block, as the
// synthesizer drives one: what a factory, loaded or imported program sounds
// like (the voices' dry output; send effects are not run).

#include <vector>

#include "synth_rig.h"

class ProgramPlayer {
public:
    explicit ProgramPlayer(CSynthProgram* p, double rate = 44100.0, int block = 256) : program(p), block(block) {
        pool.project.sampleRate = rate;
        readL.assign(block, 0.0f);
        readR.assign(block, 0.0f);
        scratch.assign(32768, 0.0f);
        mixL.assign(block, 0.0f);
        mixR.assign(block, 0.0f);
        pool.readL = readL.data();
        pool.readR = readR.data();
        pool.readFrames = block;
        pool.scratch = scratch.data();
        pool.scratchFloats = static_cast<int>(scratch.size());
    }

    void noteOn(int note, int velocity = 100) { pool.noteOn(program, packMidi(0x90, note, velocity), true); }
    void noteOff(int note) { pool.noteOff(note); }

    Stereo render(int n) {
        Stereo out;
        out.l.assign(n, 0.0f);
        out.r.assign(n, 0.0f);
        for (int at = 0; at < n; at += block) {
            const int k = n - at < block ? n - at : block;
            pool.renderVoices(program, k, 0, mixL.data(), mixR.data(), out.l.data() + at, out.r.data() + at);
        }
        return out;
    }

    CSynthProgram* program;
    CVoicePool pool;
    int block;
    std::vector<float> readL, readR, scratch, mixL, mixR;
};
