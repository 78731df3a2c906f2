#pragma once
// The arpeggiator component: turns the notes a track plays into a
// repeating, tempo-locked figure. Each track owns one (off until the user
// switches it on); it can also stand in the routing graph on its own. While
// off it passes every event through unchanged.
//
// processBlock, handleEvent and generate run on the audio thread (or the
// GUI thread inside an offline job). The setters write single words of the
// current program from the GUI thread; clearing the held notes from the GUI
// (latch off, power off) is a request served at the next block's start.

#include <atomic>
#include <cstdint>

#include "arp_program.h"
#include "arp_random.h"
#include "engine/comp.h"
#include "engine/midi_buffer.h"

constexpr int kArpSlots = 32;

class CArpeggiator : public CComp {
public:
    explicit CArpeggiator(CProject* project);
    ~CArpeggiator() override;

    void openEditor(int show) override;
    void idle() override;
    void processBlock(int frames) override;
    void setPower(int on) override;
    void load(CStream* stream, int end) override;
    void save(CStream* stream) override;
    void createPorts() override;
    CComp* copy() override;
    // Between blocks: a chord whose program leaves the list stops (the
    // program may be freed with the step that holds it).
    void objectChanged(CUndoChange* change, int direction) override;

    // The component's current program, null when the index is outside.
    CArpProgram* currentArpProgram();
    void setMode(int mode);
    void setOctaves(int octaves);
    void setGate(float gate);
    void setStepCount(int count);
    void setProbability(float probability);
    void setLatch(int on);
    // Marks every chord slot inactive and empties the current program's
    // held notes now; pending note-offs stay. On the audio thread, or while
    // no block runs.
    void clearHeldNotes();
    // The same from the GUI thread while blocks run: done at the next block.
    void requestClearHeldNotes() { clearRequested.store(true, std::memory_order_release); }

    bool consumesEvent(const CMidiBufferEvent& e) const;
    void handleEvent(const CMidiBufferEvent& e);
    // Advances every active chord through frames samples that start at
    // sample offset of the block, writing notes to out.
    void generate(int frames, int offset, CMidiBuffer* out);

    void writeProgram(CStream* stream, CArpProgram* program);
    // A ".qva" preset: its program is appended (not as an undo step) and
    // becomes current (the program-changed flag is raised); true when a
    // program was added.
    bool loadPresetAsLastProgram(const CStr& path);
    // The current program as a ".qva" preset, through the safe save; false
    // when it was not written.
    bool savePreset(const CStr& path);

    CArpChordSlot chords[kArpSlots];
    CMidiBuffer pendingNoteOffs;  // times in ticks from the current sub-block's start
    CMidiBuffer spareBuffer;
    int32_t latch;
    int32_t ccGate;   // controller that sets the gate, -1 none
    int32_t ccSwing;  // controller that sets the swing, -1 none
    std::atomic<uint8_t> switchOnRequested;
    std::atomic<uint8_t> powerChanged;
    // Makes and shows or closes the window; set at start-up by the window
    // layer (arpeggiator/win).
    typedef void (*EditorOpener)(CArpeggiator* arp, int show);
    static EditorOpener editorOpener;
    // Where the steps' random draws come from (tests hand in their own).
    CArpRandom random;

private:
    CArpChordSlot* startChord(int channel, CArpProgram* p);
    CArpChordSlot* activeSlot();
    void playStep(CArpChordSlot* s, int32_t k, int32_t v, float r, double step, double w, int offset,
                  CMidiBuffer* out);
    double samplesPerTick() const;
    // Clears the held notes when the GUI asked for it since the last call.
    void serveClearRequest();
    std::atomic<bool> clearRequested;
};
