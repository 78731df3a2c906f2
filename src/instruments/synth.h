#pragma once
// The built-in synthesizer: a component (type 3) that takes MIDI from its
// one MIDI input pin and renders stereo into its one output channel. It
// owns its programs (the current one's layers hold the sounds that play),
// a pool of 64 voices, the sample pool of its zones, the two delay buffers
// its programs' delay effects share, and 128 automation parameters that
// act as MIDI controllers.

#include <atomic>
#include <cstdint>

#include "engine/comp.h"
#include "engine/freeze_check.h"
#include "framework/base/list.h"
#include "sound_font_import.h"
#include "synth_blocks.h"
#include "voice_pool.h"

class CSound;
class CSynthLayer;
class CSynthProgram;
struct CMidiBufferEvent;

constexpr int kSynthParams = 128;

// Tags of the undo changes of the synthesizer's lists (CUndoChange::type;
// an untagged change counts by its direction). A removed sound, layer or
// program frees its voices; an inserted program becomes the current one and
// an inserted sound its layer's current sound; a kept insertion selects
// nothing. Undoing an insertion counts as a removal, undoing a removal as a
// kept insertion.
enum { synthChangeKept = 1, synthChangeRemoved = 6, synthChangeInserted = 19 };
constexpr int kSynthDelayFrames = 480000;

// Notes from the GUI thread (the editor's keyboard) to the audio thread: a
// single-producer, single-consumer ring, so neither side ever waits for
// the other or sees half a note.
class CNoteQueue {
public:
    static constexpr int kSize = 512;
    // GUI side; false when the ring is full (the note is dropped).
    bool push(uint32_t message);
    // Audio side.
    bool pop(uint32_t& message);

private:
    std::atomic<uint32_t> head{0};  // next slot the GUI writes
    std::atomic<uint32_t> tail{0};  // next slot the audio thread reads
    uint32_t messages[kSize] = {};
};

class CSynth : public CComp {
public:
    explicit CSynth(CProject* project);
    ~CSynth() override;

    // Component operations (the rest keep the base behaviour).
    void openEditor(int show) override;                  // 3
    void meterDecay(float step) override;                // 5
    void prepare(int frames) override;                   // 13
    void setBlockSize(int n) override;                   // 14
    void setSampleRate(double rate) override;            // 15
    void processBlock(int frames) override;              // 18
    int paramCount() override { return kSynthParams; }   // 25
    void setParam(int index, float value) override;      // 26
    CStr paramName(int index) override;                  // 27
    CStr paramDisplay(int index) override;               // 28
    float getParam(int index) override;                  // 29
    void objectChanged(CUndoChange* change, int arg) override;  // 31
    void setProgram(int i) override;                     // 32
    void createPorts() override;                         // 37
    void createPins() override;                          // 38
    CComp* copy() override;                              // 40
    void deleteItem(CBase* item) override {}             // 50
    CStr programName(int i) override;                    // 53
    void setProgramName(int i, CStr name) override;      // 54

    // Blocks, sound files, the factory bank and SoundFont import
    // (synth_files.cpp).
    void load(CStream* stream, int end) override;        // 34
    void save(CStream* stream) override;                 // 35
    int factoryPreset(CUndoAction* step, int index, CStr* name, int create) override;  // 58
    // The stored state: the programs, the pool, the channel filter, the
    // current program, and options, the 32 bytes of editor state.
    CSynthData fileData(uint8_t* options);
    CProgramContext programContext();
    void writeProgramFile(CStream* stream, CSynthProgram* program);
    // A sound file or preset read into the synthesizer: the number of
    // programs added (-1 when the file cannot be opened).
    int readProgram(CStream* stream);
    int loadProgramFile(const CStr& path);
    CSoundFontImport importSoundFont(const CStr& path, CUndoAction* step);

    // Applies one event of the input pin (audio thread).
    void handleEvent(const CMidiBufferEvent* event);
    // A set-up voice for the note-on message, or null (see CVoicePool).
    CSynthVoice* allocVoice(CSound* sound, uint32_t message, int group);
    // Renders every sounding voice for count samples at offset in the block.
    void renderVoices(int count, int offset);
    void allNotesOff() { voices.allNotesOff(); }
    void releaseVoicesOf(const CSound* sound) { voices.releaseVoicesOf(sound); }
    // The editor keyboard's handler (GUI thread): for each note, releases
    // (velocity 0) counted in the first table, then presses (velocity 80)
    // in the second, are queued for the next block; both tables of 128
    // counts are cleared.
    void queueKeyboardNotes(int32_t* releases, int32_t* presses);
    CSynthProgram* currentSynthProgram();
    CSynthLayer* currentLayer();
    // A program named "program" with one layer holding one synth sound.
    CSynthProgram* createDefaultProgram();
    // Appends a program the synthesizer then owns (at most 256).
    bool addProgram(CSynthProgram* program);

    // The editor opens through this hook (set by the editor's code).
    typedef void (*EditorOpener)(CSynth* synth, int show);
    static EditorOpener editorOpener;

    CVoicePool voices;
    int32_t channelFilter;  // -1 every channel, else 0..15
    CNoteQueue keyboardNotes;
    CList samplePool;  // of CSampleZone, owned
    float* delayL;     // kSynthDelayFrames each, lent to every program's delay
    float* delayR;
    // Scratch: the mix pair (one sound's voices) and the read pair (sample
    // voices' raw frames), scratchFrames floats each; the file read's work
    // area.
    float* mixL;
    float* mixR;
    float* readL;
    float* readR;
    int32_t scratchFrames;
    float* readWork;
    float params[kSynthParams];
    int32_t programPage;  // -1: derived from the current program
    uint8_t editorPage;
    uint8_t spareOptions[31];  // the editor state after its page byte, kept as read
    uint32_t selectionTime;  // ms clock of the last program selection

private:
    void allocScratch(int frames);
    void freeScratch();
    bool isFrozen();
};

// Sets a sound's base parameter from a controller value (voice_pool.h).
void applyController(CSound* sound, int target, float value);
