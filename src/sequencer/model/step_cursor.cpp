/*
 * Publishes the cursor by storing the word last, so a reader that acquires it also sees that
 * write's part and note, or later ones.
 */
#include "step_cursor.h"

void CStepCursor::set(CPart* part, int32_t note, int32_t position) {
    stepPart.store(part, std::memory_order_release);
    stepNote.store(note, std::memory_order_relaxed);
    // Without the uint32_t cast a negative position would sign-extend into bit 32 and read as on.
    const uint64_t on = part ? uint64_t(1) << 32 : 0;
    word.store(on | static_cast<uint32_t>(position), std::memory_order_release);
}

bool CStepCursor::active(int32_t* position) const {
    const uint64_t w = word.load(std::memory_order_acquire);
    if (position) *position = static_cast<int32_t>(static_cast<uint32_t>(w));
    return (w >> 32) != 0;
}
