// The built-in drum sounds' reader (the RIFF walk and the load into an audio
// file), then the sound played as a clip voice of an audio lane at a pitch
// the input chooses: no input may crash either.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio_file.h"
#include "engine/channel.h"
#include "engine/project.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/playback/clip_voice.h"
#include "sequencer/model/track.h"

namespace {

const uint8_t* gBytes = nullptr;
int64_t gSize = 0;

bool source(int32_t, const uint8_t** bytes, int64_t* size) {
    *bytes = gBytes;
    *size = gSize;
    return true;
}

struct Song {
    CProject* root;
    CSequencer* seq;
    CLane* lane;
    Song() {
        root = new CProject(nullptr, true);
        root->setBlockSize(256);
        root->sampleRate = 44100.0f;
        root->tempo = root->setTempoValue = 120.0f;
        seq = new CSequencer(root);
        seq->createPorts();
        lane = seq->linkTrack(kTrackAudio, nullptr, -1);
        setBuiltInSoundSource(source);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Song song;
    if (size < 2) return 0;
    const int semitones = static_cast<int8_t>(data[0]) / 4;
    const int mode = data[1] % 3;
    gBytes = data + 2;
    gSize = static_cast<int64_t>(size - 2);
    CWaveInfo info;
    parseRiffWave(gBytes, gSize, &info);
    CAudioFile file;
    if (loadBuiltInSound(&file, 0) && file.frameCount > 0) {
        CClipVoice* v = song.lane->startVoice(nullptr, nullptr, &file, 0, file.frameCount - 1, mode, data[1] & 1,
                                              semitones, 0.0f, 960, -10.0, nullptr, 0);
        if (v) {
            v->channel = song.lane->track->firstOutputChannel();
            for (int b = 0; b < 4; b++) song.lane->renderVoices(256, 0);
        }
        song.lane->advanceVoices(0, true);
        // The file goes at the end of this run: no voice may keep it.
        for (CClipVoice& cv : song.lane->voices) cv.state = kClipFree;
    }
    return 0;
}
