/*
 * Holds a rack's list of programs and everything about it except the rendering: set-up,
 * parameters, names, saving and loading. One program is current, chosen by currentProgramIndex,
 * and currentFxProgram turns that index into a pointer or null. Block size and sample rate come
 * from the project when effects are built and are later passed on to the effects of every program.
 * The scratch buffers made here are what renderRange works in, so their length limits the range it
 * can render.
 */
#include "multi_effect.h"

#include <cstring>

#include "engine/device_components.h"
#include "engine/dsp.h"
#include "engine/project.h"
#include "framework/base/geometry.h"
#include "framework/base/stream.h"
#include "fx_blocks.h"

CMultiEffect::CMultiEffect(CProject* project) : CComp(project), scratchL(nullptr), scratchR(nullptr), scratchFrames(0) {
    name = "Multi Effect";
    type = compMultiEffect;
    wet = 1.0f;
    // The rack's window: opened from the Modular page, the mixer and the
    // Window menu, reopened with the project.
    hasEditor = true;
    editorRect.width = 432;
    editorRect.height = 64;
    // The scratch buffers get the project's block size at once, so a rack can render before
    // setBlockSize is called.
    int32_t frames = projectBlockSize();
    scratchL = new float[static_cast<size_t>(frames)]();
    scratchR = new float[static_cast<size_t>(frames)]();
    scratchFrames = frames;
}

CMultiEffect::~CMultiEffect() {
    delete[] scratchL;
    delete[] scratchR;
}

int32_t CMultiEffect::projectBlockSize() const {
    // Both a missing project and a block size of zero or less give 1024, so the constructor's
    // buffers are never empty.
    int32_t n = project ? project->blockSize : 1024;
    return n > 0 ? n : 1024;
}

float CMultiEffect::projectSampleRate() const { return project ? project->sampleRate : 44100.0f; }

CMultiEffect::EditorOpener CMultiEffect::editorOpener = nullptr;

void CMultiEffect::openEditor(int show) {
    // Does nothing until an opener has been set.
    if (editorOpener) editorOpener(this, show);
}

// The open window refreshes itself in CComp::idle.
void CMultiEffect::idle() { CComp::idle(); }

void CMultiEffect::createPins() {
    addMidiInput();
    addAudioInput();
    addOutputChannel();
}

void CMultiEffect::createPorts() {
    createPins();
    // A rack set up this way starts with one program, an enabled delay with dry 0 and wet 1.
    addDelayProgram();
    raiseChange(changeRepaint);
}

CFxProgram* CMultiEffect::addProgram(const char* programName, int32_t kind, float dry, float wetLevel, bool setWet) {
    CFxProgram* p = new CFxProgram;
    p->setName(programName);
    CDsp* fx = createEffect(kind, projectBlockSize(), projectSampleRate());
    // createEffect hands effects out switched off, so a program made here has to enable its own.
    fx->setEnabled(1);
    fx->setDry(dry);
    // With setWet false the wetLevel argument is ignored and the effect keeps the wet level it was
    // built with. The 0.0f passed for the chorus is therefore not a wet level of zero.
    if (setWet) fx->setWet(wetLevel);
    p->effects.add(fx);
    programs.add(p);
    return p;
}

CFxProgram* CMultiEffect::addDelayProgram() { return addProgram("Delay", kFxDelay, 0.0f, 1.0f, true); }
CFxProgram* CMultiEffect::addReverbProgram() { return addProgram("Reverb", kFxReverb, 0.0f, 1.0f, true); }
CFxProgram* CMultiEffect::addChorusProgram() { return addProgram("Chorus", kFxChorus, 0.5f, 0.0f, false); }
CFxProgram* CMultiEffect::addPhaserProgram() { return addProgram("Phaser", kFxPhaser, 0.5f, 0.0f, false); }
CFxProgram* CMultiEffect::addBitCrusherProgram() { return addProgram("Bit Crusher", kFxBitCrusher, 1.0f, 0.0f, false); }
CFxProgram* CMultiEffect::addFilterProgram() { return addProgram("Filter", kFxFilter, 1.0f, 0.0f, false); }
CFxProgram* CMultiEffect::addCompressorProgram() { return addProgram("Compressor", kFxCompressor, 1.0f, 0.0f, false); }
CFxProgram* CMultiEffect::addGuitarAmpProgram() { return addProgram("Guitar Amp", kFxGuitarAmp, 1.0f, 0.0f, false); }

CFxProgram* CMultiEffect::currentFxProgram() {
    // The index may come straight from a file's "progi" value, so it is checked on each use: with
    // 2 programs, 0 and 1 are valid, and -1 or 2 gives null.
    if (currentProgramIndex < 0 || currentProgramIndex >= programs.count) return nullptr;
    return static_cast<CFxProgram*>(programs.getAt(currentProgramIndex));
}

CStr CMultiEffect::programName(int i) {
    CBase* p = static_cast<CBase*>(programs.getAt(i));
    return p ? p->getName() : CStr("");
}

void CMultiEffect::setSampleRate(double rate) {
    CListNode* node = nullptr;
    for (void* item = programs.next(node); item; item = programs.next(node)) {
        CList& fx = static_cast<CFxProgram*>(item)->effects;
        CListNode* e = nullptr;
        // Goes through the chains of all programs, not just the current one, so that another
        // program can become current without being prepared first.
        for (void* d = fx.next(e); d; d = fx.next(e)) static_cast<CDsp*>(d)->setSampleRate(static_cast<float>(rate));
    }
    CComp::setSampleRate(rate);
}

void CMultiEffect::setBlockSize(int frames) {
    CListNode* node = nullptr;
    for (void* item = programs.next(node); item; item = programs.next(node)) {
        CList& fx = static_cast<CFxProgram*>(item)->effects;
        CListNode* e = nullptr;
        for (void* d = fx.next(e); d; d = fx.next(e)) static_cast<CDsp*>(d)->setBlockSize(frames);
    }
    delete[] scratchL;
    delete[] scratchR;
    // A size of zero or less leaves null buffers and a count of 0. renderRange then returns before
    // touching them, since any range it accepts is longer than 0. The old buffers are already
    // freed at this point, so no rendering may run during this call.
    scratchFrames = frames > 0 ? frames : 0;
    scratchL = scratchFrames ? new float[static_cast<size_t>(scratchFrames)]() : nullptr;
    scratchR = scratchFrames ? new float[static_cast<size_t>(scratchFrames)]() : nullptr;
    CComp::setBlockSize(frames);
}

void CMultiEffect::setParam(int index, float value) {
    // Any value above 0 switches the rack on, so 0.2 counts as on here.
    if (index == -1) setPower(value > 0.0f ? 1 : 0);
    else if (index == -2) wet = value;
}

float CMultiEffect::getParam(int index) {
    if (index == -1) return power ? 1.0f : 0.0f;
    if (index == -2) return wet;
    return 0.0f;
}

CStr CMultiEffect::paramName(int index) {
    if (index == -1) return CStr("Power");
    if (index == -2) return CStr("Wet level");
    return CStr("");
}

CStr CMultiEffect::paramDisplay(int index) {
    if (index == -1) return CStr(power == 1 ? "On" : "Off");
    // Shown as a rounded percentage: 0.756 gives "76%".
    if (index == -2) return intToStr(roundToInt(static_cast<double>(wet) * 100.0)) + "%";
    return CStr("");
}

void CMultiEffect::writeProgram(CStream* s, CFxProgram* program) { writeFxProgram(s, program); }

void CMultiEffect::save(CStream* s) {
    // Written ahead of the programs it points into, so on loading the index is set before the list
    // is filled; currentFxProgram checks it only when it is used.
    s->writeBlockHeader("progi", 4);
    s->writeInt(currentProgramIndex);
    CListNode* node = nullptr;
    for (void* item = programs.next(node); item; item = programs.next(node))
        writeProgram(s, static_cast<CFxProgram*>(item));
}

void CMultiEffect::load(CStream* s, int end) {
    // Programs are added to those already in the list, which is not cleared first. Without a
    // "progi" block the current index stays as it was.
    readFxBlocks(s, end, &programs, &currentProgramIndex, projectBlockSize(), projectSampleRate());
    raiseChange(changeRepaint);
}

CComp* CMultiEffect::copy() { return copyThroughPayload(new CMultiEffect(project)); }
