// Saving and loading a project of 64 tracks (instrument, audio and drum)
// with 100,000 MIDI, drum and audio events and 1,000 automation points,
// into and from memory (the disk's part is the operating system's): best
// of a few runs, in milliseconds. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/project_file_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "app/component_factory.h"
#include "app/project_file.h"
#include "engine/audio_file.h"
#include "engine/project.h"
#include "framework/base/mem_stream.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

constexpr int kTracks = 64;
constexpr int kEvents = 100000;
constexpr int kPoints = 1000;

double bestOf(int reps, const std::function<double()>& run) {
    double best = 1e30;
    for (int i = 0; i < reps; i++) best = std::min(best, run());
    return best;
}

double ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

CProject* buildProject() {
    registerComponentFactory();
    CProject* root = new CProject(nullptr, true);
    root->setBlockSize(1024);
    root->createPorts();
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.insert(0, seq);
    CAudioFile* file = new CAudioFile;  // one short clip held in memory
    file->setFormat(44100, 16, 1);
    file->frameCount = 4410;
    file->data = new uint8_t[4410 * 2]();
    file->loaded = 1;
    root->audioFiles.add(file);
    const int perTrack = kEvents / kTracks;
    int points = 0;
    for (int t = 0; t < kTracks; ++t) {
        const int type = t % 8 == 7 ? kTrackAudio : t % 8 == 6 ? kTrackDrum : kTrackInstrument;
        CLane* lane = seq->addTrack(type, nullptr, -1);
        const int count = perTrack + (t < kEvents % kTracks ? 1 : 0);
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
                m->message = 0x00400090u | static_cast<uint32_t>((36 + i % 48) << 8);
                m->length = 110;
                e = m;
            }
            e->delta = i ? 120 : 0;
            if (last) last->next = e;
            else part->setFirstEvent(e);
            last = e;
        }
        part->mainList().reindex();
        CLaneEvent* lastPoint = nullptr;
        for (int i = 0; i < kPoints / kTracks + 1 && points < kPoints; ++i, ++points) {
            CLaneEvent* p = newLaneEvent(nullptr, (i % 10) / 10.0f);
            p->delta = i ? 960 : 0;
            if (lastPoint) lastPoint->next = p;
            else part->setFirstLaneEvent(p, 0);
            lastPoint = p;
        }
        lane->parts.add(part);
    }
    return root;
}

}  // namespace

int main() {
    CProject* project = buildProject();
    CProjectFileHost host;
    CMemStream saved;
    const double save = bestOf(5, [&] {
        CMemStream m;
        const auto a = std::chrono::steady_clock::now();
        writeProject(project, &host, &m);
        const auto b = std::chrono::steady_clock::now();
        if (saved.size == 0) writeProject(project, &host, &saved);
        return ms(a, b);
    });
    CProject* loaded = new CProject(nullptr, true);
    loaded->setBlockSize(1024);
    const double load = bestOf(5, [&] {
        CProjectFileHost h;
        saved.seek(0, 0);
        const auto a = std::chrono::steady_clock::now();
        readProject(loaded, &h, &saved);
        const auto b = std::chrono::steady_clock::now();
        return ms(a, b);
    });
    std::printf("project of %d tracks, %d events, %d automation points: %d bytes\n", kTracks, kEvents, kPoints, saved.size);
    std::printf("save: %.2f ms\n", save);
    std::printf("load: %.2f ms\n", load);
    delete loaded;
    delete project;
    return 0;
}
