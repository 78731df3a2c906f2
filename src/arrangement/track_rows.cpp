/*
 * Builds the flat table of track rows and controller-lane sub-rows and answers questions about its
 * geometry. rebuild empties the table, refreshes the sequencer's current lanes and passes each
 * shown lane to addTrack, which appends rows while a running y moves down. The lookups by y or by
 * pointer scan that table alone, so after a change to the song they are right again only once
 * rebuild has run. The free functions derive heights, tops and drag limits from a track's stored
 * view fields. forgetGoneEditObjects needs a fresh table, since it checks the dragged row against
 * it.
 */
#include "track_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "instruments/sound.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// The most the rows' running sum reaches: a row's top plus any height a
// song may hold stays within int32.
constexpr int64_t kMaxRowSum = 1 << 30;
static_assert(kMaxRowSum + kSongMaxViewHeight <= INT32_MAX, "a row's bottom fits in int32");
static_assert(kMaxRowHeight <= kSongMaxViewHeight / 2, "a dragged height stays far below what a song may hold");

// The sum is taken in 64 bits so that a large d cannot overflow. The lower limit is applied last
// and wins: h 100, d -50 and least 80 give 50, raised to 80.
int32_t resizedHeight(int32_t h, int32_t d, int32_t least) {
    const int64_t v = static_cast<int64_t>(h) + d;
    // A taller height (from a song) keeps what it has.
    const int64_t most = std::max<int64_t>(h, kMaxRowHeight);
    return static_cast<int32_t>(std::max<int64_t>(least, std::min(v, most)));
}

// Shared by trackRowHeight, controllerLaneAtY and addTrack, so that heights, hits and sub-rows
// agree on when the lanes take up space.
bool listsLanes(const CTrack* t) { return t->laneStacking == 1 && t->laneOverlay == 0; }

}  // namespace

// Once the sum reaches the cap it stays there, so the rows after that point share one top.
int32_t addRowHeight(int32_t y, int32_t h) {
    const int64_t v = static_cast<int64_t>(y) + h;
    return v > kMaxRowSum ? static_cast<int32_t>(kMaxRowSum) : static_cast<int32_t>(v);
}

bool trackRowsOpen(const CTrack* t) { return t && (t->flags & kTrackRowsOpen); }
bool trackLaneOpen(const CTrack* t) { return trackRowsOpen(t) && t->trackType != kTrackFolder; }

int32_t trackRowHeight(const CTrack* t, bool withLanes) {
    if (!t) return 0;
    if (!trackLaneOpen(t)) return t->rowHeight;
    int64_t h = t->noteViewHeight;
    if (withLanes && listsLanes(t))
        for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes))
            if (l->shown) h += l->height;
    // Only lanes summed past any screen are cut: the row stays in range.
    return h > kSongMaxViewHeight ? kSongMaxViewHeight : static_cast<int32_t>(h);
}

// The stored index counts shown lanes only. With A hidden and B and C shown, index 1 gives C, and
// an index out of range, such as 5, falls back to B.
CControllerLane* currentShownLane(const CTrack* t) {
    if (!t) return nullptr;
    CControllerLane* first = nullptr;
    int32_t i = 0;
    for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes)) {
        if (!l->shown) continue;
        if (!first) first = l;
        if (i++ == t->currentLaneIndex) return l;
    }
    return first;
}

CControllerLane* controllerLaneAtY(const CTrack* t, int32_t y) {
    if (!t || !trackLaneOpen(t) || !listsLanes(t) || y < t->noteViewHeight) return nullptr;
    // y counts from the top of the track's row. With an open height of 100 and lanes of 40 and 60,
    // y 150 leaves 50; the first lane takes 40 of it, and the remaining 10 falls in the second.
    int64_t rest = static_cast<int64_t>(y) - t->noteViewHeight;
    for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes)) {
        if (!l->shown) continue;
        if (l->height > rest) return l;
        rest -= l->height;
    }
    return nullptr;
}

// 67 is 127 - 60, the number of key rows above key 60 with the highest MIDI key on top. A row
// height of 10 and an open height of 200 give 670 - 100 = 570.
int32_t initialNoteScroll(int32_t noteRowHeight, int32_t openHeight) { return 67 * noteRowHeight - openHeight / 2; }

// Pads 30 and 50 high get the tops 20 and 50.
std::vector<int32_t> drumRowTops(const CTrack* t) {
    std::vector<int32_t> tops;
    int32_t y = kRowHeaderHeight;
    const int32_t n = drumPadCount(t);
    for (int32_t i = 0; i < n; ++i) {
        tops.push_back(y);
        y += padRowHeight(drumPadAt(t, i));
    }
    return tops;
}

int32_t resizedOpenHeight(int32_t h, int32_t d) { return resizedHeight(h, d, kMinOpenHeight); }

int32_t resizedLaneHeight(int32_t h, int32_t d) { return resizedHeight(h, d, kMinLaneHeight); }

// With rows 1 and 5 selected and 3 pressed, both are 2 away; the strict comparison keeps 1, so the
// range is 1 to 3. On false, first and last are left unwritten.
bool shiftSelectionRange(const std::vector<bool>& selected, int pressed, int* first, int* last) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(selected.size()); ++i) {
        if (!selected[static_cast<size_t>(i)]) continue;
        // Walking down, the upper row of two at equal distance comes first.
        if (best < 0 || std::abs(i - pressed) < std::abs(best - pressed)) best = i;
    }
    if (best < 0) return false;
    *first = std::min(best, pressed);
    *last = std::max(best, pressed);
    return true;
}

// In a row 60 high the zone starts at y 56. There is no check against the bottom edge, so y must
// already lie within the row.
bool isRowResizeZone(const CTrackRowInfo& row, int32_t y) {
    if (y < row.height - 4) return false;
    return row.subRow || (row.trackType != kTrackFolder && row.laneOpen);
}

CStr deviceLinkText(const CStr& name, int32_t compType, int32_t midiChannel) {
    if (compType != compMidiOut || midiChannel < 0) return name;
    char buf[16];
    std::snprintf(buf, sizeof buf, " - %d", midiChannel + 1);
    return name + buf;
}

CStr trackHeaderName(const CStr& name, bool frozen) { return frozen ? CStr("frozen // ") + name : name; }

void CTrackRows::clear() {
    program = nullptr;
    rows.clear();
    currentLanes.clear();
    laneList.clear();
    contentHeight = 0;
}

// The table is emptied before anything else, so a null sequencer or one without a current program
// leaves no rows from an earlier song.
void CTrackRows::rebuild(CSequencer* seq) {
    clear();
    // A walk of the tracks and lanes, between the steps that change them.
    CProjectReadLock lock(seq ? seq->project : nullptr);
    CProgram* p = seq ? seq->currentProgram() : nullptr;
    // The sequencer's current lanes are what the rows show.
    if (seq) seq->refreshCurrentLanes();
    if (!p) return;
    program = p;
    int32_t y = 0;
    for (const CShownLane& s : shownLaneRows(p)) addTrack(s.lane, s.depth * kFolderIndent, &y);
    contentHeight = y;
}

// Appends the track's row, then its listed lanes directly below it, and moves y past each one. The
// lanes' tops depend on y having passed the track's own row first.
void CTrackRows::addTrack(CLane* lane, int32_t indent, int32_t* y) {
    CTrack* t = lane->track;
    currentLanes.push_back(lane);
    laneList.add(lane);
    CTrackRowInfo r{};
    r.lane = lane;
    r.track = t;
    r.item = t;
    r.indent = indent;
    r.top = *y;
    // height covers the track's own row and serves rowAtY; laneHeight adds the listed lanes and
    // serves laneAtY. An open height of 100 with lanes of 40 and 60 gives 100 and 200.
    r.height = trackRowHeight(t, false);
    r.laneHeight = trackRowHeight(t, true);
    r.laneOpen = trackLaneOpen(t);
    r.rowsOpen = trackRowsOpen(t);
    r.trackType = t->trackType;
    rows.push_back(r);
    *y = addRowHeight(*y, r.height);
    // Here the rebuild writes to the track: a scroll of -1 is replaced by the centred start value,
    // while another value is kept.
    if (r.laneOpen && t->trackType == kTrackInstrument && t->noteViewScroll == -1)
        t->setNoteScroll(initialNoteScroll(t->noteRowHeight, t->noteViewHeight));
    if (r.laneOpen && listsLanes(t))
        for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes)) {
            if (!l->shown) continue;
            // The copy carries over the parent's lane, track and type, so a sub-row still leads
            // back to its track.
            CTrackRowInfo s = r;
            s.item = l;
            s.indent = indent + kFolderIndent;
            s.top = *y;
            s.height = l->height;
            s.laneHeight = 0;
            s.subRow = true;
            rows.push_back(s);
            *y = addRowHeight(*y, l->height);
        }
}

// The ranges are half open: a y on the border of two rows belongs to the lower one.
CLane* CTrackRows::laneAtY(int32_t y) const {
    for (const CTrackRowInfo& r : rows)
        if (!r.subRow && r.top <= y && y < r.top + r.laneHeight) return r.lane;
    return nullptr;
}

int CTrackRows::rowAtY(int32_t y) const {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].top <= y && y < rows[i].top + rows[i].height) return static_cast<int>(i);
    return -1;
}

int CTrackRows::laneIndex(const CLane* lane) const {
    for (size_t i = 0; i < currentLanes.size(); ++i)
        if (currentLanes[i] == lane) return static_cast<int>(i);
    return -1;
}

// The result points into rows, so the next rebuild or clear makes it invalid.
const CTrackRowInfo* CTrackRows::trackRowOf(const CLane* lane) const {
    for (const CTrackRowInfo& r : rows)
        if (!r.subRow && r.lane == lane) return &r;
    return nullptr;
}

bool CTrackRows::showsItem(const CBase* item) const {
    for (const CTrackRowInfo& r : rows)
        if (r.item == item) return true;
    return false;
}

void forgetGoneEditObjects(CEditState* s, CSequencer* seq, const CTrackRows& rows,
                           const std::vector<const void*>& liveRows) {
    if (!s) return;
    CProjectReadLock lock(seq ? seq->project : nullptr);
    // Only addresses are compared here, so a pointer to a removed track is never followed. Without
    // a sequencer no track counts as held and the track pointers tested this way are cleared.
    auto isTrack = [&](const void* t) { return seq && seq->tracks.indexOf(t) >= 0; };
    auto rowLive = [&](const void* r) { return std::find(liveRows.begin(), liveRows.end(), r) != liveRows.end(); };
    if (s->resizeTrack && !rowLive(s->resizeTrack)) s->resizeTrack = nullptr;
    // This asks the table and not the track list, so a track hidden in a closed folder is dropped
    // here, though hoverTrack and editTrack may keep it.
    if (s->dragTrack && !rows.showsItem(s->dragTrack)) s->dragTrack = nullptr;
    if (s->hoverTrack && !isTrack(s->hoverTrack)) s->hoverTrack = nullptr;
    if (s->editTrack && !isTrack(s->editTrack)) s->editTrack = nullptr;
    if (s->laneMenuTrack && !isTrack(s->laneMenuTrack)) s->laneMenuTrack = nullptr;
    if (s->editPart && !(seq && seq->holdsPart(s->editPart))) s->editPart = nullptr;
    if (s->rangePart && !(seq && seq->holdsPart(s->rangePart))) s->rangePart = nullptr;
}
