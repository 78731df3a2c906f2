// The waveform of the shown sound's first zone with its start ("S"), end
// ("E") and loop ("L") flags; each drag is one undo step.
#include "engine/audio_file_draw.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/view_look_elements.h"
#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "instruments/synth_commands.h"
#include "instruments/synth_editor_rules.h"
#include "instruments/synth_layer.h"
#include "synth_panel.h"

namespace {

constexpr int kBox = 16;
const Color kStartColour = rgbColor(90, 220, 90);
const Color kEndColour = rgbColor(230, 90, 90);
const Color kLoopColour = rgbColor(230, 200, 80);

void drawFlagBox(CCanvas* canvas, CRect box, Color colour, const char* letter) {
    canvas->fillRect(colour, box);
    canvas->drawText(colorBlack, letter, box, 0);
}

}  // namespace

// Null without a source, without a current sound, for a sound that is not a sample sound, or when
// there is no zone; dynamic_cast passes a null pointer through. Callers test the result each time,
// as the shown sound can change between two events.
CSampleZone* CSampleView::zone() {
    CSound* s = source ? source->currentSound : nullptr;
    CSampleSound* ss = dynamic_cast<CSampleSound*>(s);
    return ss ? ss->firstZone() : nullptr;
}

void CSampleView::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookDisplay, 0);
    CSampleZone* z = zone();
    if (!z || z->frameCount <= 0) return;
    const int w = r.right - r.left, h = r.bottom - r.top;
    const double s = sampleViewScale(w, z->frameCount);
    z->ensurePeaks();
    drawWave(canvas, z, r.left, r.top, r.right, r.bottom, s, lookSamplerWave.symbolColor, 0, z->frameCount - 1, false, 0, 0);
    canvas->drawText(lookDisplay.textColor, pathFileName(z->path), makeRect(r.left + 4, r.top + 4, r.right - 4, r.top + 20),
                     textLeft | textTop);

    // While a flag is dragged its position comes from dragValue; the zone itself keeps its old
    // frame until the button is released. Kind 15 is the start flag, 16 the end and 18 the loop.
    const int start = dragKind == 15 ? dragValue : z->startFrame;
    int xs = r.left + sampleFlagX(start, s);
    canvas->setPenColor(kStartColour);
    canvas->line(xs, r.top, xs, r.bottom);
    int bl = xs;
    // The box sits right of its line, but is pushed back inside at the edge: with the right edge
    // at 300 and the line at 295 it starts at 284.
    if (bl + kBox > r.right) bl = r.right - kBox;
    drawFlagBox(canvas, makeRect(bl, r.top, bl + kBox, r.top + kBox), kStartColour, "S");
    canvas->line(bl + kBox - 1, r.top, bl + kBox - 1, r.top + kBox);

    const int end = dragKind == 16 ? dragValue : z->endFrame;
    int xe = r.left + sampleFlagX(end, s);
    canvas->setPenColor(kEndColour);
    canvas->line(xe, r.top, xe, r.bottom);
    int br = xe;
    // The end box hangs left of its line, mirrored, so the S and E boxes lie between the two lines
    // when there is room.
    if (br - kBox < r.left) br = r.left + kBox;
    drawFlagBox(canvas, makeRect(br - kBox, r.top, br, r.top + kBox), kEndColour, "E");
    canvas->line(br - kBox, r.top, br - kBox, r.top + kBox);

    // The loop box stands at the bottom, clear of the two boxes at the top when the view is tall
    // enough.
    if (z->loopOn == 1) {
        const int loop = dragKind == 18 ? dragValue : z->loopStart;
        int xl = r.left + sampleFlagX(loop, s);
        canvas->setPenColor(kLoopColour);
        canvas->line(xl, r.top, xl, r.bottom);
        int ll = xl;
        if (ll + kBox > r.right) ll = r.right - kBox;
        drawFlagBox(canvas, makeRect(ll, r.bottom - kBox, ll + kBox, r.bottom), kLoopColour, "L");
    }
    (void)h;
}

void CSampleView::mouseDown(int x, int y, int) {
    CSampleZone* z = zone();
    if (!z || z->frameCount <= 0) return;
    const double s = sampleViewScale(width, z->frameCount);
    const int kind = sampleFlagAt(x, y, width, height, s, z->startFrame, z->endFrame, z->loopStart);
    if (kind == 0) return;
    dragKind = kind;
    // Remembered so that a move or release can tell whether the view still shows the zone the drag
    // began on.
    dragZone = z;
    pressX = currentX = x;
    startValue = kind == 15 ? z->startFrame : kind == 16 ? z->endFrame : z->loopStart;
    dragValue = startValue;
}

void CSampleView::mouseMove(int x, int, int) {
    if (!dragKind) return;
    CSampleZone* z = zone();
    // The shown sound changed under the drag (an undo, a pad taken out):
    // the drag ends with the zone it began on.
    if (z != dragZone) {
        dragKind = 0;
        repaint();
        return;
    }
    currentX = x;
    // Worked out from the press position and the value at the press, not from the last move, so
    // rounding does not add up over a long drag.
    dragValue = sampleDragValue(x, pressX, sampleViewScale(width, z->frameCount), startValue, z->frameCount);
    repaint();
}

void CSampleView::mouseUp(int, int, int) {
    const int kind = dragKind;
    // Cleared before the repaint, so that paint reads the zone's own frames again.
    dragKind = 0;
    CSampleZone* z = zone();
    if (!z || z != dragZone || (kind != 15 && kind != 16 && kind != 18)) return;
    // The one place where a drag reaches the zone; committing here and not in mouseMove keeps the
    // drag a single step.
    commitZoneFrame(owner, z, kind, dragValue);
    repaint();
}
