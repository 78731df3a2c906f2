// The synthesizer component: construction, pins and programs, parameters,
// undo notifications and the GUI thread's services. The block itself is in
// synth_block.cpp.
#include "synth.h"

#include <cstdio>
#include <new>

#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "engine/delay.h"
#include "engine/dsp_math.h"
#include "engine/device_components.h"
#include "engine/engine_os.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/param_ref.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/mem_stream.h"
#include "sample_zone.h"
#include "sound.h"
#include "synth_layer.h"
#include "synth_program.h"

namespace {

// The file read's work area per synthesizer: room for a step at the
// highest speed a sample voice plays.
constexpr int kReadWorkFloats = 32768;
// Automation parameters a new synthesizer publishes for its MIDI In panel.
constexpr int kPublishedParams = 8;

// What an undo change does to the synthesizer's lists when it runs in the
// direction given (1 applied, 2 undone, 4 redone): frees voices, selects
// what it inserted, or inserts without selecting.
enum { effectNone, effectRemoves, effectSelects, effectKeeps };
int changeEffect(const CUndoChange* c, int direction) {
    const bool removes = c->type == synthChangeRemoved || (c->type == 0 && c->forwardFrom && !c->forwardTo);
    const bool inserts = c->type == synthChangeInserted || c->type == synthChangeKept ||
                         (c->type == 0 && c->forwardTo && !c->forwardFrom);
    if (direction == 2) return inserts ? effectRemoves : removes ? effectKeeps : effectNone;
    if (removes) return effectRemoves;
    if (inserts) return c->type == synthChangeKept ? effectKeeps : effectSelects;
    return effectNone;
}

int blockSizeOf(CProject* project) { return project && project->blockSize > 0 ? project->blockSize : 1024; }
float rateOf(CProject* project) { return project && project->sampleRate > 0.0f ? project->sampleRate : 44100.0f; }

}  // namespace

CSynth::EditorOpener CSynth::editorOpener = nullptr;

bool CNoteQueue::push(uint32_t message) {
    const uint32_t h = head.load(std::memory_order_relaxed);
    if (h - tail.load(std::memory_order_acquire) >= kSize) return false;
    messages[h % kSize] = message;
    head.store(h + 1, std::memory_order_release);
    return true;
}

bool CNoteQueue::pop(uint32_t& message) {
    const uint32_t t = tail.load(std::memory_order_relaxed);
    if (t == head.load(std::memory_order_acquire)) return false;
    message = messages[t % kSize];
    tail.store(t + 1, std::memory_order_release);
    return true;
}

CSynth::CSynth(CProject* p)
    : CComp(p), channelFilter(-1), delayL(nullptr), delayR(nullptr), mixL(nullptr), mixR(nullptr),
      readL(nullptr), readR(nullptr), scratchFrames(0), readWork(nullptr), params{}, programPage(-1),
      editorPage(0), spareOptions{}, selectionTime(0) {
    name = "Synthesizer";
    type = compSynth;
    hasEditor = true;
    editorRect.width = 566;
    editorRect.height = 392;
    // Zeroed by the system: a synthesizer whose programs never delay touches
    // none of these 3.8 MB. Without them each program's delay keeps buffers
    // of its own.
    allocStereo(delayL, delayR, kSynthDelayFrames);
    readWork = new float[kReadWorkFloats]();
    allocScratch(blockSizeOf(project));
    voices.scratch = readWork;
    voices.scratchFloats = kReadWorkFloats;
    voices.project.sampleRate = rateOf(project);
    // The MIDI In panel's knobs: automation parameters 0..7.
    for (int i = 0; i < kPublishedParams; ++i) paramRefs.add(new CParamRef(this, i));
    allNotesOff();
}

CSynth::~CSynth() {
    allNotesOff();
    // The editor goes before the sounds it shows: a box still being typed
    // into commits its text when its window dies, into the sound it edits.
    if (editor) delete panelLink(editor);
    editor = nullptr;
    // The programs hold the delays that borrow the buffers: they go first.
    while (programs.count > 0) {
        CBase* p = static_cast<CBase*>(programs.getAt(programs.count - 1));
        programs.removeAt(programs.count - 1);
        delete p;
    }
    freeStereo(delayL, delayR);
    freeScratch();
    delete[] readWork;
    while (samplePool.count > 0) {
        CSampleZone* z = static_cast<CSampleZone*>(samplePool.getAt(samplePool.count - 1));
        samplePool.removeAt(samplePool.count - 1);
        delete z;
    }
}

void CSynth::allocScratch(int frames) {
    freeScratch();
    if (frames < 1) frames = 1;
    mixL = new float[frames]();
    mixR = new float[frames]();
    readL = new float[frames]();
    readR = new float[frames]();
    scratchFrames = frames;
    voices.readL = readL;
    voices.readR = readR;
    voices.readFrames = frames;
    // Voices keep the read pair they were given at note-on.
    for (CSynthVoice& v : voices.voices) {
        v.readL = readL;
        v.readR = readR;
        v.readFrames = frames;
    }
}

void CSynth::freeScratch() {
    delete[] mixL;
    delete[] mixR;
    delete[] readL;
    delete[] readR;
    mixL = mixR = readL = readR = nullptr;
    scratchFrames = 0;
}

void CSynth::openEditor(int show) {
    if (editorOpener) editorOpener(this, show);
    CComp::openEditor(show);
}

void CSynth::meterDecay(float step) {
    if (CSynthProgram* p = currentSynthProgram()) p->decayMeters(step);
    CComp::meterDecay(step);
}

void CSynth::prepare(int frames) {
    if (CSynthProgram* p = currentSynthProgram()) p->clearFx(frames < scratchFrames ? frames : scratchFrames);
    CComp::prepare(frames);
}

void CSynth::setBlockSize(int n) {
    CListNode* node = nullptr;
    while (CSynthProgram* p = static_cast<CSynthProgram*>(programs.next(node))) p->setBlockSize(n);
    allocScratch(n);
    CComp::setBlockSize(n);
}

void CSynth::setSampleRate(double rate) {
    CComp::setSampleRate(rate);
    setSynthRate(static_cast<float>(rate));
    CListNode* node = nullptr;
    while (CSynthProgram* p = static_cast<CSynthProgram*>(programs.next(node)))
        for (CDsp* f : p->fx) f->setSampleRate(static_cast<float>(rate));
}

void CSynth::setParam(int index, float value) {
    if (index < 0 || index >= kSynthParams) return;
    params[index] = value;
    CSynthProgram* p = currentSynthProgram();
    if (!p) return;
    p->forEachSound([index, value](CSound* s) { applyController(s, s->controllerTarget(index), value); });
}

CStr CSynth::paramName(int index) {
    if (index < 0 || index >= kSynthParams) return CStr();
    CSynthLayer* layer = currentLayer();
    CSound* first = layer ? layer->soundAt(0) : nullptr;
    const char* target = first ? modTargetName(first->controllerTarget(index)) : "";
    if (*target) return CStr(target);
    return CStr("CC-") + intToStr(index);
}

CStr CSynth::paramDisplay(int index) {
    if (index < 0 || index >= kSynthParams) return CStr();
    char text[64];
    snprintf(text, sizeof text, "%0.2f", params[index]);
    return CStr(text);
}

float CSynth::getParam(int index) { return index >= 0 && index < kSynthParams ? params[index] : 0.0f; }

void CSynth::objectChanged(CUndoChange* change, int arg) {
    if (!change || (arg != 1 && arg != 2 && arg != 4)) return;
    const int effect = changeEffect(change, arg);
    CBase* item = change->item;
    if (effect == effectRemoves) {
        // Voices never outlive what they play: a removed sound, layer or
        // program may be deleted with its undo step.
        if (CSound* s = dynamic_cast<CSound*>(item)) {
            releaseVoicesOf(s);
            // The editor reads the layer's current sound before its next
            // idle: it never names a sound a later step may free.
            CSynthLayer* l = s->layer;
            if (l && l->currentSound && l->sounds.indexOf(l->currentSound) < 0)
                l->currentSound = l->sounds.count > 0 ? l->soundAt(0) : nullptr;
        } else if (CSynthLayer* l = dynamic_cast<CSynthLayer*>(item)) {
            CListNode* n = nullptr;
            while (CSound* s = static_cast<CSound*>(l->sounds.next(n))) releaseVoicesOf(s);
        } else if (CSynthProgram* p = dynamic_cast<CSynthProgram*>(item)) {
            p->forEachSound([this](CSound* s) { releaseVoicesOf(s); });
            if (currentProgramIndex >= programs.count) currentProgramIndex = programs.count - 1;
            if (currentProgramIndex < 0) currentProgramIndex = 0;
        }
    } else if (effect == effectSelects) {
        if (dynamic_cast<CSynthProgram*>(item)) {
            currentProgramIndex = programs.count > 0 ? programs.count - 1 : 0;
        } else if (CSound* s = dynamic_cast<CSound*>(item)) {
            if (s->layer && s->layer->sounds.indexOf(s) >= 0) s->layer->currentSound = s;
        }
    }
}

void CSynth::setProgram(int i) {
    programPage = -1;
    selectionTime = engineClockMs();
    CComp::setProgram(i);
}

void CSynth::createPorts() {
    createPins();
    const int factory = factoryPreset(nullptr, -1, nullptr, 0);
    for (int i = 0; i < factory; ++i) factoryPreset(nullptr, i, nullptr, 1);
    // Until a factory bank is there, a new synthesizer plays one plain sound.
    if (programs.count == 0) addProgram(createDefaultProgram());
    raiseChange(changeProgram);
}

void CSynth::createPins() {
    CMidiBuffer* in = addMidiInput();
    in->type = pinTypeMidiIn;
    CChannel* out = addOutputChannel();
    out->channels = 2;
}

CComp* CSynth::copy() {
    CSynth* c = new CSynth(project);
    copyBase(c, this);
    // The state travels as the synthesizer's own blocks would in a file.
    CMemStream state;
    save(&state);
    state.seek(0, 0);
    c->load(&state, state.getSize());
    copyPins(c, this);
    if (c->programs.count == 0) c->addProgram(c->createDefaultProgram());
    return c;
}

CStr CSynth::programName(int i) {
    CBase* p = static_cast<CBase*>(programs.getAt(i));
    return p ? p->getName() : CStr();
}

void CSynth::setProgramName(int i, CStr newName) {
    if (CBase* p = static_cast<CBase*>(programs.getAt(i))) p->setName(newName);
}

CSynthProgram* CSynth::currentSynthProgram() { return static_cast<CSynthProgram*>(programAt(-1)); }

CSynthLayer* CSynth::currentLayer() {
    CSynthProgram* p = currentSynthProgram();
    return p ? p->currentLayer : nullptr;
}

CSynthProgram* CSynth::createDefaultProgram() {
    const int frames = blockSizeOf(project);
    const float rate = rateOf(project);
    CSynthProgram* p = new CSynthProgram(this, frames, rate, delayL, delayR);
    CSynthLayer* layer = new CSynthLayer;
    p->addLayer(layer);
    CSynthSound* s = new CSynthSound(frames, rate);
    s->feed1 = 0.9f;
    s->detune = 0.4f;
    s->width = 0.2f;
    layer->addSound(s);
    return p;
}

bool CSynth::addProgram(CSynthProgram* program) {
    if (!program) return false;
    if (programs.count >= kMaxPrograms) {
        delete program;
        return false;
    }
    program->owner = this;
    programs.add(program);
    return true;
}

void CSynth::queueKeyboardNotes(int32_t* releases, int32_t* presses) {
    // On the channel the synthesizer listens to, so the editor's keys sound
    // whatever channel it is set to.
    const int channel = channelFilter >= 0 && channelFilter <= 15 ? channelFilter : 0;
    for (int pass = 0; pass < 2; ++pass) {
        int32_t* counts = pass == 0 ? releases : presses;
        if (!counts) continue;
        for (int note = 0; note < 128; ++note) {
            for (int k = 0; k < counts[note]; ++k) keyboardNotes.push(packMidi(0x90 + channel, note, pass == 0 ? 0 : 80));
            counts[note] = 0;
        }
    }
}
