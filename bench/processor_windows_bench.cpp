// The processor windows' costs on a real window (needs an X display under
// Wine): rebuilding the Multi Effect window for 16 effects, one meter
// redraw, and a chord pad key's way from its key message to the chord's
// note-on on an audio thread running blocks of 256 samples at 44.1 kHz.
// Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/processor_windows_bench.exe
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/channel.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "processors/chords/chord.h"
#include "processors/chords/win/chord_panel.h"
#include "processors/multieffect/fx_commands.h"
#include "processors/multieffect/fx_program.h"
#include "processors/multieffect/multi_effect.h"
#include "processors/multieffect/win/multi_effect_panel.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Empties this thread's message queue and returns as soon as nothing is left; it does not wait for
// later messages.
void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Keeps the time of the first note-on after stamped was cleared. The status sits in the low byte
// and the velocity from bit 16 up, so 0x90 with velocity 0, a note-off by MIDI convention, is
// passed over.
class CStamp : public CChordSink {
public:
    void send(double, uint32_t message) override {
        if ((message & 0xF0) == 0x90 && (message >> 16) > 0 && !stamped.load()) {
            // The time is written before the flag is raised, so a thread that sees stamped true
            // also reads the finished time.
            at = Clock::now();
            stamped.store(true);
        }
    }
    Clock::time_point at;
    std::atomic<bool> stamped{false};
};

}  // namespace

int main() {
    CApp app;
    CProject project(nullptr, true);
    project.setBlockSize(256);
    CWindow owner(&app, nullptr, windowNoFrame, "Owner", 0, 0, 20, 20);

    registerMultiEffectEditor();
    CMultiEffect* rack = new CMultiEffect(&project);
    rack->createPorts();
    rack->editorParent = &owner;
    // The index wraps at 8, so the first eight menu kinds are added once and the first seven of
    // them again.
    for (int i = 0; i < 15; ++i) addEffect(rack, kAddMenuKinds[i % 8]);
    rack->openEditor(1);
    pump();
    CMultiEffectPanel* w = static_cast<CMultiEffectPanel*>(rack->editor);
    rack->idle();
    pump();
    double best = 1e30, total = 0;
    const int rebuilds = 40;
    for (int i = 0; i < rebuilds; ++i) {
        const Clock::time_point t0 = Clock::now();
        w->buildEffectList();
        // Pumped inside the timed span, so the messages a rebuild leaves in the queue count
        // towards its cost.
        pump();
        const double t = ms(t0, Clock::now());
        best = std::min(best, t);
        total += t;
    }
    printf("rack window rebuild, %d effects: best %.2f ms, mean %.2f ms\n",
           rack->currentFxProgram()->effectCount(), best, total / rebuilds);

    CChannel* c = rack->firstOutputChannel();
    const int redraws = 2000;
    const Clock::time_point m0 = Clock::now();
    for (int i = 0; i < redraws; ++i) {
        // The levels change on each pass, with the right side 50 steps away from the left: pass 60
        // sets 0.60 and 0.10.
        c->peakL.set((i % 100) * 0.01f);
        c->peakR.set(((i + 50) % 100) * 0.01f);
        w->drawMeterNow();
    }
    // GDI may batch drawing calls; flushing puts the outstanding ones inside the measured time.
    GdiFlush();
    printf("meter redraw: %.4f ms each\n", ms(m0, Clock::now()) / redraws);
    delete rack;

    // Pad key to note-on: the audio thread runs a block every 256 samples.
    registerChordEditor();
    CChord* chord = new CChord(&project);
    chord->createPorts();
    CChordPad* pad = new CChordPad;
    pad->notes.append(60);
    chord->currentChordProgram()->addChord(pad);
    chord->power = 1;
    chord->keyMap = 1;
    chord->editorParent = &owner;
    chord->openEditor(1);
    pump();
    CChordPanel* cw = static_cast<CChordPanel*>(chord->editor);
    const double periodMs = 256.0 * 1000.0 / 44100.0;
    std::atomic<bool> stop{false};
    CStamp stamp;
    std::thread audio([&] {
        // As a sound card's thread runs.
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
        Clock::time_point next = Clock::now();
        while (!stop.load()) {
            // Advancing from the last deadline keeps wake-up delays from adding up. The 5.805 ms
            // period is cut to 5804 whole microseconds.
            next += std::chrono::microseconds(static_cast<int>(periodMs * 1000.0));
            std::this_thread::sleep_until(next);
            chord->drainPads(&stamp);
        }
    });
    const int presses = 200;
    std::vector<double> times;
    // Laid out as Windows sends it: repeat count 1 in the low word, scan code from bit 16. Scan
    // code 0x1E would give 0x1E0001.
    const LPARAM down = 1 | (MapVirtualKeyA('A', 0) << 16);
    // A key release also carries bit 30, the key was down before, and bit 31, the key is going up.
    const LPARAM up = down | (1u << 30) | (1u << 31);
    for (int i = 0; i < presses; ++i) {
        // Cleared before the press, or the wait below would end at once on the previous press's
        // time.
        stamp.stamped.store(false);
        const Clock::time_point t0 = Clock::now();
        // Sent rather than posted, so the window procedure runs within this call and no queue
        // delay enters the figure.
        SendMessageA(cw->hwnd, WM_KEYDOWN, 'A', down);
        while (!stamp.stamped.load()) std::this_thread::yield();
        times.push_back(ms(t0, stamp.at));
        SendMessageA(cw->hwnd, WM_KEYUP, 'A', up);
        // Pauses run from 3 to 7 ms around a 5.8 ms period, so the presses fall at different
        // points of a block.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + i % 5));
    }
    // The thread uses both chord and stamp, so it has to be joined before chord is deleted.
    stop.store(true);
    audio.join();
    // The median and percentile are read by position: with 200 presses, indices 100 and 190 of the
    // ascending times.
    std::sort(times.begin(), times.end());
    double sum = 0;
    int late = 0;
    for (double t : times) {
        sum += t;
        // The comparison adds 1 or 0; the limit is about 7.8 ms, so a press of 7.9 ms counts and
        // one of 7.7 ms does not.
        late += t > periodMs + 2.0;
    }
    printf("pad key to note-on at block 256 (period %.2f ms): mean %.2f ms, median %.2f ms, 95%% %.2f ms, worst %.2f ms, "
           "%d of %d beyond period + 2 ms\n",
           periodMs, sum / presses, times[presses / 2], times[presses * 95 / 100], times.back(), late, presses);
    delete chord;
    return 0;
}
