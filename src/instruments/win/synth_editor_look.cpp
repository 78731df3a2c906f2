// The synthesizer editor's own surfaces and glyphs: the sampler panels, the
// program display, the effect strips, the power and list glyphs and the
// stereo meter.
#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "synth_panel.h"

namespace {

CLookElement makeElement(Color fill, Color text, Color frame, Color symbol) {
    CLookElement e;
    e.fill = lookFillSolid;
    e.fillColor = fill;
    e.fillColor2 = fill;
    e.textColor = text;
    e.symbolColor = symbol;
    e.frame = frame >= 0 ? 1 : 0;
    e.frameColor = frame >= 0 ? frame : 0;
    return e;
}

}  // namespace

CLookElement* samplerPanelElement() {
    static CLookElement e = makeElement(rgbColor(58, 62, 68), rgbColor(220, 224, 228), rgbColor(36, 38, 42),
                                        rgbColor(200, 200, 200));
    return &e;
}

CLookElement* displayElement() {
    static CLookElement e = makeElement(rgbColor(24, 40, 44), rgbColor(150, 220, 200), rgbColor(16, 24, 26),
                                        rgbColor(150, 220, 200));
    return &e;
}

CLookElement* displaySelectedElement() {
    static CLookElement e = makeElement(rgbColor(70, 150, 130), rgbColor(255, 255, 255), -1, rgbColor(255, 255, 255));
    return &e;
}

CLookElement* effectPanelElement() {
    static CLookElement e = makeElement(rgbColor(46, 50, 56), rgbColor(210, 214, 218), rgbColor(30, 32, 36),
                                        rgbColor(200, 200, 200));
    return &e;
}

Color highlightTextColour() { return rgbColor(120, 230, 120); }

Color waveColour() { return rgbColor(110, 200, 240); }

void drawPowerGlyph(CCanvas* canvas, Color colour, CRect r) {
    const int size = 10;
    const int cx = (r.left + r.right) / 2;
    const int top = (r.top + r.bottom - size) / 2;
    canvas->setPenColor(colour);
    // An open-topped ring: eight chords of a circle, the top two left out.
    const int px[] = {2, 0, 0, 2, 5, 8, 10, 10, 8};
    const int py[] = {2, 4, 7, 9, 10, 9, 7, 4, 2};
    for (int i = 0; i + 1 < 9; ++i)
        canvas->line(cx - 5 + px[i], top + py[i], cx - 5 + px[i + 1], top + py[i + 1]);
    canvas->line(cx, top - 1, cx, top + 5);
    canvas->line(cx - 1, top - 1, cx - 1, top + 5);
}

void drawListGlyph(CCanvas* canvas, CRect r) {
    canvas->setPenColor(toolbarSymbol());
    for (int dy = 6; dy <= 12; dy += 3) canvas->line(r.left + 5, r.top + dy, r.left + 12, r.top + dy);
}

CLabel* addTextLabel(CPanel* panel, int x, int y, int width, const CStr& text) {
    CLabel* l = new CLabel(panel->window);
    l->setBounds(x, y, width, 18);
    l->alignment = textLeft;
    l->caption = text;
    panel->addChild(l);
    return l;
}

void CLevelMeter::build() {
    const Color on = rgbColor(40, 192, 40);
    const Color off = rgbColor(40, 56, 40);
    const Color gap = rgbColor(16, 20, 16);
    CBitmap* maps[] = {lit, unlit};
    for (int k = 0; k < 2; ++k) {
        CBitmap* b = maps[k];
        if (!b) continue;
        b->canvas->fillRect(gap, makeRect(0, 0, b->width, b->height));
        const int half = b->width / 2;
        // Two columns of 2-px segments with 1-px separators.
        for (int y = b->height - 2; y >= 0; y -= 3) {
            b->canvas->fillRect(k == 0 ? on : off, makeRect(0, y, half - 1, y + 2));
            b->canvas->fillRect(k == 0 ? on : off, makeRect(half + 1, y, b->width, y + 2));
        }
    }
}

void CLevelMeter::paint(CCanvas* canvas, CRect r, float left, float right, float peakLeft, float peakRight) {
    if (!lit || !unlit) return;
    const int w = r.right - r.left < unlit->width ? r.right - r.left : unlit->width;
    const int h = r.bottom - r.top < unlit->height ? r.bottom - r.top : unlit->height;
    canvas->blit(unlit, r.left, r.top, 0, 0, w, h);
    const int half = w / 2;
    auto heightOf = [h](float v) {
        if (!(v > 0.0f)) return 0;
        if (v >= 1.0f) return h;
        return static_cast<int>(v * h);
    };
    const int hl = heightOf(left), hr = heightOf(stereo ? right : left);
    if (hl > 0) canvas->blit(lit, r.left, r.top + h - hl, 0, h - hl, half, hl);
    if (hr > 0) canvas->blit(lit, r.left + half, r.top + h - hr, half, h - hr, w - half, hr);
    const Color mark = rgbColor(230, 230, 120);
    const int pl = heightOf(peakLeft), pr = heightOf(stereo ? peakRight : peakLeft);
    if (pl > 0) canvas->fillRect(mark, makeRect(r.left, r.top + h - pl, r.left + half - 1, r.top + h - pl + 1));
    if (pr > 0) canvas->fillRect(mark, makeRect(r.left + half + 1, r.top + h - pr, r.left + w, r.top + h - pr + 1));
}
