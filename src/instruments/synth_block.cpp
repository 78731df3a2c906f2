// The synthesizer's block (audio thread or an engine worker): the input
// pin's events at their sample offsets, the voices rendered between them,
// and the program's send effects.
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/freeze_check.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "synth.h"
#include "synth_math.h"
#include "sound.h"
#include "synth_program.h"

namespace {
constexpr float kControllerScale = 0.007874016f;  // 1 / 127
}  // namespace

bool CSynth::isFrozen() { return isFrozenInstrument(this); }

CSynthVoice* CSynth::allocVoice(CSound* sound, uint32_t message, int group) {
    return voices.allocVoice(sound, message, group, place != 0);
}

void CSynth::renderVoices(int count, int offset) {
    CChannel* out = firstOutputChannel();
    if (!out || !out->bufferL || !out->bufferR || count <= 0) return;
    voices.renderVoices(currentSynthProgram(), count, offset, mixL, mixR, out->bufferL, out->bufferR);
}

void CSynth::handleEvent(const CMidiBufferEvent* e) {
    if (e->kind == midiEntryParam) {
        if (getParam(e->index) != e->value) setParam(e->index, e->value);
        return;
    }
    if (e->kind != midiEntryMessage) return;
    const uint32_t m = e->message;
    if (isNoteOff(m)) {
        voices.noteOff(midiData1(m));
        return;
    }
    CSynthProgram* program = currentSynthProgram();
    if (!program) return;
    switch (midiStatus(m)) {
    case 0x90:
        voices.noteOn(program, m, place != 0);
        break;
    case 0xB0: {
        const int c = midiData1(m);
        if (c == 123) {
            allNotesOff();
            break;
        }
        const float value = static_cast<float>(midiData2(m)) * kControllerScale;
        program->forEachSound([c, value](CSound* s) { applyController(s, s->controllerTarget(c), value); });
        break;
    }
    case 0xE0:
        program->bend = static_cast<float>((midiData2(m) - 64) * 128 + midiData1(m)) * 0.0001220703125f;
        break;
    default:
        break;
    }
}

void CSynth::processBlock(int frames) {
    if (!beginBlock()) return;
    CDenormalGuard ftz;  // decaying filters end in zeros, not denormals
    pullMidiInputs(frames);
    CMidiBuffer* in = firstMidiInput();
    uint32_t note;
    while (keyboardNotes.pop(note))
        if (in) in->insertSorted(0.0, note, midiEntryMessage, 0.0f, 0, nullptr, nullptr);

    if (isFrozen()) {
        // The frozen audio stands in: nothing is rendered, the channels
        // are left as they are.
        if (channelsStep.tryClaim()) channelsStep.finish();
        endBlock();
        return;
    }

    // Never more than the buffers hold, whatever the caller asks.
    CChannel* out = firstOutputChannel();
    int n = frames < scratchFrames ? frames : scratchFrames;
    if (out && out->bufferFrames < n) n = out->bufferFrames;
    if (n < 0) n = 0;
    if (project) {
        voices.project.sampleRate = project->sampleRate;
        voices.project.tempo = project->tempo;
        voices.project.sampleCounter = project->sampleCounter;
    }

    int b = 0;
    for (const CMidiBufferEvent* e = in ? in->first() : nullptr; e; e = e->next) {
        if (e->kind == midiEntryConsumed) continue;
        if (e->kind == midiEntryMessage && channelFilter != -1 && midiChannel(e->message) != channelFilter) continue;
        // The event's sample: its time to the nearest sample, within the block.
        const int d = roundClamped(e->time, 0, n);
        if (d > b) {
            renderVoices(d - b, b);
            b = d;
        }
        handleEvent(e);
    }
    if (n > b) renderVoices(n - b, b);

    if (CSynthProgram* p = currentSynthProgram())
        if (out && out->bufferL && out->bufferR) p->processFx(out->bufferL, out->bufferR, n, 0, voices.project.tempo);
    endBlock();
}
