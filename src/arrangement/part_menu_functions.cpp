/*
 * Works out what the part menu offers and where an added chord lands, from plain values and the
 * selection. partMenuEntries() lays out the menu from a ready state and leaves a slot for the
 * sub-menus; partMenuProcessEntries() fills the functions, and the two chord helpers turn a press
 * into key and tick.
 */
#include "arrangement/part_menu_functions.h"

#include <algorithm>
#include <cmath>

#include "arrangement/song_commands.h"
#include "engine/list_items.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

std::vector<CPartFunctionEntry> partMenuProcessEntries(CSequencer* seq, const CStr& editorPath, bool editorExists) {
    if (!seq) return {};
    int32_t kind = 0;
    for (CLane* l : shownLanes(seq))
        for (CPart* p : listItems<CPart>(l->parts)) {
            if (!(p->flags & kPartSelected)) continue;
            // Kind 0 means no selected part was met yet. The first part of another type ends the
            // search with an empty list.
            if (kind && kind != p->type) return {};
            kind = p->type;
        }
    switch (kind) {
    case kPartMidi: return midiFunctionEntries(summarizeParts(seq));
    case kPartDrum: return drumFunctionEntries();
    case kPartAudio: return audioFunctionEntries(summarizeParts(seq), editorPath, editorExists);
    default: return {};
    }
}

int32_t partMenuChordKey(int32_t noteScroll, int32_t laneOriginY, int32_t y, int32_t rowHeight) {
    if (rowHeight <= 0) return 60;
    // A scroll of 600, origin 0 and y 40 with rows of 10 pixels make row 64, so key 63. The sum is
    // taken in 64 bits so large scrolls cannot overflow.
    const int64_t row = (static_cast<int64_t>(noteScroll) + laneOriginY + y) / rowHeight;
    return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(127, 127 - row)));
}

int32_t partMenuChordTick(int32_t x, int32_t partOriginX, double zoom, int32_t snapStep) {
    if (zoom <= 0) return 0;
    // 30 pixels into the part at zoom 40 is tick 720, which a snap of 480 floors to 480. A press
    // left of the part gives 0.
    const double t = std::round((static_cast<double>(x) - partOriginX) * 960.0 / zoom);
    if (!(t > 0)) return 0;
    const int64_t tick = static_cast<int64_t>(std::min(t, 2147483647.0));
    const int64_t step = snapStep > 0 ? snapStep : 1;
    return static_cast<int32_t>(tick / step * step);
}

std::vector<CPartMenuEntry> partMenuEntries(const CPartMenuState& s) {
    std::vector<CPartMenuEntry> out;
    const bool sel = s.selected > 0;
    auto add = [&](int32_t action, const char* text, bool checked = false) {
        CPartMenuEntry e;
        e.action = action;
        e.text = text;
        e.checked = checked;
        out.push_back(e);
    };
    // One separator between groups, none around an empty one.
    auto group = [&] {
        // Called before a group's first entry, so a skipped group leaves no double line. With
        // nothing selected the menu is Undo, Redo, line, slot, line, Split.
        if (!out.empty() && out.back().action != kPartMenuSeparator) add(kPartMenuSeparator, "");
    };
    add(kMenuUndo, "");
    out.back().text = CStr("Undo") + CStr(" ") + s.undoName;
    add(kMenuRedo, "");
    out.back().text = CStr("Redo") + CStr(" ") + s.redoName;
    group();
    if (sel) add(cmdQuantize, "Quantize");
    // Only a placeholder, added whatever is selected; its text stays empty.
    add(kPartMenuFunctions, "");
    group();
    if (sel) {
        add(cmdDuplicate, "Duplicate");
        add(cmdAppend, "Append");
    }
    if (s.ghosts > 0) add(cmdUnghost, "Un-ghost");
    if (sel) add(cmdGlue, "Glue");
    add(cmdSplitAtCursor, "Split");
    if (s.stepRecordable) {
        group();
        add(cmdStepRec, "Step record", s.stepRecording);
    }
    if (sel) {
        group();
        add(cmdRename, "Rename...");
        group();
        add(cmdMutePart, "Mute");
        group();
        add(cmdDelete, "Delete");
        group();
        add(kMenuSaveClip, "Save as...");
    }
    return out;
}
