/*
 * Keeps one hook in an atomic. A lookup loads it once, so the null test and the call use the same
 * pointer.
 */
#include "engine/sequencer_link.h"

#include <atomic>

namespace {

std::atomic<SelectedTrackHook> selectedTrackHook{nullptr};

}  // namespace

void setSelectedTrackHook(SelectedTrackHook hook) { selectedTrackHook.store(hook); }

CComp* firstSelectedTrack(CComp* sequencer) {
    SelectedTrackHook hook = selectedTrackHook.load();
    return hook && sequencer ? hook(sequencer) : nullptr;
}
