// Painting of the main bar: the buttons by id, the transport panel, the
// display panel with the time and progress displays, the master volume box.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/image_holder.h"
#include "app/look_images.h"
#include "app/main_bar.h"
#include "app/main_bar_rules.h"
#include "app/main_look_elements.h"
#include "app/main_window.h"
#include "engine/metronome.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/window.h"
#include "engine/engine_guard.h"
#include "engine/worker_pool.h"

namespace {

// Draws a solid arrowhead as w vertical lines, column by column. With right set the base is at x
// and the tip at x + w - 1; otherwise the tip is at x and the base is on the right.
void triangle(CCanvas* c, Color col, int x, int cy, int w, int h, bool right) {
    c->setPenColor(col);
    for (int i = 0; i < w; ++i) {
        // Multiplying before dividing keeps the slope in integers. For w = 6, h = 13 pointing
        // right, half runs 6, 5, 4, 3, 2, 1; pointing left it runs 1 to 6. A smaller glyph such as
        // w = 3, h = 5 gives 2, 1, 0, so its tip is a single row.
        const int half = (h / 2) * (right ? w - i : i + 1) / w;
        const int lx = x + i;
        c->line(lx, cy - half, lx, cy + half + 1);
    }
}

// The look's colours for the bar's glyphs.
Color symbolColour() { return toolbarSymbol(); }
Color highlightColour() { return lookMainDisplay.symbolColor; }
Color textColour() { return toolbarText(); }

}  // namespace

// Fills only when the main bar element brings no ground of its own; with any other fill nothing is
// drawn here. The tab strip of the main window uses this handler too.
void CMainWindow::paintBackground(CControl*, CCanvas* canvas, CRect r) {
    if (lookMainBar.fill == lookFillNone || lookMainBar.fillColor == -2 || lookMainBar.fill == 0)
        canvas->fillRect(lookWinBkgnd.fillColor, r);
}

// One handler for all the bar's buttons, told apart by the control's tag. Glyphs are placed by
// fixed offsets from the left edge or around the middle, and a tag without a case draws nothing.
void CMainWindow::paintToolButton(CControl* button, CCanvas* canvas, CRect r) {
    const int id = button->tag;
    const int cy = (r.top + r.bottom) / 2;
    const bool hot = app && app->hovered == button;
    switch (id) {
        case barPlay:
            triangle(canvas, project->playing ? rgbColor(0, 255, 0) : symbolColour(), r.left + 10, cy, 6, 13, true);
            break;
        case barStop:
            canvas->frameRect(!project->playing ? highlightColour() : symbolColour(),
                              makeRect(r.left + 8, cy - 5, r.left + 18, cy + 5));
            break;
        // The disc is nine rows around cy with half-widths 2, 3, 4, 4, 4, 4, 4, 3, 2, centred on
        // r.left + 13.
        case barRecord: {
            const Color c = project->recording ? highlightColour() : symbolColour();
            canvas->setPenColor(c);
            for (int dy = -4; dy <= 4; ++dy) {
                const int w = dy == -4 || dy == 4 ? 2 : dy == -3 || dy == 3 ? 3 : 4;
                canvas->line(r.left + 13 - w, cy + dy, r.left + 13 + w + 1, cy + dy);
            }
            break;
        }
        // Rewinding leaves no state in the project to show, so the glyph is highlighted only while
        // the mouse is over the button and the left button is down, which is the high bit of
        // GetKeyState.
        case barRewind: {
            const Color c = transportPanel && app && app->hovered == button && (GetKeyState(VK_LBUTTON) & 0x8000)
                                ? highlightColour()
                                : symbolColour();
            canvas->fillRect(c, makeRect(r.left + 8, cy - 6, r.left + 10, cy + 7));
            triangle(canvas, c, r.left + 11, cy, 7, 13, false);
            break;
        }
        // A frame with two small arrowheads set on opposite edges, pointing opposite ways, reads
        // as a cycle. When off it takes the toolbar's text colour, not the symbol colour of its
        // neighbours.
        case barLoop: {
            const Color c = project->isLooping() ? highlightColour() : textColour();
            canvas->setPenColor(c);
            canvas->frameRect(c, makeRect(r.left + 7, cy - 4, r.left + 19, cy + 4));
            triangle(canvas, c, r.left + 15, cy - 4, 3, 5, true);
            triangle(canvas, c, r.left + 9, cy + 4, 3, 5, false);
            break;
        }
        // The two toggles share the background and colour logic and differ in what counts as on:
        // the metronome's enabled flag, or a browser that has any width.
        case barMetronome:
        case barBrowser: {
            const bool on = id == barMetronome ? project->metronome && project->metronome->enabled : browserWidth() > 0;
            // The on state wins over hovering, so an active toggle keeps its pushed look under the
            // mouse.
            drawSkinItem(canvas, r, on ? &lookSpeedButtonPushed : hot ? &lookSpeedButtonMouseOver : &lookSpeedButton, 0);
            const Color c = on ? highlightColour() : symbolColour();
            canvas->setPenColor(c);
            const int cx = (r.left + r.right) / 2;
            if (id == barMetronome) {  // a metronome: a trapezoid and its pendulum
                canvas->line(cx - 4, cy + 5, cx + 5, cy + 5);
                canvas->line(cx - 4, cy + 5, cx - 1, cy - 6);
                canvas->line(cx + 4, cy + 5, cx + 1, cy - 6);
                canvas->line(cx - 1, cy - 6, cx + 2, cy - 6);
                canvas->line(cx, cy + 3, cx + 4, cy - 4);
            } else {  // a browser: a folder
                canvas->frameRect(c, makeRect(cx - 5, cy - 3, cx + 6, cy + 5));
                canvas->line(cx - 5, cy - 4, cx - 1, cy - 4);
            }
            break;
        }
        case barUndo:
        case barRedo: {
            drawSkinItem(canvas, r, hot ? &lookSpeedButtonMouseOver : &lookSpeedButton, 0);
            const Color c = symbolColour();
            triangle(canvas, c, r.left + 4, cy, 4, 7, id == barRedo);
            // The arrow says which way; the room is the step's name's alone.
            const CStr label = id == barUndo ? project->undoName() : project->redoName();
            // Clipped to the button (the clip counts in device pixels).
            const CRect old = canvas->intersectClip(makeRect(r.left + canvas->originX, r.top + canvas->originY,
                                                             r.right + canvas->originX, r.bottom + canvas->originY));
            canvas->drawText(textColour(), label, makeRect(r.left + 11, r.top, r.right - 2, r.bottom), textLeft);
            // The earlier clip has to come back, or whatever is painted next on this canvas would
            // stay confined to this button.
            canvas->clip = old;
            break;
        }
        default: break;
    }
}

// The lamp needs an activity of at least 1/256: that times 128 is 0.5, which lround takes up to 1,
// while 0.003 gives 0.384 and stays dark. Being held down lights the button in the same way,
// whatever the activity.
void CMainWindow::paintMidiButton(CControl* button, CCanvas* canvas, CRect r) {
    // The activity counts in 128 steps: a level that rounds to none is out.
    const bool lit = std::lround(project->midiActivity * 128.0f) != 0;
    const bool held = button && button->window && button->window->pressed == button;
    canvas->fillRect(lookWinBkgnd.fillColor, r);
    // Lit as the bar's other buttons are when on: the pushed element, whose
    // symbol colour stands out in the looks (the mouse-over element has none).
    CLookElement* look = held || lit ? &lookSpeedButtonPushed : &lookSpeedButton;
    drawSkinItem(canvas, r, look, 0);
    // A keyboard in the element's symbol colour: its outline, the gaps
    // between six white keys and three black keys.
    const Color c = look->symbolColor;
    const CRect keys = makeRect(r.left + 3, r.top + 4, r.right - 3, r.bottom - 4);
    canvas->frameRect(c, keys);
    canvas->setPenColor(c);
    const int w = keys.right - keys.left;
    // Multiplying by k before dividing spreads the rounding over the keys: a width of 20 puts the
    // gaps at 3, 6, 10, 13 and 16, where steps of 20 / 6 = 3 would leave the last key too wide.
    for (int k = 1; k < 6; ++k) canvas->line(keys.left + w * k / 6, keys.top, keys.left + w * k / 6, keys.bottom);
    // Black keys sit on gaps 1, 2 and 4, each three pixels wide around its gap and reaching just
    // past the middle.
    for (int k : {1, 2, 4})
        canvas->fillRect(c, makeRect(keys.left + w * k / 6 - 1, keys.top, keys.left + w * k / 6 + 2,
                                     (keys.top + keys.bottom) / 2 + 1));
}

// Has two ways to draw: a look without both strips gets the plain element with the buttons over
// it, and a look with them has the buttons painted first and then covered by the strip cells.
void CTransportPanel::paint(CCanvas* canvas, CRect r) {
    CTransportStrips* strips = window && window->app ? lookTransportStrips(window->app->look) : nullptr;
    if (!strips || !strips->lit || !strips->unlit) {
        drawSkinItem(canvas, r, &lookTransporter, 0);
        paintChildren(canvas, r, canvas->originX, canvas->originY);
        return;
    }
    // The look's two strips in five cells over the buttons: play, stop,
    // rewind (while pressed), loop, record.
    paintChildren(canvas, r, canvas->originX, canvas->originY);
    // The strips can be non-null only when window is set, so window->pressed is read without
    // another test.
    const bool pressedRewind = rewindButton && window->pressed == rewindButton;
    // The order of these flags must match the order of the cells in the strip images, as the index
    // picks both. Play and stop are opposites, so exactly one of them is lit.
    const bool lit[5] = {project->playing != 0, project->playing == 0, pressedRewind, project->isLooping() != 0,
                         project->recording != 0};
    // The cell width comes from the unlit strip and also cuts the lit one, so both need the same
    // layout. Division drops a remainder: a strip 152 wide gives cells of 30 and its last two
    // columns are not shown.
    const int cell = strips->unlit->width / 5;
    for (int i = 0; i < 5; ++i) {
        CBitmap* b = lit[i] ? strips->lit : strips->unlit;
        // The height is the smaller of the image's and the panel's, so a tall strip does not run
        // out below the panel.
        canvas->blit(b, r.left + i * cell, r.top, i * cell, 0, cell, b->height < r.bottom - r.top ? b->height : r.bottom - r.top);
    }
}

void CDisplayPanel::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookMainDisplay, 0);
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

// The text is worked out afresh at each paint, so a repaint is enough to show a new position or
// mode.
void CTimeDisplay::paint(CCanvas* canvas, CRect r) {
    canvas->fillRect(lookMainDisplay.fillColor, r);
    text = timeDisplayText(project, mode);
    // Measured once, a negative width meaning not yet. Starting the text at a fixed place taken
    // from this sample keeps it from shifting sideways as digits of different widths come and go.
    if (textWidth < 0) textWidth = canvas->textWidth(CStr("000:00:000"));
    canvas->drawText(lookMainDisplay.textColor, text, makeRect(r.right - textWidth - 8, r.top, r.right, r.bottom),
                     textLeft);
}

// A click does two things: it clears the pool's peak figures and flips the display mode. The lock
// is held only for the two writes and is released before the repaint.
void CTimeDisplay::mouseDown(int, int, int) {
    // The worker pool's two load figures, which blocks write: between blocks.
    if (project && project->pool) {
        CEngineLock lock(project->engine);
        project->pool->maxJobsPosted = 0;
        project->pool->maxAudioJobs = 0;
    }
    // Mode 1 goes to 0 and any other value to 1, so the mode ends up as one of the two.
    mode = mode == 1 ? 0 : 1;
    repaint();
}

CProgressDisplay::~CProgressDisplay() { delete icon; }

void CProgressDisplay::paint(CCanvas* canvas, CRect r) {
    const Color back = lookMainDisplay.fillColor;
    canvas->fillRect(back, r);
    // The status icon over the display's background, made again when a
    // look changes that.
    if (!icon || iconBackground != back) {
        delete icon;
        icon = new CBitmap(20, 20, 32);
        icon->canvas->fillRect(back, makeRect(0, 0, 20, 20));
        // GDI may still hold the fill in its batch. The blend below works on the pixels directly,
        // so the fill must have reached them first.
        GdiFlush();
        CPaletteRunImage image;
        makeBuiltinIcon(&image);
        blendPaletteImage(image, icon->pixels, icon->canvas->dibStride, 20, 20);
        iconBackground = back;
    }
    // Centred in height: a display 28 high leaves 4 pixels above the icon. The text then starts at
    // 28, after a margin of 4, the icon's 20 and a gap of 4.
    canvas->blit(icon, r.left + 4, r.top + (r.bottom - r.top - 20) / 2, 0, 0, 20, 20);
    canvas->drawText(lookMainDisplay.textColor, text, makeRect(r.left + 4 + 20 + 4, r.top, r.right - 8, r.bottom),
                     textLeft);
}

// Shows the project's volume as whole percent, rounded to the nearest: 0.756 becomes 76. Without a
// project the box stands at 100.
CMasterVolumeBox::CMasterVolumeBox(CWindow* w, CProject* p) : CValueBox(w), project(p) {
    minValue = 0;
    maxValue = 100;
    showBar = true;
    hoverAware = true;
    value = p ? static_cast<int32_t>(std::floor(p->masterVolume * 100.0f + 0.5f)) : 100;
    // The base must be named, because this class's own onChange method hides the base's delegate
    // of the same name.
    CValueBox::onChange = new CDelegate(this, &CMasterVolumeBox::onChange);
    // Both meter images are drawn once here and belong to the box; paint then only copies parts of
    // them.
    lit = new CBitmap(13, 23, 32);
    unlit = new CBitmap(13, 23, 32);
    drawMasterMeterBitmaps(lit, unlit);
}

CMasterVolumeBox::~CMasterVolumeBox() {
    delete lit;
    delete unlit;
}

void CMasterVolumeBox::onChange(CControl*) {
    if (project) project->masterVolume = static_cast<float>(value) / 100.0f;
}

// Hovering swaps the meter for the volume bar, so entering and leaving both need a repaint.
void CMasterVolumeBox::mouseEnterLeave(bool entered, int, int) {
    hovered = entered;
    repaint();
}

// Paints the full and the empty meter with the same geometry, so that paint can lay any part of
// the first over the second. Even rows carry the brighter colour, and dark lines at x = 0, 6 and
// 12 leave two columns five pixels wide, one per side.
void drawMasterMeterBitmaps(CBitmap* lit, CBitmap* unlit) {
    const Color dark = rgbColor(40, 40, 40);
    for (int pass = 0; pass < 2; ++pass) {
        CBitmap* b = pass == 0 ? lit : unlit;
        const Color a = pass == 0 ? rgbColor(40, 192, 40) : rgbColor(40, 56, 40);
        const Color c = pass == 0 ? rgbColor(40, 56, 40) : dark;
        b->canvas->fillRect(dark, makeRect(0, 0, 13, 23));
        for (int y = 0; y < 23; ++y) {
            b->canvas->setPenColor(y % 2 == 0 ? a : c);
            b->canvas->line(0, y, 13, y);
        }
        b->canvas->setPenColor(dark);
        for (int x : {0, 6, 12}) b->canvas->line(x, 0, x, 23);
    }
}

// Under the mouse the box shows the volume setting as a bar; otherwise it shows the two output
// levels with their hold marks.
void CMasterVolumeBox::paint(CCanvas* canvas, CRect r) {
    const Color back = rgbColor(40, 40, 40);
    canvas->fillRect(back, r);
    const CRect inner = makeRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    if (hovered && showBar) {
        // The bar grows from the bottom: at value 50 an inner height of 23 gives 11 rows.
        const int h = (inner.bottom - inner.top) * value / 100;
        canvas->fillRect(lookMainDisplay.symbolColor, makeRect(inner.left, inner.bottom - h, inner.right, inner.bottom));
    } else {
        // One reading of the levels the audio thread raises.
        float levels[4];
        masterMeterLevels(project, levels);
        canvas->blit(unlit, inner.left, inner.top, 0, 0, 13, 23);
        for (int side = 0; side < 2; ++side) {
            const float v = levels[side] > 1.0f ? 1.0f : levels[side];
            // Level 0.5 gives 11 rows, copied from row 12 of the lit image to r.top + 13. Source
            // and target move together, so the stripes stay in step with the unlit image below.
            const int h = static_cast<int>(v * 23.0f);
            if (h > 0) canvas->blit(lit, r.left + side * 6, r.top + 1 + 23 - h, side * 6, 23 - h, 7, h);
            const float hold = levels[2 + side];
            if (hold > 0.0f) {
                // The mark moves over 22 steps so that it stays within the 23 rows: a hold of 1.0
                // lands on r.top + 1, one near 0 on r.top + 23. Its place is capped at 1.0, but
                // the colour looks at the uncapped value and turns red above it.
                const int hy = r.top + 1 + 23 - static_cast<int>((hold > 1.0f ? 1.0f : hold) * 22.0f) - 1;
                canvas->fillRect(hold > 1.0f ? rgbColor(255, 40, 40) : rgbColor(40, 192, 40),
                                 makeRect(r.left + 1 + side * 6, hy, r.left + 6 + side * 6, hy + 1));
            }
        }
    }
    canvas->frameRect(rgbColor(70, 70, 70), r);
}

// Painting also drives the fall of the bands: each paint lowers the stored levels, so how often
// the display is repainted sets how fast they drop.
void CMainWindow::paintSpectrumDisplay(CControl*, CCanvas* canvas, CRect r) {
    fillRoundRect(canvas, lookWinBkgnd.fillColor, r);
    const int h = r.bottom - r.top;
    if (project->spectrumEnabled) {
        // Rows of the band colour every second line, as deep as each band's level.
        const Color line = mixColor(lookWinBkgnd.fillColor, lookDFT.fillColor, 0.25f);
        for (int i = 0; i < CSpectrum::kBands; ++i) {
            double& level = project->spectrum.level[i];
            // Twice the height means that a level of 0.5 already fills the display; 0.25 in a
            // height of 20 gives 10 rows. The cap stops louder bands at the top.
            const int bar = std::min(static_cast<int>(std::lround(2.0 * h * level)), h);
            canvas->setPenColor(line);
            for (int y = r.bottom - bar; y < r.bottom; ++y)
                if ((y - r.top) % 2 == 0) canvas->line(r.left + 1 + 8 * i, y, r.left + 1 + 8 * i + 7, y);
            // The level is a reference into the project's spectrum, so this changes the stored
            // value. A band at 0.5 needs about 20 paints to reach zero, and it stops there.
            level = level > 0.025 ? level - 0.025 : 0.0;
        }
    }
    // The hint goes on last and so lies over the bands.
    if (app && app->showHints && !barText.isEmpty())
        canvas->drawText(lookWinBkgnd.textColor, barText, r, textRight);
}
