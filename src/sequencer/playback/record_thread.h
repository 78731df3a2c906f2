#pragma once
// The sequencer's record thread (highest priority): while a pass records
// audio it writes the takes' full buffers to disk every millisecond,
// publishes how many frames each take holds, and rewrites each take's WAV
// sizes every second, so a program that dies leaves readable takes.
//
// It never walks the song: the GUI thread hands it a table of the pass's
// takes before it wakes it and takes the table back only after the
// thread's cycle has let go of its lock. A track the song's delete takes
// out leaves the table first (its pass ends), and the sequencer ends the
// thread before its tracks go.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "framework/base/str.h"
#include "framework/base/thread.h"

class CAudioFile;
class CSequencer;
class CTrack;

class CRecordThread : public CThread {
public:
    explicit CRecordThread(CSequencer* sequencer);
    ~CRecordThread() override;
    void run() override;

    static constexpr int kMaxTakes = 256;
    // GUI thread: a take of the pass, before busy is set; false when the
    // table is full.
    bool addTake(CTrack* track, CAudioFile* file);
    // GUI thread: busy off, and once this returns no cycle runs.
    void endPass();
    // GUI thread: the track's take leaves the table; once this returns no
    // cycle touches it.
    void removeTake(CTrack* track);
    // One pass over the takes; true when a buffer was written.
    bool cycle();

    CSequencer* sequencer;
    CStr takeFolder;
    uint8_t temporary;
    std::atomic<uint8_t> busy;
    // Takes stop before their data passes this, or what their header's
    // sizes can state (about 4 GB); any thread may lower it.
    std::atomic<int64_t> maxDataBytes;
    int32_t headerIntervalMs;

private:
    struct Take {
        CTrack* track;
        CAudioFile* file;
        int64_t headerAt;  // ms of the last size rewrite
    };
    std::mutex cycleLock;
    Take takes[kMaxTakes];
    int takeCount;
};

// A copy of a track name fit to be a file name: what Windows refuses in a
// name (" * / : < > ? \ | and control characters) and the characters of
// alsoReplaced become underscores; a name Windows keeps for a device (CON,
// PRN, AUX, NUL, COM1..9, LPT1..9, also with an extension) gets an
// underscore in front. Takes replace ' + ; = [ ] as well.
CStr sanitizeFileName(const CStr& text, const char* alsoReplaced = "'+;=[]");
