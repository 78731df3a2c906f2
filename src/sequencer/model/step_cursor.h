#pragma once
// The step-record cursor: the part that receives step-recorded notes (none
// while step recording is off), the key or drum row, and the tick. The GUI
// thread writes it; the audio thread reads, as notes arrive, whether step
// recording is on and at which tick. Those two travel in one 64-bit word,
// so a reader never takes the state of one write with the position of
// another, and never waits for the writer.

#include <atomic>
#include <cstdint>

class CPart;

class CStepCursor {
public:
    CStepCursor() : stepPart(nullptr), stepNote(60), word(0) {}
    CStepCursor(const CStepCursor&) = delete;
    CStepCursor& operator=(const CStepCursor&) = delete;

    // GUI thread only (one writer).
    void set(CPart* part, int32_t note, int32_t position);
    void setNote(int32_t note) { stepNote.store(note, std::memory_order_relaxed); }
    void setPosition(int32_t position) { set(part(), note(), position); }
    // Step recording off; the note and position stay.
    void clear() { set(nullptr, note(), position()); }

    CPart* part() const { return stepPart.load(std::memory_order_acquire); }
    int32_t note() const { return stepNote.load(std::memory_order_relaxed); }
    int32_t position() const { return static_cast<int32_t>(static_cast<uint32_t>(word.load(std::memory_order_acquire))); }
    // Any thread: whether step recording is on, with the tick of the same write.
    bool active(int32_t* position) const;

private:
    std::atomic<CPart*> stepPart;
    std::atomic<int32_t> stepNote;
    std::atomic<uint64_t> word;  // bit 32: on; low 32 bits: the position
};
