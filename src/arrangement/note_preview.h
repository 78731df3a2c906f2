#pragma once
// The song view's preview note: when the selected notes of the single
// selected part change (moved by keys or the object-bar, taken back by
// undo), the selected track plays them, or moves its preview to them, for
// a moment, while the sequencer's preview switch is on.

#include <cstdint>
#include <vector>

class CSequencer;
class CTrack;

class CNotePreview {
public:
    // Idle ticks (40 ms each) a preview sounds before it is let go.
    static constexpr int32_t kSoundingTicks = 8;

    // After the song's events changed: the first selected notes of the
    // single selected part (the first selected one and those starting with
    // it) sound when they differ from the ones last seen. With quiet they
    // are only taken as seen (a mouse edit has played them already).
    void update(CSequencer* sequencer, bool quiet);
    // One idle tick: a preview that has sounded long enough is let go.
    void tick(CSequencer* sequencer);
    // Lets go of the keys the preview asked for.
    void release(CSequencer* sequencer);
    bool sounding() const { return !keys.empty(); }

private:
    // What was last seen: the part (compared, never followed) and each
    // note's time and message.
    std::vector<uint64_t> seen;
    CTrack* track = nullptr;  // used only while the sequencer still holds it
    std::vector<int32_t> keys;
    int32_t ticksLeft = 0;
};
