#pragma once
// The built-in effect rack: a component that passes a stereo signal through
// the chain of built-in effects of its current program. It serves as a rack
// of its own on the Modular page, as an insert of an output channel, and as
// a built-in insert of one effect (one program holding one effect).
//
// Parameters: -1 power, -2 wet level (the owning channel mixes dry and rack
// output by it); the rack has none of its own.

#include <cstdint>

#include "engine/comp.h"
#include "fx_program.h"

class CMultiEffect : public CComp {
public:
    explicit CMultiEffect(CProject* project);
    ~CMultiEffect() override;

    void openEditor(int show) override;
    void idle() override;
    void setBlockSize(int frames) override;
    void setSampleRate(double rate) override;
    void processBlock(int frames) override;
    void setParam(int index, float value) override;
    CStr paramName(int index) override;
    CStr paramDisplay(int index) override;
    float getParam(int index) override;
    void load(CStream* stream, int end) override;
    void save(CStream* stream) override;
    void createPorts() override;
    void createPins() override;
    CComp* copy() override;
    CStr programName(int i) override;

    // Each appends a program of one effect of its kind, named after it.
    CFxProgram* addDelayProgram();
    CFxProgram* addReverbProgram();
    CFxProgram* addChorusProgram();
    CFxProgram* addPhaserProgram();
    CFxProgram* addBitCrusherProgram();
    CFxProgram* addFilterProgram();
    CFxProgram* addCompressorProgram();
    CFxProgram* addGuitarAmpProgram();

    CFxProgram* currentFxProgram();
    void writeProgram(CStream* stream, CFxProgram* program);
    // Renders n samples at offset pos of the block.
    void renderRange(int pos, int n);

    // Makes and shows or closes the rack's window; set at start-up by the
    // window layer (multieffect/win).
    typedef void (*EditorOpener)(CMultiEffect* rack, int show);
    static EditorOpener editorOpener;

    float* scratchL;
    float* scratchR;
    int32_t scratchFrames;

private:
    CFxProgram* addProgram(const char* name, int32_t kind, float dry, float wet, bool setWet);
    int32_t projectBlockSize() const;
    float projectSampleRate() const;
};
