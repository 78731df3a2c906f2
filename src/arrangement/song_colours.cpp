/*
 * Gathers the colours a song uses, reads the selection's colour and sets a new one as an undo
 * step. Reading and setting both let selected parts go before selected tracks, and both go through
 * a part's root, so an alias shows and changes its source's colour. Stored and incoming values
 * pass through validColour, which turns whatever is out of range into -1.
 */
#include "arrangement/song_colours.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/gui/color.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

double defaultRandom() { return std::rand() / static_cast<double>(RAND_MAX); }

// Clamped first, so a random source that strays outside 0..1 still gives a byte: 0.5 becomes
// floor(127.5) = 127, and 1.0 becomes 255.
int channel(double r) {
    const double v = std::floor((r < 0.0 ? 0.0 : (r > 1.0 ? 1.0 : r)) * 255.0);
    return static_cast<int>(v);
}

}  // namespace

int32_t validColour(int32_t c) { return c >= 0 && c <= 0x00FFFFFF ? c : -1; }

int32_t collectSongColours(CSequencer* seq, int32_t* out) {
    int32_t n = 0;
    if (!seq || !out) return 0;
    for (CLane* l : shownLanes(seq)) {
        if (l->track) n = addUniqueInt(out, n, validColour(l->track->colour));
        for (CPart* p : listItems<CPart>(l->parts)) n = addUniqueInt(out, n, validColour(p->rootPart()->colour));
    }
    return n;
}

CStr colourItemText(int32_t index) { return CStr("Color ") + intToStr(index); }

int32_t selectionColor(CSequencer* seq) {
    if (!seq) return -1;
    bool anyPart = false;
    for (CLane* l : shownLanes(seq))
        for (CPart* p : listItems<CPart>(l->parts)) {
            if (!(p->flags & kPartSelected)) continue;
            anyPart = true;
            const int32_t c = validColour(p->rootPart()->colour);
            if (c != -1) return c;
        }
    // Selected parts without a colour still decide the answer, because applyColor would change
    // them and not the tracks.
    if (anyPart) return -1;
    for (CLane* l : shownLanes(seq))
        if (l->track && (l->track->flags & kTrackSelected) && validColour(l->track->colour) != -1)
            return l->track->colour;
    return -1;
}

void applyColor(CSequencer* seq, int32_t c, double (*random)()) {
    if (!seq || !seq->project) return;
    if (c == kColourRandom) {
        double (*r)() = random ? random : &defaultRandom;
        // Separate declarators run in order, so the draws are red, green, blue; as arguments of
        // makeColor their order would be unspecified.
        const int red = channel(r()), green = channel(r()), blue = channel(r());
        c = makeColor(red, green, blue);
    }
    // Must follow the random case, since this would turn kColourRandom into -1 too.
    c = validColour(c);
    CUndoAction* step = seq->project->beginUndoStep(CStr("Color"), seq, changeSeqParts | changeSeqRedraw);
    const std::vector<CLane*> shown = shownLanes(seq);
    bool anyPart = false;
    for (CLane* l : shown)
        for (CPart* p : listItems<CPart>(l->parts))
            if (p->flags & kPartSelected) anyPart = true;
    std::vector<CPart*> done;
    for (CLane* l : shownLanes(seq)) {
        if (anyPart) {
            if (std::find(shown.begin(), shown.end(), l) == shown.end()) continue;
            for (CPart* p : listItems<CPart>(l->parts)) {
                CPart* root = p->rootPart();
                // The list holds roots, so a source reached through several selected aliases is
                // set once in the step.
                if (!(p->flags & kPartSelected) || std::find(done.begin(), done.end(), root) != done.end()) continue;
                done.push_back(root);
                step->setIntValue(&root->colour, c);
            }
        } else if (l->track && (l->track->flags & kTrackSelected)) {
            step->setIntValue(&l->track->colour, c);
        }
    }
    seq->project->commitUndoStep(step, false);
}
