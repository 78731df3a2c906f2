#include "program.h"

#include "engine/list_items.h"
#include "engine/project.h"
#include "lane.h"
#include "sequencer.h"
#include "song_parts.h"

CProgram::CProgram(CSequencer* seq)
    : sequencer(seq), position(0.0), recordStart(0.0), previousPosition(0.0), samplePosition(0), loopOn(1),
      loopStart(0), loopEnd(3840), solo(0), started(0), stopRequest(0), loopActive(0), remix(), remixCount(0), wantedMarker(nullptr),
      activeMarker(nullptr), currentPattern(0), queuedPattern(-1) {
    kind = 0;
    type = 0;
}

CProgram::~CProgram() {
    for (CLane* l : listItems<CLane>(lanes)) delete l;
    for (CMarkerPart* m : listItems<CMarkerPart>(markers)) delete m;
    for (CPart* p : listItems<CPart>(timeSigs)) delete p;
    for (CPart* p : listItems<CPart>(tempos)) delete p;
    for (CPattern* p : listItems<CPattern>(patterns)) delete p;
}

CLane* CProgram::findLane(CTrack* track) {
    if (!sequencer) return nullptr;
    for (CLane* l : listItems<CLane>(sequencer->currentLanes()))
        if (l->track == track) return l;
    return nullptr;
}

CLane* CProgram::laneOf(CTrack* track) {
    for (CLane* l : listItems<CLane>(lanes))
        if (l->track == track) return l;
    return nullptr;
}

CMarkerPart* CProgram::markerAt(int32_t tick) {
    for (CMarkerPart* m : listItems<CMarkerPart>(markers))
        if (tick >= m->start && tick < static_cast<int64_t>(m->start) + m->length) return m;
    return nullptr;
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
    if (marker && remixCount < kMaxRemix) remix[remixCount++] = marker;
}

CMarkerPart* CProgram::patternMarker(int32_t index) {
    CPattern* p = static_cast<CPattern*>(patterns.getAt(index));
    return p ? p->marker : nullptr;
}

void CProgram::jumpToPart(CMarkerPart* marker, bool select) {
    if (!marker || !sequencer) return;
    CProject* root = sequencer->project;
    const bool patterns = sequencer->isPatternPlaying() || sequencer->isPatternMode();
    if (!patterns || marker == wantedMarker) {
        if (root) root->setPosition(marker->start);
        else sequencer->setPosition(marker->start);
        return;
    }
    wantedMarker = marker;
    if (!started || !activeMarker) {
        activeMarker = marker;
        loopStart = marker->start;
        loopEnd = marker->start + marker->length;
        if (root) root->setPosition(marker->start);
        else sequencer->setPosition(marker->start);
    }
    if (select && sequencer->isPatternMode()) {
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
