/*
 * Builds a synthetic project in memory, linking the event objects directly. The root gets its
 * block size and ports first, then a sequencer whose tracks each hold one part. In each part the
 * events form a singly linked list timed by deltas, and the automation points form a second one.
 * The audio events all share one silent clip, which is listed in the root's audioFiles.
 */
#include "bench_project.h"

#include <cstdint>

#include "app/component_factory.h"
#include "engine/audio_file.h"
#include "engine/project.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

void addBenchSong(CProject* root) {
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.insert(0, seq);
    CAudioFile* file = new CAudioFile;  // one short clip held in memory
    file->setFormat(44100, 16, 1);
    file->frameCount = 4410;
    // 4410 mono frames of two bytes are 8820 bytes, zeroed by the trailing (): a tenth of a second
    // of silence.
    file->data = new uint8_t[4410 * 2]();
    file->loaded = 1;
    root->audioFiles.add(file);
    const int perTrack = kBenchEvents / kBenchTracks;
    int points = 0;
    for (int t = 0; t < kBenchTracks; ++t) {
        // Of every eight tracks the first six are instrument, the seventh drum and the eighth
        // audio: 48, 8 and 8 of the 64.
        const int type = t % 8 == 7 ? kTrackAudio : t % 8 == 6 ? kTrackDrum : kTrackInstrument;
        CLane* lane = seq->linkTrack(type, nullptr, -1);
        // The remainder goes to the first tracks: 100000 / 64 is 1562 with 32 left over, so tracks
        // 0 to 31 get 1563 events and the others 1562.
        const int count = perTrack + (t < kBenchEvents % kBenchTracks ? 1 : 0);
        CPart* part = type == kTrackAudio ? static_cast<CPart*>(new CAudioPart)
                      : type == kTrackDrum ? static_cast<CPart*>(new CDrumPart)
                                           : new CMidiPart;
        part->length = count * 120;
        CEventNode* last = nullptr;
        for (int i = 0; i < count; ++i) {
            CEventNode* e;
            if (type == kTrackAudio) {
                CAudioEvent* a = newAudioEvent(nullptr);
                a->sample = file;
                e = a;
            } else if (type == kTrackDrum) {
                CDrumEvent* d = new CDrumEvent();
                d->row = i % 8;
                d->vol = 1.0f;
                d->cutoff = 1.0f;
                d->pan = (i % 3) * 0.25f;
                e = d;
            } else {
                CMidiEvent* m = newMidiEvent(nullptr);
                // A MIDI note-on with the status in the low byte, then the note, then velocity 64.
                // For i = 0 the note is 36 and the message 0x00402490; notes run from 36 to 83.
                m->message = 0x00400090u | static_cast<uint32_t>((36 + i % 48) << 8);
                m->length = 110;
                e = m;
            }
            // A delta counts from the event before, so the first is 0 and event i starts at i *
            // 120, inside the part's length of count * 120.
            e->delta = i ? 120 : 0;
            if (last) last->next = e;
            else part->setFirstEvent(e);
            last = e;
        }
        // Runs once the chain is complete, because the links above were set directly on the
        // events.
        part->mainList().reindex();
        CLaneEvent* lastPoint = nullptr;
        // Up to 16 points a track until the total is reached: tracks 0 to 61 take 992, track 62
        // the last 8 and track 63 none.
        for (int i = 0; i < kBenchPoints / kBenchTracks + 1 && points < kBenchPoints; ++i, ++points) {
            CLaneEvent* p = newLaneEvent(nullptr, (i % 10) / 10.0f);
            p->delta = i ? 960 : 0;
            if (lastPoint) lastPoint->next = p;
            else part->setFirstLaneEvent(p, 0);
            lastPoint = p;
        }
        lane->parts.add(part);
    }
}

CProject* buildBenchProject() {
    registerComponentFactory();
    CProject* root = new CProject(nullptr, true);
    root->setBlockSize(1024);
    root->createPorts();
    addBenchSong(root);
    return root;
}
