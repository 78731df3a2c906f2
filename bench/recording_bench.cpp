// Recording and rendering, at block 256, 44.1 kHz:
// - the audio thread's cost of 8 stereo takes: microseconds per block of
//   the sequencer's block with 8 armed audio tracks feeding their takes
//   (the record thread writing meanwhile), less the same block unarmed;
// - the offline render of 16 instrument tracks (the synthesizer playing
//   Debian's TimGM6mb bank, one General MIDI program per track, or its
//   default program without the bank; a reverb and a delay insert on each)
//   into a WAV file, as a multiple of real time;
// - beside it, FluidSynth's fast render of the same notes with the same
//   bank, written here as a MIDI file (the reference peer; Linux's
//   fluidsynth, started through /bin/sh, which tells its time in a file).
// Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/recording_bench.exe
// or natively (a profiler sees the same render) from a build configured with
// -DTONAVOQ_BENCH=ON -DTONAVOQ_TESTS=OFF: build/native/bench/recording_bench
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_file.h"
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/delay.h"
#include "engine/device_components.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/reverb.h"
#include "framework/base/file_system.h"
#include "framework/base/thread.h"
#include "framework/base/file_stream.h"
#include "framework/base/mem_stream.h"
#include "instruments/sound_font_import.h"
#include "instruments/synth.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "sequencer/playback/render_job.h"
#include "render_bench_song.h"

namespace {

using namespace renderbench;

void takesFigure() {
    CProject* root = newProject(true);
    const std::string folder = std::string(tempFolder().text()) + "tonavoq-takes-bench";
    makeFolder(CStr(folder.c_str()));
    root->tempAudioFolderSetting = CStr(folder.c_str());
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.add(seq);
    std::vector<CTrack*> tracks;
    for (int i = 0; i < 8; i++) {
        CTrack* t = seq->linkTrack(kTrackAudio, nullptr, -1)->track;
        t->flags |= kTrackSelected;
        tracks.push_back(t);
    }
    auto run = [&](int blocks) {
        std::vector<double> us;
        for (int b = 0; b < blocks; b++) {
            seq->prepare(kFrames);
            for (CTrack* t : tracks) {
                CAudioInPin* pin = t->firstAudioInput();
                for (int i = 0; i < kFrames; i++) pin->bufferL[i] = pin->bufferR[i] = 0.25f * ((b + i) % 64) / 64.0f;
            }
            const double t0 = nowUs();
            seq->processBlock(kFrames);
            us.push_back(nowUs() - t0);
            if (b % 8 == 0) root->idle();
            sleepMs(1);
        }
        std::sort(us.begin(), us.end());
        return us[us.size() / 2];
    };
    root->play();
    const double plain = run(600);
    root->stop();
    seq->setPosition(0);
    seq->startRecording(kRecordArm);
    root->recording = 1;
    root->play();
    const double recording = run(600);
    root->recording = 0;
    root->idle();
    root->stop();
    std::printf("8 stereo takes: %.1f us per block on the audio thread (block %.1f us unarmed, %.1f us recording)\n",
                recording - plain, plain, recording);
    root->children.remove(seq);
    delete seq;
    delete root;
}

// The same notes as a Standard MIDI File (format 1, 960 per quarter,
// 120 bpm): track k plays on channel k with its program.
bool writeMidiFile(const std::string& path) {
    auto be = [](std::vector<uint8_t>& b, uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto vlq = [](std::vector<uint8_t>& b, uint32_t v) {
        uint8_t bytes[5];
        int n = 0;
        do {
            bytes[n++] = static_cast<uint8_t>(v & 0x7F);
            v >>= 7;
        } while (v);
        while (n > 1) b.push_back(static_cast<uint8_t>(bytes[--n] | 0x80));
        b.push_back(bytes[0]);
    };
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd'};
    be(f, 6, 4);
    be(f, 1, 2);
    be(f, 17, 2);
    be(f, 960, 2);
    auto chunk = [&](const std::vector<uint8_t>& body) {
        f.insert(f.end(), {'M', 'T', 'r', 'k'});
        be(f, static_cast<uint32_t>(body.size()), 4);
        f.insert(f.end(), body.begin(), body.end());
    };
    chunk({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00});
    for (int k = 0; k < 16; k++) {
        struct Ev {
            int32_t tick;
            uint8_t status, a, b;
        };
        std::vector<Ev> ev;
        for (const CBenchNote& n : trackNotes(k)) {
            ev.push_back({n.tick, static_cast<uint8_t>(0x90 | k), static_cast<uint8_t>(n.key), 100});
            ev.push_back({n.tick + n.length, static_cast<uint8_t>(0x80 | k), static_cast<uint8_t>(n.key), 0});
        }
        std::stable_sort(ev.begin(), ev.end(), [](const Ev& x, const Ev& y) { return x.tick < y.tick; });
        std::vector<uint8_t> body = {0x00, static_cast<uint8_t>(0xC0 | k), static_cast<uint8_t>(kPrograms[k])};
        int32_t at = 0;
        for (const Ev& e : ev) {
            vlq(body, static_cast<uint32_t>(e.tick - at));
            at = e.tick;
            body.insert(body.end(), {e.status, e.a, e.b});
        }
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
        chunk(body);
    }
    CFileStream out(CStr(windowsPath(path).c_str()), 1);
    return out.write(f.data(), static_cast<int>(f.size())) == static_cast<int>(f.size());
}

// FluidSynth's fast render of the MIDI file with the bank (its reverb and
// chorus as they come, channel 10 melodic like the others). Wine gives no
// handle to wait on for a Linux program: the shell writes the seconds the
// render took into a file once it is done. "" when it did not run.
std::string fluidSynthFigure(const std::string& midi, double songSeconds) {
    const std::string result = "/tmp/tonavoq-render-bench-fluidsynth.txt";
    std::remove(windowsPath(result).c_str());
    const std::string script = "s=$(date +%s.%N); fluidsynth -q -n -i -o synth.drums-channel.active=0 -F "
                               "/tmp/tonavoq-render-bench-fluidsynth.wav -r 44100 -T wav " +
                               std::string(kBank) + " " + midi + " >/dev/null 2>&1; e=$(date +%s.%N); echo $s $e > " +
                               result + ".part; mv " + result + ".part " + result;
#ifdef _WIN32
    // Wine splits the line as Windows does: the script goes in double quotes.
    std::string line = "/bin/sh -c \"" + script + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA("Z:\\bin\\sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return "";
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
#else
    if (std::system(("/bin/sh -c '" + script + "'").c_str()) != 0) return "";
#endif
    const CStr answer(windowsPath(result).c_str());
    for (int waited = 0; waited < 300000 && !fileExists(answer); waited += 20) sleepMs(20);
    CMemStream m;
    if (!m.loadFromFile(answer)) return "";
    double s = 0, e = 0;
    if (std::sscanf(std::string(reinterpret_cast<const char*>(m.buffer), static_cast<size_t>(m.size)).c_str(), "%lf %lf",
                    &s, &e) != 2 || e <= s)
        return "";
    char text[160];
    std::snprintf(text, sizeof text, "%.1f s of song in %.2f s, %.1fx real time", songSeconds, e - s, songSeconds / (e - s));
    return text;
}

void renderFigure(bool singleCore, bool bank) {
    CProject* root = newProject(singleCore);
    CAudioOut* out = nullptr;
    CSequencer* seq = nullptr;
    if (!buildSong(root, &seq, &out, bank)) return;
    const int32_t songTicks = kSongTicks;
    const std::string path = std::string(tempFolder().text()) + "tonavoq-render-bench.wav";
    CAudioFile* file = createAudioFileForWriting(CStr(path.c_str()));
    if (!file) {
        std::printf("render: cannot create %s\n", path.c_str());
        return;
    }
    file->setFormat(kRate, 16, 2);
    file->writeHeader();
    CRenderJob job(root, seq);
    out->firstOutputChannel()->renderFile = file;
    job.channels.add(out->firstOutputChannel());
    root->offlineActive.store(1);
    const double t0 = nowUs();
    renderOffline(&job, 0, songTicks);
    const double seconds = (nowUs() - t0) / 1e6;
    root->offlineActive.store(0);
    out->firstOutputChannel()->renderFile = nullptr;
    file->finishWriting();
    const double songSeconds = static_cast<double>(file->frameCount) / kRate;
    std::printf("render of 16 tracks (synthesizer%s, reverb and delay inserts, %s): %.1f s of song in %.2f s, %.1fx real time\n",
                bank ? " on TimGM6mb" : "'s default program", singleCore ? "one core" : "worker pool", songSeconds,
                seconds, songSeconds / seconds);
    delete file;
    if (bank && singleCore) {
        const std::string midi = "/tmp/tonavoq-render-bench.mid";
        const std::string peer = writeMidiFile(midi) ? fluidSynthFigure(midi, songSeconds) : std::string();
        if (peer.empty())
            std::printf("fluidsynth fast render of the same notes: did not run\n");
        else
            std::printf("fluidsynth fast render of the same notes on TimGM6mb (reference): %s\n", peer.c_str());
    }
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    takesFigure();
    const bool bank = fileExists(CStr(windowsPath(kBank).c_str()));
    if (!bank) std::printf("render: %s missing (scripts/setup installs timgm6mb-soundfont)\n", kBank);
    renderFigure(true, false);
    if (bank) renderFigure(true, true);
    renderFigure(false, bank);
    return 0;
}
