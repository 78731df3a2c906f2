#include "drum_pad.h"

#include "engine/channel.h"
#include "synth_math.h"

CDrumPad::CDrumPad(CComp* owner, int blockSize, float sampleRate)
    : CSampleSound(blockSize, sampleRate), padInts{}, channel(new CChannel(owner)) {
    envelope[0].on = 0;
    envelope[1].on = 0;
    // A pad made now is of the current tuning: the song reader adds a
    // semitone to a stored pad whose byte is still 0 (one stored before
    // pads played an octave up). A pad read from a file takes the file's.
    spare = 1;
    channel->allocBuffers(blockSize);
}

CDrumPad::~CDrumPad() {
    channel->freeBuffers();
    delete channel;
}

CStr CDrumPad::getName() {
    const CStr file = pathFileName(name);
    const int dot = file.length() - pathExt(file).length();
    return dot > 0 ? name.mid(0, name.length() - (file.length() - dot)) : name;
}

void CDrumPad::render(float* left, float* right, CSynthVoice* voice, int count) {
    CDenormalGuard ftz;
    CSampleSound::render(left, right, voice, count);
}
