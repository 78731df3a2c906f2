// The Modular page's painting: the background, the rubber band, every
// top-level component's box, glyph, name and pins, the cables, the
// "(Modified)" mark and the cable being dragged.
#include "setup/modular/modular_paint.h"

#include "editing/paint_sink.h"
#include "editing/small_glyphs.h"
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "framework/gui/canvas.h"
#include "framework/gui/view_look_elements.h"
#include "setup/modular/modular_page.h"

namespace {

// Equals 67,108,864. Sums and differences of two limited coordinates stay within 134,217,728, well
// inside int32_t, so the glyphs can add their offsets without overflow.
constexpr int64_t kCoordLimit = int64_t(1) << 26;
const Color kBandColour = rgbColor(192, 192, 192);
const Color kDragColour = rgbColor(128, 128, 128);

// Edges that only touch don't count: with clip.right at 100, a box starting at x = 100 is outside.
bool overlaps(const CRect& clip, int64_t l, int64_t t, int64_t r, int64_t b) {
    return l < clip.right && r > clip.left && t < clip.bottom && b > clip.top;
}

// Fills with whatever colour the caller set last; x and y are the square's top left corner.
void fillSquare(CPaintSink* s, int64_t x, int64_t y, const CRect& clip) {
    if (!overlaps(clip, x, y, x + kModularPinSize, y + kModularPinSize)) return;
    s->fillRect(sinkCoord(x), sinkCoord(y), sinkCoord(x + kModularPinSize), sinkCoord(y + kModularPinSize));
}

}  // namespace

int32_t sinkCoord(int64_t v) {
    return static_cast<int32_t>(v < -kCoordLimit ? -kCoordLimit : (v > kCoordLimit ? kCoordLimit : v));
}

// The line is start + u * (dx, dy) with u from 0 to 1, and each edge of the rectangle narrows the
// range u0 to u1. Limiting the two ends with sinkCoord instead would change the slope of a long
// cable.
void drawClippedLine(CPaintSink* s, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const CRect& clip) {
    // Liang-Barsky against the rectangle grown by one pixel on each side.
    const double l = clip.left - 1.0, t = clip.top - 1.0, r = clip.right + 1.0, b = clip.bottom + 1.0;
    const double dx = static_cast<double>(x1 - x0), dy = static_cast<double>(y1 - y0);
    double u0 = 0.0, u1 = 1.0;
    // The edges come in the order left, right, top, bottom. With a clip from 0 to 100, l is -1 and
    // r is 101. A level line from x = -50 to 150 has dx = 200, so the left edge gives u0 = -49 /
    // -200 = 0.245 and the right edge u1 = 151 / 200 = 0.755, which puts the ends at x = -1 and
    // 101.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - l, r - x0, y0 - t, b - y0};
    for (int i = 0; i < 4; ++i) {
        // The line runs parallel to this edge, so dividing would fail. It is either wholly
        // outside, and not drawn, or this edge sets no limit.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return;
            continue;
        }
        const double u = q[i] / p[i];
        // A negative p means the line comes in across this edge and can only raise u0; a positive
        // one means it goes out and can only lower u1. Once the two would cross, no part of the
        // line is inside.
        if (p[i] < 0.0) {
            if (u > u1) return;
            if (u > u0) u0 = u;
        } else {
            if (u < u0) return;
            if (u < u1) u1 = u;
        }
    }
    // Nothing was cut, so both ends lie within the grown rectangle and fit int32_t. They are
    // passed on exactly, without rounding.
    if (u0 == 0.0 && u1 == 1.0) {
        s->line(static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1), static_cast<int32_t>(y1));
        return;
    }
    // Rounds to the nearest pixel on both sides of zero. A bare cast drops the fraction, turning
    // -1.6 into -1 instead of -2.
    const auto at = [](double v) { return static_cast<int32_t>(v < 0 ? v - 0.5 : v + 0.5); };
    s->line(at(x0 + u0 * dx), at(y0 + u0 * dy), at(x0 + u1 * dx), at(y0 + u1 * dy));
}

void drawCompGlyph(CPaintSink* s, int32_t type, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   Color colour) {
    if (!s) return;
    // Most glyphs are drawn at fixed offsets from this centre and don't grow with the box; only
    // the keyboard is given the whole rectangle.
    const int32_t cx = left + (right - left) / 2, cy = top + (bottom - top) / 2;
    s->setColor(colour);
    switch (type) {
        case compPlugin:
            drawArrowTriangle(s, colour, cx - 2, cy, 2, 3);
            drawArrowTriangle(s, colour, cx + 2, cy, 8, 3);
            // Set again so that the line has the right colour whatever the triangle helper left in
            // the sink.
            s->setColor(colour);
            s->line(cx - 8, cy, cx + 8, cy);
            break;
        case compSynth:
            s->line(cx - 6, cy + 4, cx - 6, cy - 4);
            s->line(cx - 6, cy - 4, cx, cy - 4);
            s->line(cx, cy - 4, cx, cy + 4);
            s->line(cx, cy + 4, cx + 6, cy + 4);
            s->line(cx + 6, cy + 4, cx + 6, cy - 5);
            break;
        case compSequencer: drawArrowTriangle(s, colour, cx, cy, 8, 6); break;
        case compMultiEffect:
            s->frameRect(cx - 4, cy - 4, cx + 4, cy + 4);
            s->line(cx - 8, cy, cx - 4, cy);
            s->line(cx + 4, cy, cx + 8, cy);
            break;
        case compGroup:
            s->line(cx - 5, cy - 6, cx - 5, cy);
            s->line(cx, cy, cx, cy + 6);
            s->line(cx + 5, cy - 6, cx + 5, cy);
            s->line(cx - 5, cy, cx + 6, cy);
            drawArrowTriangle(s, colour, cx, cy + 6, 16, 2);
            break;
        case compMidiIn:
        case compMidiOut: drawKeyboardGlyph(s, colour, left, top, right, bottom); break;
        case compAudioIn:
        case compAudioOut: {
            // Each row holds a bar's x offset, top and bottom from the centre, and a bar is two
            // lines side by side. With the centre at 20, 20 the first bar covers x = 15 and 16
            // from y = 19 to 22.
            const int32_t bars[3][3] = {{-5, -1, 2}, {-1, -3, 4}, {3, -5, 6}};
            for (const auto& bar : bars)
                for (int32_t k = 0; k < 2; ++k) s->line(cx + bar[0] + k, cy + bar[1], cx + bar[0] + k, cy + bar[2]);
            break;
        }
        case compArpeggiator:
            s->line(cx - 9, cy + 6, cx - 3, cy + 6);
            s->line(cx - 3, cy, cx + 3, cy);
            s->line(cx + 3, cy - 6, cx + 9, cy - 6);
            break;
        default: break;
    }
}

void CModularPage::paint(CPaintSink* s, CRect r) {
    if (!s || !project) return;
    if (project->requestPending.load()) return;
    CProjectReadLock lock(project);
    // Comes before anything reads drag, so the pins of a gesture that no longer stands are not
    // used below.
    if (!gestureStands()) drag = CModularDrag();
    s->drawElement(&lookComps, r.left, r.top, r.right, r.bottom);
    if (drag.kind == kModularBand) {
        const int64_t x0 = int64_t(drag.start.x) - scrollX, y0 = int64_t(drag.start.y) - scrollY;
        const int64_t x1 = int64_t(drag.current.x) - scrollX, y1 = int64_t(drag.current.y) - scrollY;
        s->setColor(kBandColour);
        // The band may be dragged in any direction, so the corners are put in order first. It is
        // filled before the boxes and cables, which are painted over it.
        s->fillRect(sinkCoord(x0 < x1 ? x0 : x1), sinkCoord(y0 < y1 ? y0 : y1), sinkCoord(x0 < x1 ? x1 : x0),
                    sinkCoord(y0 < y1 ? y1 : y0));
    }
    // The order matters: positions are cleared, paintComp records them anew for every top-level
    // box, and only then does paintCables look them up. A cable may lead to a box later in the
    // list, so the two passes can't be merged.
    pins.clear(scrollX, scrollY);
    for (CComp* c : listItems<CComp>(project->children))
        paintComp(s, c, int64_t(c->boxX) - scrollX, int64_t(c->boxY) - scrollY, false, r);
    paintCables(s, project, r, 0);
    // At the view's top right, not the paint's: a paint of part of the
    // page (a box moved, the window maximised) draws the mark where the
    // whole page has it, or not at all.
    const int32_t markRight = viewWidth > 0 ? viewWidth : r.right;
    // The mark takes up rows 0 to 15, so a paint starting at 16 or lower skips it.
    if (project->modified && r.top < 16) {
        // A quiet mark, yet one that reads on the page.
        s->setColor(quietText(lookCompsItems.textColor, lookComps.fillColor));
        s->drawText(0, 0, markRight - 4, 16, CStr("(Modified)"), textRight);
    }
    if (drag.kind == kModularConnect && drag.startPin && drag.targetPin) {
        int64_t ax = 0, ay = 0, bx = 0, by = 0;
        if (pins.find(drag.startPin, &ax, &ay) && pins.find(drag.targetPin, &bx, &by)) {
            s->setColor(kDragColour);
            drawClippedLine(s, ax + 4, ay + 4, bx + 4, by + 4, r);
            fillSquare(s, ax, ay, r);
            fillSquare(s, bx, by, r);
        }
    }
}

void CModularPage::paintComp(CPaintSink* s, CComp* c, int64_t x, int64_t y, bool ghost, const CRect& clip) {
    const bool selected = (c->flags & compSelected) != 0;
    // Only the painted place shifts while dragging; boxX and boxY stay as they are. A pointer that
    // went from 500 to 530 shows the box 30 pixels to the right. The shift comes before the pins
    // are recorded, so the cables follow the box.
    if (drag.kind == kModularMove && selected) {
        x += int64_t(drag.current.x) - drag.start.x;
        y += int64_t(drag.current.y) - drag.start.y;
    }
    const int64_t w = c->boxWidth, h = c->boxHeight;
    CLookElement* e = selected ? &lookCompsItemsSelected : &lookCompsItems;
    // The name runs to the right of the box, unclipped: a box left of the
    // rectangle may still show it.
    if (overlaps(clip, x, y, x + w, y + h) || (x + w < clip.right && y < clip.bottom && y + h > clip.top)) {
        const int32_t l = sinkCoord(x), t = sinkCoord(y), r = sinkCoord(x + w), b = sinkCoord(y + h);
        if (overlaps(clip, x, y, x + w, y + h)) {
            s->drawElement(e, l, t, r, b);
            drawCompGlyph(s, c->type, l, t, r, b, e->symbolColor);
        }
        s->setColor(e->textColor);
        s->drawText(sinkCoord(x + w + 8), t, sinkCoord(x + w + 8), b, c->getName(), textLeft | textNoClip);
    }
    const auto row = [&](const CList& list, int64_t* px, int64_t py, Color colour) {
        for (CBase* p : listItems<CBase>(list)) {
            // Recorded even when the pin is outside the clip, since a cable to it may still cross
            // the painted part. The ghost of a copy records nothing, or the cables would jump from
            // the original to the ghost.
            if (!ghost) pins.set(p, *px, py);
            if (overlaps(clip, *px, py, *px + kModularPinSize, py + kModularPinSize)) {
                s->setColor(colour);
                s->frameRect(sinkCoord(*px), sinkCoord(py), sinkCoord(*px + kModularPinSize),
                             sinkCoord(py + kModularPinSize));
            }
            *px += kModularPinPitch;
        }
    };
    const Color midi = lookCompsMidi.fillColor, audio = lookCompsAudio.fillColor;
    int64_t px = x;
    row(c->midiInputs, &px, y - kModularInputRowAbove, midi);
    row(c->audioInputs, &px, y - kModularInputRowAbove, audio);
    // Inputs and outputs each start at the box's left edge. Within a row px carries on, so audio
    // pins follow the MIDI pins.
    px = x;
    const int64_t outY = y + h + kModularOutputRowGap;
    row(c->midiOutputs, &px, outY, midi);
    if (c->type != compAudioOut) row(c->outputChannels, &px, outY, audio);
    // Paints the copy at the pointer's offset while the original stays in place. The ghost flag
    // ends the recursion after this one call.
    if (drag.kind == kModularCopy && selected && !ghost)
        paintComp(s, c, x + (int64_t(drag.current.x) - drag.start.x), y + (int64_t(drag.current.y) - drag.start.y),
                  true, clip);
}

void CModularPage::paintCables(CPaintSink* s, CComp* comp, const CRect& clip, int depth) {
    // Bounds the recursion: the project is depth 0, and nothing below depth 64 is visited.
    if (!comp || depth > 64) return;
    const auto cable = [&](const CBase* from, const CBase* to, Color colour) {
        int64_t ax = 0, ay = 0, bx = 0, by = 0;
        // An end never painted (a pin below the top level) is not drawn.
        if (!pins.find(from, &ax, &ay) || !pins.find(to, &bx, &by)) return;
        s->setColor(colour);
        drawClippedLine(s, ax + 4, ay + 4, bx + 4, by + 4, clip);
        fillSquare(s, ax, ay, clip);
        fillSquare(s, bx, by, clip);
    };
    for (CMidiCable* m : listItems<CMidiCable>(comp->midiCables))
        if (m->sourcePin && m->targetPin) cable(m->sourcePin, m->targetPin, lookCompsMidi.fillColor);
    for (CAudioCable* a : listItems<CAudioCable>(comp->audioCables)) {
        // Must stand before the bus test, which reads the owner through sourceChannel. Cables
        // coming from one of the project's buses are then left out.
        if (!a->sourceChannel || !a->targetPin) continue;
        if (project->buses.indexOf(a->sourceChannel->owner) >= 0 || project->buses.indexOf(a->source) >= 0) continue;
        cable(a->sourceChannel, a->targetPin, lookCompsAudio.fillColor);
    }
    // Cables are kept in the lists of individual components, not all on the project, so the walk
    // has to go down through the children to find them.
    for (CComp* child : listItems<CComp>(comp->children)) paintCables(s, child, clip, depth + 1);
}
