/*
 * Moves recorded audio from the takes' buffers to their files on a separate thread, and makes
 * track names usable as file names. Takes are added first, then busy is set and the thread
 * signalled; run then repeats cycle with a short sleep until busy clears. One mutex guards the
 * take table, so adding, removing and ending a pass wait for a running cycle.
 */
#include "sequencer/playback/record_thread.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "engine/audio_file.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CRecordThread::CRecordThread(CSequencer* s)
    : sequencer(s), temporary(0), busy(0), maxDataBytes(INT64_MAX), headerIntervalMs(1000), takes(),
      takeCount(0) {}

CRecordThread::~CRecordThread() { stop(); }

bool CRecordThread::addTake(CTrack* track, CAudioFile* file) {
    std::lock_guard<std::mutex> guard(cycleLock);
    if (!track || !file || takeCount >= kMaxTakes) return false;
    takes[takeCount++] = Take{track, file, nowMs()};
    return true;
}

void CRecordThread::endPass() {
    // Cleared before the lock is taken, so the run loop starts no further round; a cycle already
    // waiting for the lock finds an empty table.
    busy.store(0);
    std::lock_guard<std::mutex> guard(cycleLock);
    takeCount = 0;
}

void CRecordThread::removeTake(CTrack* track) {
    std::lock_guard<std::mutex> guard(cycleLock);
    for (int i = 0; i < takeCount;) {
        // The last take fills the gap and i stays put, so the moved entry is checked too.
        if (takes[i].track == track)
            takes[i] = takes[--takeCount];
        else
            ++i;
    }
}

bool CRecordThread::cycle() {
    std::lock_guard<std::mutex> guard(cycleLock);
    bool changed = false;
    const int64_t now = nowMs();
    for (int i = 0; i < takeCount; i++) {
        Take& k = takes[i];
        CTrack* t = k.track;
        CAudioFile* f = k.file;
        if (!t->armed.load() || t->takeStopped.load()) continue;
        const bool wrote = f->flushBuffers(false);
        if (wrote) {
            // Stored after the flush with release order: a reader that acquires this count also
            // sees the writes made before it.
            t->takeFrames.store(f->frameCount, std::memory_order_release);
            changed = true;
        }
        // A full disk or a take at the largest size: the audio thread stops
        // feeding it, and its sizes claim what reached the file.
        // Two buffers may still be on their way when it stops.
        const int64_t bytes = static_cast<int64_t>(f->frameCount) * f->frameBytes;
        const int64_t most = std::min(maxDataBytes.load(), f->maxDataBytes());
        // With a limit of 1000 and buffers of 100 bytes, a take stops once it holds more than 800.
        // A failed write takes precedence over the size.
        const uint8_t stop = f->writeFailed()                                                ? kTakeWriteFailed
                             : bytes + 2 * static_cast<int64_t>(kStreamBufferBytes) > most ? kTakeTooLarge
                                                                                            : 0;
        // The sizes follow every buffer written (and at least every
        // interval), so the file on disk is a whole WAV at every moment
        // but the last buffer's.
        if (stop || wrote || now - k.headerAt >= headerIntervalMs) {
            f->writeHeader();
            k.headerAt = now;
        }
        if (stop) {
            t->takeStopped.store(stop);
            changed = true;
        }
    }
    if (changed && sequencer) sequencer->raiseChange(changeSeqParts);
    return changed;
}

void CRecordThread::run() {
    for (;;) {
        wait();
        if (terminated.load()) return;
        while (busy.load() && !terminated.load()) {
            cycle();
            if (terminated.load()) return;
            sleepMs(1);
        }
    }
}

CStr sanitizeFileName(const CStr& text, const char* alsoReplaced) {
    std::string s(text.text());
    // The cast keeps bytes above 127 from counting as control characters where char is signed.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32 || std::strchr("\"*/:<>?\\|", c) ||
            (alsoReplaced && std::strchr(alsoReplaced, c)))
            c = '_';
    // Device names stay devices with any extension ("NUL.wav" too).
    std::string stem = s.substr(0, s.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    // Only the copy is upper-cased: "nul.wav" matches as NUL and becomes "_nul.wav".
    for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    bool device = stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
                  stem == "CONOUT$";
    // Exactly one digit from 1 to 9 counts, so "COM10" and "COM0" stay unchanged.
    if (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' &&
        stem[3] <= '9')
        device = true;
    if (device) s = "_" + s;
    return CStr(s.c_str());
}
