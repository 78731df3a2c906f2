// The synthesizer's stored state, sound files, factory bank and SoundFont
// import: the component's side of synth_blocks, factory_bank and
// sound_font_import.
#include "engine/project.h"
#include "factory_bank.h"
#include "framework/base/file_stream.h"
#include "synth.h"
#include "synth_load_message.h"
#include "synth_program.h"

// Without a project, or with a block size or rate of zero or less, the context falls back to 1024
// frames at 44100 Hz.
CProgramContext CSynth::programContext() {
    CProgramContext c;
    c.owner = this;
    c.blockSize = project && project->blockSize > 0 ? project->blockSize : 1024;
    c.sampleRate = project && project->sampleRate > 0.0f ? project->sampleRate : 44100.0f;
    c.delayL = delayL;
    c.delayR = delayR;
    return c;
}

// The result points at this synthesizer's own members, so a read through it changes them in place,
// currentProgramIndex included. The options buffer stays the caller's and must outlive the use of
// the result.
CSynthData CSynth::fileData(uint8_t* options) {
    CSynthData d;
    d.programs = &programs;
    d.pool = &samplePool;
    d.channelFilter = &channelFilter;
    d.currentProgram = &currentProgramIndex;
    d.options = options;
    d.context = programContext();
    return d;
}

void CSynth::save(CStream* stream) {
    uint8_t options[kSynthOptionBytes];
    options[0] = editorPage;
    // Shifted by one because byte 0 is the editor page; load mirrors this, so the spare bytes
    // survive a load and save.
    for (int i = 1; i < kSynthOptionBytes; ++i) options[i] = spareOptions[i - 1];
    writeSynthPayload(stream, fileData(options));
}

void CSynth::load(CStream* stream, int end) {
    // No voice may outlive the sounds it plays.
    allNotesOff();
    // Zeroed so that option bytes the read does not fill come out as 0.
    uint8_t options[kSynthOptionBytes] = {};
    CBlockErrors errors;
    readSynthPayload(stream, end, fileData(options), &errors);
    editorPage = options[0];
    for (int i = 1; i < kSynthOptionBytes; ++i) spareOptions[i - 1] = options[i];
    // A damaged index would leave the synthesizer without a program to play.
    if (currentProgramIndex < 0 || currentProgramIndex >= programs.count) currentProgramIndex = 0;
    programPage = -1;
    // Shown only after the index and options are settled, since a message box may come up here.
    for (const CBlockError& e : errors) showSynthLoadError(this, e);
    raiseChange(changeProgram);
}

int CSynth::factoryPreset(CUndoAction* step, int index, CStr* name, int create) {
    return ::factoryPreset(programContext(), &programs, step, index, name, create);
}

void CSynth::writeProgramFile(CStream* stream, CSynthProgram* program) { ::writeProgramFile(stream, program); }

int CSynth::readProgram(CStream* stream) {
    CBlockErrors errors;
    const int added = ::readProgram(stream, programContext(), &programs, &samplePool, &errors);
    for (const CBlockError& e : errors) showSynthLoadError(this, e);
    if (added > 0) raiseChange(changeProgram);
    return added;
}

int CSynth::loadProgramFile(const CStr& path) {
    CFileStream f(path, 0);
    // -1 means the file did not open; otherwise the result is readProgram's count.
    if (!f.isOpen()) return -1;
    return readProgram(&f);
}

CSoundFontImport CSynth::importSoundFont(const CStr& path, CUndoAction* step) {
    CSoundFontImport r = ::importSoundFont(path, programContext(), &programs, &samplePool, step);
    // With an undo step no change is raised here, even when programs were added.
    if (r.programs > 0 && !step) raiseChange(changeProgram);
    return r;
}
