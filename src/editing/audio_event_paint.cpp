#include "editing/audio_event_paint.h"

#include <cmath>

#include "editing/edit_math.h"
#include "editing/paint_sink.h"
#include "engine/audio_file.h"
#include "engine/project.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"

namespace {

int32_t fadePixels(CProject* project, float ms, double zoom) {
    if (!project || !(ms > 0.0f) || !(project->tempo > 0.0f) || !(project->sampleRate > 0.0f)) return 0;
    const double ticks = project->samplesToTicks(static_cast<double>(ms) * project->sampleRate * 0.001);
    return roundClamped(ticks * zoom / 960.0);
}

// A triangle with a vertical side at x and a horizontal one along the top,
// width w at the top (negative: leftwards), filled by rows.
void fillTriangle(CPaintSink* sink, int32_t x, int32_t top, int32_t bottom, int32_t w) {
    const int64_t h = static_cast<int64_t>(bottom) - top;
    if (h <= 0 || w == 0) return;
    for (int64_t y = top; y < bottom; y++) {
        // Rounded away from zero, so the bottom row keeps the corner pixel.
        const int64_t n = static_cast<int64_t>(w) * (bottom - y);
        const int64_t span = n > 0 ? (n + h - 1) / h : -((-n + h - 1) / h);
        if (span > 0) sink->fillRect(x, static_cast<int>(y), clampInt64(x + span, INT32_MIN, INT32_MAX), static_cast<int>(y + 1));
        if (span < 0) sink->fillRect(clampInt64(x + span, INT32_MIN, INT32_MAX), static_cast<int>(y), x, static_cast<int>(y + 1));
    }
}

// Draws frames [from, from + count) of the file (backwards for a reversed
// clip, from + count - 1 down) at x with the scale, limited to what the
// sink can show of the rectangle.
void drawFrames(CPaintSink* sink, CAudioFile* file, CRect r, double x, double ppf, int64_t from, int64_t count,
                bool reverse) {
    if (count <= 0 || !(ppf > 0.0)) return;
    const double visibleLeft = r.left > sink->clipLeft() ? r.left : sink->clipLeft();
    // The frames left of the visible part and right of the rectangle stay out.
    int64_t skip = 0;
    if (x < visibleLeft) skip = static_cast<int64_t>(std::floor((visibleLeft - x) / ppf));
    if (skip >= count) return;
    const double start = x + skip * ppf;
    int64_t shown = static_cast<int64_t>(std::ceil((r.right - start) / ppf)) + 1;
    if (shown <= 0) return;
    if (shown > count - skip) shown = count - skip;
    int64_t first, last;
    if (reverse) {
        last = from + count - skip;
        first = last - shown;
    } else {
        first = from + skip;
        last = first + shown;
    }
    const int x0 = clampToInt(std::floor(start));
    file->drawWaveSteps(*sink, x0, r.top, r.right, r.bottom, ppf, clampInt64(first, 0, INT32_MAX),
                        clampInt64(last, 0, INT32_MAX), true, reverse ? 1 : 0);
}

}  // namespace

void drawAudioFades(CPaintSink* sink, CProject* project, const CAudioEvent* e, double zoom, int32_t left,
                    int32_t top, int32_t right, int32_t bottom, Color colour, bool filled) {
    if (!sink || !e) return;
    const int32_t in = fadePixels(project, e->fadeIn, zoom);
    const int32_t out = fadePixels(project, e->fadeOut, zoom);
    sink->setColor(colour);
    if (in > 0) {
        if (filled)
            fillTriangle(sink, left, top, bottom, in);
        else
            sink->line(left, bottom, clampInt64(static_cast<int64_t>(left) + in, INT32_MIN, INT32_MAX), top);
    }
    if (out > 0) {
        if (filled)
            fillTriangle(sink, right, top, bottom, -out);
        else
            sink->line(right, bottom, clampInt64(static_cast<int64_t>(right) - out, INT32_MIN, INT32_MAX), top);
    }
}

void drawAudioEvent(CSequencer* seq, CPaintSink* sink, CRect r, Color colour, int32_t startTick, const CAudioEvent* e,
                    int32_t firstFrame, int32_t lastFrame, int32_t lengthTicks, double zoom) {
    if (!sink || !e || !e->sample || !e->sample->loaded || !(zoom > 0.0)) return;
    CAudioFile* file = e->sample;
    const int64_t frames = static_cast<int64_t>(lastFrame) - firstFrame + 1;
    if (frames <= 0) return;
    const bool reverse = e->direction != 0;
    sink->setColor(colour);
    if (e->stretchMode == kStretchRepitch || e->stretchMode == kStretchTime) {
        const double width = static_cast<double>(lengthTicks) * zoom / 960.0;
        drawFrames(sink, file, r, r.left, width / static_cast<double>(frames), firstFrame, frames, reverse);
        return;
    }
    if (e->stretchMode != kStretchNormal || !(file->sampleRate > 0.0f)) return;
    CProject* project = seq ? seq->project : nullptr;
    // Frames of the file per second as the clip plays them.
    const double fileFrames = file->sampleRate * audioPitchFactor(e);
    double tempo = project && project->tempo > 0.0f ? project->tempo : 120.0;
    if (seq)
        if (CTempoPart* t = seq->tempoPartAt(startTick)) tempo = t->bpm;
    double x = r.left;
    int64_t tick = startTick, remaining = frames;
    // A reversed clip starts at its last frame: walk the frame window down.
    int64_t done = 0;
    for (int guard = 0; remaining > 0 && guard < 100000; guard++) {
        if (!(tempo > 0.0)) tempo = 120.0;
        const double ppf = zoom * tempo / (60.0 * fileFrames);
        CTempoPart* next = seq ? seq->nextTempoAfter(clampInt64(tick, INT32_MIN, INT32_MAX)) : nullptr;
        int64_t count = remaining;
        int64_t ticks = 0;
        if (next) {
            ticks = next->start - tick;
            const double n = std::floor(static_cast<double>(ticks) * fileFrames / (tempo * 16.0));
            count = n < static_cast<double>(remaining) ? static_cast<int64_t>(n) : remaining;
        }
        if (x > r.right) break;
        if (count >= 1) {
            const int64_t from = reverse ? static_cast<int64_t>(lastFrame) + 1 - done - count : firstFrame + done;
            drawFrames(sink, file, r, x, ppf, from, count, reverse);
        }
        if (!next) break;
        x += static_cast<double>(ticks) * zoom / 960.0;
        remaining -= count;
        done += count;
        tick = next->start;
        tempo = next->bpm;
    }
}
