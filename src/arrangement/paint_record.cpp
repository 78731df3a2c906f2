/*
 * Stores drawing calls as a flat list of ops and later plays a stretch of that list onto another
 * sink. The line, box, text and element calls go through add(), which drops what lies outside,
 * writes the colour when it changed and appends the op. Texts and elements sit in side lists that
 * an op points into by index. start() comes first, as it empties the lists and sets the bounds
 * add() tests against.
 */
#include "paint_record.h"

#include <algorithm>

// Forgets which colour was written last, so the first drawing kept afterwards writes its colour
// again. A negative size counts as 0.
void CPaintRecord::start(int32_t w, int32_t h) {
    ops.clear();
    texts.clear();
    textFlags.clear();
    elements.clear();
    elementsIn.clear();
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    keptAny = false;
}

void CPaintRecord::add(int32_t kind, int x0, int y0, int x1, int y1, int32_t extra) {
    // Outside the bounds (lines and texts by their box).
    if (std::max(x0, x1) < 0 || std::min(x0, x1) >= width || std::max(y0, y1) < 0 || std::min(y0, y1) >= height)
        return;
    if (full()) return;
    // The colour becomes an op only ahead of a drawing, and only when it differs from the one
    // written last, so colour changes with nothing drawn between them cost nothing.
    if (!keptAny || kept != color) {
        ops.push_back(Op{opColor, static_cast<int32_t>(color), 0, 0, 0, 0});
        kept = color;
        keptAny = true;
    }
    // Many events fall on the same pixels at a small zoom.
    if (kind != opText && kind != opElement && kind != opElementIn && !ops.empty()) {
        // After a colour change or a mark() the last op is the colour just written, so an equal
        // shape there is kept and the new item's stretch stays complete.
        const Op& last = ops.back();
        if (last.kind == kind && last.x0 == x0 && last.y0 == y0 && last.x1 == x1 && last.y1 == y1) return;
    }
    ops.push_back(Op{kind, x0, y0, x1, y1, extra});
}

void CPaintRecord::line(int x0, int y0, int x1, int y1) { add(opLine, x0, y0, x1, y1, 0); }

void CPaintRecord::fillRect(int x0, int y0, int x1, int y1) {
    // Right and bottom are stored inclusive so that add() tests boxes and lines by one rule:
    // 10..20 is kept as 10..19, and replay() adds the 1 back.
    if (x1 > x0 && y1 > y0) add(opFill, x0, y0, x1 - 1, y1 - 1, 0);
}

void CPaintRecord::frameRect(int x0, int y0, int x1, int y1) {
    if (x1 > x0 && y1 > y0) add(opFrame, x0, y0, x1 - 1, y1 - 1, 0);
}

void CPaintRecord::drawText(int x0, int y0, int x1, int y1, const CStr& text, int flags) {
    if (x1 <= x0 || y1 <= y0 || full()) return;
    const size_t before = ops.size();
    // The index is the place the text will take. add() may still drop the op, so the text is
    // stored only once its op is seen at the end of the list.
    add(opText, x0, y0, x1 - 1, y1 - 1, static_cast<int32_t>(texts.size()));
    if (ops.size() == before || ops.back().kind != opText) return;
    texts.push_back(text);
    textFlags.push_back(flags);
}

void CPaintRecord::drawElement(CLookElement* e, int x0, int y0, int x1, int y1) {
    if (!e || x1 <= x0 || y1 <= y0 || full()) return;
    const size_t before = ops.size();
    add(opElement, x0, y0, x1 - 1, y1 - 1, static_cast<int32_t>(elements.size()));
    if (ops.size() == before || ops.back().kind != opElement) return;
    elements.push_back(e);
    // A blank entry keeps this list as long as elements, so that one index serves both.
    elementsIn.push_back(ElementIn{0, 0, 0, 0, 0});
}

void CPaintRecord::drawElementIn(CLookElement* e, int flags, int x0, int y0, int x1, int y1, int cx0, int cy0,
                                 int cx1, int cy1) {
    // Only what the clip lets through counts as drawn.
    const int l = std::max(x0, cx0), t = std::max(y0, cy0), r = std::min(x1, cx1), b = std::min(y1, cy1);
    if (!e || r <= l || b <= t || full()) return;
    const size_t before = ops.size();
    // The clipped box is what add() tests against the bounds; once the op is kept, its corners are
    // set back to the element's full box below.
    add(opElementIn, l, t, r - 1, b - 1, static_cast<int32_t>(elements.size()));
    if (ops.size() == before || ops.back().kind != opElementIn) return;
    elements.push_back(e);
    // The element's own rectangle, with the clip that bounds what it drew.
    elementsIn.push_back(ElementIn{flags, l, t, r, b});
    Op& o = ops.back();
    o.x0 = x0;
    o.y0 = y0;
    o.x1 = x1 - 1;
    o.y1 = y1 - 1;
}

void CPaintRecord::replay(CPaintSink* s, size_t from, size_t to, int32_t cx1, int32_t cy1, int32_t cx2,
                          int32_t cy2) const {
    to = std::min(to, ops.size());
    for (size_t i = from; i < to; ++i) {
        const Op& o = ops[i];
        if (o.kind == opColor) {
            // Colours are passed on without a clip test, since a later drawing that does meet the
            // clip depends on them.
            s->setColor(o.x0);
            continue;
        }
        if (std::max(o.x0, o.x1) < cx1 || std::min(o.x0, o.x1) >= cx2 || std::max(o.y0, o.y1) < cy1 ||
            std::min(o.y0, o.y1) >= cy2)
            continue;
        if (o.kind == opElementIn) {
            const size_t k = static_cast<size_t>(o.extra);
            if (k >= elements.size()) continue;
            const ElementIn& in = elementsIn[k];
            // The kept clip is cut to the replay's: 10..50 within 30..80 leaves 30..50.
            s->drawElementIn(elements[k], in.flags, o.x0, o.y0, o.x1 + 1, o.y1 + 1, std::max(in.cx0, cx1),
                             std::max(in.cy0, cy1), std::min(in.cx1, cx2), std::min(in.cy1, cy2));
            continue;
        }
        switch (o.kind) {
        case opLine: s->line(o.x0, o.y0, o.x1, o.y1); break;
        case opFill: s->fillRect(o.x0, o.y0, o.x1 + 1, o.y1 + 1); break;
        case opFrame: s->frameRect(o.x0, o.y0, o.x1 + 1, o.y1 + 1); break;
        case opText: {
            const size_t t = static_cast<size_t>(o.extra);
            if (t < texts.size()) s->drawText(o.x0, o.y0, o.x1 + 1, o.y1 + 1, texts[t], textFlags[t]);
            break;
        }
        case opElement: {
            const size_t k = static_cast<size_t>(o.extra);
            if (k < elements.size()) s->drawElement(elements[k], o.x0, o.y0, o.x1 + 1, o.y1 + 1);
            break;
        }
        default: break;
        }
    }
}
