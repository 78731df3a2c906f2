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

// What a higher library binds to a job (the share add-on): the job owns it
// and deletes it with itself.
class CRenderAddon {
public:
    virtual ~CRenderAddon() {}
};

// Why a render stopped short (CRenderJob::failure).
enum CRenderFailure {
    renderNoFailure = 0,
    renderWriteFailed = 1,  // a writer could not write (full disk): failedPath
    renderTooLarge = 2,     // the file would pass what its header can count: failedPath
};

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
    CStr folder;      // target folder of a one-file-per-track export
    CStr targetPath;  // the one target file, without extension
    // The capture list: of CChannel, not owned; each channel's renderFile
    // is the writer of its signal (several channels may share one).
    CList channels;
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
    // 0: MP3 offered, 1: mix down (every captured channel summed into one
    // stream), 2: start at once (the dialog skips its settings).
    uint8_t mode[3] = {1, 1, 0};
    bool mp3Allowed() const { return mode[0] != 0; }
    bool mixDown() const { return mode[1] != 0; }
    bool startAtOnce() const { return mode[2] != 0; }
    int32_t multitrack = 0;
    CStr texts;
    uint8_t share = 0;  // the run ends with an upload
    CStr title;         // of an uploaded track
    CRenderAddon* addon = nullptr;  // owned
    // Frames written so far, told every 32768 (the dialog's progress).
    void (*progress)(CRenderJob* job, int64_t done, int64_t total) = nullptr;
    // Once per block (the dialog's message pump: Cancel and Escape).
    void (*pump)(CRenderJob* job) = nullptr;
    void* context = nullptr;
    float progressValue = 0.0f;  // 0 to 1 over one render
    int32_t failure = renderNoFailure;
    CStr failedPath;
    // The render files that got a sample other than silence.
    bool heardSignal(const CAudioFile* file) const;
    std::vector<const CAudioFile*> heard;
};

// Renders ticks [startTick, endTick) through the project root at the job's
// sample rate in blocks of its block size into the render files of the
// job's channels, its length taken from the tempo map: the latency pre-roll
// rendered but not written, samples clipped to [-1, 1], a mono file
// written as (L + R) / 2, the Audio Out channels at the master gain the
// device hears. With mix-down the channels are summed and clipped once,
// and each distinct writer gets the sum once; without it each writer gets
// its own channel. Afterwards the project is stopped at its old rate and
// position. Stops (false, cancelled set) when the job is cancelled or the
// user cancels the offline job; false with `failure` and `failedPath` when
// a write failed (at once: the file's header counts what it holds) or a
// file would outgrow its 32-bit sizes (before rendering).
bool renderOffline(CRenderJob* job, int32_t startTick, int32_t endTick);

// The export dialog's run: asks for the range and options and renders;
// false when cancelled. `prepared`: the builder has set the captured
// channels' writers (bounce, freeze); `renderFile` is a one-file builder's
// writer or null.
typedef bool (*CRenderDialog)(CRenderJob* job, const CStr& caption, bool prepared, CAudioFile* renderFile);
void setRenderDialog(CRenderDialog dialog);
// An export dialog is registered: without one an export has no file to
// write and renders nothing.
bool hasRenderDialog();
bool runRenderDialog(CRenderJob* job, const CStr& caption, bool prepared, CAudioFile* renderFile);
