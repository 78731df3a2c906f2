// How long each view holds the engine guard (a block waits for a holder at
// most half its period, then stays silent), on the benchmarks' project of
// 64 tracks and 100,000 events with a 10,000-note part, a drum track of 16
// expanded pads of 20-second stereo samples and 63 more mixer strips; needs
// an X display under Wine. Per view: the longest single hold and the holds
// counted while it repaints, idles, scrolls and drags a rubber band. Then a
// run of those (the default 120 s) while the song plays at 128 frames: a
// device thread through the engine callback, one block per 2.9 ms; prints
// the blocks, the silent ones and the longest wait for the guard. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/view_guard_bench.exe [seconds]
#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "arrangement/song_look_elements.h"
#include "arrangement/tick_scale.h"
#include "arrangement/win/song_view.h"
#include "bench_project.h"
#include "editors/win/part_editor.h"
#include "engine/audio_file.h"
#include "engine/channel.h"
#include "engine/guard_diagnostics.h"
#include "engine/list_items.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/view_look_elements.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "mixer/mixer_page.h"
#include "mixer/win/channel_strip_panel.h"
#include "mixer/win/mixer_strips.h"
#include "mixer/win/mixer_window.h"
#include "mixer/win/track_window.h"
#include "paced_device.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "window_bench_support.h"

using namespace benchwin;

namespace {

constexpr int kFrames = 128;
constexpr double kRate = 44100.0;

// A 16-bit stereo WAV image of a tone, seconds long.
std::vector<uint8_t> stereoWave(int seconds, double hz) {
    const uint32_t frames = static_cast<uint32_t>(kRate) * static_cast<uint32_t>(seconds);
    const uint32_t bytes = frames * 4;
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put(36 + bytes, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(static_cast<uint32_t>(kRate), 4);
    put(static_cast<uint32_t>(kRate) * 4, 4);
    put(4, 2);
    put(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(bytes, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t v = static_cast<int16_t>(12000.0 * std::sin(6.2831853 * hz * i / kRate));
        put(static_cast<uint16_t>(v), 2);
        put(static_cast<uint16_t>(-v), 2);
    }
    return b;
}

// A mouse message at a point of the window, the cursor there too.
void sendMouse(CWindow* w, UINT msg, int x, int y, WPARAM keys) {
    const CPoint p = w->getPosition(false);
    SetCursorPos(p.x + x, p.y + y);
    SendMessageA(w->hwnd, msg, keys, MAKELPARAM(x, y));
}

// Where the longest hold was taken, as an offset into this program (for
// addr2line: add the image base objdump -p prints).
const char* holdSiteText(const CProject* root) {
    static char text[48];
    const uintptr_t site = root->engine.longestHold() > 0 ? reinterpret_cast<uintptr_t>(longestGuardHoldSite()) : 0;
    const uintptr_t base = reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr));
    if (!site)
        std::snprintf(text, sizeof text, "-");
    else
        std::snprintf(text, sizeof text, "exe+0x%llx", static_cast<unsigned long long>(site - base));
    return text;
}

// One view's figures: the longest hold and the holds while run() ran.
void holdsOf(CProject* root, const char* what, int reps, const std::function<void(int)>& run) {
    root->engine.resetHoldFigures();
    const auto a = Clock::now();
    for (int i = 0; i < reps; ++i) run(i);
    const double each = ms(a, Clock::now()) / reps;
    std::printf("%-52s longest hold %6d us at %s  holds %5u  (%.2f ms each)\n", what, root->engine.longestHold(),
                holdSiteText(root), root->engine.holdCount(), each);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
    std::printf("view_guard_bench (x86-64 build under Wine on a shared machine)\n");
    CApp app;
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    CProject* root = buildBenchProject();
    root->setBlockSize(kFrames);
    root->setSampleRate(kRate);
    CSequencer* seq = nullptr;
    for (CComp* c : listItems<CComp>(root->children))
        if (c->type == compSequencer) seq = static_cast<CSequencer*>(c);
    if (!seq) return 1;
    CProgram* program = seq->currentProgram();

    // The part editor's 10,000 notes, after the first track's part.
    CLane* keysLane = program->laneOf(seq->trackAt(0));
    CMidiPart* notes = new CMidiPart;
    notes->start = 3840 * 60;
    notes->length = 10000 * 60;
    for (int i = 0; i < 10000; ++i) {
        CMidiEvent* e = newMidiEvent(nullptr);
        e->message = packMidi(0x90, 36 + (i * 7) % 60, 100);
        e->length = 50;
        e->flags = i % 10 == 0 ? kEventSelected : 0;
        notes->insertEvent(i * 60, e);
    }
    keysLane->parts.add(notes);
    // 16 pads of 20-second stereo samples on the first drum track, expanded.
    CTrack* drums = seq->trackAt(6);
    CLane* drumLane = program->laneOf(drums);
    CSynthLayer* kit = drums->drumKitLayer();
    for (int i = 0; i < 16; ++i) {
        const std::vector<uint8_t> wav = stereoWave(20, 110.0 * (i + 1));
        CSampleZone* z = new CSampleZone;
        z->openMemory(wav.data(), static_cast<int64_t>(wav.size()));
        seq->samplePool.add(z);
        CDrumPad* pad = new CDrumPad(drums, kFrames, static_cast<float>(kRate));
        pad->addZone(z);
        kit->addSound(pad);
        setPadFlags(pad, padFlags(pad) | 2);
        drums->noteViewHeight += 64;
    }
    drums->syncPadStrip();
    drumLane->ensurePadVoices();
    CPart* beat = static_cast<CPart*>(drumLane->parts.getAt(0));
    // 63 more strips for the mixer: components with a channel and four inserts.
    for (int i = 0; i < 63; ++i) {
        CComp* c = new CComp(root);
        c->addMidiInput();
        CChannel* ch = c->addOutputChannel();
        for (int k = 0; k < 4; ++k) ch->inserts.add(new CComp(root));
        c->allocPinBuffers(kFrames);
        root->children.add(c);
    }

    CBitmap* buffer = new CBitmap(1600, 900, 32);
    app.offscreen = buffer;
    seq->editorRect.width = 1600;
    seq->editorRect.height = 900;
    CSongView* song = new CSongView(seq, &app, nullptr, windowNoFrame, CStr("Song"), makeRect(0, 0, 1600, 900));
    seq->editor = song;
    song->show(true);
    seq->idle();
    CEditorComp* comp = seq->editorComp;
    comp->editorRect.width = 1600;
    comp->editorRect.height = 900;
    comp->setPart(keysLane, notes);
    CPartEditor* editor = new CPartEditor(comp, &app, nullptr, windowNoFrame, CStr("Editor"), makeRect(0, 0, 1600, 900));
    comp->editor = editor;
    editor->show(true);
    editor->idle();
    CMixerPage* page = new CMixerPage(root);
    page->addProgram();
    CMixerWindow* mixer = new CMixerWindow(page, &app, nullptr, windowCaption | windowResizable, CStr("Mixer"), 0, 0,
                                           1600, 740);
    page->editor = mixer;
    mixer->show(true);
    page->idle();
    CTrackWindow* drumWindow =
        new CTrackWindow(drums, &app, nullptr, windowCaption | windowResizable, CStr("Drums"), 0, 0, 760, 700);
    drumWindow->show(true);
    drumWindow->idle();
    pump();
    const int32_t songLength = seq->getLength() > 0 ? seq->getLength() : 3840;
    const float wholeSong = clampZoom(static_cast<float>(song->grid->width) * 960.0f / songLength, kDefaultZoom);
    song->editState->zoom = wholeSong;
    std::printf("song: %d tracks, %d ticks; grid %d x %d; mixer strips %d\n", seq->trackCount(), songLength,
                song->grid->width, song->grid->height, static_cast<int>(mixer->strips->shown.size()));

    auto paintAll = [](CWindow* w) { w->paintWindow(nullptr, makeRect(0, 0, w->width, w->height)); };
    auto songRepaint = [&](int) {
        paintAll(song);
        seq->idle();
    };
    auto songScroll = [&](int i) {
        song->hScroll->setPosition((i % 2) ? 0 : song->hScroll->position + 400);
        song->onHScroll(song->hScroll);
        song->vScroll->setPosition((i % 3) * 100);
        song->onScroll(song->vScroll);
        paintAll(song);
    };
    // A rubber band from the grid's bottom right corner over every part.
    const CRect g = song->grid->getRectInWindow();
    auto rubberBand = [&](int i) {
        const int x0 = g.right - 2, y0 = g.bottom - 2;
        if (i % 20 == 0) sendMouse(song, WM_LBUTTONDOWN, x0, y0, MK_LBUTTON);
        const int k = i % 20 + 1;
        sendMouse(song, WM_MOUSEMOVE, x0 - k * (g.right - g.left) / 20, y0 - k * (g.bottom - g.top) / 20, MK_LBUTTON);
        pump();
        paintAll(song);
        if (k == 20) sendMouse(song, WM_LBUTTONUP, g.left + 2, g.top + 2, 0);
    };
    auto partEditor = [&](int) {
        paintAll(editor);
        editor->idle();
    };
    auto mixerTick = [&](int i) {
        if (i % 10 == 0) mixer->strips->rebuild();
        page->idle();
        paintAll(mixer);
    };
    auto trackWindow = [&](int i) {
        if (i % 10 == 0) drumWindow->strip->rebuild(kit);
        drumWindow->idle();
        paintAll(drumWindow);
    };

    currentProject.store(root);
    benchdevice::PacedDevice device(root, kFrames, kRate);
    device.start();
    program->loopOn = 1;
    program->loopStart = 0;
    program->loopEnd = songLength;
    root->play();

    // The drum rows first: the song view's track rows would build the pads'
    // waveforms otherwise.
    comp->setPart(drumLane, beat);
    editor->idle();
    holdsOf(root, "part editor, drum part of 16 expanded 20 s pads", 10, partEditor);
    int withPeaks = 0;
    for (CAudioFile* z : listItems<CAudioFile>(seq->samplePool)) withPeaks += z->peaks.size() > 0 ? 1 : 0;
    std::printf("  (pads whose waveform the key column built: %d of 16, those in view)\n", withPeaks);
    comp->setPart(keysLane, notes);
    editor->idle();
    holdsOf(root, "song view, repaint and idle, whole song in view", 10, songRepaint);
    song->editState->zoom = 64.0f;
    holdsOf(root, "song view, scroll and repaint at zoom 64", 20, songScroll);
    song->editState->zoom = wholeSong;
    holdsOf(root, "song view, rubber band moves, whole song in view", 40, rubberBand);
    editor->setZoom(static_cast<float>(editor->laneArea->width) * 960.0f / notes->length, false);
    editor->updateScrollRanges();
    holdsOf(root, "part editor, 10,000 notes in view, repaint and idle", 10, partEditor);
    holdsOf(root, "mixer, idle, repaint, rebuilds", 20, mixerTick);
    holdsOf(root, "track window, 16 pads, idle, repaint, rebuilds", 20, trackWindow);

    std::printf("%d s of all of them while playing at %d frames (period %.0f us, a block waits %.0f us)...\n", seconds,
                kFrames, kFrames / kRate * 1e6, kFrames / kRate * 5e5);
    root->engine.resetHoldFigures();
    device.mark();
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    int rounds = 0;
    for (int i = 0; Clock::now() < end; ++i) {
        switch (i % 6) {
        case 0: songRepaint(i); break;
        case 1: songScroll(i); break;
        case 2:
            for (int k = 0; k < 20; ++k) rubberBand(k);
            break;
        case 3: partEditor(i); break;
        case 4: mixerTick(i); break;
        default:
            trackWindow(i);
            root->idle();
            ++rounds;
            break;
        }
    }
    const benchdevice::Stats s = device.take();
    std::printf("blocks %llu  silent %u  longest guard wait %d us  longest hold %d us at %s  holds %u  (%d rounds)\n",
                static_cast<unsigned long long>(s.blocks), s.skipped, root->engine.longestWait(),
                root->engine.longestHold(), holdSiteText(root), root->engine.holdCount(), rounds);

    root->stop();
    device.stop();
    currentProject.store(nullptr);
    app.offscreen = nullptr;
    delete drumWindow;
    page->editor = nullptr;
    delete mixer;
    delete page;
    comp->editor = nullptr;
    delete editor;
    seq->editor = nullptr;
    delete song;
    delete buffer;
    delete root;
    return 0;
}
