/*
 * Keeps one program's lanes, markers, signatures, tempos and patterns, finds the entry that
 * applies at a tick, and switches the marker that playback loops over. A change to the tempo list
 * has to be followed by tempoListChanged, because tempoAt reads the index built there and not the
 * list. Two markers drive the loop: wantedMarker is the last one chosen, activeMarker the one
 * loopStart and loopEnd were taken from. jumpToPart may leave them different during playback, and
 * playWantedPatternNow makes them equal again.
 */
#include "program.h"

#include "engine/list_items.h"
#include "engine/project.h"
#include "lane.h"
#include "sequencer.h"
#include "song_parts.h"
#include "grid.h"
#include "time_base.h"

#include <algorithm>
#include <climits>
#include <vector>

CProgram::CProgram(CSequencer* seq)
    : sequencer(seq), position(0.0), recordStart(0.0), previousPosition(0.0), samplePosition(0), loopOn(1),
      loopStart(0), loopEnd(3840), solo(0), started(0), stopRequest(0), loopActive(0), remix(), remixCount(0), wantedMarker(nullptr),
      activeMarker(nullptr), currentPattern(0), queuedPattern(-1) {
    kind = 0;
    type = 0;
}

// The program owns the entries of these five lists. wantedMarker and activeMarker refer to entries
// of markers, so they are not deleted separately.
CProgram::~CProgram() {
    for (CLane* l : listItems<CLane>(lanes)) delete l;
    for (CMarkerPart* m : listItems<CMarkerPart>(markers)) delete m;
    for (CPart* p : listItems<CPart>(timeSigs)) delete p;
    for (CPart* p : listItems<CPart>(tempos)) delete p;
    for (CPattern* p : listItems<CPattern>(patterns)) delete p;
}

// Searches the lanes the sequencer currently shows as its own, under the project's read lock;
// laneOf searches this program's list and takes no lock itself.
CLane* CProgram::findLane(CTrack* track) {
    if (!sequencer) return nullptr;
    CProjectReadLock lock(sequencer->project);
    for (CLane* l : listItems<CLane>(sequencer->currentLanes()))
        if (l->track == track) return l;
    return nullptr;
}

CLane* CProgram::laneOf(CTrack* track) {
    for (CLane* l : listItems<CLane>(lanes))
        if (l->track == track) return l;
    return nullptr;
}

// The end tick is exclusive: a marker at 3840 of length 3840 holds 3840 to 7679. The sum is 64-bit
// so that a marker near the top of the tick range cannot overflow, and where markers overlap the
// first in the list wins.
CMarkerPart* CProgram::markerAt(int32_t tick) {
    for (CMarkerPart* m : listItems<CMarkerPart>(markers))
        if (tick >= m->start && tick < static_cast<int64_t>(m->start) + m->length) return m;
    return nullptr;
}

// The early break needs the list ordered by start. Null means that the tick lies before the first
// signature.
CTimeSigPart* CProgram::timeSigAt(int32_t tick) {
    CTimeSigPart* found = nullptr;
    for (CTimeSigPart* t : listItems<CTimeSigPart>(timeSigs)) {
        if (t->start > tick) break;
        found = t;
    }
    return found;
}

CTempoPart* CProgram::tempoAt(int32_t tick) {
    const int32_t k = tempoIndex.lastAtOrBefore(tick);
    return k >= 0 ? tempoIndex.partAt(k) : nullptr;
}

// Beats are counted from the start of the signature in force, or from tick 0 with the default
// denominator when there is none. With a signature at 1000, tick 1500 goes to the grid as 500 and
// 1000 is added back; a sum above the 32-bit range is clamped.
int32_t CProgram::snapToBeat(int32_t tick, int32_t, int32_t defaultDenominator) {
    CTimeSigPart* t = timeSigAt(tick);
    const int32_t last = t ? t->start : 0;
    const int32_t beat = beatTicks(t ? t->denominator : defaultDenominator);
    const int64_t snapped = static_cast<int64_t>(last) + ::snapToGrid(beat, static_cast<int32_t>(static_cast<int64_t>(tick) - last), true);
    return snapped > INT32_MAX ? INT32_MAX : static_cast<int32_t>(snapped);
}

void CProgram::tempoListChanged() {
    bool sorted = true;
    int64_t previous = INT64_MIN;
    for (CTempoPart* t : listItems<CTempoPart>(tempos)) {
        if (t->start < previous) sorted = false;
        previous = t->start;
    }
    if (!sorted) {
        std::vector<CTempoPart*> items;
        for (CTempoPart* t : listItems<CTempoPart>(tempos)) items.push_back(t);
        // Stable, so tempos that share a start tick keep their relative order.
        std::stable_sort(items.begin(), items.end(), [](CTempoPart* a, CTempoPart* b) { return a->start < b->start; });
        tempos.clear();
        for (CTempoPart* t : items) tempos.add(t);
    }
    // Needed even when the order was right, since entries may have been added, removed or changed.
    tempoIndex.rebuild(tempos);
}

void CProgram::dropStaleMarkers() {
    // The current (wanted) marker gone, the one the loop plays goes too.
    if (wantedMarker && markers.indexOf(wantedMarker) < 0) wantedMarker = activeMarker = nullptr;
    if (activeMarker && markers.indexOf(activeMarker) < 0) activeMarker = nullptr;
    // A pattern loses only its marker and keeps its place in the list, so indexes such as
    // currentPattern still mean the same pattern.
    for (CPattern* p : listItems<CPattern>(patterns))
        if (p->marker && markers.indexOf(p->marker) < 0) p->marker = nullptr;
}

void CProgram::updateSoloState() {
    uint8_t s = 0;
    for (CLane* l : listItems<CLane>(lanes))
        if (l->readFlags() & kLaneSoloed) s = 1;
    solo = s;
}

void CProgram::clearPlayedPatterns() { remixCount = 0; }

void CProgram::addPlayedPattern(CMarkerPart* marker) {
    // Nothing is allocated on the audio thread: a song left looping for
    // days keeps its first 1024 pattern changes.
    if (marker && remixCount < kMaxRemix) remix[remixCount++] = CPlayedPattern{marker->start, marker->length};
}

void CProgram::playWantedPatternNow() {
    CProject* root = sequencer ? sequencer->project : nullptr;
    CProjectLock lock(root);  // the switch and the locate fall between two blocks
    if (wantedMarker && wantedMarker != activeMarker) {
        loopStart = wantedMarker->start;
        loopEnd = wantedMarker->endTick();
        activeMarker = wantedMarker;
        if (sequencer) sequencer->raiseChange(changeSeqTransport);
    }
    // Also runs when the wanted marker was already active, so the call then starts that pattern
    // again from its beginning.
    if (activeMarker && root) root->setPosition(activeMarker->start);
}

CMarkerPart* CProgram::patternMarker(int32_t index) {
    CPattern* p = static_cast<CPattern*>(patterns.getAt(index));
    return p ? p->marker : nullptr;
}

// Choosing the marker that is already wanted, or any marker while pattern mode and the loop are
// both off, leaves markers and loop as they are and at most moves the position. Otherwise the
// marker becomes the wanted one, and it also becomes the loop at once unless playback is already
// looping another.
void CProgram::jumpToPart(CMarkerPart* marker, bool select) {
    if (!marker || !sequencer) return;
    CProject* root = sequencer->project;
    // The block reads and moves the markers and the loop: no block runs
    // between these writes (on the audio thread, live pattern keys, the
    // block holds it already).
    CProjectLock lock(root);
    const bool patternMode = sequencer->isPatternMode();
    // The wanted marker is the current one (the last chosen); the active
    // one is the marker the loop plays.
    if (marker == wantedMarker || (!patternMode && !loopOn)) {
        // Only a song shown by its markers, outside a loop, goes there.
        if (sequencer->options[kOptMarkerTrack] && !loopOn && !sequencer->options[kOptPatternMode]) {
            if (root) root->setPosition(marker->start);
            else sequencer->setPosition(marker->start);
        }
        return;
    }
    // While a marker loops in playback the jump waits for its end.
    if (!started || !activeMarker) {
        activeMarker = marker;
        loopStart = marker->start;
        loopEnd = marker->endTick();
        if (root) root->setPosition(marker->start);
        else sequencer->setPosition(marker->start);
    }
    wantedMarker = marker;
    CPattern* current = static_cast<CPattern*>(patterns.getAt(currentPattern));
    // A current pattern that already uses the marker is kept: if patterns 0 and 2 share it and 2
    // is current, 2 stays. Otherwise the first match is taken, and with no match currentPattern is
    // unchanged.
    if (select && patternMode && (!current || current->marker != marker)) {
        int32_t i = 0;
        for (CPattern* p : listItems<CPattern>(this->patterns)) {
            if (p->marker == marker) {
                currentPattern = i;
                break;
            }
            i++;
        }
    }
    sequencer->raiseChange(changeSeqTransport | changeSeqPatterns);
}
