// Costs of the drum kits, the controller map and the song window's
// object-bar (needs an X display under Wine):
//   - the controller map window with 256 mappings: a rebuild of its rows
//     and an idle tick in which eight mappings' controllers move;
//   - a 64-pad kit file (half a second of 16-bit mono per pad) loaded
//     onto a drum track as one "Replace" step;
//   - the object-bar filled for 1,000 selected parts.
// Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/kits_bench.exe
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "arrangement/win/song_object_bar.h"
#include "arrangement/win/song_view.h"
#include "engine/channel.h"
#include "engine/controller_map.h"
#include "engine/device_components.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "framework/gui/app.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "mixer/kit_file.h"
#include "mixer/win/controller_map_window.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

#include "window_bench_support.h"

using namespace benchwin;

namespace {

// Gives each figure its own project at 44.1 kHz with one Audio Out, both of whose channels are on.
// The block size passed to setBlockSize and the size of the pin buffers are the same 256 frames
// and have to change together. The caller deletes the project.
CProject* newRoot() {
    CProject* root = new CProject(nullptr, true);
    root->setBlockSize(256);
    root->sampleRate = 44100.0f;
    root->tempo = root->setTempoValue = 120.0f;
    CAudioOut* out = new CAudioOut(root);
    out->channelEnabled[0] = out->channelEnabled[1] = 1;
    out->createPorts();
    out->allocPinBuffers(256);
    root->children.add(out);
    return root;
}

// Spreads the mappings by remainders: number 130 gets channel 2 of 16, parameter 16 of 19 and
// controller 2, so each controller number serves two mappings.
void mapWindowFigures(CApp* app) {
    CProject* root = newRoot();
    CComp* synth = new CComp(root);
    synth->name = "Synth";
    for (int i = 0; i < 16; ++i) synth->addOutputChannel();
    synth->allocPinBuffers(256);
    root->children.add(synth);
    CControllerMap* map = new CControllerMap;
    root->controllerMaps.add(map);
    for (int i = 0; i < 256; ++i) {
        CControllerMapping* m = new CControllerMapping;
        m->target = static_cast<CChannel*>(synth->outputChannels.getAt(i % 16));
        m->owner = synth;
        m->paramIndex = i % 19;
        m->controller = i % 128;
        map->mappings.add(m);
    }
    root->mapRect = {0, 0, 1000, 740, 0, 0, -1, -1, {0, 0, 0}};
    CControllerMapWindow* w = new CControllerMapWindow(nullptr, root, 0, 0, 1000, 740, app);
    root->mapWindow = w;
    w->show(true);
    // Handles what showing the window has queued, so that the first timed rebuild does not pay for
    // it.
    pump();
    std::vector<double> rebuilds, idles;
    for (int i = 0; i < 20; ++i) {
        const auto a = Clock::now();
        w->rebuildRows();
        // Inside the timed span, because the figure includes the repaint that the rebuild causes.
        pump();
        rebuilds.push_back(ms(a, Clock::now()));
    }
    int painted = 0;
    for (int i = 0; i < 100; ++i) {
        for (int k = 0; k < 8; ++k) {
            // The eight moving mappings advance through the list: tick 0 moves 0 to 7, tick 31
            // moves 248 to 255, and tick 32 starts again at 0. By then the value has grown by 32 *
            // 13 = 416, which is 32 modulo 128, so a mapping met again always gets a new value and
            // has something to repaint.
            CControllerMapping* m = static_cast<CControllerMapping*>(map->mappings.getAt((i * 8 + k) % 256));
            m->lastValue.store((i * 13 + k) % 128);
        }
        const auto a = Clock::now();
        w->idle();
        // GDI may hold drawing calls back in a batch; flushing carries them out before the clock
        // is read.
        GdiFlush();
        idles.push_back(ms(a, Clock::now()));
        // Overwritten on each tick, so the count printed is that of the last tick and not a sum.
        painted = w->paintedLastIdle;
        pump();
    }
    std::printf("map window, 256 mappings: rebuild with repaint %.2f ms median, %.2f ms max\n", median(rebuilds),
                *std::max_element(rebuilds.begin(), rebuilds.end()));
    std::printf("map window idle tick, 8 mappings moving: %.3f ms median, %.3f ms max, %d controls painted\n",
                median(idles), *std::max_element(idles.begin(), idles.end()), painted);
    delete root;
}

// Builds the kit on one drum track, saves it to a temporary file and times loading that file onto
// a second track. The first load meets a new track, the other nine the kit of the load before.
void kitFigures() {
    CProject* root = newRoot();
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.add(seq);
    CTrack* from = seq->linkTrack(kTrackDrum, nullptr, -1)->track;
    const int frames = 22050;
    for (int i = 0; i < 64; ++i) {
        CSampleZone* z = new CSampleZone;
        z->setFormat(44100, 16, 1);
        z->data = new uint8_t[frames * 2];
        // A ramp whose slope differs from pad to pad: pad 0 climbs by 1 a frame and falls back to
        // 0 at frame 20000, pad 63 climbs by 64. The largest product, 22049 * 64, fits an int, and
        // the remainder stays below 20000, within 16 bits.
        for (int k = 0; k < frames; ++k) reinterpret_cast<int16_t*>(z->data)[k] = static_cast<int16_t>((k * (i + 1)) % 20000);
        z->frameCount = frames;
        z->loaded = 1;
        z->streamed = 0;
        // The index of the last frame, 22049, and so one less than the frame count.
        z->endFrame = frames - 1;
        z->path = CStr("pad") + intToStr(i) + ".wav";
        seq->samplePool.add(z);
        CDrumPad* pad = new CDrumPad(from, 256, 44100.0f);
        pad->addZone(z);
        from->drumKitLayer()->addSound(pad);
    }
    from->syncPadStrip();
    const CStr path = tempFolder() + "kits_bench.qvs";
    saveDrumKit(path, from);
    CTrack* to = seq->linkTrack(kTrackDrum, nullptr, -1)->track;
    std::vector<double> loads;
    for (int i = 0; i < 10; ++i) {
        const auto a = Clock::now();
        loadDrumPadFile(seq, to, path);
        loads.push_back(ms(a, Clock::now()));
        // Drops the undo step of this load outside the timed span, so that replaced kits do not
        // pile up over the ten runs.
        root->clearUndoHistory();
    }
    std::printf("64-pad kit (%d frames a pad) loaded as one step: %.2f ms median, %.2f ms max\n", frames,
                median(loads), *std::max_element(loads.begin(), loads.end()));
    deleteFile(path);
    // Taken out of the project's list before it is deleted, so that the list holds no dangling
    // pointer when the project itself goes.
    root->children.remove(seq);
    delete seq;
    delete root;
}

// Ten tracks of 100 parts make the 1,000. The parts of a lane lie end to end: part 1 starts at
// 3840, where part 0 stops.
void objectBarFigures(CApp* app) {
    CProject* root = newRoot();
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.add(seq);
    for (int t = 0; t < 10; ++t) {
        CLane* lane = seq->linkTrack(kTrackInstrument, nullptr, -1);
        for (int i = 0; i < 100; ++i) {
            CMidiPart* p = new CMidiPart;
            p->start = i * 3840;
            p->length = 3840;
            p->flags |= kPartSelected;
            lane->parts.add(p);
        }
    }
    // Switched on before the view is built, as the loop below works on the view's objectBar.
    seq->options[kOptObjectBar] = 1;
    seq->editorRect = {0, 0, 1000, 600, 0, 0, -1, -1, {0, 0, 0}};
    CSongView* view = new CSongView(seq, app, nullptr, windowNoFrame, CStr("Song"), CRect{0, 0, 1000, 600});
    seq->editor = view;
    view->show(true);
    pump();
    std::vector<double> fills;
    for (int i = 0; i < 50; ++i) {
        const auto a = Clock::now();
        // Only the filling is timed; the repaint it may cause is left to the pump after the clock
        // is read.
        view->objectBar->fill();
        fills.push_back(ms(a, Clock::now()));
        pump();
    }
    std::printf("object-bar for 1000 selected parts: %.3f ms median, %.3f ms max\n", median(fills),
                *std::max_element(fills.begin(), fills.end()));
    root->children.remove(seq);
    delete seq;
    delete root;
}

}  // namespace

// The figures share the app but no project: each builds its own and deletes it, so their order
// does not matter. The kit figure opens no window and needs no app.
int main() {
    CApp app;
    std::printf("(taken under load: six developers build on this machine)\n");
    mapWindowFigures(&app);
    kitFigures();
    objectBarFigures(&app);
    return 0;
}
