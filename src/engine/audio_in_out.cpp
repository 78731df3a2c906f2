/*
 * Ties an audio component to at most two of 32 device channels and carries a block through it. The
 * enabled flags are the shared state: deviceChannels reduces them to a mode and two indices, save
 * writes those, and load turns the indices back into flags. The output component inherits all
 * this, adds an audio input pin and copies that pin's buffers to its first output channel between
 * beginBlock and endBlock.
 */
#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/midi_buffer.h"
#include "framework/base/block_stream.h"

CAudioIn::CAudioIn(CProject* p) : CComp(p) {
    name = "Audio In";
    type = compAudioIn;
    for (int32_t& e : channelEnabled) e = 0;
}

void CAudioIn::createPorts() {
    if (midiInputs.count == 0) addMidiInput();
    if (outputChannels.count == 0) addOutputChannel();
}

// Takes the two lowest enabled channels and stops there; an index without a channel stays -1. With
// 3 and 5 enabled it gives mode 2, first 3 and second 5; with 3 alone, mode 1, first 3 and second
// -1.
CDeviceChannels CAudioIn::deviceChannels() const {
    CDeviceChannels d{0, -1, -1};
    for (int i = 0; i < 32; ++i) {
        if (!channelEnabled[i]) continue;
        if (d.mode == 0) {
            d.first = i;
            d.mode = 1;
        } else {
            d.second = i;
            d.mode = 2;
            break;
        }
    }
    return d;
}

// The callback fills the channel with device input before the graph pass.
void CAudioIn::processBlock(int frames) {
    if (!beginBlock()) return;
    pullMidiInputs(frames);
    endBlock();
}

void CAudioIn::save(CStream* s) {
    const CDeviceChannels d = deviceChannels();
    s->writeBlockHeader("chs", 1);
    s->writeByte(d.mode & 0xFF);
    s->writeBlockHeader("devs", 2);
    // An absent channel's -1 goes out as 255; the int8_t cast in load makes it -1 again, which the
    // range check there rejects.
    s->writeByte(d.first & 0xFF);
    s->writeByte(d.second & 0xFF);
}

void CAudioIn::load(CStream* s, int end) {
    CBlockReader r(s, end);
    while (r.next()) {
        // "chs" holds the mode, which the assignment gives again.
        if (r.name == "devs" && r.size >= 2) {
            int a = static_cast<int8_t>(s->readByte() & 0xFF);
            int b = static_cast<int8_t>(s->readByte() & 0xFF);
            if (a >= 0 && a < 32) channelEnabled[a] = 1;
            if (b >= 0 && b < 32) channelEnabled[b] = 1;
            s->seek(r.payloadEnd(), 0);
        } else {
            r.skip();
        }
    }
}

CComp* CAudioIn::copy() {
    CAudioIn* c = new CAudioIn(project);
    c->copyBase(this);
    copyPins(c, this);
    for (int i = 0; i < 32; ++i) c->channelEnabled[i] = channelEnabled[i];
    return c;
}

CAudioOut::CAudioOut(CProject* p) : CAudioIn(p) {
    name = "Audio Out";
    type = compAudioOut;
}

void CAudioOut::createPorts() {
    if (midiInputs.count == 0) addMidiInput();
    if (audioInputs.count == 0) addAudioInput();
    if (outputChannels.count == 0) addOutputChannel();
}

// The project root has already mixed every cable into the input pin.
void CAudioOut::processBlock(int frames) {
    if (!beginBlock()) return;
    pullMidiInputs(frames);
    CAudioInPin* in = firstAudioInput();
    CChannel* out = firstOutputChannel();
    if (in && out && in->bufferL && out->bufferL) {
        // The pin and the channel each have their own length, so the shortest of the three bounds
        // the copy.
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

CComp* CAudioOut::copy() {
    CAudioOut* c = new CAudioOut(project);
    c->copyBase(this);
    copyPins(c, this);
    for (int i = 0; i < 32; ++i) c->channelEnabled[i] = channelEnabled[i];
    return c;
}
