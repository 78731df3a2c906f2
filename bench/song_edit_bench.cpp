// The song view's editing commands at scale, in milliseconds, best of runs:
// "Duplicate" and "Append" of 1,000 selected parts holding 200,000 notes
// (the step recorded, then applied between blocks as the engine runs it),
// and the "Add/remove controller" menu of a track playing a component of
// 2,000 parameters (entries planned, then the popup's items made). Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/song_edit_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "arrangement/lane_add_menu.h"
#include "arrangement/selection_edits.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/win/song_edit_commands.h"
#include "arrangement/win/song_view.h"
#include "engine/cable.h"
#include "engine/list_items.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/gui/app.h"
#include "framework/gui/menu.h"
#include "framework/gui/view_look_elements.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// Runs the callable once and returns its wall time in milliseconds. Results leave through
// variables the lambda captures by reference, so setup that should not count has to stay outside
// the lambda.
double ms(const std::function<void()>& run) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// A component with many automatable parameters.
class CWideComp : public CComp {
public:
    explicit CWideComp(CProject* p) : CComp(p) {}
    int paramCount() override { return 2000; }
    // The name is built on request: index 7 gives "Param 7".
    CStr paramName(int index) override { return CStr("Param ") + intToStr(index); }
};

// Sets the flag with OR, so a part keeps its other flags. The commands timed below work on the
// selection, which is why main calls this again before each run.
void selectEveryPart(CSequencer* seq) {
    for (CLane* l : listItems<CLane>(seq->currentLanes()))
        for (CPart* p : listItems<CPart>(l->parts)) p->flags |= kPartSelected;
}

}  // namespace

int main() {
    CApp app;
    registerViewLookElements(app.look);
    registerSongLookElements(app.look);
    CProject* root = new CProject(nullptr, true);
    root->setBlockSize(1024);
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.add(seq);
    // 20 tracks of 50 parts of 200 notes give the 1000 parts and 200000 notes of the printed
    // texts. Those figures are literals there, so changing a loop bound means changing the texts
    // too.
    for (int t = 0; t < 20; ++t) {
        CLane* lane = seq->linkTrack(kTrackInstrument, nullptr, -1);
        for (int k = 0; k < 50; ++k) {
            CMidiPart* p = new CMidiPart;
            p->start = k * 3840;
            p->length = 3840;
            for (int n = 0; n < 200; ++n) {
                CMidiEvent* e = newMidiEvent(nullptr);
                e->message = packMidi(0x90, 36 + n % 48, 100);
                e->length = 15;
                // Notes start 19 ticks apart and last 15, so none overlap. The last one starts at
                // 199 * 19 = 3781 and ends at 3796, inside the part's 3840 ticks.
                p->insertEvent(n * 19, e);
            }
            lane->parts.add(p);
        }
    }
    std::printf("song edits: %d tracks, 1000 parts, 200000 notes (figures under load)\n", seq->trackCount());
    const char* names[2] = {"duplicate", "append"};
    for (int which = 0; which < 2; ++which) {
        double best = 1e30;
        for (int rep = 0; rep < 3; ++rep) {
            selectEveryPart(seq);
            best = std::min(best, ms([&] {
                                if (which == 0) duplicateSelection(seq);
                                else appendSelection(seq);
                            }));
            // Undone outside the timed call, so that the next run starts from the same 1000 parts.
            // Without it the copies of one run would add to the work of the next.
            root->undo();
            root->clearUndoHistory();
        }
        std::printf("%s of 1000 parts: recorded and applied %.2f ms\n", names[which], best);
    }

    // Where Duplicate's time goes: the ghosts recorded, then the step applied.
    {
        selectEveryPart(seq);
        CUndoAction* step = root->beginUndoStep(CStr("Duplicate"), seq, 0x90);
        // Each part is gathered with its lane before the clock starts, so walking the lanes is not
        // part of the recording figure.
        std::vector<std::pair<CLane*, CPart*>> ps;
        for (CLane* l : listItems<CLane>(seq->currentLanes()))
            for (CPart* p : listItems<CPart>(l->parts)) ps.push_back({l, p});
        const double rec = ms([&] {
            for (auto& lp : ps) {
                CPart* c = seq->copyPartForRepeat(lp.second, true, step);
                // The 50 parts of a lane fill 50 * 3840 = 192000 ticks, so the copy of the part at
                // 3840 lands at 195840 and the copies follow the last original.
                c->start += 192000;
                step->recordInsert(c, &lp.first->parts, 0)->changeKind = 3;
            }
        });
        const double app = ms([&] { root->commitUndoStep(step, true); });
        std::printf("duplicate's 1000 ghosts: recorded %.2f ms, step applied %.2f ms\n", rec, app);
        root->undo();
        root->clearUndoHistory();
    }
    CLane* lane = seq->linkTrack(kTrackInstrument, nullptr, -1);
    CTrack* track = lane->track;
    CWideComp* wide = new CWideComp(root);
    wide->addMidiInput();
    wide->addOutputChannel();
    root->children.add(wide);
    // The cable needs a pin at both ends. Without it the track would not play the wide component,
    // and the figures below would not describe a 2000-parameter target.
    if (track->firstMidiOutput() && wide->firstMidiInput())
        wide->midiCables.add(wide->newMidiCable(wide, track->firstMidiOutput(), wide->firstMidiInput()));
    double plan = 1e30, filled = 1e30;
    size_t entries = 0;
    for (int rep = 0; rep < 5; ++rep) plan = std::min(plan, ms([&] { entries = buildLaneAddMenu(seq, track).size(); }));
    CSongView* view = new CSongView(seq, &app, nullptr, windowNoFrame, CStr("Song"), makeRect(0, 0, 1200, 700));
    seq->editor = view;
    for (int rep = 0; rep < 5; ++rep) {
        CMenu* menu = new CMenu(&app, view);
        // Only filling and showing are timed. Each run gets a new menu, so no run finds items left
        // by the one before.
        filled = std::min(filled, ms([&] {
                              fillLaneAddMenu(view, menu, track);
                              menu->show(false);
                          }));
        menu->close();
        delete menu;
    }
    std::printf("lane menu of a 2000-parameter target: %zu top entries planned %.2f ms, menu made and laid out %.2f ms\n",
                entries, plan, filled);
    return 0;
}
