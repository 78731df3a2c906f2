// The export through its dialog, at block 256, 44.1 kHz: the 16-track song
// of recording_bench (render_bench_song.h) rendered
// - by the bare render loop into one WAV file (no pump, no dialog);
// - through the export dialog into one WAV file, as "Save" runs it: the
//   processing page shown, the message pump after each block (the queue
//   taken, and the progress bar repainted when the render reported
//   progress, at most every 40 ms);
// - through the dialog into one file per track (16 files);
// on one core, each as a multiple of real time (the best of three, by the
// wall clock and by the process's processor time, which a loaded machine
// disturbs less), the dialog's cost over the bare loop, and the time the
// dialog's pump and progress repaints took (timed inside). Windows build
// only; run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/export_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/audio_file.h"
#include "export/win/export_dialog.h"
#include "export/win/export_run_seams.h"
#include "framework/base/file_system.h"
#include "framework/gui/app.h"
#include "framework/gui/window.h"
#include "render_bench_song.h"
#include "sequencer/playback/render_job.h"

using namespace renderbench;

namespace {

std::string benchFolder;

CStr benchSavePath(CWindow*, const CStr&, const CStr&) { return CStr((benchFolder + "export-bench.wav").c_str()); }
CStr benchFolderChoice(CWindow*) { return CStr(benchFolder.c_str()); }
int benchOpen(const CStr&) { return 33; }
int benchMessage(CWindow*, CStr title, CStr text, int) {
    std::printf("message: %s: %s\n", title.text(), text.text());
    return 1;
}

void deleteWriters(CRenderJob* job) {
    std::vector<CAudioFile*> gone;
    for (CChannel* ch : listItems<CChannel>(job->channels)) {
        if (ch->renderFile && std::find(gone.begin(), gone.end(), ch->renderFile) == gone.end())
            gone.push_back(ch->renderFile);
        ch->renderFile = nullptr;
    }
    for (CAudioFile* f : gone) {
        f->keepFile = 0;
        delete f;
    }
}

double processSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto s = [](const FILETIME& f) {
        return ((static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 1e7;
    };
    return s(kernel) + s(user);
}

struct CBenchTimes {
    double wall, cpu, pump;
};

// Seconds of one render: bare (no dialog), or through the dialog into one
// file or one per track.
CBenchTimes renderSeconds(int mode) {
    CProject* root = newProject(true);
    CSequencer* seq = nullptr;
    CAudioOut* out = nullptr;
    buildSong(root, &seq, &out, false);
    CRenderJob job(root, seq);
    job.channels.add(out->firstOutputChannel());
    root->offlineActive.store(1);
    double seconds = 0.0, pump = 0.0;
    const double cpu0 = processSeconds();
    if (mode == 0) {
        CAudioFile* f = createAudioFileForWriting(CStr((benchFolder + "bare.wav").c_str()));
        f->setFormat(kRate, 16, 2);
        f->writeHeader();
        out->firstOutputChannel()->renderFile = f;
        const double t0 = nowUs();
        renderOffline(&job, 0, kSongTicks);
        f->finishWriting();
        seconds = (nowUs() - t0) / 1e6;
    } else {
        job.multitrack = mode == 2 ? 1 : 0;
        job.mode[2] = 1;  // starts when shown, closes when done
        const double t0 = nowUs();
        runExportDialog(&job, CStr("Export Project"), false, nullptr);
        seconds = (nowUs() - t0) / 1e6;
        pump = CExportDialog::lastPumpSeconds;
    }
    const double cpu = processSeconds() - cpu0;
    root->offlineActive.store(0);
    deleteWriters(&job);
    delete root;
    return {seconds, cpu, pump};
}

}  // namespace

int main(int argc, char** argv) {
    // A mode (0-2) as the argument runs only that render, for a profiler.
    const int only = argc > 1 ? std::atoi(argv[1]) : -1;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    benchFolder = std::string(tempFolder().text()) + "tonavoq-export-bench\\";
    makeFolder(CStr(benchFolder.c_str()));
    CApp app;
    CWindow owner(&app, nullptr, windowNoFrame, "Owner", 0, 0, 1024, 768);
    owner.show(true);
    CExportDialog::fallbackOwner = &owner;
    exportChooseSavePath = benchSavePath;
    exportChooseFolder = benchFolderChoice;
    exportShellOpen = benchOpen;
    exportMessageBox = benchMessage;
    const double song = kSongTicks / 1920.0;
    const char* names[3] = {"bare render loop, one file", "export dialog, one file", "export dialog, one file per track"};
    double best[3] = {1e30, 1e30, 1e30}, bestCpu[3] = {1e30, 1e30, 1e30}, pump[3] = {0, 0, 0};
    for (int round = 0; round < 3; round++)
        for (int mode = 0; mode < 3; mode++) {
            if (only >= 0 && mode != only) continue;
            const CBenchTimes t = renderSeconds(mode);
            best[mode] = std::min(best[mode], t.wall);
            bestCpu[mode] = std::min(bestCpu[mode], t.cpu);
            pump[mode] += t.pump / 3;
        }
    for (int mode = 0; mode < 3; mode++)
        if (only < 0 || mode == only)
            std::printf("%s: %.1f s of song in %.2f s (%.2f s processor), %.1fx real time (%.1fx by processor time)\n",
                        names[mode], song, best[mode], bestCpu[mode], song / best[mode], song / bestCpu[mode]);
    if (only >= 0) return 0;
    std::printf("the dialog over the bare loop: %+.1f %% (%+.1f %% by processor time)\n",
                100.0 * (best[1] - best[0]) / best[0], 100.0 * (bestCpu[1] - bestCpu[0]) / bestCpu[0]);
    for (int mode = 1; mode < 3; mode++)
        std::printf("%s: the pump and progress repaints took %.0f ms, %.1f %% of the bare loop\n", names[mode],
                    1000.0 * pump[mode], 100.0 * pump[mode] / best[0]);
    CExportDialog::fallbackOwner = nullptr;
    return 0;
}
