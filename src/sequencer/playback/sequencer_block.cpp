// Audio thread: the sequencer's block. The project root runs it before the
// rest of the graph: it brings in what is played live, plays every program
// (the lanes fill the tracks' MIDI buffers and channels), follows the tempo
// map and runs the instrument tracks' arpeggiators, so that every
// instrument then pulls a finished buffer.
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "instruments/sound.h"
#include "instruments/synth_layer.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"

void CSequencer::prepare(int frames) {
    CComp::prepare(frames);
    for (CTrack* t : listItems<CTrack>(tracks)) {
        // A cable from a track's channel is one from this sequencer: the
        // graph pass mixes it in the sequencer's pass.
        t->place = place;
        t->prepare(frames);
    }
    // Instruments that find their own frozen audio in the list skip their
    // rendering; the last program with a lane for the track decides.
    for (CProgram* p : listItems<CProgram>(programs))
        for (CLane* l : listItems<CLane>(p->lanes))
            if (l->track)
                if (CMidiBuffer* out = l->track->firstMidiOutput()) out->freezeEntries = &l->freezeEntries;
}

void CSequencer::previewSound(CSampleSound* pad, float gain) {
    if (pad) previews.push(pad, gain);
}

void CSequencer::startPreviews() {
    CSound* pad = nullptr;
    float gain = 0.0f;
    // The pad plays on its track's lane, shown or not: a block reads the
    // program's lanes, never the track list's.
    CProgram* program = currentProgram();
    while (previews.pop(&pad, &gain)) {
        if (!program) continue;
        for (CLane* l : listItems<CLane>(program->lanes)) {
            CSynthLayer* layer = l->track ? l->track->drumKitLayer() : nullptr;
            if (!layer || layer->sounds.indexOf(pad) < 0) continue;
            l->startPadHit(nullptr, nullptr, pad, 0.0, gain, 0.0f, 1.0f);
            break;
        }
    }
}

void CSequencer::processPrograms(int frames, int offset) {
    // A step that changed the current program while the song plays (the
    // playing program added to or deleted, and their undo) hands the
    // transport over at the position, as choosing a program does.
    if (playingFlag.load(std::memory_order_relaxed)) {
        CProgram* cur = currentProgram();
        if (cur && !cur->started) {
            for (CProgram* p : listItems<CProgram>(programs)) {
                if (p == cur || !p->started || p->stopRequest.load()) continue;
                p->stopRequest.store(1);
                cur->position = cur->previousPosition = p->position;
                cur->samplePosition = p->samplePosition;
                cur->start();
                break;
            }
            if (!cur->started && handOverPending) {
                cur->position = cur->previousPosition = handOverPosition;
                cur->samplePosition = handOverSample;
                cur->start();
            }
        }
    }
    handOverPending = 0;
    for (CProgram* p : listItems<CProgram>(programs)) p->process(frames, offset);
    if (playingFlag.load(std::memory_order_relaxed) && project) runningTime += project->samplesToTicks(frames);
}

void CSequencer::processBlock(int frames) {
    if (!beginBlock()) return;
    CProject* root = project;
    if (frames > blockFrames) frames = blockFrames;
    if (root) {
        voiceProject.sampleRate = root->sampleRate;
        voiceProject.tempo = root->tempo;
        voiceProject.sampleCounter = root->sampleCounter;
    }
    // 1: what comes in from outside the song.
    pullMidiInputs(frames);
    pullAudioInputs(frames);
    for (CTrack* t : listItems<CTrack>(tracks)) t->pullLiveInputs(frames);
    // A stop while stopped reaches the tracks' lanes.
    if (allNotesOffPending.exchange(false))
        for (CTrack* t : listItems<CTrack>(tracks)) t->allNotesOffPending.store(true);

    startPreviews();

    // 2: a recording pass begins with the first block of play.
    if (playingFlag.load() && root && root->recording && !recordingFlag.load()) {
        recordingFlag.store(1);
        if (recordingFinished) startRecording(0);
    }
    // 3: every program, then MIDI between tracks.
    processPrograms(frames, 0);
    for (CTrack* t : listItems<CTrack>(tracks)) {
        t->pullTrackCables(frames);
        t->allNotesOffPending.store(false);
    }

    // 4: a tempo change that the next block reaches sets the project's
    // tempo, which the project takes over at that block's start.
    CProgram* cur = currentProgram();
    if (cur && root && cur->tempoIndex.count() > 0) {
        float a = root->setTempoValue;
        double at = cur->position;
        // A next block that begins on the loop's end plays from the loop's
        // start: it takes the tempo there.
        if (cur->loopOn && cur->loopEnd > cur->loopStart && at <= cur->loopEnd &&
            root->ticksToSamples(cur->loopEnd - at) < 0.5)
            at = cur->loopStart;
        const int32_t p = at > 0.0 ? (at < 2.0e9 ? static_cast<int32_t>(at) : INT32_MAX) : 0;
        // The last change before p, then those the next block reaches.
        const CTempoIndex& index = cur->tempoIndex;
        int32_t k = index.lastAtOrBefore(static_cast<double>(p) - 1.0);
        if (k >= 0) a = static_cast<float>(index.bpmAt(k));
        for (++k; k < index.count(); ++k) {
            if (root->ticksToSamples(static_cast<double>(index.startAt(k)) - p) >= frames) break;
            a = static_cast<float>(index.bpmAt(k));
        }
        if (a != root->setTempoValue) root->setTempo(a);
    }

    // 5: the arpeggiators of the instrument tracks.
    for (CTrack* t : listItems<CTrack>(tracks)) {
        if (t->trackType != kTrackInstrument || !t->arpeggiator) continue;
        CArpeggiator* arp = t->arpeggiator;
        CMidiBuffer* out = t->firstMidiOutput();
        CMidiBuffer* in = arp->firstMidiInput();
        CMidiBuffer* back = arp->firstMidiOutput();
        if (!out || !in || !back) continue;
        if (arp->switchOnRequested.load()) {
            // Notes already sounding join the figure. Their own note-offs
            // will reach the arpeggiator (they end the figure), never the
            // instrument: the notes end here, ahead of the figure's first step.
            if (CLane* lane = cur ? cur->laneOf(t) : nullptr)
                for (int i = 0; i < lane->pending->count; i++) {
                    const CMidiBufferEvent& e = lane->pending->entries[i];
                    CMidiBufferEvent on = e;
                    on.time = 0.0;
                    on.message = 0x90u | (e.message & 0x0F) | (e.message & 0xFFFF00u);
                    arp->handleEvent(on);
        back->add(0.0, e.message, midiEntryMessage, 1.0f, 0, nullptr, nullptr);
                }
            arp->setPower(1);
            arp->switchOnRequested.store(0);
            raiseChange(changeSeqSelection);
        }
        // Off and with nothing of its own pending it passes everything as
        // it is: the copies would change nothing.
        if (!arp->power && arp->pendingNoteOffs.count == 0) continue;
        in->copyFrom(*out);
        arp->processBlock(frames);
        out->copyFrom(*back);
    }
    // 6: the learn strip's controllers, after the arpeggiators so they
    // reach the plug-ins.
    applyStripBindings();
    endBlock();
}
