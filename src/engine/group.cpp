/*
 * Passes audio through unchanged: each block gathers the MIDI and audio inputs, then copies the
 * first input pin to the first output channel. Copying and loading rebuild the pins along with the
 * component.
 */
#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/device_components.h"

CGroup::CGroup(CProject* p) : CComp(p) {
    name = "Group";
    type = compGroup;
}

void CGroup::createPorts() {
    if (midiInputs.count == 0) addMidiInput();
    if (audioInputs.count == 0) addAudioInput();
    if (outputChannels.count == 0) addOutputChannel();
}

void CGroup::processBlock(int frames) {
    if (!beginBlock()) return;
    pullMidiInputs(frames);
    pullAudioInputs(frames);
    CAudioInPin* in = firstAudioInput();
    CChannel* out = firstOutputChannel();
    if (in && out && in->bufferL && out->bufferL) {
        // The copy is limited to the shortest of the block and the two buffers.
        int m = frames;
        if (m > in->bufferFrames) m = in->bufferFrames;
        if (m > out->bufferFrames) m = out->bufferFrames;
        for (int i = 0; i < m; ++i) {
            out->bufferL[i] = in->bufferL[i];
            out->bufferR[i] = in->bufferR[i];
        }
    }
    endBlock();
}

namespace {

template <typename T>
void deleteAll(CList& list) {
    // Taken from the end, and each item leaves the list before it is deleted, so the list never
    // holds a dangling pointer.
    while (list.count > 0) {
        T* item = static_cast<T*>(list.getAt(list.count - 1));
        list.removeAt(list.count - 1);
        delete item;
    }
}

}  // namespace

// The pin blocks that follow in the file bring the inputs and channels.
void CGroup::load(CStream* stream, int end) {
    deleteAll<CAudioInPin>(audioInputs);
    deleteAll<CChannel>(outputChannels);
    CComp::load(stream, end);
}

CComp* CGroup::copy() {
    CGroup* c = new CGroup(project);
    c->copyBase(this);
    copyPins(c, this);
    return c;
}
