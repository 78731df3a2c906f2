// The faces of the song window's toolbar and object-bar glyphs: zoom
// buttons, snap switches, view toggles, the add-track button and the
// object-bar's arrows. The small drawings are lines in the element's
// symbol colour; the pushed or plain toolbar colour shows the state.
#include "arrangement/glyph_faces.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/win/song_view.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/window.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/sequencer.h"

namespace {


// Both helpers take end coordinates, not lengths, and draw in whatever pen colour was set last, so
// a caller sets the pen first.
void hline(CCanvas* c, int x0, int x1, int y) { c->line(x0, y, x1, y); }
void vline(CCanvas* c, int x, int y0, int y1) { c->line(x, y0, x, y1); }

// A rectangle with 2-pixel cut corners, filled or framed.
void cutCorners(CCanvas* c, Color colour, int w, int h, bool fill) {
    c->setPenColor(colour);
    if (fill) {
        // Three overlapping rectangles make the filled shape. The first two leave a 2 by 2 square
        // open at each corner, and the third, inset by one pixel, fills its inner pixel: at the
        // top left (1, 1) is painted while (0, 0), (1, 0) and (0, 1) stay open.
        c->fillRect(colour, makeRect(2, 0, w - 2, h));
        c->fillRect(colour, makeRect(0, 2, w, h - 2));
        c->fillRect(colour, makeRect(1, 1, w - 1, h - 1));
        return;
    }
    hline(c, 2, w - 2, 0);
    hline(c, 2, w - 2, h - 1);
    vline(c, 0, 2, h - 2);
    vline(c, w - 1, 2, h - 2);
    // The diagonals close the gaps left by the straight edges, which start 2 pixels in from each
    // corner; the top left one runs from (0, 2) to (2, 0).
    c->line(0, 2, 2, 0);
    c->line(w - 3, 0, w - 1, 2);
    c->line(0, h - 3, 2, h - 1);
    c->line(w - 3, h - 1, w - 1, h - 3);
}

}  // namespace

// Draws in the control's own coordinates and returns true once a face is painted. False means the
// glyph has no face here and nothing was drawn, so the caller can tell the two apart. Hovered and
// pressed matter only to the edit arrows.
bool paintToolbarGlyph(CGlyphButton* b, CCanvas* c, const CGlyphState& s, bool hovered, bool pressed) {
    const int w = b->width, h = b->height;
    const CRect box = makeRect(0, 0, w, h);
    const bool pushed = glyphPushed(b->glyph, s);
    const Color plain = lookToolBarControls.symbolColor;
    const Color state = pushed ? lookToolBarControlsPushed.symbolColor : plain;
    const int cx = w / 2, cy = h / 2;
    switch (b->glyph) {
    case kGlyphZoomSelection:
        c->setPenColor(plain);
        // sx and sy pick a corner, and the arms point inwards from it. In a 20 by 20 control the
        // bottom right corner lies at (16, 16), with arms to (13, 16) and (16, 13).
        for (int sx : {0, 1})
            for (int sy : {0, 1}) {
                const int x = sx ? w - 4 : 3, y = sy ? h - 4 : 3, dx = sx ? -3 : 3, dy = sy ? -3 : 3;
                c->line(x, y, x + dx, y);
                c->line(x, y, x, y + dy);
            }
        return true;
    case kGlyphZoomOut:
        drawArrow(c, plain, box, arrowLeft, 3);
        return true;
    case kGlyphZoomIn:
        drawArrow(c, plain, box, arrowRight, 3);
        return true;
    case kGlyphZoom:
        c->setPenColor(plain);
        vline(c, 3, 4, h - 4);
        vline(c, w - 4, 4, h - 4);
        for (int x : {cx - 2, cx, cx + 2}) vline(c, x, 6, h - 6);
        hline(c, 3, w - 3, 4);
        hline(c, 3, w - 3, h - 5);
        return true;
    case kGlyphShorter:
    case kGlyphLonger:
    case kGlyphMoveLeft:
    case kGlyphMoveRight:
    case kGlyphTransposeUp:
    case kGlyphTransposeDown:
    case kGlyphOctaveUp:
    case kGlyphOctaveDown: {
        const Color hi = songHighlightColour();
        // The highlight goes down before the arrow so that the arrow stays on top, and a press
        // wins over a hover.
        if (pressed) cutCorners(c, hi, w, h, true);
        else if (hovered) cutCorners(c, hi, w, h, false);
        const Color ink = lookWinBkgnd.textColor;
        // The outer labels admit eight glyphs, so the default here can only be kGlyphOctaveDown. A
        // new label above needs its own case or it gets that arrow.
        switch (b->glyph) {
        case kGlyphShorter:
        case kGlyphMoveLeft: drawArrow(c, ink, box, arrowLeft, 3); break;
        case kGlyphLonger:
        case kGlyphMoveRight: drawArrow(c, ink, box, arrowRight, 3); break;
        case kGlyphTransposeUp: drawArrow(c, ink, box, arrowUp, 4); break;
        case kGlyphTransposeDown: drawArrow(c, ink, box, arrowDown, 4); break;
        case kGlyphOctaveUp: drawArrowDotted(c, ink, box, arrowUp, 4); break;
        default: drawArrowDotted(c, ink, box, arrowDown, 4); break;
        }
        return true;
    }
    case kGlyphSnap:
        c->setPenColor(state);
        // The lines sit at 4, 8 and 12 in both directions whatever the control's size; only their
        // lengths follow w and h.
        for (int i = 0; i < 3; ++i) {
            vline(c, 4 + 4 * i, 3, h - 3);
            hline(c, 3, w - 3, 4 + 4 * i);
        }
        return true;
    case kGlyphTriplet:
        c->drawText(state, CStr("3"), box, 0);
        return true;
    case kGlyphDotted:
        c->fillRect(state, makeRect(cx - 1, cy - 1, cx + 2, cy + 2));
        return true;
    case kGlyphRelativeSnap: {
        // Relative: three steps of one length from a mark; absolute: lines
        // standing on a common base.
        c->setPenColor(plain);
        // Without a sequencer or a grid the absolute face is drawn. The shape tells the mode here,
        // so the colour stays plain.
        const CGrid* g = s.sequencer ? s.sequencer->grid : nullptr;
        if (g && g->relativeSnap) {
            for (int i = 0; i < 3; ++i) hline(c, 3 + 3 * i, 7 + 3 * i, 5 + 3 * i);
        } else {
            hline(c, 3, w - 3, h - 4);
            for (int x : {4, cx, w - 5}) vline(c, x, 4, h - 4);
        }
        return true;
    }
    case kGlyphMixerStrip:
    case kGlyphObjectBar:
    case kGlyphMarkerTrack:
    case kGlyphTimeSigTrack:
    case kGlyphTempoTrack:
        // These five toggles share one frame in the state colour; the mark inside tells them
        // apart, and the last branch is the tempo track's.
        c->frameRect(state, makeRect(2, 3, w - 2, h - 3));
        c->setPenColor(state);
        if (b->glyph == kGlyphMixerStrip) {
            vline(c, 6, 3, h - 3);
        } else if (b->glyph == kGlyphObjectBar) {
            hline(c, 2, w - 2, 7);
        } else if (b->glyph == kGlyphMarkerTrack) {
            c->fillRect(state, makeRect(4, 5, 8, 9));
        } else if (b->glyph == kGlyphTimeSigTrack) {
            hline(c, 4, w - 4, cy - 1);
            hline(c, 4, w - 4, cy + 1);
        } else {
            c->line(4, h - 5, cx, 5);
            c->line(cx, 5, w - 4, h - 5);
        }
        return true;
    case kGlyphAddTrack:
        drawSkinItem(c, box, &lookTrackSel, 0);
        c->setPenColor(lookTrackSel.textColor);
        vline(c, w - 14, 1, h - 1);
        hline(c, w - 11, w - 3, cy);
        vline(c, w - 7, cy - 4, cy + 5);
        return true;
    default:
        return false;
    }
}
