// Drops on the song window (needs an X display under Wine), in
// milliseconds: a 10-minute 44.1 kHz stereo WAV dropped from the shell on
// the grid until its part is there and painted (the overview is built by
// the loader thread afterwards, timed apart), and an MP3 dropped the same
// way, decoded inside the drop (a decoder that takes 2 s stands in for the
// encoder program). Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/song_drop_bench.exe
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "arrangement/mp3_drop.h"
#include "arrangement/win/song_view.h"
#include "engine/audio_file.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void putLe(std::vector<char>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
}

// A WAV header for frames of 16-bit stereo, then the (silent) frames.
bool writeLongWave(const std::string& path, uint32_t frames) {
    std::vector<char> h;
    const uint32_t data = frames * 4;
    h.insert(h.end(), {'R', 'I', 'F', 'F'});
    putLe(h, 36 + data, 4);
    h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(h, 16, 4);
    putLe(h, 1, 2);
    putLe(h, 2, 2);
    putLe(h, 44100, 4);
    putLe(h, 44100 * 4, 4);
    putLe(h, 4, 2);
    putLe(h, 16, 2);
    h.insert(h.end(), {'d', 'a', 't', 'a'});
    putLe(h, data, 4);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(h.data(), 1, h.size(), f);
    std::vector<char> zeros(1 << 20, 0);
    for (uint64_t left = data; left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, zeros.size()));
        std::fwrite(zeros.data(), 1, n, f);
        left -= n;
    }
    return std::fclose(f) == 0;
}

// The shell's drop of one file on the window at (x, y).
void shellDrop(CWindow* w, const std::string& path, int x, int y) {
    HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + path.size() + 2);
    DROPFILES* df = static_cast<DROPFILES*>(GlobalLock(mem));
    df->pFiles = sizeof(DROPFILES);
    std::memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), path.c_str(), path.size() + 1);
    GlobalUnlock(mem);
    const CPoint wp = w->getPosition(false);
    SetCursorPos(wp.x + x, wp.y + y);
    SendMessageA(w->hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(mem), 0);
}

void pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

int main() {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    const std::string folder = std::string(tmp) + "song_drop_bench";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string wav = folder + "\\ten minutes.wav";
    if (!writeLongWave(wav, 44100u * 600u)) return 1;

    CApp app;
    CProject* root = new CProject(nullptr, true);
    root->setBlockSize(256);
    root->sampleRate = 44100.0f;
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.add(seq);
    seq->linkTrack(kTrackAudio, nullptr, -1);
    CSongView* view = new CSongView(seq, &app, nullptr, windowNoFrame, CStr("Song"), makeRect(0, 0, 1000, 500));
    seq->editor = view;
    view->show(true);
    seq->idle();
    pump();
    const CRect g = view->grid->getRectInWindow();

    const auto t0 = std::chrono::steady_clock::now();
    shellDrop(view, wav, g.left + 100, g.top + 10);
    CLane* lane = seq->currentProgram()->laneOf(seq->trackAt(0));
    const bool placed = lane && lane->parts.count == 1;
    seq->idle();
    pump();
    UpdateWindow(view->hwnd);
    const double shown = msSince(t0);
    CAudioFile* file = root->audioFiles.count ? static_cast<CAudioFile*>(root->audioFiles.getAt(0)) : nullptr;
    while (file && file->peaksNeeded.load() && msSince(t0) < 60000) Sleep(5);
    std::printf("10-minute WAV dropped on the grid: part %s and painted after %.1f ms (taken under load)\n",
                placed ? "placed" : "MISSING", shown);
    std::printf("its overview built by the loader thread after %.1f ms\n", msSince(t0));

    // The decoder stands in for the encoder program: it takes 2 s.
    root->projectPath = CStr((folder + "\\bench.qvp").c_str());
    static std::string shortWave;
    shortWave = folder + "\\short.wav";
    writeLongWave(shortWave, 4410);
    mp3DecodeHook = [](const CStr&, const CStr& out, const volatile int32_t* cancel) {
        for (int i = 0; i < 200 && !*cancel; ++i) Sleep(10);
        CopyFileA(shortWave.c_str(), out.text(), FALSE);
    };
    const std::string mp3 = folder + "\\tune.mp3";
    if (FILE* f = std::fopen(mp3.c_str(), "wb")) std::fclose(f);
    // The drop waits for the decoder under the busy pointer: what it adds
    // beyond the decoder's 2 s is the drop's own work.
    const auto d0 = std::chrono::steady_clock::now();
    shellDrop(view, mp3, g.left + 100, g.top + 10);
    const double dropped = msSince(d0);
    std::printf("MP3 drop whose decoder takes 2 s: part %s after %.1f ms (%.1f ms beyond the decoder, under load)\n",
                lane && lane->parts.count == 2 ? "placed" : "MISSING", dropped, dropped - 2000.0);
    mp3DecodeHook = nullptr;
    seq->editor = nullptr;
    delete view;
    delete root;
    DeleteFileA(wav.c_str());
    return 0;
}
