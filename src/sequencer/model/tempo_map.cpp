// Ticks to samples and back across the current program's tempo changes,
// and the sequencer's pattern services. Both conversions run on the audio
// thread too: they only read the program's tempo index.
#include "engine/project.h"
#include "engine/undo.h"
#include "program.h"
#include "sequencer.h"
#include "song_parts.h"

namespace {
// A missing project, or a tempo that is zero, negative or NaN, counts as 120, so the divisions by
// the tempo stay defined.
float projectTempo(CProject* p) { return p && p->tempo > 0.0f ? p->tempo : 120.0f; }
}  // namespace

double CSequencer::ticksToSamples(int32_t a, int32_t b, int32_t rate) {
    const double R = rate > 0 ? rate : 44100.0;
    CProgram* p = currentProgram();
    const double T = projectTempo(project);
    // Without a program one tempo covers the span: 960 ticks at 120 bpm and 44100 Hz are 22050
    // samples.
    if (!p) return b * R / (T * 16.0);
    return p->tempoIndex.ticksToSamples(a, b, R, T);
}

double CSequencer::samplesToTicks(double a, double s, int32_t rate) {
    const double R = rate > 0 ? rate : 44100.0;
    CProgram* p = currentProgram();
    const double T = projectTempo(project);
    // Nothing is truncated here, while the index returns whole ticks.
    if (!p) return s * T * 16.0 / R;
    return p->tempoIndex.samplesToTicks(a, s, R, T);
}

bool CSequencer::isPatternPlaying() {
    CProgram* p = currentProgram();
    // Needs pattern mode off, so this and isPatternMode are never true together.
    return options[kOptMarkerTrack] && p && p->loopOn && !options[kOptPatternMode];
}

bool CSequencer::isPatternMode() { return options[kOptMarkerTrack] && options[kOptPatternMode]; }

// Goes to the first pattern's marker in pattern mode with the loop off, to the active marker while
// a pattern loops, and to 0 otherwise.
void CSequencer::rewind() {
    CProgram* p = currentProgram();
    double position = 0.0;
    if (p && isPatternMode() && !p->loopOn) {
        CMarkerPart* m = p->patternMarker(0);
        // Without a marker for pattern 0 the position stays 0 and the loop is left as it was.
        if (m) {
            p->currentPattern = 0;
            p->wantedMarker = p->activeMarker = m;
            p->loopStart = m->start;
            p->loopEnd = m->endTick();
            raiseChange(changeSeqPatterns | changeSeqTransport);
            position = m->start;
        }
    } else if (p && isPatternPlaying() && (p->wantedMarker || p->activeMarker)) {
        // A marker still waiting takes over at once, and the loop bounds move with it so that they
        // match the new position.
        if (p->wantedMarker && p->wantedMarker != p->activeMarker) {
            p->activeMarker = p->wantedMarker;
            p->loopStart = p->activeMarker->start;
            p->loopEnd = p->activeMarker->endTick();
            raiseChange(changeSeqTransport);
        }
        if (!p->activeMarker) p->activeMarker = p->wantedMarker;
        position = p->activeMarker->start;
    }
    if (project) project->setPosition(position);
    else setPosition(position);
}

void CSequencer::addPattern() {
    CProgram* p = currentProgram();
    if (!p || !project) return;
    // The new pattern and its selection share one step, so a single undo takes back both.
    CUndoAction* step = project->beginUndoStep(CStr("Add pattern"), this, changeSeqPatterns | changeSeqTransport);
    step->recordInsert(new CPattern(p->wantedMarker), &p->patterns, -1);
    step->setIntValue(&p->currentPattern, p->patterns.count);
    project->commitUndoStep(step, false);
}

CTempoPart* CSequencer::tempoPartAt(int32_t tick) {
    CProgram* p = currentProgram();
    if (!p) return nullptr;
    // Null before the first change, where the project's own tempo applies.
    const int32_t k = p->tempoIndex.lastAtOrBefore(tick);
    return k >= 0 ? p->tempoIndex.partAt(k) : nullptr;
}

CTempoPart* CSequencer::nextTempoAfter(int32_t tick) {
    CProgram* p = currentProgram();
    if (!p) return nullptr;
    // Strictly after the tick: with changes at 0 and 1920, tick 1919 finds the second and tick
    // 1920 finds none. Before the first change, -1 + 1 gives index 0.
    const int32_t k = p->tempoIndex.lastAtOrBefore(tick) + 1;
    return k < p->tempoIndex.count() ? p->tempoIndex.partAt(k) : nullptr;
}
