#pragma once
// A render of the song to files (bounce, freeze, export): the job's
// settings, the offline loop that drives the project root block by block
// on the GUI thread and writes the listed output channels' render files,
// and the dialog that asks for the range. The export library registers the
// dialog at start-up (the sequencer cannot link it); without one a job
// renders from its start tick to the song's end without asking.

#include <cstdint>
#include <vector>

#include "framework/base/list.h"
#include "framework/base/str.h"

class CAudioFile;
class CProject;
class CSequencer;

class CRenderJob {
public:
    CRenderJob(CProject* project, CSequencer* sequencer);
    ~CRenderJob();
    CRenderJob(const CRenderJob&) = delete;
    CRenderJob& operator=(const CRenderJob&) = delete;

    // Settings outside what a file can hold (from a settings file or a
    // dialog) fall back to the defaults: 0 Hz would divide by zero.
    void checkFormat();

    CProject* project;
    CSequencer* sequencer;
    CList channels;  // of CChannel, not owned: those that write render files
    uint8_t cancelled = 0;
    int32_t source = 0;
    int32_t startTick = 0;
    int32_t endTick = -1;  // -1: the song's end
    int32_t fileType = 0;
    int32_t sampleRate = 44100;
    int32_t channelCount = 2;
    int32_t bits = 16;
    int32_t bitrate = 128;
    int32_t reserved = 0;
    uint8_t mode[3] = {1, 1, 0};
    int32_t multitrack = 0;
    CStr texts;
    // Frames written so far, told every 32768 (the dialog's progress).
    void (*progress)(CRenderJob* job, int64_t done, int64_t total) = nullptr;
    void* context = nullptr;
    // The render files that got a sample other than silence.
    bool heardSignal(const CAudioFile* file) const;
    std::vector<const CAudioFile*> heard;
};

// Renders ticks [startTick, endTick) through the project root in blocks of
// its block size into the render files of the job's channels: the latency
// pre-roll rendered but not written, samples clipped to [-1, 1], a mono
// file written as (L + R) / 2, the Audio Out channels at the master gain
// the device hears. Stops (false, cancelled set) when the job is cancelled
// or the user cancels the offline job; false also when a file write failed.
bool renderOffline(CRenderJob* job, int32_t startTick, int32_t endTick);

// The export dialog's run: asks for the range and options and renders;
// false when cancelled.
typedef bool (*CRenderDialog)(CRenderJob* job, const CStr& caption, CAudioFile* renderFile);
void setRenderDialog(CRenderDialog dialog);
// An export dialog is registered: without one an export has no file to
// write and renders nothing.
bool hasRenderDialog();
bool runRenderDialog(CRenderJob* job, const CStr& caption, CAudioFile* renderFile);
