// Recording and rendering, at block 256, 44.1 kHz:
// - the audio thread's cost of 8 stereo takes: microseconds per block of
//   the sequencer's block with 8 armed audio tracks feeding their takes
//   (the record thread writing meanwhile), less the same block unarmed;
// - the offline render of 16 instrument tracks (the synthesizer's default
//   program, a reverb and a delay insert on each) into a WAV file, as a
//   multiple of real time.
// Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/recording_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_file.h"
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/delay.h"
#include "engine/device_components.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/reverb.h"
#include "framework/base/file_system.h"
#include "framework/base/thread.h"
#include "instruments/synth.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "sequencer/playback/render_job.h"

namespace {

constexpr int kFrames = 256;
constexpr int kRate = 44100;

double nowUs() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

CProject* newProject(bool singleCore) {
    CProject* root = new CProject(nullptr, singleCore);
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

void takesFigure() {
    CProject* root = newProject(true);
    const std::string folder = std::string(tempFolder().text()) + "tonavoq-takes-bench";
    makeFolder(CStr(folder.c_str()));
    root->tempAudioFolderSetting = CStr(folder.c_str());
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.add(seq);
    std::vector<CTrack*> tracks;
    for (int i = 0; i < 8; i++) {
        CTrack* t = seq->addTrack(kTrackAudio, nullptr, -1)->track;
        t->flags |= kTrackSelected;
        tracks.push_back(t);
    }
    auto run = [&](int blocks) {
        std::vector<double> us;
        for (int b = 0; b < blocks; b++) {
            seq->prepare(kFrames);
            for (CTrack* t : tracks) {
                CAudioInPin* pin = t->firstAudioInput();
                for (int i = 0; i < kFrames; i++) pin->bufferL[i] = pin->bufferR[i] = 0.25f * ((b + i) % 64) / 64.0f;
            }
            const double t0 = nowUs();
            seq->processBlock(kFrames);
            us.push_back(nowUs() - t0);
            if (b % 8 == 0) root->idle();
            sleepMs(1);
        }
        std::sort(us.begin(), us.end());
        return us[us.size() / 2];
    };
    root->play();
    const double plain = run(600);
    root->stop();
    seq->setPosition(0);
    seq->startRecording(kRecordArm);
    root->recording = 1;
    root->play();
    const double recording = run(600);
    root->recording = 0;
    root->idle();
    root->stop();
    std::printf("8 stereo takes: %.1f us per block on the audio thread (block %.1f us unarmed, %.1f us recording)\n",
                recording - plain, plain, recording);
    root->children.remove(seq);
    delete seq;
    delete root;
}

void renderFigure(bool singleCore) {
    CProject* root = newProject(singleCore);
    CAudioOut* out = new CAudioOut(root);
    out->channelEnabled[0] = out->channelEnabled[1] = 1;
    out->createPorts();
    out->allocPinBuffers(kFrames);
    root->children.add(out);
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.add(seq);
    seq->currentProgram()->loopOn = 0;
    const int32_t songTicks = 3840 * 16;  // 32 s
    for (int k = 0; k < 16; k++) {
        CTrack* t = seq->addTrack(kTrackInstrument, nullptr, -1)->track;
        CSynth* s = new CSynth(root);
        s->createPins();
        s->addProgram(s->createDefaultProgram());
        s->midiCables.add(s->newMidiCable(s, t->firstMidiOutput(), s->firstMidiInput()));
        CChannel* ch = s->firstOutputChannel();
        ch->inserts.add(new CDspInsert(root, new CReverb));
        ch->inserts.add(new CDspInsert(root, new CDelay));
        out->audioCables.add(out->newAudioCable(ch, out->firstAudioInput()));
        root->children.add(s);
        CMidiPart* p = new CMidiPart;
        p->length = songTicks;
        seq->currentProgram()->laneOf(t)->parts.add(p);
        for (int32_t tick = 60 * k; tick < songTicks; tick += 480) {
            CMidiEvent* e = newMidiEvent(nullptr);
            e->message = packMidi(0x90, 36 + (tick / 480 + 5 * k) % 48, 100);
            e->length = 400;
            p->insertEvent(tick, e);
        }
    }
    const std::string path = std::string(tempFolder().text()) + "tonavoq-render-bench.wav";
    CAudioFile* file = createAudioFileForWriting(CStr(path.c_str()));
    if (!file) {
        std::printf("render: cannot create %s\n", path.c_str());
        return;
    }
    file->setFormat(kRate, 16, 2);
    file->writeHeader();
    CRenderJob job(root, seq);
    out->firstOutputChannel()->renderFile = file;
    job.channels.add(out->firstOutputChannel());
    root->offlineActive.store(1);
    const double t0 = nowUs();
    renderOffline(&job, 0, songTicks);
    const double seconds = (nowUs() - t0) / 1e6;
    root->offlineActive.store(0);
    out->firstOutputChannel()->renderFile = nullptr;
    file->finishWriting();
    const double songSeconds = static_cast<double>(file->frameCount) / kRate;
    std::printf("render of 16 tracks (synthesizer, reverb and delay inserts, %s): %.1f s of song in %.2f s, %.1fx real time\n",
                singleCore ? "one core" : "worker pool", songSeconds, seconds, songSeconds / seconds);
    delete file;
}

}  // namespace

int main() {
    takesFigure();
    renderFigure(true);
    renderFigure(false);
    return 0;
}
