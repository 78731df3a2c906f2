// GUI thread: the part content painter.
//
// Positions are computed in 64 bits and cut to the rectangle before they
// reach the sink: large ticks at the largest zoom overflow 32 bits, and a
// curve is stepped only over the part of it that can be seen.
#include "editing/part_content_paint.h"

#include <algorithm>
#include <cmath>

#include "editing/audio_event_geometry.h"
#include "editing/audio_event_paint.h"
#include "editing/drum_steps.h"
#include "editing/paint_sink.h"
#include "engine/audio_file.h"
#include "engine/list_items.h"
#include "engine/midi_message.h"
#include "framework/base/file_system.h"
#include "framework/gui/canvas.h"
#include "framework/gui/color.h"
#include "framework/gui/view_look_elements.h"
#include "instruments/curve_value.h"
#include "instruments/synth_layer.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"

namespace {

constexpr int kMinWidth = 16;
constexpr int kBarWidth = 6;
constexpr int kCurveStep = 2;
constexpr int kHandleSpan = 17;  // a segment this wide gets a curve handle
constexpr int32_t kDrumHitMaxHeight = 19;


struct CPainter {
    CPaintSink* sink;
    int32_t left, top, right, bottom;
    CTrack* track;
    CPart* part;
    int64_t base;  // the ticks of the first event's delta origin, relative to the origin
    bool focused;
    double zoom;
    CEditState* edit;

    Color back() const { return lookGrid.fillColor; }
    // Events in "event", selected ones of a focused part in "eventsel".
    Color ink() const { return lookEvent.fillColor; }
    Color selected() const { return lookEventSel.fillColor; }
    // x of a relative tick, wide: left + floor(tick / 960 x zoom).
    int64_t xOf(int64_t tick) const {
        const double x = std::floor(static_cast<double>(tick) / 960.0 * zoom);
        if (x > 4e12) return int64_t(4e12);
        if (x < -4e12) return -int64_t(4e12);
        return left + static_cast<int64_t>(x);
    }
    int cut(int64_t x) const { return static_cast<int>(x < left ? left : x > right ? right : x); }
    // A drag of one of the kinds on a lane of one of the controller kinds.
    bool dragging(std::initializer_list<int> kinds, std::initializer_list<int32_t> laneKinds) const {
        if (!edit) return false;
        bool lane = false;
        for (int32_t k : laneKinds) lane = lane || edit->laneKind == k;
        if (!lane) return false;
        for (int k : kinds)
            if (edit->dragKind == k) return true;
        return false;
    }

    // Where the drag under way puts a selected event: an end resize moves
    // its end, a start resize its start (the end stays), a move or copy
    // (or its length mode with Alt) the banked and running amounts.
    void dragged(int64_t* start, int64_t* length, int32_t* value) const {
        switch (edit->dragKind) {
        case kEditResizeEnd: *length += edit->deltaTime; break;
        case kEditResizeStart:
            *start += edit->deltaTime;
            *length -= edit->deltaTime;
            break;
        default:
            *start += edit->timeOffset();
            *length += edit->lengthOffset();
            *value += edit->valueOffset();
            break;
        }
        if (*length < 1) *length = 1;
    }

    // Unselected events first, then selected ones on top: f(node, tick,
    // selected) for each, false ending that pass.
    template <typename F>
    void inTwoPasses(F f) {
        for (int pass = 0; pass < 2; ++pass) {
            int64_t tick = base;
            for (CEventNode* n = part->firstEvent(); n; n = n->next) {
                tick += n->delta;
                const bool sel = (n->flags & kEventSelected) != 0;
                if (sel == (pass == 1) && !f(n, tick, sel)) break;
            }
        }
    }

    void controllerBars(int32_t kind, int32_t number);
    void automation(int32_t list);
    void notes(bool noteRows, int32_t scroll, int32_t rowHeight);
    void audioClips(bool noteRows);
    void drumHits(bool noteRows, int32_t scroll);
};

// The value 0..127 an event shows in a lane of the kind, or -1.
int laneValue(const CMidiEvent* e, int32_t kind, int32_t number) {
    const uint32_t m = e->message;
    const int status = m & 0xF0;
    const int d1 = (m >> 8) & 0x7F;
    const int d2 = (m >> 16) & 0x7F;
    switch (kind) {
    case kKindVelocity: return status == 0x90 && d2 > 0 ? d2 : -1;
    case kKindControlChange: return status == 0xB0 && d1 == number ? d2 : -1;
    case kKindAftertouch: return status == 0xA0 ? d2 : -1;
    case kKindProgramChange: return status == 0xC0 ? d1 : -1;
    case kKindChannelPressure: return status == 0xD0 ? d1 : -1;
    case kKindPitchBend: return status == 0xE0 ? (d2 * 128 + d1) * 127 / 16383 : -1;
    default: return -1;
    }
}

void CPainter::controllerBars(int32_t kind, int32_t number) {
    const bool velocityDrag = kind == kKindVelocity && dragging({kEditMove, kEditCopy, kEditResizeStart}, {kKindNotes});
    const int64_t shift = velocityDrag ? edit->timeOffset() : 0;
    const int32_t h = bottom - top;
    inTwoPasses([&](CEventNode* n, int64_t tick, bool sel) {
        int v = laneValue(static_cast<CMidiEvent*>(n), kind, number);
        if (v < 0) return true;
        int64_t at = tick;
        if (velocityDrag && sel) {
            at += shift;
            v += edit->velocityOffset();
            v = v < 1 ? 1 : v > 127 ? 127 : v;
        }
        if (at < 0) return true;
        const int64_t x = xOf(at);
        // In time order nothing further shows, unless a drag moved events.
        if (x >= right) return velocityDrag;
        const int32_t barTop = std::min(bottom - 2, bottom - static_cast<int32_t>(std::floor(double(h) * v / 127.0)));
        sink->setColor(sel && focused ? selected() : ink());
        sink->fillRect(cut(x), barTop, cut(x + kBarWidth), bottom);
        return true;
    });
}

void CPainter::automation(int32_t list) {
    if (list < 0 || list >= kAutomationLists) return;
    const double h = bottom - top;
    const bool valueDrag = dragging({kEditMove}, {kKindParam});
    const bool curveDrag = dragging({kEditBendCurve}, {kKindParam});
    const double laneHeight = edit && edit->laneHeight > 0 ? edit->laneHeight : h;
    const float delta = valueDrag && laneHeight > 0 ? static_cast<float>(-edit->deltaValue / laneHeight) : 0.0f;
    const float bend = curveDrag && laneHeight > 0 ? static_cast<float>(edit->deltaValue / laneHeight) : 0.0f;
    auto shapeOf = [&](const CLaneEvent* e) {
        float v = e->shape;
        if (curveDrag && (e->flags & kEventSelected)) v += bend;
        return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
    };
    auto valueOf = [&](const CLaneEvent* e) {
        float v = e->value;
        if (valueDrag && (e->flags & kEventSelected)) v += delta;
        return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    };
    auto yOf = [&](float v) { return static_cast<int32_t>(bottom - std::floor(v * h)); };
    int64_t tick = base;
    const CLaneEvent* prev = nullptr;
    int64_t prevX = 0;
    sink->setColor(ink());
    for (CLaneEvent* e = part->firstLaneEvent(list); e; e = nextEvent(e)) {
        tick += e->delta;
        const int64_t x = xOf(tick);
        const float v = valueOf(e);
        if (prev) {
            const float v0 = valueOf(prev);
            const int64_t span = x - prevX;
            if (span < 3) {
                sink->line(cut(prevX), yOf(v0), cut(x), yOf(v));
            } else {
                // Only the steps inside the rectangle are drawn.
                int64_t from = prevX < left ? prevX + (left - prevX) / kCurveStep * kCurveStep : prevX;
                // Never past the node: a node just at the right edge ended no step.
                const int64_t to = x < right + kCurveStep ? x : right + kCurveStep;
                int32_t lastY = yOf(instruments::curveValue(prev->mode, v0, v, double(from - prevX) / span, shapeOf(e)));
                for (int64_t at = from; at < to;) {
                    const int64_t next = at + kCurveStep < x ? at + kCurveStep : x;
                    const float t = static_cast<float>(double(next - prevX) / span);
                    const int32_t y = yOf(instruments::curveValue(prev->mode, v0, v, t, shapeOf(e)));
                    sink->line(cut(at), lastY, cut(next), y);
                    lastY = y;
                    at = next;
                }
                if (span >= kHandleSpan) {
                    const int64_t mid = prevX + span / 2;
                    if (mid >= left && mid < right) {
                        const int32_t my = yOf(instruments::curveValue(prev->mode, v0, v, 0.5f, shapeOf(e)));
                        const int mx = static_cast<int>(mid);
                        sink->fillRect(mx - 2, my - 2, mx + 2, my + 2);
                        sink->frameRect(mx - 3, my - 3, mx + 3, my + 3);
                    }
                }
            }
            // The handle of the earlier node, drawn over its segments.
            if (prevX >= left - 3 && prevX < right + 3) {
                const int px = static_cast<int>(prevX);
                const int py = yOf(v0);
                sink->fillRect(px - 3, py - 3, px + 3, py + 3);
            }
        }
        if (x > right) return;
        prev = e;
        prevX = x;
    }
    if (prev && prevX >= left - 3 && prevX < right + 3) {
        const int px = static_cast<int>(prevX);
        const int py = yOf(valueOf(prev));
        sink->fillRect(px - 3, py - 3, px + 3, py + 3);
    }
}

void CPainter::notes(bool noteRows, int32_t scroll, int32_t rowHeight) {
    const bool moving = dragging({kEditMove, kEditCopy, kEditResizeEnd, kEditResizeStart}, {kKindNotes});
    // A drag that can change velocities writes them in place of the names.
    const bool velocityDrag = dragging({kEditMove, kEditCopy, kEditResizeStart}, {kKindNotes});
    const int32_t h = bottom - top;
    const bool names = noteRows && track && track->sequencer && track->sequencer->options[kOptNoteNames];
    inTwoPasses([&](CEventNode* n, int64_t tick, bool sel) {
        const CMidiEvent* e = static_cast<CMidiEvent*>(n);
        const uint32_t m = e->message;
        const int vel = (m >> 16) & 0x7F;
        if ((m & 0xF0) != 0x90 || vel == 0) return true;
        int note = (m >> 8) & 0x7F;
        int64_t start = tick;
        int64_t length = e->length;
        if (moving && sel) {
            dragged(&start, &length, &note);
            note = note < 0 ? 0 : note > 127 ? 127 : note;
        }
        if (start < 0) return true;
        const int64_t x0 = xOf(start);
        const int64_t x1 = xOf(start + length);
        if (x0 >= right) return moving;  // in time order unless dragged
        int64_t y0, y1;
        if (noteRows) {
            y0 = top + int64_t(127 - note) * rowHeight - scroll;
            y1 = y0 + rowHeight;
        } else {
            y0 = top + int64_t(127 - note) * h / 128;
            y1 = top + int64_t(128 - note) * h / 128;
            if (y1 <= y0) y1 = y0 + 1;
        }
        if (y1 <= top || y0 >= bottom) return true;
        const int cy0 = static_cast<int>(y0 < top ? top : y0);
        const int cy1 = static_cast<int>(y1 > bottom ? bottom : y1);
        const Color c = sel && focused ? selected() : ink();
        const int cx0 = cut(x0), cx1 = cut(x1 > x0 ? x1 : x0 + 1);
        if (cx1 - cx0 <= 2 || cy1 - cy0 <= 2) {
            // The frame covers all of a note this small: one fill in its colour.
            sink->setColor(c);
            sink->fillRect(cx0, cy0, cx1, cy1);
        } else {
            sink->setColor(mixColor(back(), c, vel / 127.0f));
            sink->fillRect(cx0, cy0, cx1, cy1);
            sink->setColor(c);
            sink->frameRect(cx0, cy0, cx1, cy1);
        }
        if (names) {
            int v = vel;
            if (velocityDrag && sel) {
                v += edit->velocityOffset();
                v = v < 1 ? 1 : v > 127 ? 127 : v;
            }
            const CStr label = velocityDrag ? intToStr(v) : noteName(note, true);
            sink->drawText(cut(x0) + 1, cy0, cut(x1), cy1, label, textLeft);
        }
        return true;
    });
}

void CPainter::audioClips(bool noteRows) {
    CAudioPart* audio = static_cast<CAudioPart*>(part);
    CProject* project = track ? track->project : nullptr;
    CSequencer* seq = track ? track->sequencer : nullptr;
    const bool moving = dragging({kEditResizeEnd, kEditResizeStart}, {kKindNotes, kKindAudio});
    int64_t tick = base;
    for (CEventNode* n = part->firstEvent(); n; n = n->next) {
        tick += n->delta;
        CAudioEvent* e = static_cast<CAudioEvent*>(n);
        if (track && e->sample && e->sample == track->takeFile) continue;
        int64_t start = tick;
        int64_t length = audioEventLengthTicks(project, e);
        if (moving && (n->flags & kEventSelected)) {
            int32_t none = 0;
            dragged(&start, &length, &none);
        }
        if (start < 0) continue;
        const int64_t x0 = xOf(start);
        if (x0 >= right) {
            if (moving) continue;  // a dragged clip may come later
            break;
        }
        const int cx0 = cut(x0), cx1 = cut(xOf(start + length));
        int32_t clipTop = top;
        if (audio->multiclip && noteRows) {
            // The clip's header in its event colour, its file name on it in
            // the background's.
            sink->setColor((n->flags & kEventSelected) && focused ? selected() : ink());
            sink->fillRoundRect(cx0, top, cx1, top + 16);
            sink->roundFrame(cx0, top, cx1, bottom);
            sink->setColor(back());
            if (e->sample) sink->drawText(cx0 + 4, top, cx1, top + 16, pathFileName(e->sample->path), textLeft);
            clipTop = top + 16;
        }
        if (!audio->multiclip || noteRows)
            drawAudioFades(sink, project, e, zoom, cx0, clipTop, cx1, bottom, ink(), true);
        if (e->sample && e->sample->loaded) {
            CRect r;
            r.left = static_cast<int32_t>(x0 < INT32_MIN ? INT32_MIN : x0);
            r.top = clipTop;
            r.right = cx1;
            r.bottom = bottom;
            drawAudioEvent(seq, sink, r, ink(), static_cast<int32_t>(part->start + start), e, e->regionStart,
                           e->regionEnd, static_cast<int32_t>(length), zoom);
        } else {
            sink->setColor(ink());
            sink->drawText(cx0 + 4, clipTop, cx1, bottom - 4, CStr("Sample not loaded"), 0);
        }
    }
}

void CPainter::drumHits(bool noteRows, int32_t scroll) {
    CSynthLayer* layer = track ? track->drumLayer : nullptr;
    if (!layer || layer->sounds.count == 0) return;
    const int32_t pads = layer->sounds.count;
    const int32_t h = bottom - top;
    const bool moving = dragging({kEditMove, kEditCopy, kEditResizeEnd, kEditResizeStart}, {kKindDrumSteps});
    int64_t rowTop = int64_t(top) - scroll;
    int32_t row = -1;
    for (const CSound* pad : listItems<CSound>(layer->sounds)) {
        ++row;
        // In rows, the drum rows of the track: the same rows that the row
        // lines, the keyboard column and the hit test use (a pad's row 20
        // pixels high, 64 when expanded to show its step parameter).
        const int32_t rowHeight = padRowHeight(pad);
        const bool expanded = noteRows && padExpanded(pad);
        int64_t y0, y1;
        if (noteRows) {
            // Inset by 2 pixels, at most 19 high.
            y0 = rowTop + 2;
            y1 = y0 + std::min(rowHeight - 4, kDrumHitMaxHeight);
            rowTop += rowHeight;
        } else {
            y0 = top + int64_t(row) * h / pads;
            y1 = top + int64_t(row + 1) * h / pads;
        }
        // The parameter area, the last 44 pixels of an expanded row: its
        // bar shows when more than 20 pixels of the row lie below the hit.
        const int64_t areaBottom = y0 - 2 + rowHeight;
        const bool bars = expanded && areaBottom - y1 > kDrumRowHeight;
        if (y0 >= bottom) break;
        if ((bars ? areaBottom : y1) <= top || y1 <= y0) continue;
        const int32_t param = padStepParam(pad);
        int64_t tick = base;
        for (CEventNode* n = part->firstEvent(); n; n = n->next) {
            tick += n->delta;
            const CDrumEvent* e = static_cast<CDrumEvent*>(n);
            int64_t at = tick, length = e->length;
            int32_t eventRow = e->row & 0xFF;
            if (moving && (n->flags & kEventSelected)) dragged(&at, &length, &eventRow);
            if (eventRow != row || at < 0) continue;
            const int64_t x0 = xOf(at);
            if (x0 >= right) {
                if (moving) continue;  // in time order unless dragged
                break;
            }
            const int64_t x1 = xOf(at + length);
            const int cx0 = cut(x0), cx1 = cut(x1 > x0 ? x1 : x0 + 1);
            const Color c = (n->flags & kEventSelected) && focused ? selected() : ink();
            if (y1 > top && y0 < bottom) {
                sink->setColor(mixColor(back(), c, getDrumEventParam(0, e)));
                sink->fillRect(cx0, static_cast<int>(std::max<int64_t>(y0, top)), cx1,
                               static_cast<int>(std::min<int64_t>(y1, bottom)));
            }
            if (!bars) continue;
            // The step's parameter as a bar standing on the row's bottom,
            // its top (1 - value) x 44 below the area's top (Pan from -1 at
            // the bottom to 1 at the top).
            float v = getDrumEventParam(param, e);
            if (param == 1) v = (v + 1.0f) * 0.5f;
            v = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
            const int64_t barTop = areaBottom - static_cast<int64_t>(std::floor(v * kDrumParamAreaHeight + 0.5));
            const int64_t t = std::max<int64_t>(barTop, top), b = std::min<int64_t>(areaBottom, bottom);
            if (t >= b) continue;
            sink->setColor(c);
            sink->fillRect(cx0, static_cast<int>(t), cx1, static_cast<int>(b));
        }
    }
}

}  // namespace

void paintPartContent(CPaintSink* sink, int32_t left, int32_t top, int32_t right, int32_t bottom, CTrack* track,
                      CPart* part, int32_t tickOrigin, bool focused, bool noteRows, CControllerLane* lane,
                      CEditState* edit, int32_t scroll, int32_t rowHeight) {
    if (!sink || !part || bottom <= top) return;
    if (right - left < kMinWidth) return;
    CPainter p{sink, left, top, right, bottom, track, part, int64_t(part->offset) - tickOrigin, focused,
               edit && edit->zoom > 0.0f ? double(edit->zoom) : 24.0, edit};
    if (lane) {
        if (lane->laneKind == kKindParam) p.automation(lane->automationList);
        else if (isControllerKind(lane->laneKind)) p.controllerBars(lane->laneKind, lane->number);
        return;
    }
    if (part->type == kPartMidi) p.notes(noteRows, scroll, rowHeight);
    else if (part->type == kPartAudio) p.audioClips(noteRows);
    else if (part->type == kPartDrum) p.drumHits(noteRows, scroll);
}
