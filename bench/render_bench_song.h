#pragma once
// The song of the render benchmarks (recording_bench, export_bench): 16
// instrument tracks, each a synthesizer (one General MIDI program of
// Debian's TimGM6mb bank, or its default program) with a reverb and a
// delay insert, playing a note every quarter for 32 s at 120 BPM into one
// Audio Out, at block 256 and 44.1 kHz.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/delay.h"
#include "engine/device_components.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/reverb.h"
#include "instruments/sound_font_import.h"
#include "instruments/synth.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace renderbench {

constexpr int kFrames = 256;
constexpr int kRate = 44100;
const char* const kBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int32_t kSongTicks = 3840 * 16;  // 32 s at 120
// The General MIDI program of each track.
const int kPrograms[16] = {0, 4, 24, 32, 48, 56, 73, 80, 88, 16, 40, 65, 11, 19, 33, 52};

inline double nowUs() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline CProject* newProject(bool singleCore) {
    CProject* root = new CProject(nullptr, singleCore);
    root->multicore = singleCore ? 0 : 1;  // the "multicore" option, on by default in the program
    root->setBlockSize(kFrames);
    root->sampleRate = kRate;
    root->tempo = root->setTempoValue = 120.0f;
    return root;
}

// An effect of the engine as an insert of a channel.
class CDspInsert : public CComp {
public:
    CDspInsert(CProject* p, CDsp* dsp) : CComp(p), dsp(dsp) {
        addAudioInput();
        addOutputChannel();
        allocPinBuffers(kFrames);
        dsp->setSampleRate(kRate);
        dsp->setBlockSize(kFrames);
        dsp->setEnabled(1);
    }
    void processBlock(int frames) override {
        if (!beginBlock()) return;
        CAudioInPin* in = firstAudioInput();
        CChannel* out = firstOutputChannel();
        dsp->process(in->bufferL, in->bufferR, out->bufferL, out->bufferR, frames);
        endBlock();
    }
    std::unique_ptr<CDsp> dsp;
};

struct CBenchNote {
    int32_t tick, length;
    int key;
};

// The notes of track k: one every quarter note, 400 ticks long.
inline std::vector<CBenchNote> trackNotes(int k) {
    std::vector<CBenchNote> v;
    for (int32_t tick = 60 * k; tick < kSongTicks; tick += 480) v.push_back({tick, 400, 36 + (tick / 480 + 5 * k) % 48});
    return v;
}

inline std::string windowsPath(const std::string& unixPath) {
#ifndef _WIN32
    return unixPath;  // the native build: a profiler sees the same render
#endif
    std::string p = "Z:" + unixPath;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

// The 16 tracks with their synthesizers into the Audio Out (made here and
// added to the project with the sequencer); false when the bank was asked
// for and cannot be read.
inline bool buildSong(CProject* root, CSequencer** seqOut, CAudioOut** outOut, bool bank) {
    CAudioOut* out = new CAudioOut(root);
    out->channelEnabled[0] = out->channelEnabled[1] = 1;
    out->createPorts();
    out->allocPinBuffers(kFrames);
    root->children.add(out);
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.add(seq);
    seq->currentProgram()->loopOn = 0;
    *seqOut = seq;
    *outOut = out;
    for (int k = 0; k < 16; k++) {
        CTrack* t = seq->linkTrack(kTrackInstrument, nullptr, -1)->track;
        CSynth* s = new CSynth(root);
        s->createPins();
        if (bank) {
            const CSoundFontImport r =
                importSoundFont(CStr(windowsPath(kBank).c_str()), s->programContext(), &s->programs, &s->samplePool, nullptr);
            if (!r.error.isEmpty() || s->programs.count <= kPrograms[k]) {
                std::printf("render: the bank %s cannot be read (%s)\n", kBank, r.error.text());
                return false;
            }
            s->setProgram(kPrograms[k]);
        } else {
            s->addProgram(s->createDefaultProgram());
        }
        s->midiCables.add(s->newMidiCable(s, t->firstMidiOutput(), s->firstMidiInput()));
        CChannel* ch = s->firstOutputChannel();
        ch->inserts.add(new CDspInsert(root, new CReverb));
        ch->inserts.add(new CDspInsert(root, new CDelay));
        out->audioCables.add(out->newAudioCable(ch, out->firstAudioInput()));
        root->children.add(s);
        CMidiPart* p = new CMidiPart;
        p->length = kSongTicks;
        seq->currentProgram()->laneOf(t)->parts.add(p);
        for (const CBenchNote& n : trackNotes(k)) {
            CMidiEvent* e = newMidiEvent(nullptr);
            e->message = packMidi(0x90, n.key, 100);
            e->length = n.length;
            p->insertEvent(n.tick, e);
        }
    }
    return true;
}

}  // namespace renderbench
