#pragma once
// What a plug-in asks of its editor from a thread other than the GUI's (its
// processing, or a thread of its own): a new size for the editor window and
// an editor idle. Served there, a window call would wait for the GUI thread,
// which may itself wait for the block to end. So they wait here, as single
// words, for the GUI idle to take them: the last size asked for wins, and
// idles asked in between are one idle. Nothing allocates or locks.

#include <atomic>
#include <cstdint>

class CEditorRequests {
public:
    // Any thread. Sizes keep 15 bits each: an editor is never that large.
    void askSize(int width, int height) {
        size.store(kPending | bits(height) << 15 | bits(width), std::memory_order_release);
    }
    void askIdle() { idle.store(1, std::memory_order_release); }

    // The GUI thread: true (and the size) when a size was asked for since
    // the last take.
    bool takeSize(int* width, int* height) {
        const uint32_t s = size.exchange(0, std::memory_order_acq_rel);
        if (!(s & kPending)) return false;
        *width = static_cast<int>(s & kMask);
        *height = static_cast<int>(s >> 15 & kMask);
        return true;
    }
    bool takeIdle() { return idle.exchange(0, std::memory_order_acq_rel) != 0; }

private:
    static constexpr uint32_t kPending = 1u << 31;
    static constexpr uint32_t kMask = 0x7FFF;
    static uint32_t bits(int v) { return v <= 0 ? 0 : (v >= static_cast<int>(kMask) ? kMask : static_cast<uint32_t>(v)); }

    std::atomic<uint32_t> size{0};
    std::atomic<int32_t> idle{0};
};
