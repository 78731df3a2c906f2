// The synthesizer editor's own surfaces and glyphs: the sampler panels, the
// program display and the effect strips.
#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "synth_panel.h"

namespace {

// Holds the fixed colours for the synthesizer editor's panels, displays, effect strips and
// highlights. Each element function builds its CLookElement through makeElement on the first call
// and then returns the address of that same static object, so a write through the pointer changes
// it for everyone who uses it. makeElement gives both fill colours the same value and takes a
// negative frame colour to mean no frame.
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
    // The frame argument -1 leaves frame and frameColor at 0, which the other elements here do not
    // do.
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
