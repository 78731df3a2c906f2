// Ticks to samples and back across the current program's tempo changes,
// and the sequencer's pattern services. Both conversions run on the audio
// thread too: they only read the tempo list.
#include "engine/project.h"
#include "engine/undo.h"
#include "program.h"
#include "sequencer.h"
#include "song_parts.h"

namespace {
float projectTempo(CProject* p) { return p && p->tempo > 0.0f ? p->tempo : 120.0f; }
float safeBpm(float bpm) { return bpm >= 1.0f && bpm <= 1000.0f ? bpm : 120.0f; }
}  // namespace

double CSequencer::ticksToSamples(int32_t a, int32_t b, int32_t rate) {
    const double R = rate > 0 ? rate : 44100.0;
    CProgram* p = currentProgram();
    double T = projectTempo(project);
    if (!p) return b * R / (T * 16.0);
    double sum = 0.0;
    int64_t from = a, left = b;
    for (CTempoPart* e : listItems<CTempoPart>(p->tempos)) {
        const int64_t g = e->start;
        if (g >= from && g - from > 0) {
            int64_t h = g - from;
            if (h > left) h = left;
            left -= h;
            from = g;
            sum += h * R / (T * 16.0);
        }
        if (left <= 0) break;
        T = safeBpm(e->bpm);
    }
    return left <= 0 ? sum : sum + left * R / (T * 16.0);
}

double CSequencer::samplesToTicks(double a, double s, int32_t rate) {
    const double R = rate > 0 ? rate : 44100.0;
    CProgram* p = currentProgram();
    double T = projectTempo(project);
    if (!p) return s * T * 16.0 / R;
    int64_t ticks = 0;
    for (CTempoPart* e : listItems<CTempoPart>(p->tempos)) {
        const double g = e->start;
        if (g >= a) {
            double u = static_cast<double>(static_cast<int64_t>(static_cast<int64_t>(g - a) * R / (T * 16.0)));
            if (u > s) u = static_cast<double>(static_cast<int64_t>(s));
            if (u > 0) {
                ticks = static_cast<int64_t>(u * 16.0 * T / R + ticks);
                s -= u;
                a = g;
            }
        }
        if (s <= 0) break;
        T = safeBpm(e->bpm);
    }
    if (s > 0 && static_cast<int64_t>(s) > 0) return static_cast<double>(static_cast<int64_t>(static_cast<int64_t>(s) * 16.0 * T / R + ticks));
    return static_cast<double>(ticks);
}

bool CSequencer::isPatternPlaying() {
    CProgram* p = currentProgram();
    return options[kOptMarkerTrack] && p && p->loopOn && !options[kOptPatternMode];
}

bool CSequencer::isPatternMode() { return options[kOptMarkerTrack] && options[kOptPatternMode]; }

void CSequencer::rewind() {
    CProgram* p = currentProgram();
    double position = 0.0;
    if (p && isPatternMode() && !p->loopOn) {
        CMarkerPart* m = p->patternMarker(0);
        if (m) {
            p->currentPattern = 0;
            p->wantedMarker = p->activeMarker = m;
            p->loopStart = m->start;
            p->loopEnd = m->start + m->length;
            raiseChange(changeSeqPatterns | changeSeqTransport);
            position = m->start;
        }
    } else if (p && isPatternPlaying() && (p->wantedMarker || p->activeMarker)) {
        if (p->wantedMarker && p->wantedMarker != p->activeMarker) {
            p->activeMarker = p->wantedMarker;
            p->loopStart = p->activeMarker->start;
            p->loopEnd = p->activeMarker->start + p->activeMarker->length;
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
    CUndoAction* step = project->beginUndoStep(CStr("Add pattern"), this, changeSeqPatterns | changeSeqTransport);
    step->recordInsert(new CPattern(p->wantedMarker), &p->patterns, -1);
    step->setIntValue(&p->currentPattern, p->patterns.count);
    project->commitUndoStep(step, false);
}

CTempoPart* CSequencer::tempoPartAt(int32_t tick) {
    CProgram* p = currentProgram();
    if (!p) return nullptr;
    CTempoPart* found = nullptr;
    for (CTempoPart* e : listItems<CTempoPart>(p->tempos)) {
        if (e->start > tick) break;
        found = e;
    }
    return found;
}

CTempoPart* CSequencer::nextTempoAfter(int32_t tick) {
    CProgram* p = currentProgram();
    if (!p) return nullptr;
    for (CTempoPart* e : listItems<CTempoPart>(p->tempos))
        if (e->start > tick) return e;
    return nullptr;
}
