// The arpeggiator's audio-thread side: the block, the played events and the
// note generation. Nothing here allocates: the slots, their sequences and
// both note-off buffers are fixed arrays inside the component.
#include "arpeggiator.h"

#include "engine/midi_message.h"
#include "engine/project.h"
#include "framework/base/geometry.h"

namespace {
const float kSwingTable[2] = {0.67f, 1.33f};

// floor(x + 0.5), kept inside int32.
inline int32_t nearest(double x) { return roundToInt(x); }

inline int32_t clampVelocity(int32_t v) { return v < 0 ? 0 : (v > 127 ? 127 : v); }
}  // namespace

double CArpeggiator::samplesPerTick() const {
    // samples = ticks x rate / (tempo x 16)
    float tempo = project ? project->tempo : 120.0f;
    float rate = project ? project->sampleRate : 44100.0f;
    if (!(tempo > 0.0f) || !(rate > 0.0f)) return 44100.0 / (120.0 * 16.0);
    return static_cast<double>(rate) / (static_cast<double>(tempo) * 16.0);
}

bool CArpeggiator::consumesEvent(const CMidiBufferEvent& e) const {
    if (e.kind != 0) return false;
    if (isNoteOn(e.message) || isNoteOff(e.message)) return true;
    int data1 = midiData1(e.message);
    return midiStatus(e.message) == 0xB0 && (data1 == ccGate || data1 == ccSwing);
}

CArpChordSlot* CArpeggiator::activeSlot() {
    for (CArpChordSlot& s : chords) {
        if (s.active) return &s;
    }
    return nullptr;
}

CArpChordSlot* CArpeggiator::startChord(int channel, CArpProgram* p) {
    // A note joins the active chord; a slot starts only when none is active.
    if (CArpChordSlot* s = activeSlot()) return s;
    CArpChordSlot& s = chords[0];
    s.channel = channel;
    s.active = true;
    s.position = 0.0;
    s.length = 0;
    s.index = 0;
    s.parity = 0;
    s.stepIndex = 0;
    s.octaveOffset = 0;
    s.octaveCounter = 0;
    s.program = p;
    s.swing = p->swing;
    return &s;
}

void CArpeggiator::serveClearRequest() {
    if (clearRequested.exchange(false, std::memory_order_acq_rel)) clearHeldNotes();
}

void CArpeggiator::handleEvent(const CMidiBufferEvent& e) {
    // A clear asked for earlier (a power-off, even the track's first one)
    // comes before this event, never after it: the sequencer hands over
    // held notes here before the block runs.
    serveClearRequest();
    if (e.kind != 0) return;
    CArpProgram* p = currentArpProgram();
    if (!p) return;  // consumed without effect
    uint32_t m = e.message;
    int note = midiData1(m);
    if (isNoteOn(m)) {
        CArpChordSlot* s;
        if (latch && p->keysDown > 0) {
            if (p->hasNote(note)) return;
            s = startChord(midiChannel(m), p);
        } else if (latch) {
            // A new chord after every key was released: it replaces the
            // held one, its first step 0.67 of the way to the old next step.
            CArpChordSlot* old = activeSlot();
            double phase = old ? old->position : 0.0;
            if (p->heldCount > 0) clearHeldNotes();
            if (p->hasNote(note)) return;
            s = startChord(midiChannel(m), p);
            if (s) s->position = 0.67 * phase;
        } else {
            if (p->hasNote(note)) return;  // a repeated note-on does not retrigger
            s = startChord(midiChannel(m), p);
        }
        p->addNote(note, midiData2(m));
        if (latch) p->keysDown++;
        if (s) p->buildSequence(s, random);
    } else if (isNoteOff(m)) {
        if (latch) {
            p->keysDown--;
            if (p->heldCount <= 0) p->keysDown = 0;
            return;
        }
        p->removeNote(note);
        if (CArpChordSlot* s = activeSlot()) {
            if (!s->program || s->program->heldCount <= 0) s->active = false;
            p->buildSequence(s, random);
        }
    } else if (midiStatus(m) == 0xB0) {
        float v = static_cast<float>(midiData2(m)) * (1.0f / 127.0f);
        if (midiData1(m) == ccGate) p->gate = v;
        else if (midiData1(m) == ccSwing) p->swing = v;
    }
}

void CArpeggiator::playStep(CArpChordSlot* s, int32_t k, int32_t v, float r, double step, double w, int offset,
                            CMidiBuffer* out) {
    CArpProgram* q = s->program;
    int32_t pitch = k + 60 + s->octaveOffset;
    if (pitch < 0 || pitch > 127 || !(r <= q->probability)) return;
    int32_t stepIndex = s->stepIndex;
    float factor = 1.0f;
    if (stepIndex >= 0 && stepIndex < kArpVeloSteps) __atomic_load(&q->veloSteps[stepIndex], &factor, __ATOMIC_RELAXED);
    int32_t played = nearest((r * q->randomVelocity + 1.0f - q->randomVelocity) * static_cast<float>(v));
    int32_t velocity = clampVelocity(nearest(static_cast<double>(played < 1 ? 1 : played) * factor));
    double len = step * w * (r * q->randomLength + 1.0f - q->randomLength) * q->gate - 1.0;
    // trunc toward zero, at least one tick (also for a damaged NaN gate).
    double length = len >= 1.0 ? (len < 1.0e9 ? static_cast<double>(static_cast<int64_t>(len)) : 1.0e9) : 1.0;
    double spt = samplesPerTick();
    int32_t at = nearest(s->position * spt);
    int32_t channel = s->channel & 0x0F;
    out->insertSorted(static_cast<double>((at < 0 ? 0 : at) + offset), packMidi(0x90 + channel, pitch, velocity), 0,
                      0.0f, 0, nullptr, nullptr);
    pendingNoteOffs.insertSorted(s->position + length, packMidi(0x80 + channel, pitch, 0), 0, 0.0f, 0, nullptr,
                                 nullptr);
}

void CArpeggiator::generate(int frames, int offset, CMidiBuffer* out) {
    if (frames <= 0) return;
    double spt = samplesPerTick();
    double blockTicks = static_cast<double>(frames) / spt;
    if (power) {
        CArpProgram* p = currentArpProgram();
        for (CArpChordSlot& sl : chords) {
            CArpChordSlot* s = &sl;
            if (!s->active || !s->program) continue;
            CArpProgram* q = s->program;
            // A step shorter than a tick (only from a damaged setting) would
            // never let the loop end.
            double step = q->stepLengthTicks();
            if (!(step >= 1.0)) step = 1.0;
            int32_t stepCount = q->stepCount < 1 ? 1 : (q->stepCount > kArpVeloSteps ? kArpVeloSteps : q->stepCount);
            const int64_t octaveSpan = static_cast<int64_t>(q->octaves) * 12;  // a setter may hold any int
            while (nearest(s->position * spt) < frames) {
                float r = random();
                int32_t parity = (s->parity - 1) & 1;
                double swing = s->swing < 0.0 ? 0.0 : (s->swing > 1.0 ? 1.0 : s->swing);
                double w = kSwingTable[parity] * swing + (1.0 - swing);
                if (q->mode == kArpChord) {
                    if (q->octaves != 0 && s->octaveCounter > 0) {
                        s->octaveOffset += 12;
                        if (s->octaveOffset >= octaveSpan) s->octaveOffset = 0;
                    }
                    s->octaveCounter = 0;
                    for (int32_t i = 0; i < s->length; i++)
                        playStep(s, s->sequence[i][0], s->sequence[i][1], r, step, w, offset, out);
                    s->octaveCounter++;
                } else {
                    if (s->index >= s->length) {
                        s->index = 0;
                        if (q->mode == kArpRandomMode && p) p->buildSequence(s, random);
                    }
                    if (s->length > 0 && s->index < s->length) {
                        if (q->octaves != 0 && s->octaveCounter >= s->length) {
                            s->octaveOffset += 12;
                            if (s->octaveOffset >= octaveSpan) s->octaveOffset = 0;
                            s->octaveCounter = 0;
                        }
                        playStep(s, s->sequence[s->index][0], s->sequence[s->index][1], r, step, w, offset, out);
                        s->octaveCounter++;
                        s->index++;
                    }
                }
                s->parity = parity;
                s->position += step * w;
                if (parity == 0) s->swing = q->swing;
                if (++s->stepIndex >= stepCount) s->stepIndex = 0;
            }
            s->position -= blockTicks;
        }
    }
    // Due note-offs go out (also while off); the rest wait, a block closer.
    spareBuffer.copyFrom(pendingNoteOffs);
    pendingNoteOffs.clear();
    for (int i = 0; i < spareBuffer.count; i++) {
        const CMidiBufferEvent& e = spareBuffer.entries[i];
        int32_t at = nearest(e.time * spt);
        if (at < frames) {
            out->insertSorted(static_cast<double>((at < 0 ? 0 : at) + offset), e.message, 0, 0.0f, 0, nullptr,
                              nullptr);
        } else {
            pendingNoteOffs.add(e.time - blockTicks, e.message, 0, 0.0f, 0, nullptr, nullptr);
        }
    }
}

void CArpeggiator::processBlock(int frames) {
    if (!beginBlock()) return;
    serveClearRequest();
    pullMidiInputs(frames);
    CMidiBuffer* in = firstMidiInput();
    CMidiBuffer* out = firstMidiOutput();
    if (!in || !out || frames <= 0) {
        endBlock();
        return;
    }
    int done = 0;
    for (int i = 0; i < in->count; i++) {
        const CMidiBufferEvent& e = in->entries[i];
        if (power && consumesEvent(e)) {
            int t = nearest(e.time);
            // Entries out of order or past the block cannot run time back.
            if (t < done) t = done;
            if (t > frames) t = frames;
            if (t != done) {
                generate(t - done, done, out);
                done = t;
            }
            handleEvent(e);
        } else {
            out->insertSorted(e);
        }
    }
    if (frames != done) generate(frames - done, done, out);
    endBlock();
}
