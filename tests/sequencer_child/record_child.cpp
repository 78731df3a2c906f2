// A recording program for the test that kills it at random moments: an
// unsaved song with one audio track records a known signal in real time
// into the folder argv[1]; argv[2] is created once the first block has
// been recorded and holds, rewritten as it goes, the number of frames fed
// so far (a 64-bit count), by which the test judges the take rather than
// by its own clock. It runs until it is killed.
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/audio_pin.h"
#include "engine/project.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const int kBlock = 256;
    const double kRate = 44100.0;
    CProject root(nullptr, true);
    root.setBlockSize(kBlock);
    root.sampleRate = static_cast<float>(kRate);
    root.tempo = root.setTempoValue = 120.0f;
    root.tempAudioFolderSetting = CStr(argv[1]);
    CSequencer* seq = new CSequencer(&root);
    seq->createPorts();
    root.children.add(seq);
    CTrack* t = seq->linkTrack(kTrackAudio, nullptr, -1)->track;
    t->setName(CStr("take"));
    t->flags |= kTrackSelected;
    seq->startRecording(kRecordArm);
    root.recording = 1;
    root.play();
    CAudioInPin* pin = t->firstAudioInput();
    int64_t fed = 0;
    FILE* progress = nullptr;
    const auto start = std::chrono::steady_clock::now();
    for (int64_t block = 0;; ++block) {
        // Blocks at the device's pace (caught up after a stall).
        const double due = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * kRate;
        if (fed > due) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (fed > due) continue;
        if (root.engine.enterBlock(100000)) {
            root.tempo = root.setTempoValue;
            seq->prepare(kBlock);
            for (int i = 0; i < kBlock; i++) {
                // The test's signal: sample k of frame n, k / 32767.
                const float v = static_cast<float>(((fed + i) * 37) % 2000 - 1000) / 32767.0f;
                pin->bufferL[i] = v;
                pin->bufferR[i] = -v;
            }
            seq->processBlock(kBlock);
            root.engine.leaveBlock();
            fed += kBlock;
        }
        if (block == 0) progress = std::fopen(argv[2], "wb");
        if (block % 8 == 0) {
            root.idle();
            if (progress) {
                std::rewind(progress);
                std::fwrite(&fed, sizeof fed, 1, progress);
                std::fflush(progress);
            }
        }
    }
}
