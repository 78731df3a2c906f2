// Standard MIDI File export of the current program: a tempo track, a
// time-signature track and one track per exported instrument or drum lane,
// format 1 at 960 ticks per quarter note.
#include <algorithm>

#include "engine/midi_message.h"
#include "engine/project.h"
#include "framework/base/safe_save.h"
#include "framework/base/stream.h"
#include "midi_file.h"
#include "midi_file_writer.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"

namespace {

// Whole beats per minute, within the range a song plays.
int32_t bpmOf(float bpm) { return static_cast<int32_t>(std::min(250.0f, std::max(10.0f, bpm))); }

// Tempo changes are stored as distances from the change before, so the list has to stand in start
// order; the writer turns a negative distance into 0.
void writeTempoTrack(CMidiFileWriter& w, CSequencer* seq, CProgram* program) {
    w.beginTrack();
    if (program->tempos.count == 0) {
        // Without tempo changes the track still gets one event at tick 0, from the project's
        // tempo, or 120 when there is no project.
        w.writeTempo(0, bpmOf(seq->project ? seq->project->tempo : 120.0f));
    } else {
        int32_t previous = 0;
        for (CTempoPart* t : listItems<CTempoPart>(program->tempos)) {
            w.writeTempo(t->start - previous, bpmOf(t->bpm));
            previous = t->start;
        }
    }
    w.endTrack();
}

void writeTimeSigTrack(CMidiFileWriter& w, CSequencer* seq, CProgram* program) {
    w.beginTrack();
    if (program->timeSigs.count == 0) {
        int num = 4, den = 4;
        seq->timeSignature(&num, &den);
        w.writeTimeSignature(0, num, den);
    } else {
        int32_t previous = 0;
        for (CTimeSigPart* t : listItems<CTimeSigPart>(program->timeSigs)) {
            w.writeTimeSignature(t->start - previous, t->numerator, t->denominator);
            previous = t->start;
        }
    }
    w.endTrack();
}

// A half-open span of song ticks: an event at end is already outside. Lane events are written
// relative to begin, so a loop starting at 3840 puts its first tick at 0 in the file.
struct Range {
    int64_t begin;
    int64_t end;
};

// Queues one note's on and off (velocity 0) inside the part and the range.
void addNote(CMidiFileWriter& w, uint32_t message, int64_t tick, int64_t length, int64_t partEnd, const Range& r) {
    // A note left open (length -1) plays a tick, as the song plays it: its
    // off never goes before its on.
    int64_t off = tick + (length < 0 ? 1 : length);
    // The off is cut at the part's end or the range's end, whichever comes first: a note at 3800
    // of length 100 in a part ending at 3840 goes off at 3840.
    off = std::min(off, std::min(partEnd, r.end));
    w.addEvent(static_cast<int32_t>(tick - r.begin), message);
    // Keeping the low 16 bits leaves status and key and clears the velocity. A note-on of velocity
    // 0 counts as a note-off, and its unchanged status byte lets running status carry on. It is
    // queued straight after its on, which addEvent needs to keep a zero-length pair in order.
    w.addEvent(static_cast<int32_t>(off - r.begin), message & 0xFFFF);
}

void writeLane(CMidiFileWriter& w, CSequencer* seq, CLane* lane, const Range& r) {
    CTrack* track = lane->track;
    w.beginTrack();
    if (track->midiChannel >= 0) w.writeChannelPrefix(track->midiChannel);
    w.writeTrackName(track->getName());
    for (CPart* part : listItems<CPart>(lane->parts)) {
        if (part->flags & kPartMuted) continue;
        const int64_t partStart = part->start;
        const int64_t partEnd = partStart + seq->partLength(part);
        int64_t tick = partStart + part->offset;
        for (CEventNode* n = part->firstEvent(); n; n = n->next) {
            // Event times are a running sum of deltas, so the delta is added before any test that
            // skips the event; otherwise all later events would move earlier.
            tick += n->delta;
            if (tick < partStart || tick >= partEnd || tick < r.begin || tick >= r.end) continue;
            if (track->trackType == kTrackDrum) {
                if (part->type != kPartDrum) continue;
                CDrumEvent* d = static_cast<CDrumEvent*>(n);
                const float v = std::min(1.0f, std::max(0.0f, d->vol));
                // Maps 0..1 to 1..127 (0.5 gives 64). The lowest value is 1 because velocity 0
                // would read as a note-off.
                const int velocity = static_cast<int>(v * 126.0f + 1.0f);
                // Row 0 is key 36 and row 91 reaches 127; higher rows share key 127.
                const int key = std::min(127, 36 + (d->row & 0xFF));
                addNote(w, track->applyMidiChannel(packMidi(0x90, key, velocity)), tick, d->length, partEnd, r);
                continue;
            }
            if (part->type != kPartMidi) continue;
            CMidiEvent* m = static_cast<CMidiEvent*>(n);
            const int status = midiStatus(m->message);
            // Only channel messages have a place in a track.
            if (status < 0x80 || status > 0xE0) continue;
            const uint32_t message = track->applyMidiChannel(m->message);
            if (isNoteOn(m->message))
                addNote(w, message, tick, m->length, partEnd, r);
            else
                w.addEvent(static_cast<int32_t>(tick - r.begin), message);
        }
    }
    // Written only after all parts are queued, since a later part in the list may hold earlier
    // ticks and file deltas cannot go back.
    w.writePendingEvents();
    w.endTrack();
}

// The save's write callback: context is the byte vector owned by exportMidiFile, and a short write
// counts as a failure.
bool writeBytes(void* context, CStream* stream) {
    const std::vector<uint8_t>* b = static_cast<const std::vector<uint8_t>*>(context);
    const int n = static_cast<int>(b->size());
    return stream->write(b->data(), n) == n;
}

}  // namespace

std::vector<uint8_t> midiFileBytes(CSequencer* seq) {
    CMidiFileWriter w;
    CProgram* program = seq ? seq->currentProgram() : nullptr;
    // Nothing has been opened yet, so the result is empty, without even a header.
    if (!program) return w.bytes;
    w.open();
    writeTempoTrack(w, seq, program);
    writeTimeSigTrack(w, seq, program);
    Range r{0, seq->getLength()};
    // An active loop with a positive length replaces the whole song as the exported range.
    if (program->loopOn && program->loopStart < program->loopEnd) r = Range{program->loopStart, program->loopEnd};
    for (CLane* lane : listItems<CLane>(program->lanes)) {
        const int32_t flags = lane->readFlags();
        if (flags & kLaneMuted) continue;
        // Mute is tested first, so a lane both muted and soloed stays out.
        if (program->solo && !(flags & kLaneSoloed)) continue;
        // writeLane uses the track without a null check and relies on this test.
        if (!lane->track || (lane->track->trackType != kTrackInstrument && lane->track->trackType != kTrackDrum))
            continue;
        writeLane(w, seq, lane, r);
    }
    w.close();
    return w.bytes;
}

bool exportMidiFile(CSequencer* seq, const CStr& path) {
    // The program is tested here too, because midiFileBytes would return no bytes and an empty
    // file would be saved over the target.
    if (!seq || path.isEmpty() || !seq->currentProgram()) return false;
    std::vector<uint8_t> bytes = midiFileBytes(seq);
    CSaveRequest request;
    request.target = path;
    request.write = writeBytes;
    request.context = &bytes;
    return safeSaveFile(request, nullptr) == saveDone;
}
