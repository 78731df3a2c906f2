// The browser's preview and audio pool, in microseconds and milliseconds:
// the render of an in-memory stereo preview per 256-frame block; a 4-bar
// loop ready (through the test loop library of the tests' build, its slices
// held values, so that the library's own work stays out); a clip of
// one minute rendered through its own project root; and the pool listed
// with its use counts for 200 files and 5,000 events (one walk), with an
// undo history and a clipboard to look through. Medians of seven rounds.
// Run by hand (the test loop library comes with setup_tests):
//   scripts/wine-session win64 build/win64 bash -c '$TONAVOQ_WINE build/win64/bench/preview_bench.exe'
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_file.h"
#include "engine/device_components.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "framework/gui/tree_view.h"
#include "sequencer/files/clip_file.h"
#include "sequencer/files/rex_library.h"
#include "sequencer/model/events.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "setup/audio_pool/audio_pool.h"
#include "setup/browser/browser_node.h"
#include "setup/preview/preview_load.h"
#include "setup/preview/preview_player.h"
#include "window_bench_support.h"

namespace {

using benchwin::median;
using benchwin::nowMs;

void put(std::vector<uint8_t>* b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool save(const std::string& path, const std::vector<uint8_t>& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return true;
}

// A 16-bit WAV of a sine, interleaved.
std::vector<uint8_t> sineWav(int rate, int channels, int frames) {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    const uint32_t data = static_cast<uint32_t>(frames * channels * 2);
    put(&b, 36 + data, 4);
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
    put(&b, 16, 4);
    put(&b, 1, 2);
    put(&b, channels, 2);
    put(&b, rate, 4);
    put(&b, rate * channels * 2, 4);
    put(&b, channels * 2, 2);
    put(&b, 16, 2);
    for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
    put(&b, data, 4);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            put(&b, static_cast<uint16_t>(static_cast<int16_t>(12000 * std::sin(i * 0.0627 + c))), 2);
    return b;
}

double renderMicros(const std::string& path) {
    std::unique_ptr<CProject> root(new CProject(nullptr, true));
    CPreviewPlayer* player = new CPreviewPlayer(root.get());
    root->previewPlayer = player;
    player->setFile(CStr(path.c_str()));
    for (int i = 0; i < 20000 && !(player->getSound() && player->isPlaying()); ++i) {
        player->poll();
        Sleep(1);
    }
    if (!player->getSound()) return -1.0;
    std::vector<float> l(256), r(256), wl(256), wr(256);
    const int blocks = 2000;  // 11.6 s of the 30 s file
    float peak = 0.0f;
    const double start = nowMs();
    for (int b = 0; b < blocks; ++b) {
        player->render(l.data(), r.data(), wl.data(), wr.data(), 256, -1.0);
        peak = std::fabs(l[b % 256]) > peak ? std::fabs(l[b % 256]) : peak;
    }
    const double took = (nowMs() - start) * 1000.0 / blocks;
    // Added into the same buffers block after block: the peak only shows it sounded.
    return player->isPlaying() && peak > 0.0f ? took : -1.0;
}

// Four bars of eighth notes at 120 BPM, each slice 11025 frames of a tone.
std::string writeLoop(const std::string& path) {
    std::vector<uint8_t> b = {'T', 'R', 'X', '1'};
    put(&b, 2, 4);
    put(&b, 32, 4);
    put(&b, 0, 4);
    for (int i = 0; i < 32; ++i) {
        put(&b, static_cast<uint32_t>(i * 7680), 4);
        put(&b, 11025, 4);
        // Held values: the test library's own sine would be timed, not ours.
        float v = 0.5f, f = 0.0f;
        uint32_t w;
        std::memcpy(&w, &v, 4);
        put(&b, w, 4);
        std::memcpy(&w, &f, 4);
        put(&b, w, 4);
    }
    save(path, b);
    return path;
}

// A clip of one audio part playing a minute of stereo audio.
std::string writeClip(const std::string& path) {
    CProject root(nullptr, true);
    CAudioOut* out = new CAudioOut(&root);
    out->createPorts();
    root.children.add(out);
    CSequencer* seq = new CSequencer(&root);
    seq->createPorts();
    root.children.add(seq);
    CLane* lane = seq->linkTrack(kTrackAudio, nullptr, -1);
    const std::vector<uint8_t> wav = sineWav(44100, 2, 44100 * 60);
    CAudioFile* file = new CAudioFile;
    file->openFromMemory(wav.data(), static_cast<int64_t>(wav.size()));
    file->path = CStr("minute.wav");
    root.audioFiles.add(file);
    CAudioPart* part = new CAudioPart;
    part->length = 1920 * 60;
    CAudioEvent* e = newAudioEvent(nullptr);
    e->sample = file;
    e->regionEnd = file->frameCount - 1;
    part->insertEvent(0, e);
    part->flags = 1;
    lane->parts.add(part);
    CMemStream m;
    writeClip(&m, seq, lane->track, part);
    m.saveToFile(CStr(path.c_str()));
    return path;
}

double loadMs(const std::string& path, const CRexApi* api, int32_t* frames) {
    CPreviewFormat format;
    int32_t delay = 0;
    const double start = nowMs();
    std::unique_ptr<CAudioFile> sound(loadPreviewSound(CStr(path.c_str()), format, api, &delay));
    const double took = nowMs() - start;
    if (frames) *frames = sound ? sound->frameCount.load() : -1;
    return sound ? took : -1.0;
}

// 200 pool files, 100 audio tracks of 50 parts holding 5,000 events in
// all, a clipboard and 200 undo steps that took parts out.
double poolListMs() {
    CProject root(nullptr, true);
    CSequencer* seq = new CSequencer(&root);
    seq->createPorts();
    root.children.add(seq);
    std::vector<CAudioFile*> files;
    for (int i = 0; i < 200; ++i) {
        CAudioFile* f = new CAudioFile;
        f->path = CStr((std::string("C:\\samples\\take ") + std::to_string(i) + ".wav").c_str());
        f->streamed = 1;
        root.audioFiles.add(f);
        files.push_back(f);
    }
    int n = 0;
    for (int t = 0; t < 100; ++t) {
        CLane* lane = seq->linkTrack(kTrackAudio, nullptr, -1);
        for (int p = 0; p < 50; ++p) {
            CAudioPart* part = new CAudioPart;
            part->start = p * 3840;
            for (int k = 0; k < 1; ++k) {
                CAudioEvent* e = newAudioEvent(nullptr);
                e->sample = files[static_cast<size_t>((n++ * 7) % 190)];
                part->insertEvent(k * 960, e);
            }
            lane->parts.add(part);
            if (p % 25 == 0) {
                CUndoAction* step = root.beginUndoStep(CStr("Delete"), seq, 0);
                step->recordRemove(part, &lane->parts);
                root.commitUndoStep(step, true);
            }
        }
    }
    CAudioPart* copy = new CAudioPart;
    CAudioEvent* e = newAudioEvent(nullptr);
    e->sample = files[195];
    copy->insertEvent(0, e);
    seq->clipboard.add(copy);
    std::vector<double> rounds;
    int unused = 0;
    for (int r = 0; r < 7; ++r) {
        CBrowserNode node(CStr("Audio pool"), kNodePool);
        const double start = nowMs();
        CPoolUseCounts uses(&root);
        for (CAudioFile* f : listItems<CAudioFile>(root.audioFiles)) {
            const int32_t count = uses.count(f);
            CBrowserNode* child = node.addInheritingChild(poolNodeText(&root, f, count), kNodePoolFile);
            child->object = f;
            unused += count == 0 ? 1 : 0;
        }
        rounds.push_back(nowMs() - start);
    }
    std::printf("pool: %d of 200 files unused\n", unused / 7);
    return median(rounds);
}

}  // namespace

int main() {
    const std::string dir = std::string(tempFolder().text()) + "preview_bench\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string wav = dir + "stereo.wav";
    save(wav, sineWav(44100, 2, 44100 * 30));

    std::vector<double> render;
    for (int r = 0; r < 7; ++r) render.push_back(renderMicros(wav));
    std::printf("render of an in-memory stereo preview: %.2f us per 256-frame block\n", median(render));

    CRexApi api = CRexApi();
    const std::string library = std::string(programFolder().text()) + "..\\tests\\rex\\REX Shared Library.dll";
    if (loadRexLibrary(CStr(library.c_str()), &api)) {
        const std::string loop = writeLoop(dir + "four bars.rx2");
        std::vector<double> v;
        int32_t frames = 0;
        for (int r = 0; r < 7; ++r) v.push_back(loadMs(loop, &api, &frames));
        std::printf("4-bar loop ready: %.2f ms (%d frames)\n", median(v), frames);
        releaseRexLibrary(&api);
    } else {
        std::printf("4-bar loop ready: no test loop library at %s (build setup_tests)\n", library.c_str());
    }

    const std::string clip = writeClip(dir + "minute.qvc");
    std::vector<double> v;
    int32_t frames = 0;
    for (int r = 0; r < 7; ++r) v.push_back(loadMs(clip, nullptr, &frames));
    std::printf("one-minute clip ready: %.2f ms (%d frames)\n", median(v), frames);

    std::printf("pool listed with use counts (200 files, 5,000 events): %.3f ms\n", poolListMs());
    return 0;
}
