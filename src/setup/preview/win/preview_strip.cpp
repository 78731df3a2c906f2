// The browser's preview strip and its volume fader.
#include "setup/preview/win/preview_strip.h"

#include <cmath>

#include "engine/project.h"
#include "framework/gui/anchor_layout.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/window.h"
#include "setup/preview/preview_player.h"
#include "setup/preview/preview_rules.h"

namespace {

constexpr int kThumb = 24;
constexpr int kRow = 16;

}  // namespace

CVolumeSlider::CVolumeSlider(CWindow* w) : CSlider(w) {
    vertical = false;
    reversed = false;
    thumbLength = kThumb;
    minimum = 0;
    maximum = 100;
}

// The text is painted before the thumb, so the filled thumb covers it wherever the two overlap.
// thumbPos is read after setPosition() has run for the present position.
void CVolumeSlider::paint(CCanvas* canvas, CRect r) {
    drawRoundFrame(canvas, lookTree.symbolColor, r);
    text = previewVolumeText(position);
    const CRect inner = makeRect(r.left + 4, r.top, r.right - 4, r.bottom);
    canvas->drawText(lookTree.textColor, text, inner, previewVolumeTextRight(position, maximum) ? textRight : textLeft);
    setPosition(position);
    const CRect thumb = makeRect(r.left + thumbPos, r.top, r.left + thumbPos + thumbLength, r.bottom);
    fillRoundRect(canvas, lookTree.symbolColor, thumb);
    drawRoundFrame(canvas, lookTree.symbolColor, thumb);
}

CPreviewStrip::CPreviewStrip(CWindow* w, CProject* p) : CPanel(w), project(p) {
    name = "preview";
    build();
}

// Looked up at each call and not kept. The result is null without a project, without a player or
// with a player of another class, and the callers test for that.
CPreviewPlayer* CPreviewStrip::player() const {
    return project ? dynamic_cast<CPreviewPlayer*>(project->previewPlayer) : nullptr;
}

// In a strip of 200 x 100 the info area is 198 x 79 at (1, 1) and the fader 192 x 16 at (4, 80),
// which leaves 4 pixels below it. The guards keep widths and heights from falling below 1 in a
// strip too small for them.
void CPreviewStrip::build() {
    deleteChildren();
    info = new CControl(window);
    info->setBounds(1, 1, width > 2 ? width - 2 : 1, height > 21 ? height - 21 : 1);
    info->setAnchors(anchorStretch, 1, 20);
    info->onPaint = new CPaintDelegate(this, &CPreviewStrip::paintInfo);
    addChild(info);
    slider = new CVolumeSlider(window);
    slider->setBounds(4, height > 20 ? height - 20 : 0, width > 8 ? width - 8 : 1, 16);
    slider->setAnchors(anchorStretchX | anchorBottom, 4, 4);
    // Truncated here; lastVolume stays 0, so the next paint rounds it.
    if (CPreviewPlayer* p = player()) slider->setPosition(static_cast<int>(p->volume * 100.0f));
    // Connected after setPosition(), so building the strip cannot write the truncated position
    // back to the player.
    slider->onChange = new CDelegate(this, &CPreviewStrip::onVolumeChange);
    addChild(slider);
    layout();
    repaint();
}

void CPreviewStrip::paint(CCanvas* canvas, CRect r) {
    CPreviewPlayer* p = player();
    // A fader being dragged shows where the mouse puts it.
    if (p && slider && !(window && window->pressed)) {
        const float v = p->volume;
        // An exact compare is enough, since lastVolume is a copy of the volume. At volume 0.756 a
        // new fader stands at 75 after build(); here 0.756 differs from 0, and floor(75.6 + 0.5)
        // gives 76.
        if (v != slider->lastVolume) {
            slider->lastVolume = v;
            slider->setPosition(static_cast<int>(std::floor(v * 100.0f + 0.5f)));
        }
    }
    drawSkinItem(canvas, r, &lookTree, 0);
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

void CPreviewStrip::paintInfo(CControl*, CCanvas* canvas, CRect r) {
    canvas->fillRect(lookTree.fillColor, r);
    CPreviewPlayer* p = player();
    if (!p) return;
    int top = r.top;
    for (int i = 0; i < p->info.count(); ++i, top += kRow)
        canvas->drawText(colorBlack, p->info.getAt(i), makeRect(r.left + 4, top, r.right, top + kRow), textLeft);
}

void CPreviewStrip::onVolumeChange(CControl*) {
    CPreviewPlayer* p = player();
    if (!p || !slider) return;
    p->volume = slider->position / 100.0f;
    // Remembered so that the next paint finds no difference and leaves the thumb where the mouse
    // put it.
    slider->lastVolume = p->volume;
}
